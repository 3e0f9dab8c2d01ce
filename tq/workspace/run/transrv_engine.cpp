/*
 * Forwards the run's engine calls to a Transrv client through Guarded, which turns an exception of
 * the client into kErrEngineConnection, so that the run handles a lost server like any other
 * result code. Lock, which reserves the engine, is also where a dead server is started again; the
 * other calls just report the failure.
 */
#include "tq/workspace/run/transrv_engine.h"

#include "tq/core/transrv.h"

namespace tq {

namespace {

// The servers' failures raise; the run sees them as the engine's connection error.
template <typename Fn>
int32_t Guarded(Fn&& fn) {
    // A code the client returns passes through unchanged. The call is made before Guarded returns,
    // so the lambdas may capture their arguments by reference.
    try {
        return fn();
    } catch (...) {
        return kErrEngineConnection;
    }
}

}  // namespace

int32_t TransrvEngine::Lock() {
    const int32_t result = Guarded([&] { return client_.Lock(); });
    // Only a connection error from a server that is no longer alive leads to a restart; a refusal,
    // or an error while the server still lives, goes back as it is.
    if (result != kErrEngineConnection || client_.ServerAlive()) return result;
    if (client_.Restart() != 0) return kErrEngineConnection;
    // Must come before the second Lock, so that the new server has its settings before the run
    // reserves it.
    if (restarted_) restarted_();
    // This result is final: one Lock restarts the server at most once.
    return Guarded([&] { return client_.Lock(); });
}

int32_t TransrvEngine::Unlock() {
    return Guarded([&] { return client_.Unlock(); });
}

int32_t TransrvEngine::Interrupt() {
    return Guarded([&] { return client_.Interrupt(); });
}

int32_t TransrvEngine::SetNoticeWindow(int32_t window) {
    return Guarded([&] { return client_.SetClientWindow(window); });
}

int32_t TransrvEngine::TranslateSimple(int32_t hint, const char* source, const char* preTranslation,
                                       int32_t* length, char* translation,
                                       const CorrespondenceArray* phraseMarks,
                                       CorrespondenceArray* resultMarks, int32_t command) {
    // After a connection error the output arguments hold whatever the client left in them.
    return Guarded([&] {
        return client_.TranslateSimple(hint, source, preTranslation, length, translation,
                                       phraseMarks, resultMarks, command);
    });
}

int32_t TransrvEngine::GetResult(int32_t* length, char* translation) {
    return Guarded([&] { return client_.GetResult(length, translation); });
}

int32_t TransrvEngine::GetInfo(int32_t* length, uint8_t* record, CorrespondenceArray* firstArray,
                               CorrespondenceArray* secondArray) {
    return Guarded([&] { return client_.GetInfo(length, record, firstArray, secondArray); });
}

int32_t TransrvEngine::GetInterpretations(int32_t maximum, int32_t hint, const char* source,
                                          int32_t* count, int32_t* length, char* list,
                                          const CorrespondenceArray* phraseMarks) {
    return Guarded([&] {
        return client_.GetInterpretations(maximum, hint, source, count, length, list, phraseMarks);
    });
}

int32_t TransrvEngine::SelectInterpretation(int32_t index) {
    return Guarded([&] { return client_.SelectInterpretation(index); });
}

int32_t TransrvEngine::GetTranInfo(int32_t* length, char* text) {
    return Guarded([&] { return client_.GetTranInfo(length, text); });
}

int32_t TransrvEngine::GetVersion(int32_t* length, char* text) {
    return Guarded([&] { return client_.GetVersion(length, text); });
}

int32_t TransrvEngine::GetClientId() {
    return client_.GetClientId();
}

}  // namespace tq
