// The view's tool commands: the English check of the English side with the check's
// Select and Replace, the mode files of scripts and dropped text.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/codepage.h"
#include "platform/message_ui.h"
#include "platform/paths.h"
#include "tq/core/app_settings.h"
#include "tq/core/settings_host.h"
#include "tq/core/sjis_chars.h"
#include "tq/workspace/base/view_pane.h"
#include "tq/workspace/view/wemble_view.h"
#include "tq/writing/grammar_check.h"
#include "tq/writing/grammar_engine.h"
#include "tq/writing/grammar_ui.h"

namespace tq {

namespace {

constexpr int16_t kEnglishSide = 1;
constexpr int kMsgSpellDictionaryMissing = 40610;
// RunEnglishCheck writes a terminator at text[length], so the length it gets from the pane may be
// at most 2048.
constexpr int kCheckTextBytes = 2049;

// The first lead byte settles the answer, so trail bytes need no skipping. The bytes are read as
// unsigned because Shift-JIS lead bytes lie above 0x7F and would be negative in a signed char.
bool HasLeadByte(const char* text) {
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        if (IsSjisLeadByte(*p)) return true;
    }
    return false;
}

platform::MessageAnswer Ask(const char* utf8, const char* captionUtf8, platform::MessageButtons buttons) {
    return platform::GetMessageUi().ShowMessageBox(platform::Utf8ToSjis(utf8), platform::Utf8ToSjis(captionUtf8),
                                                   platform::MessageIcon::Question, buttons);
}

}  // namespace

// The command needs a started engine that is not loading, an idle view, and the caret on the
// English side with a nonzero address mode.
bool CWembleView::OnUpdateEnglishCheck() {
    if (!pane_ || !TheGrammarEngine().started || TheGrammarEngine().loading || !IsIdle()) return false;
    int32_t sentence = 0, position = 0;
    int16_t side = 0;
    pane_->GetCaret(&sentence, &position, &side);
    return side == kEnglishSide && pane_->GetAddressMode() != 0;
}

void CWembleView::OnEnglishCheck() {
    if (!pane_ || TheGrammarEngine().loading) return;
    // The check's library and dictionaries are read by the first check, not at start:
    // off the GUI thread when it takes long, the view busy meanwhile.
    englishCheckBusy_ = 1;
    // The busy flag outlives this call when loading takes long, so every way out of the callback
    // has to clear it: the failure branch here, and both exits of RunEnglishCheck.
    WhenGrammarEngineLoaded([this](bool ready) {
        if (ready) {
            RunEnglishCheck();
            return;
        }
        englishCheckBusy_ = 0;
        if (SettingsHost* app = settings_.Application()) app->ShowMessageId(kMsgSpellDictionaryMissing, CString());
    });
}

void CWembleView::RunEnglishCheck() {
    // The pane is tested again because this may run well after OnEnglishCheck tested it.
    if (!pane_) {
        englishCheckBusy_ = 0;
        return;
    }
    GrammarCheckShared& shared = TheGrammarShared();
    if (shared.replaceCommand == 0) {
        shared.replaceCommand = kGrammarReplaceCommand;
        shared.selectCommand = kGrammarSelectCommand;
    }
    int32_t count = pane_->GetSentenceCount();
    // A check that was stopped leaves this flag set, and the loop below would then end before its
    // first sentence.
    shared.stop = false;
    int32_t first = 0, position = 0;
    int16_t side = 0;
    pane_->GetCaret(&first, &position, &side);
    bool asked = false;
    std::vector<char> text(kCheckTextBytes);
    // The check runs from the caret's sentence to the last one: with the caret in sentence 4 of
    // 10, sentences 1 to 3 are not checked. A caret sentence below 1 counts as 1.
    for (int32_t sentence = std::max(first, 1); sentence <= count && !shared.stop; ++sentence) {
        // Set before the sentence is checked, because OnSpellSelect and OnSpellReplace take the
        // sentence from here and only the span from the shared state.
        englishCheckSentence_ = sentence;
        int32_t length = pane_->GetSentenceText(sentence, kEnglishSide, text.data(), kCheckTextBytes);
        // A negative result is treated as an empty sentence; used as an index it would put the
        // terminator before the buffer.
        if (length < 0) length = 0;
        text[length] = 0;
        if (length > 0 && HasLeadByte(text.data())) {
            // The question comes once in a run, with the first such sentence selected; later ones
            // are skipped silently. Cancel sets the stop flag, which the loop condition sees after
            // the continue.
            if (!asked) {
                asked = true;
                pane_->SelectTextRange(sentence, kEnglishSide, 0, length);
                if (Ask("漢字などの文字が含まれている文は無視されます。\nチェックを継続しますか？", "トヴァル V6",
                        platform::MessageButtons::OkCancel) == platform::MessageAnswer::Cancel)
                    shared.stop = true;
            }
            continue;
        }
        GrammarCheckText(0, grammarUi_, text.data(), length, 0, length, settings_.SPELL);
    }
    pane_->ClearSelection(1);
    platform::GetMessageUi().ShowMessageBox(
        platform::Utf8ToSjis(shared.stop ? "チェックは中断しました!" : "チェックは正常に終了しました。"), "",
        platform::MessageIcon::Information, platform::MessageButtons::Ok);
    englishCheckBusy_ = 0;
}

void CWembleView::OnSpellSelect() {
    if (!pane_) return;
    const GrammarCheckShared& shared = TheGrammarShared();
    pane_->SelectTextRange(englishCheckSentence_, kEnglishSide, shared.spanStart,
                           shared.spanStart == shared.spanEnd ? shared.spanStart : shared.spanEnd);
}

void CWembleView::OnSpellReplace() {
    if (!pane_) return;
    const GrammarCheckShared& shared = TheGrammarShared();
    if (pane_->HasPhraseMarks(englishCheckSentence_, kEnglishSide)) {
        auto answer = platform::GetMessageUi().ShowMessageBox(
            platform::Utf8ToSjis("変更を行うとフレーズ情報がクリアされます。\n変更してよろしいですか？"), "",
            platform::MessageIcon::Question, platform::MessageButtons::YesNo);
        if (answer != platform::MessageAnswer::Yes) return;
    }
    // This call takes a start and a length, where SelectTextRange takes a start and an end: a span
    // from 5 to 9 is passed as 5 and 4.
    pane_->ReplaceTextRange(englishCheckSentence_, kEnglishSide, shared.spanStart,
                            shared.spanEnd - shared.spanStart, shared.replacement.c_str());
}

int CWembleView::LoadModeFile(const CString& path) {
    // Opening the file only proves that it can be read; a missing one returns -1 before any
    // setting has changed. Only fopen needs the native form of the path, the import gets it as
    // given.
    FILE* file = std::fopen(platform::SjisToNativePath(path.str()).c_str(), "r");
    if (!file) return -1;
    std::fclose(file);
    settings_.ImportOptionFile(path);
    return 0;
}

int CWembleView::SaveModeFile(const CString& path) {
    settings_.ExportOptionFile(path);
    return 0;
}

int CWembleView::InsertDroppedText(const char* text) {
    if (!pane_) return -1;
    pane_->InsertTextAtCaret(text);
    return 0;
}

}  // namespace tq
