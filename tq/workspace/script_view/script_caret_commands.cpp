// Script commands of the caret, the selection and the display of the pane.
#include <string>

#include "tq/document/bilingual_document.h"
#include "tq/document/editor/nedit2_file.h"
#include "tq/script/script_commands.h"
#include "tq/workspace/script_view/script_view_impl.h"

namespace tq {

namespace {

using Id = ScriptCommandId;

// The script side (0 source, 1 translation) the sentence shows first.
int DefaultScriptSide(NEdit2File& pane, int32_t sentence, int direction) {
    // A null document counts as not English. Example: direction 0 with English shown first gives
    // side 0, the source; direction 0 without a document gives 1. In the other direction the two
    // answers swap.
    BilingualDocument* doc = pane.document();
    const bool english = doc && doc->GetDefaultSide(sentence, pane.GetAddressMode()) == 1;
    return english == (direction == 0) ? 0 : 1;
}

// Sentence 0 means the start of the document, a negative one the end of the last sentence. A
// negative side asks for the one the sentence shows first, and sides above 1 are taken as 1.
int32_t CaretSet(ScriptCommandCall& call, NEdit2File& pane, int direction) {
    int32_t sentence = call.Int(0);
    int32_t offset = call.Int(1);
    int32_t side = call.Int(2);
    if (sentence == 0) {
        sentence = 1;
        offset = 0;
    } else if (sentence < 0) {
        sentence = pane.GetSentenceCount();
    }
    if (side < 0) side = DefaultScriptSide(pane, sentence, direction);
    if (side > 1) side = 1;
    const int16_t kind = ScriptSideKind(direction, side);
    // The raw argument is tested again because `sentence` already holds the sentence count by now.
    // The length depends on the side, so this has to follow the choice of `kind`.
    if (call.Int(0) < 0) offset = pane.GetSentenceTextLength(sentence, kind, pane.GetAddressMode());
    pane.SetCaret(sentence, offset, 0, kind, pane.GetAddressMode(), 0);
    pane.UpdateCaret();
    pane.ClearSelection(1);
    if (call.Int(3) == 1) pane.ScrollTo(sentence);
    return 1;
}

int32_t CaretGet(ScriptCommandCall& call, NEdit2File& pane, int direction) {
    int32_t sentence = 0;
    int32_t offset = 0;
    int16_t trailing = 0;
    int16_t kind = 0;
    pane.GetCaret(&sentence, &offset, &trailing, &kind);
    call.SetInt(0, sentence);
    // The trailing part is folded into the offset, since CaretSet takes one number and passes 0
    // for trailing: offset 4 with trailing 1 is reported as 5.
    call.SetInt(1, offset + trailing);
    // A kind that is not the translation's is reported as side 0.
    call.SetInt(2, kind == ScriptSideKind(direction, 1) ? 1 : 0);
    return 1;
}

// In address mode 1 the word picks the sides: ORIG gives source to source, TRAN translation to
// translation, and another word or none runs from the source of `first` to the translation of
// `last`. In other modes the word has no effect and kind -1 is passed instead of a side.
int32_t SelectSet(ScriptCommandCall& call, NEdit2File& pane, int direction) {
    const int32_t first = call.Int(0);
    const int32_t last = call.Int(1);
    const std::string& word = call.Text(2);
    const int16_t mode = pane.GetAddressMode();
    int16_t result;
    if (mode == 1) {
        int from = 0;
        int to = 1;
        if (IsScriptWord(word, "ORIG")) to = 0;
        if (IsScriptWord(word, "TRAN")) from = 1;
        const int16_t a = ScriptSideKind(direction, from);
        const int16_t b = ScriptSideKind(direction, to);
        pane.SetCaret(first, 0, 0, a, mode, 0);
        result = pane.SetSelection(first, 0, a, last, 0, b, 0, mode);
    } else {
        // The caret goes to the start of the selection here too, and the selection then reaches to
        // the end of the last sentence's text.
        pane.SetCaret(first, 0, 0, -1, mode, 0);
        result = pane.SetSelection(first, 0, -1, last, pane.GetSentenceTextLength(last, -1, mode), -1, 0,
                                   mode);
    }
    return result < 0 ? 0 : 1;
}

int32_t SelectAll(ScriptCommandCall& call, NEdit2File& pane, int direction) {
    const std::string& word = call.Text(0);
    int16_t side;
    if (IsScriptWord(word, "ORIG")) {
        side = ScriptSideKind(direction, 0);
    } else if (IsScriptWord(word, "TRAN")) {
        side = ScriptSideKind(direction, 1);
    } else {
        // Both sides: the English and its translation in English-to-Japanese, else the
        // Japanese and the English.
        side = direction == 0 ? 15 : 2;
    }
    pane.SelectAll(side);
    return 1;
}

// PAIR and EDIT switch the layout and return the number of the mode just set, 0 or 1. Another word
// changes nothing and asks for the current mode in the same numbers.
int32_t DispMode(ScriptCommandCall& call, NEdit2File& pane) {
    const std::string& word = call.Text(0);
    if (IsScriptWord(word, "PAIR")) {
        pane.SetLayoutMode(kLayoutSentenceTable);
        return 0;
    }
    if (IsScriptWord(word, "EDIT")) {
        pane.SetLayoutMode(kLayoutRunningText);
        return 1;
    }
    return (pane.layoutWord() & kLayoutVariantMask) != 0 ? 1 : 0;
}

}  // namespace

// The first switch decides whether the command belongs to this group, before the pane is looked
// at. So a foreign command yields nullopt with or without a pane, while a command of the group
// yields 0 when there is no pane. A new command needs a case in both switches.
std::optional<int32_t> RunScriptCaretCommand(ScriptCommandCall& call, ScriptViewServices& view) {
    switch (call.Id()) {
        case Id::caretset: case Id::caretget: case Id::jump: case Id::selectall:
        case Id::selectclr: case Id::selectset: case Id::isselect: case Id::display:
        case Id::dispmode: case Id::update:
            break;
        default:
            return std::nullopt;
    }
    NEdit2File* pane = view.Pane();
    if (pane == nullptr) return 0;
    switch (call.Id()) {
        case Id::caretset:
            return CaretSet(call, *pane, view.TranslationDirection());
        case Id::caretget:
            return CaretGet(call, *pane, view.TranslationDirection());
        case Id::jump: {
            int32_t sentence = call.Int(0);
            // Zero or a negative number scrolls back to the caret's sentence. The caret itself is
            // not moved.
            if (sentence <= 0) sentence = pane->Caret().sentence;
            pane->ScrollTo(sentence);
            return 1;
        }
        case Id::selectall:
            return SelectAll(call, *pane, view.TranslationDirection());
        case Id::selectclr:
            pane->ClearSelection(1);
            return 1;
        case Id::selectset:
            return SelectSet(call, *pane, view.TranslationDirection());
        case Id::isselect:
            return pane->GetSelectionKind() > 0 ? 1 : 0;
        case Id::display:
            if (call.Int(0) != 0) {
                pane->ResumeRedraw();
            } else {
                pane->SuspendRedraw();
            }
            return 1;
        case Id::dispmode:
            return DispMode(call, *pane);
        case Id::update:
            pane->Redraw(1, 1, -1, kColumnAll, 1);
            return 1;
        // Not reached, as the first switch has already turned other commands away.
        default:
            return std::nullopt;
    }
}

}  // namespace tq
