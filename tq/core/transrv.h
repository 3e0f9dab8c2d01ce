// Transrv: tq's client of one engine server (English to Japanese or Japanese to
// English). It finds, starts or attaches to its server, keeps the client id and one
// reused result buffer, and wraps each method of the server's dispatch interface under
// the method's name. Results are the server's signed codes, passed on unchanged; a
// failed invocation raises platform::automation::DispatchException.
//
// Byte results: the caller passes the capacity of its own buffer in *length; after a
// result of 0 or more, as many bytes as the server reports (never more than that
// capacity) are copied into the buffer and *length says how many.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/automation/dispatch_driver.h"
#include "tq/core/correspondence.h"

namespace tq {

class Transrv {
  public:
    // Connection statuses shown by ShowConnectError.
    static constexpr int kModuleMissing = -1;
    static constexpr int kStartFailed = -2;
    static constexpr int kProgIdMissing = -3;
    static constexpr size_t kResultBufferChars = 65536;

    // direction non-zero: English to Japanese. window 0: the main window. Null progId
    // and serverFile: the defaults of the direction. Connects; a failure is shown and
    // leaves the client without an interface (see IsConnected).
    Transrv(int direction, int32_t window = 0, const char16_t* progId = nullptr,
            const char* serverFile = nullptr);
    // Dynamic creation: a Japanese-to-English client with all defaults.
    Transrv();
    // Ends the client context and releases the server; never throws.
    ~Transrv();
    Transrv(const Transrv&) = delete;
    Transrv& operator=(const Transrv&) = delete;

    bool IsConnected() const { return driver && driver->HasInterface(); }
    // Whether the server this client was attached to is still on the bus (one bus call).
    bool ServerAlive() const { return driver && driver->ServerAlive(); }
    // A server that has left the bus (killed, crashed) is started again as at start-up:
    // the registered program is attached or started, the client context opened with the
    // home folder and time-out of the last Init, and the notice window named again. 0,
    // or the failure (a failed start is shown as at start-up).
    int32_t Restart();
    int ShowConnectError(int status);
    int StartServer(int direction);
    int32_t GetClientId() const { return clientId; }
    const std::string& GetServerFile() const { return serverFile; }
    // How long one call may wait (twice System/TrnsTimeOut).
    void SetCallTimeout(std::chrono::milliseconds timeout);
    // The main window handle used before Init when none is given.
    static void SetMainWindowHandle(int32_t window);
    // The server program of a direction for a program at `modulePath`: below the
    // folder holding it, or below the folder above when that folder is bin.
    static std::filesystem::path ServerPathFor(const std::filesystem::path& modulePath,
                                               int direction, const std::string& file);

    // Client context and engine.
    int32_t Init(const char* homeDirectory, int32_t timeoutMs);
    int32_t SetClientWindow(int32_t window, int32_t* windowBack = nullptr);
    int32_t Lock();
    int32_t Unlock();
    int32_t Interrupt();
    int32_t IsBusy();
    int32_t Shutdown();
    int32_t GetVersion(int32_t* length, char* text);

    // Translation of a sentence.
    int32_t TranslateSimple(int32_t hint, const char* source, const char* preTranslation,
                            int32_t* length, char* translation,
                            const CorrespondenceArray* phraseMarks,
                            CorrespondenceArray* resultMarks, int32_t command);
    // The outcome of an asynchronous translation. A server that has left the bus gives
    // -112 (the engine failed during the connection) instead of raising, so that a run
    // waiting for it ends at once with the engine's error and keeps what it has.
    int32_t GetResult(int32_t* length, char* translation);
    int32_t GetInfo(int32_t* length, uint8_t* record, CorrespondenceArray* firstArray,
                    CorrespondenceArray* secondArray);
    int32_t SetInfo(const char* source, const char* translation, int32_t recordLength,
                    uint8_t* record, const CorrespondenceArray* phraseMarks,
                    CorrespondenceArray* resultMarks);
    // Fills the 44-byte record (capacity in *length); answers the word index.
    int32_t GetEquiv(int32_t side, int32_t position, int32_t* length, uint8_t* record);
    int32_t GetInterpretations(int32_t maximum, int32_t hint, const char* source, int32_t* count,
                               int32_t* length, char* list, const CorrespondenceArray* phraseMarks);
    int32_t SelectInterpretation(int32_t index);
    int32_t GetTranInfo(int32_t* length, char* text);

