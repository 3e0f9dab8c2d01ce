/*
 * Forwards the word commands' engine calls to one engine-server client and turns a thrown
 * exception into an ordinary result code. Every method wraps its client call in a lambda and runs
 * it through Guarded, so a caller has a single thing to test, the returned number. The class keeps
 * no buffers of its own: output pointers go straight through to the client.
 */
#include "tq/workspace/word/word_engine.h"

#include "tq/core/error_codes.h"
#include "tq/core/transrv.h"

namespace tq {

namespace {

// Runs the call at once and hands its answer back unchanged. The lambdas capture by reference,
// which works only because the call is over before the method returns; a stored or deferred call
// would be left with dangling references.
template <typename Call>
int32_t Guarded(Call call) {
    try {
        return call();
    } catch (...) {
        // Whatever was thrown reads as a connection failure. Nothing here resets the output
        // buffers, so a caller must look at the code before reading them.
        return kErrEngineConnection;
    }
}

}  // namespace

int32_t TransrvWordEngine::SetInfo(const char* source, const char* translation,
                                   int32_t recordLength, uint8_t* record,
                                   const CorrespondenceArray* phraseMarks,
                                   CorrespondenceArray* resultMarks) {
    return Guarded([&] {
        return client_.SetInfo(source, translation, recordLength, record, phraseMarks, resultMarks);
    });
}

int32_t TransrvWordEngine::GetInfo(int32_t* length, uint8_t* record,
                                   CorrespondenceArray* firstArray,
                                   CorrespondenceArray* secondArray) {
    return Guarded([&] { return client_.GetInfo(length, record, firstArray, secondArray); });
}

int32_t TransrvWordEngine::GetEquiv(int32_t side, int32_t position, int32_t* length,
                                    uint8_t* record) {
    return Guarded([&] { return client_.GetEquiv(side, position, length, record); });
}

int32_t TransrvWordEngine::GetTranInfo(int32_t* length, char* text) {
    return Guarded([&] { return client_.GetTranInfo(length, text); });
}

int32_t TransrvWordEngine::GetWordAlternatives(int32_t word, int32_t* length, char* list,
                                               int32_t flag) {
    return Guarded([&] { return client_.GetWordAlternatives(word, length, list, flag); });
}

int32_t TransrvWordEngine::ChangeWordTranslation(int32_t word, int32_t candidate) {
    return Guarded([&] { return client_.ChangeWordTranslation(word, candidate); });
}

int32_t TransrvWordEngine::GetPosAlternatives(int32_t word, int32_t* length, char* list) {
    return Guarded([&] { return client_.GetPosAlternatives(word, length, list); });
}

int32_t TransrvWordEngine::ChangeWordPos(int32_t word, int32_t partOfSpeech) {
    return Guarded([&] { return client_.ChangeWordPos(word, partOfSpeech); });
}

int32_t TransrvWordEngine::GetLearnState() {
    return Guarded([&] { return client_.GetLearnState(); });
}

int32_t TransrvWordEngine::SetLearn(int32_t on) {
    return Guarded([&] { return client_.SetLearn(on); });
}

int32_t TransrvWordEngine::ResetLearning(const char* word) {
    return Guarded([&] { return client_.ResetLearning(word); });
}

}  // namespace tq
