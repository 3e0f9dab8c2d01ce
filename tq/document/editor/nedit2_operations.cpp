// NEdit2 operations: caret and anchor, selection, scrolling and redrawing, the current
// sentence, phrase marks and alignment, text access and colours. Operations marked as
// chained are repeated on the linked editors while they are visible.
#include <algorithm>

#include "tq/document/attribute_palette.h"
#include "tq/document/bilingual_document.h"
#include "tq/document/editor/line_painter.h"
#include "tq/document/editor/nedit2_strategies.h"

namespace tq {

// Runs fn on this editor first, visible or not, then follows linked_ until the chain ends, returns
// to this editor, or reaches a hidden one. Editors behind a hidden one are not reached, even if
// they are visible. A circular chain must lead back to the starting editor, since that is the only
// loop check.
template <typename Fn>
void NEdit2::ForVisibleChain(Fn fn) {
    for (NEdit2* editor = this; editor != nullptr; editor = editor->linked_) {
        if (editor != this && !editor->IsVisible()) break;
        fn(editor);
        if (editor->linked_ == this) break;
    }
}

// Differs from ForVisibleChain in that hidden editors are visited too, so state cleared through it
// does not survive in an editor that is shown again later.
template <typename Fn>
void NEdit2::ForWholeChain(Fn fn) {
    for (NEdit2* editor = this; editor != nullptr; editor = editor->linked_) {
        fn(editor);
        if (editor->linked_ == this) break;
    }
}

// ---- Caret and anchor -------------------------------------------------------------------

void NEdit2::GetCaret(int32_t* position, int32_t* offset, int16_t* trailing, int16_t* side) {
    // Each output pointer may be null, which lets GetCaretSide ask for the side alone. The caret
    // is copied out of the active strategy, and the default CaretPosition stands if there is none
    // to read.
    CaretPosition c;
    WithStrategy([&](auto& strategy) { c = strategy.caret; });
    if (position) *position = c.sentence;
    if (offset) *offset = c.offset;
    if (trailing) *trailing = c.trailing;
    if (side) *side = c.side;
}

CaretPosition NEdit2::Caret() {
    CaretPosition c;
    WithStrategy([&](auto& strategy) { c = strategy.caret; });
    return c;
}

int16_t NEdit2::GetCaretSide() {
    int16_t side = 0;
    GetCaret(nullptr, nullptr, nullptr, &side);
    return side;
}

// Folds the trailing count into the offset, so a caret at offset 5 with trailing 1 is reported as
// 6. The trailing part is added only when the caller asked for an offset.
void NEdit2::GetCaretEnd(int32_t* position, int32_t* offset, int16_t* kind) {
    int16_t trailing = 0;
    GetCaret(position, offset, &trailing, kind);
    if (offset) *offset += trailing;
}

// Uses the editor's own addressing, no trailing part and extend 0, so the anchor moves along with
// the caret and no earlier anchor survives.
void NEdit2::SetCaretAt(int32_t position, int32_t offset, int16_t kind) {
    SetCaret(position, offset, 0, kind, GetAddressMode(), 0);
}

// Places the caret in this editor and passes it down the chain. Positions may be sentence or entry
// numbers and offsets may count characters or bytes, depending on addressing, so each layout first
// converts to the form it works in. Positions start at 1; a lower position, a negative offset or a
// negative trailing count leaves the whole chain as it was.
void NEdit2::SetCaret(int32_t position, int32_t offset, int32_t trailing32, int16_t side,
                      int16_t addressing, int16_t extend) {
    if (position < 1 || offset < 0 || trailing32 < 0) return;
    if (!HasStrategy() || document_ == nullptr) return;
    auto trailing = static_cast<int16_t>(trailing32);
    // The addressing argument packs two things: the entry bit and, once that bit is masked off,
    // the mode, where 1 stands for sentence numbers with character offsets and 0 for entry numbers
    // with byte offsets.
    const bool entryBit = (addressing & kAddressEntryBit) != 0;
    const auto mode = static_cast<int16_t>(addressing & ~kAddressEntryBit);
    // The incoming values are kept aside because the switch overwrites its parameters. The linked
    // editor gets these originals and converts them for its own layout, unless the sentence table
    // replaces them below.
    int32_t chainPosition = position;
    int32_t chainOffset = offset;
    int16_t chainTrailing = trailing;
    int16_t chainMode = mode == 1 ? 1 : 0;
    switch (Variant()) {
        case kLayoutDialog:
            // Returning here, rather than leaving the switch, means a hidden dialog neither moves
            // its anchor nor passes the caret on.
            if (!IsVisible()) return;
            // The dialog's SetCaret takes no sentence number, so a position other than the shown
            // sentence is announced to the parent window as a sentence change before the caret is
            // set.
            if (position != dialog_->shownSentence()) NotifyDialog(1);
            dialog_->SetCaret(offset, trailing, side, extend, mode);
            break;
        case kLayoutRunningText: {
            // The running text is addressed by entry. The position has to be converted before the
            // offset, because CharToByteOffset below is given the converted number.
            if (mode == 1 && !entryBit) position = document_->EntryOfSentence(position);
            // Character offsets become byte offsets here. The trailing count is added before the
            // conversion and then zeroed, otherwise it would be counted twice. In mode 0 without
            // the entry bit, position, offset and trailing already fit and pass through unchanged.
            if (mode == 1 || entryBit) {
                offset = document_->CharToByteOffset(position, side, offset + trailing, 0,
                                                     kAdjustTagHead);
                trailing = 0;
            }
            runningText_->SetCaret(position, offset, trailing, side);
            break;
        }
        default: {
            // With the entry bit only the position is converted; the offset and trailing count are
            // used as they came.
            if (entryBit) {
                position = document_->SentenceOfEntry(position, nullptr);
            } else if (mode == 0) {
                int16_t isSentence = 0;
                int32_t sentence = document_->SentenceOfEntry(position, &isSentence);
                // An entry that is not itself a sentence has no matching character offset, so the
                // caret goes to the start of the sentence returned. For example, offset 7 with
                // trailing 1 on such an entry ends as offset 0 with trailing 0.
                offset = isSentence
                             ? document_->ByteToCharOffset(sentence, side, offset + trailing, 1)
                             : 0;
                trailing = 0;
                // Keeps the position at 1 or above, the lowest sentence number SetCaret accepts,
                // when the lookup returns 0 or less.
                position = std::max(sentence, 1);
            }
            sentenceTable_->SetCaret(position, offset, trailing, side);
            // The linked editor receives the converted values with mode 1, so it reads them as a
            // sentence number and character offset whatever addressing the caller used.
            chainPosition = position;
            chainOffset = offset;
            chainTrailing = trailing;
            chainMode = 1;
            break;
        }
    }
    // Must follow the switch, because it copies the caret the strategy has just stored. A non-zero
    // extend leaves the anchor behind, so that SelectFromAnchor can span from it to the new caret.
    if (extend == 0) WithStrategy([](auto& strategy) { strategy.anchor = strategy.caret; });
    if (linked_ != nullptr && linked_ != this) {
        // A hidden linked editor is not given the caret. NotifyDialog looks at its starting editor
        // even when that is hidden, so a dialog there can still tell its parent that the caret
        // moved.
        if (linked_->IsVisible()) {
            linked_->SetCaret(chainPosition, chainOffset, chainTrailing, side, chainMode, extend);
        } else {
            linked_->NotifyDialog(0);
        }
    }
}

// Asks the active layout to bring the given place into view, in this editor only. The dialog
// variant uses neither position nor force, since it deals with its one shown sentence.
void NEdit2::MoveCaret(int32_t position, int32_t offset, int16_t side, int16_t force) {
    switch (Variant()) {
        case kLayoutSentenceTable:
            if (sentenceTable_)
                sentenceTable_->ScrollCaretIntoView({position, offset, 0, side}, force);
            break;
        case kLayoutRunningText:
            if (runningText_) runningText_->ScrollCaretIntoView({position, offset, 0, side}, force);
            break;
        case kLayoutDialog:
            if (dialog_) dialog_->ScrollCaretIntoView(offset, 0, side);
            break;
        default:
            break;
    }
}

// Scrolls to the caret the strategy already holds, so it belongs after SetCaret, as SetSelection
// does it. The result is 0 when there is no strategy or the dialog is hidden.
int16_t NEdit2::UpdateCaret() {
    switch (Variant()) {
        case kLayoutSentenceTable:
            return sentenceTable_ ? sentenceTable_->ScrollCaretIntoView(sentenceTable_->caret, 0)
                                  : 0;
        case kLayoutRunningText:
            return runningText_ ? runningText_->ScrollCaretIntoView(runningText_->caret, 0) : 0;
        case kLayoutDialog:
            if (!dialog_ || !IsVisible()) return 0;
            return dialog_->ScrollCaretIntoView(dialog_->caret.offset, dialog_->caret.trailing,
                                                dialog_->caret.side);
        default:
            return 0;
    }
}

// Tests the strategy pointers themselves instead of switching on Variant, so whichever strategies
// an editor holds are reset. The flags choose what is reset; ResetCaret passes 7, which includes
// the 4 that ClearSelection passes alone.
void NEdit2::ResetChainState(int16_t flags, int16_t redraw) {
    ForWholeChain([&](NEdit2* editor) {
        if (editor->sentenceTable_) editor->sentenceTable_->ResetState(flags, redraw);
        if (editor->runningText_) editor->runningText_->ResetState(flags, redraw);
        if (editor->dialog_) editor->dialog_->ResetState(flags, redraw);
    });
}

void NEdit2::ResetCaret(int16_t redraw) {
    ResetChainState(7, redraw);
}

// While redrawing is suspended only mode 0 gets through. This lets SuspendRedraw switch the caret
// off after setting its flag, and means ResumeRedraw must clear the flag before asking for the
// caret again.
void NEdit2::EnableCaret(int16_t mode) {
    if (redrawSuspended() && mode != 0) return;
    WithStrategy([&](auto& strategy) { strategy.ShowCaret(mode); });
}

void NEdit2::SetAnchor(const CaretPosition& caret) {
    ForVisibleChain([&](NEdit2* editor) {
        editor->WithStrategy([&](auto& strategy) { strategy.anchor = caret; });
    });
}

// Each visible editor starts from its own stored anchor, not from this editor's, so the anchors
// must have been set beforehand by SetCaret or SetAnchor. The anchor's trailing count is folded
// into the start offset.
void NEdit2::SelectFromAnchor(int16_t redraw) {
    ForVisibleChain([&](NEdit2* editor) {
        editor->WithStrategy([&](auto& strategy) {
            const CaretPosition& anchor = strategy.anchor;
            strategy.SelectToCaret(anchor.sentence, anchor.offset + anchor.trailing, anchor.side,
                                   redraw);
        });
    });
}

// Returns -1 with zeroed outputs when there is no strategy to ask. The reported offset already
// includes the trailing count, so a hit at offset 3 with trailing 1 gives 4.
int16_t NEdit2::HitTest(int32_t x, int32_t y, int32_t* position, int32_t* offset, int16_t* area) {
    int32_t p = 0;
    int32_t o = 0;
    int16_t trailing = 0;
    int16_t a = 0;
    int16_t edge = 0;
    int16_t result = -1;
    switch (Variant()) {
        case kLayoutSentenceTable:
            if (sentenceTable_)
                result = sentenceTable_->HitTest(x, y, &p, &o, &trailing, &a, &edge);
            break;
        case kLayoutRunningText:
            if (runningText_) {
                result = runningText_->HitTest(x, y, &p, &o, &trailing, &a, &edge);
                // Callers see just 1 for a hit in the running text; the strategy's own
                // non-negative values are not passed on, while negative ones are.
                if (result >= 0) result = 1;
            }
            break;
        case kLayoutDialog:
            if (dialog_) {
                result = dialog_->HitTest(x, y, &o, &trailing, &a, &edge);
                // The dialog's HitTest reports no sentence, so the shown one is filled in, even
                // when the hit test itself fails.
                p = dialog_->shownSentence();
            }
            break;
        default:
            break;
    }
    if (position) *position = p;
    if (offset) *offset = o + trailing;
    if (area) *area = a;
    return result;
}

// Gives -1 and the point 0, 0 when the active layout cannot answer, so the return value has to be
// checked before the coordinates are used.
int16_t NEdit2::PositionToPoint(int32_t position, int32_t offset, int16_t side, int32_t* x,
                                int32_t* y) {
    int32_t px = 0;
    int32_t py = 0;
    int16_t result = -1;
    switch (Variant()) {
        case kLayoutSentenceTable:
            if (sentenceTable_)
                result = sentenceTable_->PositionToPoint(position, offset, 0, side, &px, &py);
            break;
        case kLayoutRunningText:
            if (runningText_)
                result = runningText_->PositionToPoint(position, offset, 0, side, &px, &py);
            break;
        case kLayoutDialog:
            // The dialog lays out a single sentence, so a question about a different one stays at
            // -1.
            if (dialog_ && position == dialog_->shownSentence()) {
                result = dialog_->PositionToPoint(offset, 0, side, &px, &py);
            }
            break;
        default:
            break;
    }
    if (x) *x = px;
    if (y) *y = py;
    return result;
}

int32_t NEdit2::FindWordBoundary(int32_t position, int32_t offset, int16_t side, uint16_t flags) {
    if (document_ == nullptr) return 0;
    return document_->FindWordBoundary(position, side, offset, flags, GetAddressMode());
}

// ---- Scrolling ------------------------------------------------------------------------------

void NEdit2::ScrollTo(int32_t position) {
    WithStrategy([&](auto& strategy) { strategy.ScrollToSentence(position); });
}

void NEdit2::ScrollLines(int16_t direction) {
    WithStrategy([&](auto& strategy) { strategy.ScrollLines(direction); });
}

void NEdit2::ScrollPages(int16_t direction) {
    WithStrategy([&](auto& strategy) { strategy.ScrollPages(direction); });
}

void NEdit2::UpdateScrollBar(int32_t count, int32_t position) {
    if (painter_) painter_->SetScrollInfo(count, position);
}

// ---- Selection ------------------------------------------------------------------------------

SelectionRange NEdit2::Selection() {
    SelectionRange s;
    WithStrategy([&](auto& strategy) { s = strategy.selection; });
    // The sentence numbers stored in a dialog's selection are replaced by the shown sentence, so
    // callers can treat all layouts alike and need not rely on what the dialog stored.
    if (Variant() == kLayoutDialog && dialog_) {
        s.startSentence = s.endSentence = dialog_->shownSentence();
    }
    return s;
}

// Returns the selection type, or -1 without a strategy, in which case the outputs are not written.
// Each output may be null.
int16_t NEdit2::GetSelection(int32_t* startPosition, int32_t* startOffset, int16_t* startSide,
                             int32_t* endPosition, int32_t* endOffset, int16_t* endSide) {
    if (!HasStrategy()) return -1;
    const SelectionRange s = Selection();
    if (startPosition) *startPosition = s.startSentence;
    if (startOffset) *startOffset = s.startOffset;
    if (startSide) *startSide = s.startSide;
    if (endPosition) *endPosition = s.endSentence;
    if (endOffset) *endOffset = s.endOffset;
    if (endSide) *endSide = s.endSide;
    return static_cast<int16_t>(s.type);
}

// Reports the selected range as sentence numbers for mode 1 or entry numbers for mode 0, whichever
// this editor uses itself. Numbers already in the wanted form, and those asked for with another
// mode, are passed on unconverted.
int16_t NEdit2::GetSelectionSentences(int32_t* start, int32_t* end, int16_t mode) {
    int32_t s = 0;
    int32_t e = 0;
    int16_t type = GetSelection(&s, nullptr, nullptr, &e, nullptr, nullptr);
    int16_t own = GetAddressMode();
    if (document_ != nullptr && own != mode) {
        if (mode == 1 && own == 0) {
            s = document_->SentenceOfEntry(s, nullptr);
            e = document_->SentenceOfEntry(e, nullptr);
        } else if (mode == 0 && own == 1) {
            s = document_->EntryOfSentence(s);
            e = document_->EntryOfSentence(e);
        }
    }
    if (start) *start = s;
    if (end) *end = e;
    return type;
}

// Sets the selection in this editor, then acts on caretEnd: 1 puts the caret at the start, 2 at
// the end, 3 redraws without moving it, and other values do neither. The mode argument matters to
// the dialog only. The result is 0 in all cases, so it says nothing about success.
int16_t NEdit2::SetSelection(int32_t p1, int32_t o1, int16_t k1, int32_t p2, int32_t o2, int16_t k2,
                             int16_t caretEnd, int16_t mode) {
    if (!HasStrategy() || document_ == nullptr) return 0;
    switch (Variant()) {
        case kLayoutDialog:
            // A hidden dialog, a different sentence or a range over two sentences is skipped, but
            // the caret and linked-editor steps below still run.
            if (!IsVisible() || p1 != dialog_->shownSentence() || p2 != p1) break;
            dialog_->SetSelection(o1, k1, o2, k2, 1, mode);
            break;
        case kLayoutRunningText:
            // A negative side asks for the document's default side of that entry, looked up
            // separately for each end, as the two entries may differ.
            if (k1 < 0) k1 = document_->GetDefaultSide(p1, 0);
            if (k2 < 0) k2 = document_->GetDefaultSide(p2, 0);
            runningText_->SetSelection(p1, o1, k1, p2, o2, k2, 1);
            break;
        default:
            sentenceTable_->SetSelection(p1, o1, k1, p2, o2, k2, 1);
            break;
    }
    if (caretEnd == 1) {
        SetCaret(p1, o1, 0, k1, -1, 0);
        UpdateCaret();
    } else if (caretEnd == 2) {
        SetCaret(p2, o2, 0, k2, -1, 0);
        UpdateCaret();
    } else if (caretEnd == 3) {
        Redraw(1, 1, -1, kColumnAll, 1);
    }
    if (linked_ != nullptr && linked_ != this && linked_->IsVisible()) {
        // Only a selection within one sentence is mirrored, with caretEnd 0 so that the linked
        // editor does not move its caret as well. A longer one clears the selection there.
        if (p1 == p2) {
            linked_->SetSelection(p1, o1, k1, p2, o2, k2, 0, GetAddressMode());
        } else {
            linked_->ClearSelection(1);
        }
    }
    return 0;
}

// Selects the same range in each visible editor. The dialog takes no range, because it can only
// select the sentence it shows.
void NEdit2::SelectSentences(int32_t first, int32_t last, int16_t redraw) {
    ForVisibleChain([&](NEdit2* editor) {
        switch (editor->Variant()) {
            case kLayoutSentenceTable:
                if (editor->sentenceTable_)
                    editor->sentenceTable_->SelectSentences(first, last, redraw);
                break;
            case kLayoutRunningText:
                if (editor->runningText_)
                    editor->runningText_->SelectSentences(first, last, redraw);
                break;
            case kLayoutDialog:
                if (editor->dialog_) editor->dialog_->SelectSentences(redraw);
                break;
            default:
                break;
        }
    });
}

// Changes the stored end only: nothing is redrawn, and the new end is not compared with the
// sentence count.
void NEdit2::ExtendSelectionEnd() {
    if (Variant() == kLayoutSentenceTable && sentenceTable_)
        sentenceTable_->selection.endSentence += 1;
}

// Writes the currentSentence field inside each strategy's selection. This is separate from
// currentSentence_, which SetCurrentSentence keeps on the main editor. A dialog records its shown
// sentence whatever number is passed.
void NEdit2::SetActiveSentence(int32_t sentence) {
    ForVisibleChain([&](NEdit2* editor) {
        switch (editor->Variant()) {
            case kLayoutSentenceTable:
                if (editor->sentenceTable_)
                    editor->sentenceTable_->selection.currentSentence = sentence;
                break;
            case kLayoutRunningText:
                if (editor->runningText_)
                    editor->runningText_->selection.currentSentence = sentence;
                break;
            case kLayoutDialog:
                if (editor->dialog_) {
                    editor->dialog_->selection.currentSentence = editor->dialog_->shownSentence();
                }
                break;
            default:
                break;
        }
    });
}

void NEdit2::ClearSelection(int16_t redraw) {
    ResetChainState(4, redraw);
}

// Selects from the first position to the end of the last one in the table and running text, or the
// whole of one side in the dialog. Returns the resulting selection type, or 0 if nothing was
// selected.
uint16_t NEdit2::SelectAll(int16_t side) {
    if (!HasStrategy() || document_ == nullptr) return 0;
    uint16_t type = 0;
    switch (Variant()) {
        case kLayoutSentenceTable: {
            int16_t first = side;
            int16_t last = side;
            // Three side codes stand for a span of sides: 2 covers 0 to 1, 13 covers 0 to 12 and
            // 15 covers 1 to 12. With 40 sentences, side 13 selects from sentence 1, offset 0,
            // side 0 to the end of side 12 in sentence 40. Any other code is used for both ends.
            if (side == 2) first = 0, last = 1;
            if (side == 13) first = 0, last = 12;
            if (side == 15) first = 1, last = 12;
            int32_t n = document_->GetSentenceCount();
            type = sentenceTable_->SetSelection(1, 0, first, n,
                                                document_->GetCharCount(n, last, 1, 0), last, 1);
            break;
        }
        case kLayoutRunningText: {
            // The running text counts entries, not sentences, and passes -1 as the side for both
            // ends; the side argument is not used here.
            int32_t n = document_->GetEntryCount();
            type = runningText_->SetSelection(1, 0, -1, n, document_->GetCharCount(n, -1, 0, 0), -1,
                                              1);
            break;
        }
        default: {
            if (!IsVisible()) return 0;
            if (side < 0) {
                // With no side given, a dialog whose sentence is already selected as a whole is
                // left alone; otherwise the side holding the caret is taken.
                if (dialog_->selection.type & kSelSentences) return 0;
                side = dialog_->caret.side;
            }
            int32_t sentence = dialog_->shownSentence();
            int16_t m = dialog_->mode();
            // The length has to be counted in the unit the dialog is showing, so the count type
            // follows its mode: 1 for mode 1, otherwise 3.
            int16_t type2 = m == 1 ? 1 : 3;
            type = dialog_->SetSelection(0, side, document_->GetCharCount(sentence, side, type2, 0),
                                         side, 1, 1);
            break;
        }
    }
    // Reached only when a selection was attempted; the early returns above leave the linked
    // editor's selection in place.
    if (linked_ != nullptr && linked_ != this && linked_->IsVisible()) linked_->ClearSelection(1);
    return type;
}

uint16_t NEdit2::GetSelectionType() {
    switch (Variant()) {
        case kLayoutSentenceTable:
            return sentenceTable_ ? sentenceTable_->selection.type : 0;
        case kLayoutRunningText: {
            if (!runningText_) return 0;
            const SelectionRange& s = runningText_->selection;
            // A running-text range stores no sentence bit of its own, so it is added to the result
            // when the two ends differ. A range from entry 4 to entry 6 therefore counts as
            // kSelRange with kSelSentences, while the stored type stays unchanged.
            if (s.type == kSelRange && s.startSentence != s.endSentence) {
                return static_cast<uint16_t>(kSelRange | kSelSentences);
            }
            return s.type;
        }
        case kLayoutDialog:
            return dialog_ ? dialog_->selection.type : 0;
        default:
            return 0;
    }
}

// Reduces the type bits to a small code: 0 for none or the whole-document type, 2 for whole
// sentences, 1 and 3 for a text range, where 3 marks side 0. The running text does not tell sides
// apart and so yields no 3.
int16_t NEdit2::GetSelectionKind() {
    uint16_t t = GetSelectionType();
    switch (Variant()) {
        case kLayoutSentenceTable:
            if (t == 0 || t == kSelWhole) return 0;
            // The sentence bit is tested before the side bit, so a selection carrying both is
            // reported as sentences.
            if (t & kSelSentences) return 2;
            return (t & kSelSide0) ? 3 : 1;
        case kLayoutRunningText:
            if (t == 0 || t == kSelWhole) return 0;
            return (t & kSelSentences) ? 2 : 1;
        case kLayoutDialog:
            if (t & kSelSentences) return 2;
            // The dialog compares for equality, not by bit, so a type combining a side with
            // another flag falls through to 0.
            if (t == kSelSide1) return 1;
            if (t == kSelSide0) return 3;
            return 0;
        default:
            return 0;
    }
}

// The buffer is emptied before anything can fail, so the caller finds a terminated string there
// even when the result is -1. A negative side means the side holding the caret.
int16_t NEdit2::GetSelectedText(char* buffer, int16_t side) {
    if (buffer == nullptr) return -1;
    buffer[0] = '\0';
    if (side < 0) side = GetCaretSide();
    int16_t result = -1;
    WithStrategy([&](auto& strategy) { result = strategy.GetSelectedText(buffer, side); });
    return result;
}

// Works only on a text range inside one sentence and one side; anything else returns -1 and leaves
// the document alone. A null text deletes the range. A selection from offset 3 to 8 replaces 5
// units, because the end offset is exclusive.
int32_t NEdit2::ReplaceSelection(const char* text) {
    int16_t kind = GetSelectionKind();
    if ((kind != 1 && kind != 3) || document_ == nullptr) return -1;
    const SelectionRange sel = Selection();
    if (sel.startSentence != sel.endSentence || sel.startSide != sel.endSide) return -1;
    int32_t length = text ? static_cast<int32_t>(std::char_traits<char>::length(text)) : 0;
    return document_->ReplaceRange(sel.startSentence, sel.startOffset, sel.startSide,
                                   sel.endOffset - sel.startOffset, text ? text : "", length,
                                   GetAddressMode(), 1);
}

// ---- Redrawing --------------------------------------------------------------------------

void NEdit2::SetScrollInfoOf() {
    // Only the painter and document are tested here, so callers must have made sure that a
    // strategy exists, as the redraw methods do with HasStrategy.
    if (!painter_ || document_ == nullptr) return;
    switch (Variant()) {
        case kLayoutSentenceTable: {
            const auto& lines = sentenceTable_->lines();
            // The first visible sentence is read from index 1, and only when there are more than
            // two lines; a shorter list reports position 0. The running-text case follows the same
            // rule with entries.
            int32_t first = lines.size() > 2 ? lines[1].sentence : 0;
            painter_->SetScrollInfo(document_->GetSentenceCount(), first);
            break;
        }
        case kLayoutRunningText: {
            const auto& lines = runningText_->lines();
            int32_t first = lines.size() > 2 ? lines[1].entry : 0;
            painter_->SetScrollInfo(document_->GetEntryCount(), first);
            break;
        }
        case kLayoutDialog:
            // The dialog scrolls by text line. With 30 lines and 10 to a page the range is 20, and
            // a first line of 0 is shown as position 1. The floor of 1 keeps the range positive
            // when the text fits on the page.
            painter_->SetScrollInfo(std::max(dialog_->lineCount() - linesPerPage_, 1),
                                    dialog_->firstLine() + 1);
            break;
        default:
            break;
    }
}

void NEdit2::RedrawSelf(int16_t rebuild, int16_t first, int32_t last, int16_t selector,
                        int16_t flag) {
    if (redrawSuspended() || !HasStrategy() || !painter_) return;
    if (Variant() == kLayoutDialog && !IsVisible()) return;
    // BeginDraw returns 1 when this call opened the drawing, and only then may it be closed here.
    // Calls can nest: RedrawSentenceRange has already begun drawing when it calls this for a
    // dialog. A negative result means drawing cannot start.
    int16_t took = painter_->BeginDraw();
    if (took < 0) return;
    switch (Variant()) {
        case kLayoutSentenceTable:
            sentenceTable_->Redraw(rebuild, first, last, selector, flag);
            break;
        case kLayoutRunningText:
            runningText_->Redraw(rebuild, first, last);
            break;
        default:
            dialog_->Redraw(rebuild, first, -1, kColumnBoth);
            break;
    }
    SetScrollInfoOf();
    if (took == 1) painter_->EndDraw();
}

// Moves the rows already on screen by dy instead of painting them anew. A false result means the
// band was not moved and the scroll bar was not updated, so the caller still has to redraw.
bool NEdit2::ScrollRows(int32_t top, int32_t bottom, int32_t dy) {
    if (redrawSuspended() || !HasStrategy() || !painter_ || window_ == nullptr) return false;
    if (!window_->DrawsOnPaintOnly() || !window_->ScrollBand(top, bottom, dy)) return false;
    SetScrollInfoOf();
    return true;
}

// The requested range, columns and flag apply to this editor only. Linked editors are drawn to the
// end with all columns, since the range is given in this editor's terms. The walk ends at the
// first suspended editor, so suspending this one also holds back those behind it.
void NEdit2::Redraw(int16_t rebuild, int16_t first, int32_t last, int16_t selector, int16_t flag) {
    bool own = true;
    for (NEdit2* editor = this; editor != nullptr; editor = editor->linked_) {
        if (editor != this && !editor->IsVisible()) break;
        if (editor->redrawSuspended()) break;
        if (own) {
            editor->RedrawSelf(rebuild, first, last, selector, flag);
        } else {
            editor->RedrawSelf(rebuild, first, -1, kColumnAll, 1);
        }
        own = false;
        if (editor->linked_ == this) break;
    }
}

void NEdit2::RedrawSentence(int32_t position, int32_t offset, int16_t side, int16_t flag,
                            int16_t redraw) {
    bool own = true;
    for (NEdit2* editor = this; editor != nullptr; editor = editor->linked_) {
        if (editor != this && !editor->IsVisible()) break;
        if (editor->redrawSuspended()) break;
        // The flag is meant for the editor the call was made on; linked ones get 0.
        int16_t g = own ? flag : 0;
        own = false;
        if (!editor->HasStrategy() || !editor->painter_) continue;
        int16_t took = editor->painter_->BeginDraw();
        if (took < 0) break;
        BilingualDocument* document = editor->document_;
        switch (editor->Variant()) {
            case kLayoutSentenceTable: {
                editor->sentenceTable_->RedrawSentence(position, offset, side, redraw);
                int16_t direction = document->direction();
                // Side 1 counts as source, and so does side 12 unless the direction is
                // kDirectionJE. In these cases the mark column is redrawn for all rows, not just
                // for this sentence.
                bool source = side == 1 || (side == 12 && direction != kDirectionJE);
                if (source) editor->sentenceTable_->Redraw(0, 1, -1, kColumnMark, redraw);
                break;
            }
            case kLayoutRunningText:
                editor->runningText_->RedrawSentence(position, offset, side, g);
                break;
            default:
                // Leaves only the switch, so that drawing begun above is still ended below.
                if (!editor->IsVisible()) break;
                editor->dialog_->RedrawSentence(position, offset, side, g);
                break;
        }
        editor->SetScrollInfoOf();
        if (took == 1) editor->painter_->EndDraw();
        if (editor->linked_ == this) break;
    }
}

// Applies to the sentence table alone and does not follow the chain. SetCurrentSentence and
// ClearCurrentSentence use it to refresh the row whose state changed.
void NEdit2::RedrawSentenceLine(int32_t sentence) {
    if (Variant() != kLayoutSentenceTable || !sentenceTable_ || redrawSuspended()) return;
    int16_t took = painter_->BeginDraw();
    if (took < 0) return;
    sentenceTable_->RedrawSentence(sentence, 0, 6, 1);
    if (took == 1) painter_->EndDraw();
}

void NEdit2::RedrawSentenceRange(int32_t first, int32_t count) {
    for (NEdit2* editor = this; editor != nullptr; editor = editor->linked_) {
        if (editor != this && !editor->IsVisible()) break;
        if (editor->redrawSuspended()) break;
        if (editor->HasStrategy() && editor->painter_) {
            int16_t took = editor->painter_->BeginDraw();
            if (took < 0) break;
            switch (editor->Variant()) {
                case kLayoutSentenceTable:
                    // The last sentence is inclusive: first 5 with count 3 redraws 5 to 7.
                    editor->sentenceTable_->RedrawSentences(first, first + count - 1, kColumnBoth);
                    break;
                case kLayoutRunningText: {
                    int16_t side = editor->document_->direction() == kDirectionEJ ? 1 : 0;
                    editor->runningText_->RedrawSentence(first, 0, side, 0);
                    break;
                }
                default:
                    // The dialog is redrawn as a whole through RedrawSelf, whose own BeginDraw
                    // nests inside the one above.
                    if (editor->IsVisible()) editor->RedrawSelf(1, 1, -1, kColumnAll, 1);
                    break;
            }
            if (took == 1) editor->painter_->EndDraw();
        }
        if (editor->linked_ == this) break;
    }
}

// Calls nest, and each needs its own ResumeRedraw. The flag in layoutWord_ stays set until the
// outermost one is resumed.
void NEdit2::SuspendRedraw() {
    ++suspendDepth_;
    layoutWord_ = static_cast<int16_t>(layoutWord_ | kLayoutRedrawSuspended);
    EnableCaret(0);
}

void NEdit2::ResumeRedraw() {
    // The depth does not fall below 0, so a resume too many does not upset the next suspend. With
    // two suspends, the first resume brings the depth to 1 and returns; the second reaches 0 and
    // redraws.
    if (suspendDepth_ > 0) --suspendDepth_;
    if (suspendDepth_ > 0) return;
    // The flag has to go first, because both EnableCaret and Redraw do nothing useful while
    // redrawing is suspended.
    layoutWord_ = static_cast<int16_t>(layoutWord_ & ~kLayoutRedrawSuspended);
    EnableCaret(-1);
    Redraw(1, 1, -1, kColumnAll, 1);
    NotifyDialog(0);
}

// ---- Current sentence ------------------------------------------------------------------------

NEdit2* NEdit2::CurrentSentenceHolder() {
    NEdit2* editor = this;
    int guard = 0;
    while (editor != nullptr && editor->Variant() == kLayoutDialog && guard++ < 16) {
        editor = editor->main_;
    }
    return editor != nullptr && editor->Variant() != kLayoutDialog ? editor : nullptr;
}

// Zero stands for no current sentence. From a dialog, the number is stored on the editor that
// CurrentSentenceHolder finds. The row is not redrawn while the whole document is selected.
void NEdit2::SetCurrentSentence(int32_t sentence) {
    NEdit2* holder = CurrentSentenceHolder();
    if (holder == nullptr) return;
    if (holder->currentSentence_ != 0) holder->ClearCurrentSentence(0);
    holder->currentSentence_ = sentence;
    if (holder->GetSelectionType() != kSelWhole) holder->RedrawSentenceLine(sentence);
}

// The old number is saved before it is cleared, because it names the row to redraw. Other values
// of redraw than 1 clear the state without touching the screen.
void NEdit2::ClearCurrentSentence(int16_t redraw) {
    NEdit2* holder = CurrentSentenceHolder();
    if (holder == nullptr) return;
    int32_t old = holder->currentSentence_;
    holder->currentSentence_ = 0;
    if (redraw == 1 && old != 0 && holder->GetSelectionType() != kSelWhole) {
        holder->RedrawSentenceLine(old);
    }
}

int32_t NEdit2::GetCurrentSentence() {
    NEdit2* holder = CurrentSentenceHolder();
    return holder ? holder->currentSentence_ : 0;
}

// ---- Marks, phrases and alignment ----------------------------------------------------------

void NEdit2::ShowAlignment(int32_t sentence, const AlignmentSpans* spans, int16_t side,
                           const AlignmentSpans* second, const int16_t* phraseRange) {
    // Captured by reference and cleared on the first call, so the second span set and the phrase
    // range reach only this editor. Linked editors are passed null for both.
    bool own = true;
    ForVisibleChain([&](NEdit2* editor) {
        const AlignmentSpans* secondSpans = own ? second : nullptr;
        const int16_t* range = own ? phraseRange : nullptr;
        own = false;
        switch (editor->Variant()) {
            case kLayoutSentenceTable:
                if (editor->sentenceTable_) {
                    editor->sentenceTable_->ShowAlignment(sentence, spans, side, secondSpans,
                                                          range);
                }
                break;
            case kLayoutRunningText:
                if (editor->runningText_) editor->runningText_->ShowAlignment(sentence, spans);
                break;
            case kLayoutDialog:
                if (editor->dialog_) editor->dialog_->ShowAlignment(spans, side);
                break;
            default:
                break;
        }
    });
}

// Returns the highlighted sentence or 0. Only the sentence table fills second, so callers must not
// read it for the other layouts.
int32_t NEdit2::GetAlignmentHighlight(int32_t* sentence, AlignmentSpans* spans,
                                      AlignmentSpans* second) {
    switch (Variant()) {
        case kLayoutSentenceTable:
            return sentenceTable_ ? sentenceTable_->GetAlignmentHighlight(sentence, spans, second)
                                  : 0;
        case kLayoutRunningText:
            return runningText_ ? runningText_->GetAlignmentHighlight(sentence, spans) : 0;
        case kLayoutDialog:
            if (!dialog_) return 0;
            if (sentence) *sentence = dialog_->shownSentence();
            dialog_->GetAlignmentHighlight(spans);
            return dialog_->shownSentence();
        default:
            return 0;
    }
}

// Gives the side on which phrases may be marked: 1 for kDirectionEJ, and for kDirectionJEJ when
// the caret is on side 1; otherwise 0. CanMarkPhrase and MarkPhrase reject a caret or selection
// elsewhere.
int16_t NEdit2::SourceSideOfCaret() {
    if (document_ == nullptr) return 0;
    int16_t direction = document_->direction();
    int16_t side = GetCaretSide();
    if (direction == kDirectionEJ) return 1;
    if (direction == kDirectionJEJ && side == 1) return 1;
    return 0;
}

namespace {

// Sizes the two arrays handed to GetMarksAt. The size is not passed along with them, so it must
// not drop below the number of marks that call can write.
constexpr int kMarkBuffer = 40;

}  // namespace

// Returns 1 only for a plain caret or a sentence selection; a text range gives 0. Entry addressing
// is accepted in the dialog alone, and side 12, or side 1 under kDirectionJE, is ruled out before
// the document is asked.
int16_t NEdit2::IsCaretInMark() {
    if (document_ == nullptr || !HasStrategy()) return 0;
    int16_t mode = GetAddressMode();
    if (mode == 0 && Variant() != kLayoutDialog) return 0;
    const CaretPosition at = Caret();
    int32_t position = at.sentence;
    int32_t offset = at.offset;
    int16_t trailing = at.trailing;
    int16_t side = at.side;
    if (side == 12 || (side == 1 && document_->direction() == kDirectionJE)) return 0;
    int16_t kind = GetSelectionKind();
    if (kind != 0 && kind != 2) return 0;
    int16_t slots[kMarkBuffer] = {};
    int16_t numbers[kMarkBuffer] = {};
    return document_->GetMarksAt(position, offset + trailing, side, mode, slots, numbers) >= 1 ? 1
                                                                                               : 0;
}

// Answers whether a mark of this type could be applied now, without changing anything. The caret
// must be on the source side with at most one mark at its place, since with several it would be
// unclear which is meant.
int16_t NEdit2::CanMarkPhrase(int16_t type) {
    if (document_ == nullptr || !HasStrategy()) return 0;
    int16_t mode = GetAddressMode();
    if (mode == 0 && Variant() != kLayoutDialog) return 0;
    const CaretPosition at = Caret();
    const int16_t side = at.side;
    int16_t slots[kMarkBuffer] = {};
    int16_t numbers[kMarkBuffer] = {};
    int16_t marks =
        document_->GetMarksAt(at.sentence, at.offset + at.trailing, side, mode, slots, numbers);
    if (marks > 1) return 0;
    if (side != SourceSideOfCaret()) return 0;
    int16_t kind = GetSelectionKind();
    // A text range can only become a mark of type 1; the other types need an existing mark under a
    // plain caret, as the last line checks.
    if (kind == 1 || kind == 3) return type == 1 ? 1 : 0;
    if (kind == 2) return 0;
    int16_t direction = document_->direction();
    if (type == 1) {
        return direction == kDirectionEJ || (direction == kDirectionJEJ && side == 1) ? 1 : 0;
    }
    return marks >= 1 ? 1 : 0;
}

// Marks the selected text, or the place of the caret if nothing is selected. Refusals beep and
// return -1 before the document is changed, except that a lacking document, strategy or window
// returns -1 silently.
int16_t NEdit2::MarkPhrase(int16_t type) {
    if (document_ == nullptr || !HasStrategy() || window_ == nullptr) return -1;
    int16_t shift = window_->IsShiftDown() ? 1 : 0;
    int16_t mode = GetAddressMode();
    const SelectionRange sel = Selection();
    int16_t selectionType = static_cast<int16_t>(sel.type);
    int32_t p1 = sel.startSentence;
    int32_t o1 = sel.startOffset;
    int16_t k1 = sel.startSide;
    int32_t p2 = sel.endSentence;
    int32_t o2 = sel.endOffset;
    int16_t k2 = sel.endSide;
    if (GetSelectionKind() == 2) {
        ErrorBeep();
        return -1;
    }
    int16_t direction = document_->direction();
    int16_t source = SourceSideOfCaret();
    // Without a usable selection both ends are set to the caret, giving start and end the same
    // offset. This is accepted only for the directions in which SourceSideOfCaret returns 1.
    if (selectionType == 0 || selectionType == kSelWhole) {
        int16_t trailing = 0;
        GetCaret(&p1, &o1, &trailing, &k1);
        o1 += trailing;
        p2 = p1;
        o2 = o1;
        k2 = k1;
        if (!(direction == kDirectionEJ || (direction == kDirectionJEJ && k1 == 1))) {
            ErrorBeep();
            return -1;
        }
    } else if (!shift) {
        // AddPhraseMark is given an inclusive end, so the exclusive one is moved back: a selection
        // from 4 to 9 becomes 4 to 8. An empty one from 4 to 4 becomes 4 to 3 and is refused
        // below. With Shift held the end stays as it is, and shift is also passed on.
        o2 -= 1;
    }
    // Both ends must lie in the same sentence and on the source side, so a selection crossing
    // sides is refused even if its offsets are in order.
    if (p1 < 1 || p1 != p2 || o2 < o1 || k1 != source || k2 != source) {
        ErrorBeep();
        return -1;
    }
    return document_->AddPhraseMark(p1, o1, o2, k1, mode, type, shift, 1, 1);
}

int16_t NEdit2::SetMarkType(int16_t type) {
    if (document_ == nullptr) return -1;
    const CaretPosition at = Caret();
    return document_->SetMarkTypeAt(at.sentence, at.offset + at.trailing, at.side, GetAddressMode(),
                                    type, 1);
}

int16_t NEdit2::RemoveMark() {
    if (document_ == nullptr) return -1;
    const CaretPosition at = Caret();
    return document_->RemoveMarkAt(at.sentence, at.offset + at.trailing, at.side, GetAddressMode(),
                                   1);
}

// Sent as an Enter key so that a break made by command takes the same path as a typed one. Other
// layouts ignore it.
void NEdit2::InsertLineBreak() {
    if (Variant() == kLayoutSentenceTable && sentenceTable_)
        sentenceTable_->OnKey(kKeyEnter, 0, -1);
}

int16_t NEdit2::PreparePhraseMarks(int32_t position, int16_t kind, int16_t* spans, int16_t flag) {
    if (document_ == nullptr) return -1;
    return document_->GetAlignmentSpans(position, kind, GetAddressMode(), spans, flag);
}

// ---- Text access and document status ----------------------------------------------------------

const char* NEdit2::GetLineText(int32_t sentence, int16_t side) {
    if (Variant() == kLayoutDialog) return dialog_ ? dialog_->GetSideText(side) : nullptr;
    return sentenceTable_ ? sentenceTable_->GetSideText(sentence, side) : nullptr;
}

const char* NEdit2::GetPaneText(int32_t entry, int16_t side) {
    return runningText_ ? runningText_->GetSideText(entry, side) : nullptr;
}

void NEdit2::SetDocModified() {
    SetModifiedFlag(true);
}

void NEdit2::ClearDocModified() {
    SetModifiedFlag(false);
}

void NEdit2::SetModifiedFlag(bool modified) {
    // A dialog edits on behalf of another editor, so it does not touch the workspace's flag.
    if (Variant() == kLayoutDialog || workspace_ == nullptr) return;
    workspace_->SetModifiedFlag(modified);
}

// Sends one command to the parent of the first editor in the chain that has both a dialog and a
// window, then stops, so the parent is not told twice. A non-zero flag reports a changed sentence,
// 0 a moved caret.
void NEdit2::NotifyDialog(int16_t flag) {
    for (NEdit2* editor = this; editor != nullptr; editor = editor->linked_) {
        if (editor != this && !editor->IsVisible()) break;
        if (editor->dialog_ && editor->window_) {
            editor->window_->SendParentCommand(flag ? kCmdDialogSentenceChanged
                                                    : kCmdDialogCaretMoved);
            return;
        }
        if (editor->linked_ == this) break;
    }
}

bool NEdit2::IsDocumentEmpty() {
    return document_ == nullptr || document_->IsEmpty();
}

int32_t NEdit2::GetSentenceTextLength(int32_t position, int16_t kind, int16_t type) {
    return document_ ? document_->GetCharCount(position, kind, type, 0) : 0;
}

int32_t NEdit2::GetSentenceFlags(int32_t position) {
    return document_ ? document_->GetSentenceFlags(position, GetAddressMode()) : 0;
}

int16_t NEdit2::SetSentenceFlags(int32_t position, uint16_t flags, int16_t undoable) {
    return document_ ? document_->SetSentenceFlags(position, flags, GetAddressMode(), undoable)
                     : -1;
}

int16_t NEdit2::GetSentenceHint(int32_t position) {
    return document_ ? document_->GetSentenceHint(position, GetAddressMode()) : 0;
}

int16_t NEdit2::SetSentenceHint(int32_t position, int16_t hint, int16_t undoable) {
    return document_ ? document_->SetSentenceHint(position, hint, GetAddressMode(), undoable) : -1;
}

// Counts in the unit this editor addresses, so the result can serve as the upper limit for its
// positions: sentences in mode 1, otherwise entries.
int32_t NEdit2::GetSentenceCount() {
    if (document_ == nullptr) return 0;
    return GetAddressMode() == 1 ? document_->GetSentenceCount() : document_->GetEntryCount();
}

int16_t NEdit2::CanPaste() {
    return clipboard_ ? clipboard_->CanPaste() : 0;
}

void NEdit2::ShowWaitCursor(int16_t on) {
    if (window_) window_->ShowWaitCursor(on != 0);
}

uint16_t NEdit2::GetImporterKind() {
    return document_ && document_->importer() ? document_->importer()->GetKind() : 0;
}

// Returns an empty string rather than null when there is no importer, so the result can be used
// without a check.
const char* NEdit2::GetImporterName() {
    return document_ && document_->importer() ? document_->importer()->GetName() : "";
}

// Without a clipboard the result is -1, not 0, so it must be checked before a buffer is sized from
// it.
int32_t NEdit2::GetTextLength(int16_t kind, int32_t count) {
    return clipboard_ ? clipboard_->MeasureAll(kind, count) : -1;
}

int32_t NEdit2::GetText(int32_t length, char* buffer, int16_t kind, int32_t count) {
    return clipboard_ ? clipboard_->FormatAll(length, buffer, kind, count) : -1;
}

// ---- Colours and fonts -----------------------------------------------------------------------

namespace {

// A palette with every slot at its starting value, for the default colours.
AttributePalette DefaultPalette(EditorWindow* window, int16_t greyShades) {
    AttributePalette palette;
    palette.SetGreyShades(greyShades);
    PaletteSystemColours system = SystemPaletteColours(window);
    palette.Init(nullptr, system);
    return palette;
}

}  // namespace

int16_t NEdit2::GetColourSlot(int16_t code) {
    return palette() ? palette()->SlotOfCode(code) : 0;
}

void NEdit2::ReloadColours() {
    if (palette()) palette()->ResetCodes(1);
}

void NEdit2::ResetColourCodes(int16_t mode) {
    if (palette()) palette()->ResetCodes(mode);
}

int16_t NEdit2::SetAttributeColour(int16_t flag, int16_t code, COLORREF colour) {
    return palette() ? palette()->SetColour(flag, code, colour) : 0;
}

// Indexes 1 to 4 map to the colour codes 129 to 132; anything else is ignored so that it cannot
// overwrite a neighbouring code.
void NEdit2::SetBackgroundColour(int16_t index, COLORREF colour) {
    if (palette() && index >= 1 && index <= 4)
        palette()->SetColour(0, static_cast<int16_t>(128 + index), colour);
}

// Indexes 0 to 4 map to codes 139 to 143. The upper limit matters, because the next code, 144, is
// the marker colour.
void NEdit2::SetAlternateColour(int16_t index, COLORREF colour) {
    if (palette() && index >= 0 && index <= 4)
        palette()->SetColour(0, static_cast<int16_t>(139 + index), colour);
}

void NEdit2::SetMarkerColour(COLORREF colour) {
    if (palette()) palette()->SetColour(0, 144, colour);
}

// Reads the colour from a freshly built palette, so colours the user has changed do not show in
// the result. The current grey shade setting is carried over, or 1 is used without a palette. A
// code outside the palette gives 0.
COLORREF NEdit2::GetDefaultColour(int16_t code) {
    if (code < 0 || code >= AttributePalette::kFirstCodeSlot + AttributePalette::kCodeCells)
        return 0;
    return DefaultPalette(window_, palette() ? palette()->greyShades() : 1).Colour(code);
}

// An index out of range gives white, 0xffffff, whereas GetDefaultAlternateColour gives 0, which is
// black.
COLORREF NEdit2::GetDefaultBackgroundColour(int16_t index) {
    if (index < 1 || index > 4) return 0xffffff;
    return DefaultPalette(window_, palette() ? palette()->greyShades() : 1).Colour(128 + index);
}

COLORREF NEdit2::GetDefaultAlternateColour(int16_t index) {
    if (index < 0 || index > 4) return 0;
    return DefaultPalette(window_, palette() ? palette()->greyShades() : 1).Colour(139 + index);
}

COLORREF NEdit2::GetDefaultMarkerColour() {
    return DefaultPalette(window_, palette() ? palette()->greyShades() : 1).Colour(144);
}

COLORREF NEdit2::GetBackTranslationColour() {
    return ReadBackTranslationColour();
}

void NEdit2::ReloadSystemColours() {
    if (!palette() || window_ == nullptr) return;
    palette()->LoadSystemColours(SystemPaletteColours(window_));
}

// Applies the font to this editor and to the one linked directly to it, hidden or not; editors
// further along the chain are not reached.
void NEdit2::SetFont(const LogFont& font) {
    if (linked_ != nullptr && linked_ != this && linked_->painter_)
        linked_->painter_->SetFont(font);
    if (painter_) painter_->SetFont(font);
}

}  // namespace tq
