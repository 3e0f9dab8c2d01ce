#include "tq/workspace/view/view_word_commands.h"

#include "tq/document/bilingual_document.h"
#include "tq/document/editor/nedit2_file.h"
#include "tq/document/sentence_index.h"
#include "tq/workspace/base/call_words.h"
#include "tq/workspace/base/view_host.h"
#include "tq/workspace/base/view_pane.h"
#include "tq/workspace/view/wemble_view.h"

namespace tq {

NEdit2* ViewWordCommands::Editor() {
    return view_.pane() ? view_.pane()->Editor() : nullptr;
}

bool ViewWordCommands::RunActive() {
    return view_.runActive() || view_.busyWord() != 0;
}

int ViewWordCommands::TranslationDirection() {
    return view_.TranslationDirection();
}

void ViewWordCommands::Beep() {
    view_.host().Beep();
}

void ViewWordCommands::PostViewCommand(int command) {
    view_.host().PostViewCommand(command);
}

void ViewWordCommands::RetranslateBack(int32_t sentence) {
    NEdit2* editor = Editor();
    if (!editor || !editor->document()) return;
    BilingualDocument& doc = *editor->document();
    const int16_t mode = editor->GetAddressMode();
    const auto saved = static_cast<uint16_t>(doc.GetSentenceFlags(sentence, mode));
    // The half lock makes the run's step English to Japanese only; it holds until the
    // run has ended, when the sentence's flags come back.
    doc.SetSentenceFlags(sentence, saved | kFlagHalfLocked, mode, kNotUndoable);
    backTranslation_ = SavedFlags{sentence, saved};
    view_.OnTranslateSentence();
    if (!RunActive()) RunEnded();
}

void ViewWordCommands::RunEnded() {
    if (!backTranslation_) return;
    const SavedFlags saved = *backTranslation_;
    backTranslation_.reset();
    NEdit2* editor = Editor();
    if (!editor || !editor->document()) return;
    BilingualDocument& doc = *editor->document();
    const int16_t mode = editor->GetAddressMode();
    // The run's new status bits stay; the lock bits are the sentence's own again.
    const auto now = static_cast<uint16_t>(doc.GetSentenceFlags(saved.sentence, mode));
    const uint16_t lockBits = kFlagLocked | kFlagHalfLocked;
    doc.SetSentenceFlags(saved.sentence, static_cast<uint16_t>((now & ~lockBits) | (saved.flags & lockBits)),
                         mode, kNotUndoable);
    editor->RedrawAll();
}

}  // namespace tq
