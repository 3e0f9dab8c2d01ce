// The dispatch driver of an engine server: one method per DISPID the client library uses.
// Texts go out as Shift-JIS byte strings widened to UTF-16; byte results come back as
// many bytes as the server's length says, never more than the caller's capacity or what
// really came. A failed invocation never leaves the driver: it answers kAutomationError.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "parlink2wemble/engine_connection.h"

namespace plk {

class WemblesvrDriver {
  public:
    // The answer of a call that raised an automation error (server gone, timeout, bad
    // arguments); below every code a server answers.
    static constexpr int32_t kAutomationError = INT32_MIN;
    // Capacity of result, analysis and entry buffers.
    static constexpr int32_t kBufferBytes = 65536;

    void Attach(std::unique_ptr<DispatchConnection> connection) { connection_ = std::move(connection); }
    void Release() { connection_.reset(); }
    bool HasInterface() const { return connection_ != nullptr; }

    int32_t Lock(int32_t clientId);
    int32_t Unlock(int32_t clientId);
    int32_t End(int32_t clientId);
    // *length: the capacity in, the bytes of the translation out. info1 goes out as the
    // sentence's packed correspondence input (empty: none); info2 receives the answer.
    int32_t TranslateSimple(int32_t clientId, int32_t hint, std::string_view source,
                            int32_t* length, std::string& result, std::string_view info1 = {},
                            std::string* info2 = nullptr);
    int32_t SetInfo(int32_t clientId, std::string_view source, std::string_view translation,
                    std::string_view analysis);
    int32_t GetInfo(int32_t clientId, int32_t* length, std::string& analysis,
                    std::string* info1 = nullptr, std::string* info2 = nullptr);
    // Answers the server's result; *word gets the word number.
    int32_t GetEquiv(int32_t clientId, int32_t side, int32_t position, int32_t* word,
                     int32_t* length, std::string& record);
    int32_t SetDictName(int32_t clientId, std::string_view list, int32_t kind);
    int32_t ApplySettings(int32_t clientId);
    int32_t ReferDict(int32_t clientId, std::string_view word, int32_t* length, std::string& entry,
                      int32_t flag);
    int32_t SetMode(int32_t clientId, std::string_view mode);
    // The folder is a path of this system (UTF-8).
    int32_t Init(const std::string& serverFolder, int32_t timeoutMs, int32_t* clientId);
    int32_t SetYakuMode(int32_t clientId, std::string_view word, std::string_view partOfSpeech,
                        std::string_view notes, std::string_view translation);
    int32_t BrowseDict(int32_t clientId, std::string_view word, int32_t* length, std::string& entry);

  private:
    using Args = std::vector<platform::automation::DispArg>;
    int32_t Call(int32_t dispid, Args& args);

    std::unique_ptr<DispatchConnection> connection_;
};

}  // namespace plk
