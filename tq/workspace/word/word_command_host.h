// What the view's word, phrase and lock commands need of the view: its editor (null
// without a pane), whether a translation run is active, the engine client of a stage,
// posted and sent commands, the alternatives dialog and the program's translation
// direction. The view implements it; tests
// implement it over a real editor.
#pragma once

#include <cstdint>

namespace tq {

class NEdit2;
class WordEngine;
struct ChoiceDialogInput;
struct ChoiceDialogResult;

class WordCommandHost {
  public:
    virtual ~WordCommandHost() = default;
    virtual NEdit2* Editor() = 0;
    virtual bool RunActive() = 0;
    // 0 English to Japanese, 1 Japanese to English, 2 Japanese to English with a
    // Japanese back-translation.
    virtual int TranslationDirection() = 0;
    virtual void Beep() = 0;
    // Stage 0 the English-to-Japanese client, 1 the Japanese-to-English one; null when
    // there is none.
    virtual WordEngine* Engine(int stage) = 0;
    virtual void PostViewCommand(int command) = 0;
    // Translates the sentence again from English to Japanese only (its
    // back-translation), as a one-sentence run that keeps the Japanese-to-English
    // translation; the sentence's flags are as before once the run has ended.
    virtual void RetranslateBack(int32_t sentence) = 0;
    // The editor's line height in pixels (places the dialog under a word).
    virtual int32_t LineHeight() = 0;
    // Runs the alternatives dialog modally; false when it was cancelled.
    virtual bool RunChoiceDialog(const ChoiceDialogInput& input, ChoiceDialogResult* result) = 0;
};

}  // namespace tq
