// One engine-server client as a translation run uses it: reservation, the window its
// completions go to, the asynchronous translation with its completion command, the
// outcome, the analysis record and the interruption. The running program hands in its
// Transrv clients through TransrvEngine (transrv_engine.h); tests hand in a scripted
// engine.
#pragma once

#include <cstdint>

#include "tq/core/correspondence.h"
// A failed call answers kErrEngineConnection.
#include "tq/core/error_codes.h"

namespace tq {

class TranslationEngine {
  public:
    virtual ~TranslationEngine() = default;
    virtual int32_t Lock() = 0;
    virtual int32_t Unlock() = 0;
    virtual int32_t Interrupt() = 0;
    // The window handle the server posts completion commands to.
    virtual int32_t SetNoticeWindow(int32_t window) = 0;
    virtual int32_t TranslateSimple(int32_t hint, const char* source, const char* preTranslation,
                                    int32_t* length, char* translation,
                                    const CorrespondenceArray* phraseMarks,
                                    CorrespondenceArray* resultMarks, int32_t command) = 0;
    virtual int32_t GetResult(int32_t* length, char* translation) = 0;
    virtual int32_t GetInfo(int32_t* length, uint8_t* record, CorrespondenceArray* firstArray,
                            CorrespondenceArray* secondArray) = 0;
    virtual int32_t GetInterpretations(int32_t maximum, int32_t hint, const char* source,
                                       int32_t* count, int32_t* length, char* list,
                                       const CorrespondenceArray* phraseMarks) = 0;
    virtual int32_t SelectInterpretation(int32_t index) = 0;
    virtual int32_t GetTranInfo(int32_t* length, char* text) = 0;
    virtual int32_t GetVersion(int32_t* length, char* text) = 0;
    virtual int32_t GetClientId() = 0;
};

}  // namespace tq
