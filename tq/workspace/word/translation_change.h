// The change of translation (32776 "訳語変更") and of part of speech (32964 "品詞変更")
// of the word at the caret: from the word's correspondence, the engine's candidates in
// the alternatives dialog, then the engine retranslates the sentence with the choice
// (learning it when asked) and the new translation and analysis go into the sentence.
#pragma once

#include <cstdint>
#include <string>

#include "tq/workspace/base/workspace_ids.h"

namespace tq {

class WordCommandHost;
class WordCorrespondence;
struct AlignmentSpans;

inline constexpr int32_t kWordAlternativesBytes = 10240;
inline constexpr int32_t kTranslationInfoBytes = 2048;

class TranslationChange {
  public:
    TranslationChange(WordCommandHost& host, WordCorrespondence& correspondence)
        : host_(host), correspondence_(correspondence) {}

    void OnChangeTranslation();
    bool OnUpdateChangeTranslation();
    void OnChangePartOfSpeech();
    bool OnUpdateChangePartOfSpeech();

  private:
    struct CaretWord;
    // The word at the caret and its correspondence, queried anew unless the highlight
    // shows it; the stage comes from the mode and the caret side unless one is forced.
    // False (after `noWordMessage` when the word has none) when nothing can change.
    bool WordAtCaret(int forcedStage, unsigned noWordMessage, CaretWord* word);
    // The chosen stage's engine has retranslated the sentence: its new translation and
    // analysis go into the sentence. False after a message.
    bool StoreChange(int stage, int32_t sentence, int16_t jePass, int16_t targetKind);
    void ResetLearning(int stage, const std::string& title);

    WordCommandHost& host_;
    WordCorrespondence& correspondence_;
};

}  // namespace tq
