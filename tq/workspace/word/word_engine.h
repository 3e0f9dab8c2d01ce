// The engine calls of the word commands (correspondence, change of translation and part
// of speech) on one engine-server client. The running program hands in its Transrv
// clients through TransrvWordEngine; tests hand in a scripted engine.
#pragma once

#include <cstdint>

#include "tq/core/correspondence.h"

namespace tq {

class Transrv;

class WordEngine {
  public:
    virtual ~WordEngine() = default;
    virtual int32_t SetInfo(const char* source, const char* translation, int32_t recordLength,
                            uint8_t* record, const CorrespondenceArray* phraseMarks,
                            CorrespondenceArray* resultMarks) = 0;
    virtual int32_t GetInfo(int32_t* length, uint8_t* record, CorrespondenceArray* firstArray,
                            CorrespondenceArray* secondArray) = 0;
    // Fills the 44-byte record (capacity in *length); answers the word index.
    virtual int32_t GetEquiv(int32_t side, int32_t position, int32_t* length, uint8_t* record) = 0;
    virtual int32_t GetTranInfo(int32_t* length, char* text) = 0;
    virtual int32_t GetWordAlternatives(int32_t word, int32_t* length, char* list, int32_t flag) = 0;
    virtual int32_t ChangeWordTranslation(int32_t word, int32_t candidate) = 0;
    virtual int32_t GetPosAlternatives(int32_t word, int32_t* length, char* list) = 0;
    virtual int32_t ChangeWordPos(int32_t word, int32_t partOfSpeech) = 0;
    virtual int32_t GetLearnState() = 0;
    virtual int32_t SetLearn(int32_t on) = 0;
    virtual int32_t ResetLearning(const char* word) = 0;
};

// WordEngine over a Transrv client of the running program. A call that cannot reach
// its server answers -112 instead of raising, so no exception leaves a command handler.
class TransrvWordEngine : public WordEngine {
  public:
    explicit TransrvWordEngine(Transrv& client) : client_(client) {}
    int32_t SetInfo(const char* source, const char* translation, int32_t recordLength,
                    uint8_t* record, const CorrespondenceArray* phraseMarks,
                    CorrespondenceArray* resultMarks) override;
    int32_t GetInfo(int32_t* length, uint8_t* record, CorrespondenceArray* firstArray,
                    CorrespondenceArray* secondArray) override;
    int32_t GetEquiv(int32_t side, int32_t position, int32_t* length, uint8_t* record) override;
    int32_t GetTranInfo(int32_t* length, char* text) override;
    int32_t GetWordAlternatives(int32_t word, int32_t* length, char* list, int32_t flag) override;
    int32_t ChangeWordTranslation(int32_t word, int32_t candidate) override;
    int32_t GetPosAlternatives(int32_t word, int32_t* length, char* list) override;
    int32_t ChangeWordPos(int32_t word, int32_t partOfSpeech) override;
    int32_t GetLearnState() override;
    int32_t SetLearn(int32_t on) override;
    int32_t ResetLearning(const char* word) override;

  private:
    Transrv& client_;
};

}  // namespace tq
