// Translation kinds: a run of one kind word (title, item, claim, normal, a supplied or
// omitted subject), and the alternative interpretations of one sentence.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "tq/core/app_settings.h"
#include "tq/core/error_codes.h"
#include "tq/core/message_display.h"
#include "tq/document/bilingual_document.h"
#include "tq/document/sentence_index.h"
#include "tq/workspace/span_words.h"
#include "tq/workspace/translation_engine.h"
#include "tq/workspace/view_host.h"
#include "tq/workspace/view_pane.h"
#include "tq/workspace/wemble_view.h"
#include "tq/workspace/workspace_messages.h"

namespace tq {

// Starts runs of a subject kind and lets the user pick another reading of one English sentence.
// The two subject commands turn a setting into a kind word and leave the work to
// StartTranslationRun. OnAlternativeInterpretation does its whole job in one call: it asks the
// engine for readings, lets the host show them, then stores the translation and analysis of the
// chosen one in the document. It uses the view's run fields, buffers and phrase arrays, so it
// refuses to start while the busy word is set.
void CWembleView::OnTranslateSupplySubject() {
    int subject = TheSettings().iSyugo;
    if (subject < 0 || subject > 7) return;
    // Settings 0 to 7 give the words 1 to 8. The true tells them from the English kinds, which use
    // the same numbers: word 1 without it is a title.
    StartTranslationRun(static_cast<uint16_t>(1 + subject), true);
}

// Forms 0 to 3 give the words 12 to 15, clear of the 1 to 8 of the supplied subjects. A setting
// outside the range starts nothing.
void CWembleView::OnTranslateOmitSubject() {
    int form = TheSettings().yakuSyugoRemainder;
    if (form < 0 || form > 3) return;
    StartTranslationRun(static_cast<uint16_t>(12 + form), true);
}

bool CWembleView::OnUpdateEnglishKind(bool interpretation) {
    if (g_TranslationDirection == 1 || !pane_ || busy_ != 0) return false;
    if (pane_->GetCaretSide() == 0) return false;
    if (interpretation) {
        int32_t first = 0;
        int32_t last = 0;
        // Interpretations are offered for one sentence only: a selection from 4 to 4 passes, one
        // from 4 to 5 does not.
        if (pane_->GetSelectionSentences(&first, &last) != 0 && first != last) return false;
    }
    return true;
}

void CWembleView::OnAlternativeInterpretation() {
    if (g_TranslationDirection == 1 || !pane_ || busy_ != 0) return;
    if (pane_->GetCaretSide() == 0) return;
    int32_t selFirst = 0;
    int32_t selLast = 0;
    if (pane_->GetSelectionSentences(&selFirst, &selLast) & 0x10) return;
    BilingualDocument* doc = pane_->GetDocument();
    if (!doc) return;
    const int16_t mode = pane_->GetAddressMode();
    int32_t n = 0;
    int32_t position = 0;
    int16_t side = 0;
    pane_->GetCaret(&n, &position, &side);
    const int16_t charType = mode == 1 ? 1 : 3;

    int32_t chars = doc->GetCharCount(n, 1, charType, 0);
    char* source = ejSource_.data();
    doc->GetPlainText(n, 1, source, kSourceCopyBytes, mode);
    // A sentence of 1024 characters passes; from 1025 on the user must agree to a break, and the
    // work goes on with what sentence n holds after it.
    if (chars > kSentenceCharLimit) {
        if (!AskYesNo(kMsgSentenceTooLong)) return;
        if (doc->BreakSentence(n, kSentenceCharLimit, mode, 1) < 0) {
            ShowMessageId(kMsgBreakFailed);
            return;
        }
        pane_->RedrawSentence(n);
        chars = doc->GetCharCount(n, 1, charType, 0);
        // The engine is asked about the sentence as it is after the break, not the text
        // from before it.
        doc->GetPlainText(n, 1, source, kSourceCopyBytes, mode);
    }
    if (chars == 0) return;
    // A sentence of nothing but spaces and tabs counts as empty and never reaches the engine.
    bool blanks = true;
    for (const char* p = source; *p; ++p)
        if (*p != ' ' && *p != '\t') blanks = false;
    if (blanks) return;

    const int16_t hint = doc->GetSentenceHint(n, mode);
    host_.ShowWaitCursor(true);
    pane_->SetCurrentSentence(n);
    arrayP_.count = 0;
    // Zeroed so that a first byte still 0 after the call shows that no list came back.
    std::memset(ejAnalysis_.get(), 0, kEjAnalysisBytes);
    // No return may be added between here and the end of the method, where the run state and the
    // wait cursor are put back.
    busy_ = kBusyRun;
    first_ = current_ = last_ = n;
    host_.RefreshCommandState();

    pane_->PreparePhraseMarks(n, 1, &arrayP_, 1);
    int32_t count = 0;
    int32_t length = kEjAnalysisBytes;
    // A missing client yields a negative code and so takes the error path; the later calls through
    // ejClient_ are reached only when it exists.
    int32_t result = ejClient_ ? ejClient_->GetInterpretations(
                                     10, hint, source, &count, &length,
                                     reinterpret_cast<char*>(ejAnalysis_.get()), &arrayP_)
                               : -111;
    auto engineError = [](int32_t code) {
        int16_t severity = kSeverityError;
        unsigned id = ErrorCodeToMessage(code, &severity);
        if (id != 0) {
            ShowMessageBySeverity(id, severity);
        } else {
            ShowErrorMessage(kMsgInterpretationFailed, code);
        }
    };
    const char* list = reinterpret_cast<const char*>(ejAnalysis_.get());
    if (result < 0) {
        engineError(result);
    } else if (count < 1 || count > 10 || list[0] == 0) {
        ShowMessageId(kMsgNoInterpretation);
    } else {
        std::vector<CString> texts;
        // The list is a row of strings, each ended by a zero byte. For "ab" and "cde" the first
        // starts at 0 and the second at 3, and the offset ends at 7. The length is bounded by what
        // is left of the buffer, in case the last zero is missing.
        size_t at = 0;
        for (int32_t i = 0; i < count && at < static_cast<size_t>(kEjAnalysisBytes); ++i) {
            size_t len = strnlen(list + at, kEjAnalysisBytes - at);
            texts.emplace_back(std::string(list + at, len));
            at += len + 1;
        }
        int chosen = host_.ChooseInterpretation(texts);
        if (chosen < 0) {
            pane_->ClearCurrentSentence(1);
        } else if ((result = ejClient_->SelectInterpretation(chosen)) < 0) {
            engineError(result);
        } else {
            char* translation = ejResult_.data();
            int32_t size = kResultBytes;
            translation[0] = 0;
            result = ejClient_->GetTranInfo(&size, translation);
            if (result < 0) {
                engineError(result);
            } else {
                // The reported size is clamped before it serves as an index. The largest, 2048,
                // still lies inside the 4096-byte buffer.
                translation[std::clamp<int32_t>(size, 0, kResultBytes)] = 0;
                // The value is 0 only in direction 2 with the caret on side 12; the text, the
                // analysis record and the flush must all get the same one.
                const int16_t normal = (g_TranslationDirection == 2 && side == 12) ? 0 : 1;
                doc->SetTextAsDefaultSide(n, 12, translation, mode, 0, normal);
                int32_t recordLength = kEjAnalysisBytes;
                arrayR_.count = arrayP_.count;
                // The analysis overwrites the list of readings in the same buffer, which is no
                // longer needed by now. If this call fails, the translation stored above stays,
                // without a new analysis record.
                result = ejClient_->GetInfo(&recordLength, ejAnalysis_.get(), &arrayR_, nullptr);
                if (result >= 0) {
                    SpanWords p = ToSpanWords(arrayP_);
                    SpanWords r = ToSpanWords(arrayR_);
                    doc->StoreAnalysisRecord(n, mode, recordLength, ejAnalysis_.get(), p.data(), r.data(), 1,
                                             normal);
                } else {
                    engineError(result);
                }
                uint16_t flags = static_cast<uint16_t>(doc->GetSentenceFlags(n, mode));
                // Keeps the low byte, adds the locked flag and 0x100, and drops the other high
                // bits: 0x0203 becomes 0x0103 plus the locked flag.
                flags = static_cast<uint16_t>(((flags & 0xFF) | kFlagLocked) | 0x100);
                doc->SetSentenceFlags(n, flags, mode, 0);
                doc->FlushEditBuffer(normal);
                pane_->SetCurrentSentence(n);
                int16_t caretSide = mode == 1 ? 1 : 12;
                // The character count of the side serves as the caret position, which puts the
                // caret behind the new translation.
                pane_->PutCaret(n, doc->GetCharCount(n, caretSide, charType, 0), caretSide);
            }
        }
    }
    // Success, engine errors and a declined choice all meet here, so the clean-up is written once.
    ResetRunFields();
    host_.RefreshCommandState();
    pane_->ClearSelection(1);
    pane_->RedrawAll();
    host_.ShowWaitCursor(false);
}

}  // namespace tq