    // Word alternatives and learning; the first two answer the count.
    int32_t GetWordAlternatives(int32_t word, int32_t* length, char* list, int32_t flag);
    int32_t ChangeWordTranslation(int32_t word, int32_t candidate);
    int32_t GetPosAlternatives(int32_t word, int32_t* length, char* list);
    int32_t ChangeWordPos(int32_t word, int32_t partOfSpeech);
    int32_t GetLearnState();
    int32_t SetLearn(int32_t on);
    int32_t ResetLearning(const char* word);
    int32_t FindUnknownWord(const char* text, int32_t* start, int32_t* length, char* word,
                            int32_t capacity);

    // Modes and dictionary settings.
    int32_t SetMode(const char* options);
    int32_t ApplySettings();
    int32_t SetYakuMode(const char* word, const char* partOfSpeech, const char* notes,
                        const char* translation);
    int32_t SetDictName(const char* dictionaries, int32_t kind);
    int32_t CheckDictFile(const char* path);
    int32_t ReadDictName(const char* path, int32_t capacity, char* name);
    int32_t WriteDictName(const char* path, const char* name);
    int32_t ConvertOldFile(const char* oldFile, const char* workFile);

    // Dictionary entries.
    int32_t GetEntry(const char* headword, int32_t* length, uint8_t* entry);
    int32_t BrowseDict(const char* headword, int32_t* length, uint8_t* entry);
    int32_t ReferDict(const char* headword, int32_t* length, uint8_t* entry, int32_t flag);
    int32_t DeleteEntry(const char* headword);
    int32_t RegisterEntry(const char* headword, const uint8_t* entry, int32_t entryLength,
                          int32_t* status);
    int32_t CheckEntry(const char* line);
    int32_t GetEntryInfo(const char* line, int32_t* length, char* text);
    int32_t GetInflections(const char* kind, const char* word, int32_t* length, char* forms);

    platform::automation::DispatchDriver* GetDriver() { return driver.get(); }
    // Calls sent to the server so far (round trips a flow costs).
    int64_t CallCount() const { return calls_; }

  private:
    using Args = std::vector<platform::automation::DispArg>;
    void Connect(int direction);
    int32_t Call(int32_t dispid, Args& args);
    // A call that collects an outcome: -112 when the server is gone.
    int32_t CollectCall(int32_t dispid, Args& args);
    // The argument that carries a byte result back (sent empty).
    platform::automation::BstrBytes ResultArgument();
    int32_t CopyBytes(int32_t result, const Args& args, size_t lengthIndex, size_t bufferIndex,
                      int32_t capacity, int32_t* length, void* buffer);
    int32_t EntryCall(int32_t dispid, const char* headword, int32_t* length, uint8_t* entry,
                      const int32_t* flag);
    // The word's alternatives (translations or parts of speech) into `list`; answers
    // their count.
    int32_t AlternativesCall(int32_t dispid, int32_t word, int32_t* length, char* list,
                             const int32_t* flag);

    std::unique_ptr<platform::automation::DispatchDriver> driver;
    std::u16string progId;
    std::string serverFile;
    int32_t clientId = 0;
    int32_t noticeWindow_ = 0;  // where the server posts completion notices
    std::string homeDirectory_;   // of the last Init, for a restart
    int32_t initTimeout_ = 0;
    std::vector<uint8_t> resultBuffer;
    size_t resultBytesUsed_ = 0;
    int64_t calls_ = 0;
    int direction_ = 0;
};

}  // namespace tq
