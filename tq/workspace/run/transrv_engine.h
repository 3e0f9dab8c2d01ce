// TranslationEngine over a Transrv client of the running program.
#pragma once

#include <cstdint>
#include <functional>

#include "tq/workspace/run/translation_engine.h"

namespace tq {

class Transrv;

// The engine calls of a Transrv client. A call that cannot reach its server answers
// -112 (the engine failed during the connection) instead of raising, so no exception
// leaves a command handler. A reservation finds a server that has left the bus started
// again, as start-up starts it, so that a killed engine costs one run, not the session.
class TransrvEngine : public TranslationEngine {
  public:
    explicit TransrvEngine(Transrv& client) : client_(client) {}
    // What follows a restart of the server: the program's settings sent to it again.
    void SetRestartHook(std::function<void()> hook) { restarted_ = std::move(hook); }
    int32_t Lock() override;
    int32_t Unlock() override;
    int32_t Interrupt() override;
    int32_t SetNoticeWindow(int32_t window) override;
    int32_t TranslateSimple(int32_t hint, const char* source, const char* preTranslation,
                            int32_t* length, char* translation,
                            const CorrespondenceArray* phraseMarks,
                            CorrespondenceArray* resultMarks, int32_t command) override;
    int32_t GetResult(int32_t* length, char* translation) override;
    int32_t GetInfo(int32_t* length, uint8_t* record, CorrespondenceArray* firstArray,
                    CorrespondenceArray* secondArray) override;
    int32_t GetInterpretations(int32_t maximum, int32_t hint, const char* source, int32_t* count,
                               int32_t* length, char* list,
                               const CorrespondenceArray* phraseMarks) override;
    int32_t SelectInterpretation(int32_t index) override;
    int32_t GetTranInfo(int32_t* length, char* text) override;
    int32_t GetVersion(int32_t* length, char* text) override;
    int32_t GetClientId() override;

    Transrv& client() { return client_; }

  private:
    Transrv& client_;
    std::function<void()> restarted_;
};

}  // namespace tq
