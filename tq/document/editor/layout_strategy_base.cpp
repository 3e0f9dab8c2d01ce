/*
 * Turns keys, typed characters and mouse points into document edits or caret moves, and measures,
 * hit-tests and paints one display line at a time. A key goes from OnKey to DeleteAtCaret,
 * PageCaret or MoveCaret; MoveCaret builds a new CaretPosition, CommitCaretMove hands it to the
 * owning editor, and the caret record is then read again for scrolling. ShownWidth and HitInLine
 * measure through the same CharWidthAt, so a drawn caret and a clicked point agree on character
 * widths. InitBase has to succeed first, because the measuring, key and mouse code uses its
 * pointers unchecked. The buffer text_ is shared scratch space that both DrawTextRuns and
 * ExpandedSideText overwrite.
 */
#include "tq/document/editor/layout_strategy_base.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "tq/document/bilingual_document.h"
#include "tq/document/editor/line_painter.h"
#include "tq/document/editor/nedit2.h"

namespace tq {

// Answers -1 without an editor, -1000 when memory runs out and 0 on success. The document and
// painter are fetched once and only borrowed, so a later change of either in the editor is not
// noticed until this runs again.
int16_t LayoutStrategyBase::InitBase(NEdit2* editor) {
    if (editor == nullptr) return -1;
    editor_ = editor;
    document_ = editor->document();
    painter_ = editor->painter();
    try {
        text_.assign(kInitialBuffer, 0);
        words_.assign(kInitialBuffer, 0);
    } catch (const std::bad_alloc&) {
        return -1000;
    }
    caretShown = 1;
    return 0;
}

// Only the buffers are emptied; the editor, document and painter pointers stay set. With the size
// back at 0, the next ReserveBuffers call grows the buffers again.
void LayoutStrategyBase::ReleaseBase() {
    text_.clear();
    words_.clear();
}

int16_t LayoutStrategyBase::ReserveBuffers(int32_t n) {
    // The spare 10 entries count against the size: with 1024 entries n = 1014 still fits, while n
    // = 1015 grows both buffers to 1271. Growing can move the storage, so a pointer taken from
    // scratchText earlier must not be used afterwards.
    if (n + 10 <= static_cast<int32_t>(text_.size())) return 0;
    try {
        text_.resize(static_cast<size_t>(n) + 256, 0);
        words_.resize(static_cast<size_t>(n) + 256, 0);
    } catch (const std::bad_alloc&) {
        return -1000;
    }
    return 0;
}

// A missing text or missing attribute words both give a blank view, so callers need a single
// valid() test; a missing alignment does not blank it. The pointers are borrowed from the
// document, and one byte index addresses both the text and the words.
SideView LayoutStrategyBase::View(int32_t position, int16_t kind, int16_t mode) const {
    SideView view;
    if (document_ == nullptr) return view;
    view.text = document_->GetText(position, kind, mode);
    if (view.text == nullptr) return SideView{};
    view.words = document_->GetAttributes(position, kind, mode);
    if (view.words == nullptr) return SideView{};
    view.alignment = document_->GetAlignment(position, kind, mode);
    view.length = static_cast<int32_t>(std::strlen(view.text));
    return view;
}

int16_t LayoutStrategyBase::Direction() const {
    return document_ ? document_->direction() : kDirectionEJ;
}

int32_t LayoutStrategyBase::Margin() const {
    return editor_->margin();
}
int32_t LayoutStrategyBase::LineHeight() const {
    return painter_->lineHeight();
}
int32_t LayoutStrategyBase::CharWidth() const {
    return painter_->charWidth();
}
int32_t LayoutStrategyBase::ClientWidth() const {
    return editor_->textWidth();
}
int32_t LayoutStrategyBase::LinesPerPage() const {
    return editor_->linesPerPage();
}
void LayoutStrategyBase::Beep() const {
    editor_->ErrorBeep();
}

// An index outside the side answers 1, as does a lead byte with nothing after it. The result is
// never 0, so a loop stepping by it moves on.
int16_t LayoutStrategyBase::CharBytes(const SideView& view, int32_t byte) {
    if (!view.valid() || byte < 0 || byte >= view.length) return 1;
    if ((view.words[byte] & kAttrClassMask) == kAttrLead && byte + 1 < view.length) return 2;
    return 1;
}

namespace {

// The width of the shown character at byte i, and its byte length.
int32_t CharWidthAt(LinePainter* painter, const SideView& view, int32_t i, int32_t* bytes) {
    *bytes = 1;
    switch (view.words[i] & kAttrClassMask) {
        case kAttrPrintable:
            return painter->TextWidth(view.text + i, 1);
        case kAttrLead:
            // A lead byte that ends the text has no trail to draw with, so it takes no width and
            // is stepped over as one byte.
            if (i + 1 < view.length) {
                *bytes = 2;
                return painter->TextWidth(view.text + i, 2);
            }
            return 0;
        case kAttrBlank:
            // A filler is measured as a space whatever byte the text holds there, matching
            // DrawTextRuns, which paints a space for it.
            return painter->TextWidth(" ", 1);
        default:
            return 0;
    }
}

}  // namespace

int32_t LayoutStrategyBase::ShownWidth(const SideView& view, int32_t from, int32_t to) const {
    if (!view.valid()) return 0;
    to = std::min(to, view.length);
    // EndDraw is called only when this BeginDraw answered 1, so the pair stays balanced when the
    // answer is anything else.
    int16_t took = painter_->BeginDraw();
    int32_t width = 0;
    for (int32_t i = std::max(from, 0); i < to;) {
        if (!view.Visible(i)) {
            ++i;
            continue;
        }
        int32_t bytes = 1;
        // A double-byte character counts in full even when `to` falls between its two bytes,
        // because CharWidthAt looks at the side's length and not at `to`.
        width += CharWidthAt(painter_, view, i, &bytes);
        i += bytes;
    }
    if (took == 1) painter_->EndDraw();
    return width;
}

bool LayoutStrategyBase::HitInLine(const SideView& view, int32_t from, int32_t to, int32_t x,
                                   int32_t* byte, int16_t* trailing) const {
    *byte = from;
    *trailing = 0;
    if (!view.valid()) return false;
    to = std::min(to, view.length);
    if (x < 0 || from >= to) return from < to;
    int16_t took = painter_->BeginDraw();
    int32_t width = 0;
    // Stays -1 until a character that can be hit has been passed; it then serves as the answer for
    // an x beyond the line's end.
    int32_t last = -1;
    int32_t lastBytes = 1;
    bool found = false;
    for (int32_t i = from; i < to;) {
        if (!view.Visible(i)) {
            ++i;
            continue;
        }
        int32_t bytes = 1;
        int32_t w = CharWidthAt(painter_, view, i, &bytes);
        uint16_t cls = view.words[i] & kAttrClassMask;
        // Other classes, such as a stray trail byte, have no width and cannot be the answer to a
        // hit.
        bool counted = cls == kAttrPrintable || cls == kAttrLead || cls == kAttrBlank;
        if (counted) {
            // With characters 10 wide, x = 14 falls 4 into the second one, and 4 < 5 gives
            // trailing 0; x = 15 gives its byte length. An x of exactly 10 still belongs to the
            // first character, in its right half.
            if (width + w >= x) {
                *byte = i;
                *trailing = x - width < (w + 1) / 2 ? 0 : static_cast<int16_t>(bytes);
                found = true;
                break;
            }
            last = i;
            lastBytes = bytes;
        }
        width += w;
        i += bytes;
    }
    if (took == 1) painter_->EndDraw();
    if (!found && last >= 0) {
        *byte = last;
        *trailing = static_cast<int16_t>(lastBytes);
    }
    return last >= 0 || found;
}

// Here `byte` already includes the trailing bytes; `trailing` only decides between two lines that
// meet at that byte. In a longer text with lines [10, 20) and [20, 35), byte 20 with a trailing
// count is the end of the first line, and without one it is the start of the second.
int16_t LayoutStrategyBase::PointInLine(const SideView& view, int32_t start, int32_t end,
                                        int32_t byte, int16_t trailing, int32_t left, int32_t top,
                                        int32_t* x, int32_t* y) {
    int16_t result;
    // Tested before the end, so an empty line, where start equals end, reports its start.
    if (byte == start && trailing == 0) {
        *x = left;
        result = kPointLineStart;
    } else if (byte == end && (trailing > 0 || byte >= view.length)) {
        *x = left + ShownWidth(view, start, end);
        result = kPointLineEnd;
    } else if (byte >= start && byte < end) {
        *x = left + ShownWidth(view, start, byte);
        result = kPointInside;
    } else {
        // Leaves *x and *y as they were, so the caller must look at the result before using them.
        return kPointOffPage;
    }
    *y = top;
    return result;
}

// Visibility, class and colours come from `display`, while the bytes come from `view`; both are
// indexed by the side's byte offset, not from `from`. If the scratch buffer cannot grow, nothing
// is painted, not even the fill.
void LayoutStrategyBase::DrawTextRuns(int32_t x, int32_t y, const SideView& view,
                                      const uint16_t* display, int32_t from, int32_t to,
                                      int16_t columnSide, int16_t painterSide, int16_t substitute,
                                      int16_t substituteColour, int32_t fillRight,
                                      int16_t highlight) {
    to = std::min(to, view.length);
    if (ReserveBuffers(std::max(to - from, 0) + 2) < 0) return;
    int32_t runLength = 0;
    uint16_t runWord = 0;
    auto flush = [&]() {
        if (runLength == 0) return;
        // The low 7 bits hold the colour and the next 4 the background: 0x0185 gives colour 5 and
        // background 3.
        auto colour = static_cast<int16_t>(runWord & 0x7F);
        auto background = static_cast<int16_t>((runWord >> 7) & 0x0F);
        int16_t useSubstitute = 0;
        if (substitute &&
            ((columnSide == 0 && colour == 1) || (columnSide != 0 && colour != 5 && colour != 6))) {
            colour = substituteColour;
            useSubstitute = 1;
        }
        painter_->DrawRun(x, y, text_.data(), runLength, colour, background, useSubstitute,
                          painterSide);
        // Moves x past the painted run, so the next run and the closing fill both start where the
        // text ended.
        x += painter_->TextWidth(text_.data(), runLength);
        runLength = 0;
    };
    for (int32_t i = std::max(from, 0); i < to; ++i) {
        uint16_t word = display[i];
        if (!(word & kAttrVisible)) continue;
        uint16_t cls = word & kAttrClassMask;
        if (cls != kAttrPrintable && cls != kAttrLead && cls != kAttrBlank) continue;
        // The mask covers just the colour and background bits, so a change of class, such as a
        // filler after a letter, does not split a run.
        if (runLength > 0 && (word & 0x07FF) != (runWord & 0x07FF)) flush();
        if (runLength == 0) runWord = word;
        if (cls == kAttrLead) {
            text_[static_cast<size_t>(runLength++)] = view.text[i];
            // The trail byte is taken along without looking at its own display word, so a colour
            // change there cannot tear the character into two runs.
            if (i + 1 < to) text_[static_cast<size_t>(runLength++)] = view.text[++i];
        } else if (cls == kAttrBlank) {
            text_[static_cast<size_t>(runLength++)] = ' ';
        } else {
            text_[static_cast<size_t>(runLength++)] = view.text[i];
        }
    }
    // The loop flushes only when the colours change, so the last run is still waiting here.
    flush();
    if (fillRight > x) {
        int16_t back = highlight == 1 ? 7 : highlight == 2 ? 6 : 0;
        painter_->FillBackground(x, y, fillRight - x, LineHeight(), back);
    }
}

// Visible offsets count bytes: a double-byte character takes two of them, and hidden bytes take
// none. The buffer is terminated even for a blank view, which gives an empty string and 0.
int32_t LayoutStrategyBase::CopyShownRange(const SideView& view, int32_t from, int32_t to,
                                           char* buffer, bool fillersAsBlanks) {
    int32_t written = 0;
    int32_t visible = 0;
    if (view.valid()) {
        for (int32_t i = 0; i < view.length; ++i) {
            if (!view.Visible(i)) continue;
            uint16_t cls = view.words[i] & kAttrClassMask;
            bool counted =
                cls == kAttrPrintable || cls == kAttrLead || cls == kAttrTrail || cls == kAttrBlank;
            if (!counted) continue;
            int32_t offset = visible++;
            if (offset < from) continue;
            if (offset >= to) break;
            // The test comes before the copy, so single bytes stop at 251. A lead byte copied as
            // number 251 still gets its trail, which makes 252, so the caller's buffer needs 253
            // bytes with the terminator.
            if (written > kSelectedTextLimit && cls != kAttrTrail) break;
            // A trail byte whose lead was not copied is dropped with it.
            if (cls == kAttrTrail && written == 0) continue;
            buffer[written++] = (cls == kAttrBlank && fillersAsBlanks) ? ' ' : view.text[i];
        }
    }
    buffer[written] = '\0';
    return written;
}

// ---- The caret keys ----------------------------------------------------------------

void LayoutStrategyBase::ShowCaret(int16_t show) {
    if (!caretShown) return;
    if (show == 0) {
        painter_->PlaceCaret(0, 0, 0);
        return;
    }
    int32_t x = kHiddenCaret;
    int32_t y = kHiddenCaret;
    int16_t result = PointOf(caret, &x, &y);
    // Line start and line end are negative results and inside is 0, so a positive one means off
    // the page. The coordinates are set again because PositionToPoint may have written to them
    // before giving up.
    if (result > 0 || result == kPointNoSentence) {
        x = kHiddenCaret;
        y = kHiddenCaret;
    }
    painter_->PlaceCaret(x, y, show);
}

bool LayoutStrategyBase::ShowCaretAt(const CaretPosition& next) {
    if (next == caret) return false;
    // The order matters: ShowCaret(1) reads the caret record, so the new position has to be stored
    // before it. While caretShown is 0 the record still changes but nothing is drawn.
    ShowCaret(0);
    caret = next;
    ShowCaret(1);
    return true;
}

int32_t LayoutStrategyBase::SideLength(int32_t position, int16_t side) {
    return document_->GetCharCount(position, side, OffsetType(), 0);
}

uint16_t LayoutStrategyBase::CharWordAt(int32_t position, int16_t side, int32_t offset) {
    uint16_t word = 0;
    document_->GetCharAt(position, offset, side, nullptr, &word, OffsetType());
    return word;
}

int32_t LayoutStrategyBase::WrapLineOf(const ColumnPositionArray& wrap, const SideView& view,
                                       int32_t offset, int16_t trailing) {
    int32_t byte = CharToByte(view, offset, kAdjustNone);
    if (trailing > 0) byte = std::min<int32_t>(byte + trailing, view.length);
    for (int32_t n = 1; n <= wrap.lineCount(); ++n) {
        int32_t end = wrap.LineEnd(n);
        if (end > byte || (trailing > 0 && end == byte)) return n;
    }
    // A caret at the very end of the text has no line end beyond it and belongs to the last line;
    // a side without lines answers 1.
    return std::max(wrap.lineCount(), 1);
}

bool LayoutStrategyBase::CaretAtPoint(int32_t x, int32_t y, CaretPosition* next) {
    CaretPosition hit;
    int16_t edge = kEdgeInside;
    // A hit test may pull a point above or below the text onto the nearest line, so the edge is
    // checked to keep such a line from being taken. Leaving by the left or right edge is accepted.
    // On failure *next is not changed.
    if (y < 0 ||
        HitTest(x, y, &hit.sentence, &hit.offset, &hit.trailing, &hit.side, &edge) < 0 ||
        !IsTextArea(hit.side) || edge == kEdgeAbove || edge == kEdgeBelow) {
        Beep();
        return false;
    }
    *next = hit;
    return true;
}

void LayoutStrategyBase::CommitCaretMove(const CaretPosition& next, int16_t shift) {
    NEdit2* through = Owner();
    // The caret is set before the selection call, which is given no position of its own. The mode
    // is the owner's, which can differ from this layout's AddressMode.
    through->SetCaret(next.sentence, next.offset, next.trailing, next.side, OwnerMode(), shift);
    if (shift) {
        through->SelectFromAnchor(1);
    } else if (selection.type != 0) {
        through->ClearSelection(1);
    }
}

bool LayoutStrategyBase::TakeSelectionForKey() {
    // Alignment is tested as a bit and comes first, so it is caught even when other bits are set;
    // the whole and mark types are compared exactly.
    if (selection.type & kSelAlignment) {
        ResetState(4, 1);
        return true;
    }
    if (selection.type == kSelWhole || selection.type == kSelMark) return true;
    if (selection.type == 0) return false;
    DeleteSelectionForKey();
    return true;
}

void LayoutStrategyBase::DeleteSelectionForKey() {
    // Copied so that a change to the selection record during the deletion cannot alter the range
    // being deleted.
    const SelectionRange s = selection;
    document_->DeleteSelection(s.startSentence, s.startOffset, s.startSide, s.endSentence,
                               s.endOffset, s.endSide, AddressMode());
}

void LayoutStrategyBase::OnChar(unsigned char byte, uint16_t word, int16_t /*ctrl*/) {
    if (selection.type & kSelAlignment) {
        ResetState(4, 1);
    } else if (selection.type == kSelWhole || selection.type == kSelMark) {
        // Whole sentences and marks are only deselected, so typing over them inserts the character
        // and deletes nothing.
        editor_->ClearSelection(1);
    } else if (selection.type != 0) {
        DeleteSelectionForKey();
    }
    // The caret is read here, after the deletion, so the character goes in wherever the deletion
    // has left it.
    document_->InsertCharAt(caret.sentence, caret.offset + caret.trailing, caret.side, byte, word,
                            AddressMode());
}

// The code is returned whether or not it was acted on, so the result does not tell a caller that
// something happened.
int16_t LayoutStrategyBase::OnKey(int16_t code, int16_t ctrl, int16_t shift) {
    const CaretPosition at = caret;
    switch (code) {
        case kKeyEnter:
            ScrollCaretIntoView(caret, 0);
            document_->ClearUndo();
            // The layout's own line break gets the first chance. After that a selection uses up
            // the key: Enter on selected text deletes it without also breaking the sentence.
            if (!LineBreakOnEnter(at, shift) && !TakeSelectionForKey()) {
                document_->BreakSentenceAtCaret(at.sentence, at.offset + at.trailing,
                                                SideAt(at.sentence, at.side), AddressMode());
            }
            return code;
        case kKeyBackspace:
        case kKeyDelete:
            ScrollCaretIntoView(caret, 0);
            if (DeletionClearsUndo()) document_->ClearUndo();
            if (!TakeSelectionForKey()) DeleteAtCaret(code, at);
            return code;
        case kKeyPageDown:
        case kKeyPageUp:
            PageCaret(code == kKeyPageDown ? 1 : -1);
            return code;
        case kKeyUp:
        case kKeyDown:
            // With Ctrl the page scrolls and the caret keeps its position in the document.
            if (ctrl) {
                ScrollLines(code == kKeyUp ? -1 : 1);
                return code;
            }
            MoveCaret(code, ctrl, shift);
            return code;
        default:
            if (code >= 0 && code <= kKeyLeft) MoveCaret(code, ctrl, shift);
            return code;
    }
}

// Offsets are bytes, so a double-byte character takes two deletions. At the start or end of a
// sentence the key joins it to its neighbour instead; where FirstPosition equals LastPosition both
// ends just beep.
void LayoutStrategyBase::DeleteAtCaret(int16_t code, const CaretPosition& at) {
    const int32_t position = at.offset + at.trailing;
    const int16_t side = SideAt(at.sentence, at.side);
    const int16_t mode = AddressMode();
    if (code == kKeyBackspace) {
        if (position <= 0) {
            if (at.sentence <= FirstPosition()) {
                Beep();
            } else {
                document_->JoinWithPrevious(at.sentence, side, mode);
            }
            return;
        }
        // A caret drawn after a double-byte character at a line end stands past both bytes.
        bool doubleByte =
            at.trailing > 1 ||
            (at.trailing == 0 &&
             (CharWordAt(at.sentence, side, position - 1) & kAttrClassMask) == kAttrTrail);
        int32_t from = position - (doubleByte ? 2 : 1);
        document_->DeleteCharAt(at.sentence, from, side, 0, mode);
        // The same offset is used twice because the trail slides into the lead's place. Backspace
        // at position 6 after a double-byte character deletes at 4, then at 4 again.
        if (doubleByte) document_->DeleteCharAt(at.sentence, from, side, 0, mode);
        return;
    }
    if (position >= SideLength(at.sentence, side)) {
        if (at.sentence >= LastPosition()) {
            Beep();
        } else {
            // Joining the following sentence to its predecessor has the effect of Delete at the
            // end of this one. The side is asked again because it may differ for that sentence.
            document_->JoinWithPrevious(at.sentence + 1, SideAt(at.sentence + 1, at.side), mode);
        }
        return;
    }
    // Read before the first deletion, since afterwards another character's word stands at this
    // position.
    bool lead = (CharWordAt(at.sentence, side, position) & kAttrClassMask) == kAttrLead;
    document_->DeleteCharAt(at.sentence, position, side, 0, mode);
    if (lead) document_->DeleteCharAt(at.sentence, position, side, 0, mode);
}

// Each case only works out `next`; the caret is changed once, at the end. Cases that cannot move
// return early, leaving caret and selection alone.
void LayoutStrategyBase::MoveCaret(int16_t code, int16_t ctrl, int16_t shift) {
    int32_t x = 0;
    int32_t y = 0;
    int16_t point = PointOf(caret, &x, &y);
    // A caret scrolled out of sight is brought back first, because the line rules below depend on
    // where it is drawn. If it still has no place on the page, the key is refused.
    if (point == kPointOffPage) {
        ScrollCaretIntoView(caret, 0);
        point = PointOf(caret, &x, &y);
        if (point == kPointOffPage) {
            Beep();
            return;
        }
    }
    const CaretPosition at = caret;
    const int32_t position = at.offset + at.trailing;
    const int16_t side = SideAt(at.sentence, at.side);
    CaretPosition next = at;
    switch (code) {
        case kKeyTab:
            // A false answer means that the layout has already moved the caret, so committing
            // `next` here would move it again.
            if (!TabCaret(at, &next)) return;
            break;
        case kKeyHome: {
            int32_t target = ctrl ? FirstPosition() : at.sentence;
            next = {target, 0, 0, SideAt(target, at.side)};
            break;
        }
        case kKeyEnd: {
            int32_t target = ctrl ? LastPosition() : at.sentence;
            int16_t targetSide = SideAt(target, at.side);
            next = {target, SideLength(target, targetSide), 0, targetSide};
            break;
        }
        case kKeyRight: {
            int32_t length = SideLength(at.sentence, side);
            if (position >= length) {
                if (at.sentence >= LastPosition()) {
                    Beep();
                    return;
                }
                next = {at.sentence + 1, 0, 0, SideAt(at.sentence + 1, at.side)};
                break;
            }
            auto n = static_cast<int16_t>(
                (CharWordAt(at.sentence, side, position) & kAttrClassMask) == kAttrLead ? 2 : 1);
            // Over the last character of a wrapped line the caret first stops at that
            // line's end (a trailing count), then goes to the next line's start.
            int32_t px = 0;
            int32_t py = 0;
            // Take a line ending at 10 in a longer text, with the caret at 9. The first Right
            // gives offset 9 with trailing 1, drawn at the line's end; the second gives offset 10
            // with trailing 0, the next line's start.
            if (point == kPointLineEnd && at.trailing > 0) {
                next = {at.sentence, position, 0, at.side};
            } else if (PointOf({at.sentence, position, n, at.side}, &px, &py) == kPointLineEnd &&
                       position + n < length) {
                next = {at.sentence, position, n, at.side};
            } else {
                next = {at.sentence, position + n, 0, at.side};
            }
            // Runs after each Right that stays within the sentence, so an override has to find out
            // for itself whether `next` is on another line.
            CrossedLineEnd(next, 1);
            break;
        }
        case kKeyLeft: {
            if (position <= 0) {
                if (at.sentence <= FirstPosition()) {
                    Beep();
                    return;
                }
                int32_t target = at.sentence - 1;
                int16_t targetSide = SideAt(target, at.side);
                next = {target, SideLength(target, targetSide), 0, targetSide};
                break;
            }
            auto n = static_cast<int16_t>(
                (CharWordAt(at.sentence, side, position - 1) & kAttrClassMask) == kAttrTrail ? 2
                                                                                              : 1);
            // From a line start the byte position does not change, only the line it is drawn on:
            // position 10 becomes offset 9 with trailing 1, the end of the line above. The next
            // Left then goes to 9.
            if (point == kPointLineStart) {
                next = {at.sentence, position - n, n, at.side};
                CrossedLineEnd(next, -1);
            } else {
                next = {at.sentence, position - n, 0, at.side};
            }
            break;
        }
        case kKeyUp:
        case kKeyDown:
            // LineStepPoint starts from the caret's point in x and y and replaces it with the
            // point to hit on the neighbouring line.
            if (!LineStepPoint(code, at, &x, &y) || !CaretAtPoint(x, y, &next)) return;
            break;
        default:
            return;
    }
    CommitCaretMove(next, shift);
    ScrollCaretIntoView(caret, 0);
}

// ---- Mouse and selection -----------------------------------------------------------------

bool LayoutStrategyBase::DragHit(int32_t x, int32_t y, HitPoint* hit) {
    if (!HitAt(x, y, hit)) return false;
    if (hit->edge != kEdgeAbove && hit->edge != kEdgeBelow) return true;
    // Scrolls one line per call, then tests the same point again because other text now lies under
    // it. That second answer stands even if the point is still above or below.
    ScrollLines(hit->edge == kEdgeAbove ? -1 : 1);
    return HitAt(x, y, hit);
}

void LayoutStrategyBase::CaretToHit(const HitPoint& hit, int16_t shift) {
    // Mouse moves go to this layout's editor in its own address mode, unlike key moves, which go
    // through Owner().
    editor_->SetCaret(hit.position, hit.offset, hit.trailing, hit.area, AddressMode(), shift);
    if (shift || selection.type == 0) {
        editor_->SelectFromAnchor(1);
    } else {
        editor_->ClearSelection(1);
    }
}

bool LayoutStrategyBase::HasPageLines(size_t slots) const {
    auto lpp = static_cast<int32_t>(LinesPerPage());
    // A page of 20 lines needs exactly 22 slots; a page height of 0 fails whatever the table
    // holds.
    return lpp > 0 && static_cast<int32_t>(slots) == lpp + 2;
}

bool LayoutStrategyBase::StartHitTest(size_t slots, int32_t leftX, int32_t* x, int32_t* y,
                                      int32_t* position, int32_t* offset, int16_t* trailing,
                                      int16_t* area, int16_t* edge) const {
    *position = 0;
    *offset = 0;
    *trailing = 0;
    *area = kAreaOutside;
    *edge = kEdgeInside;
    if (!HasPageLines(slots)) return false;
    if (*x < 0) {
        *edge = kEdgeLeft;
        *x = leftX;
    } else if (*x > ClientWidth()) {
        *edge = kEdgeRight;
        *x = ClientWidth();
    }
    // Checked after x and overwrites its edge, so a point beyond a corner reports above or below,
    // which is what DragHit needs in order to scroll.
    if (*y < 0) {
        *edge = kEdgeAbove;
        *y = 0;
    } else if (*y > editor_->textHeight()) {
        *edge = kEdgeBelow;
        *y = editor_->textHeight() - LineHeight();
    }
    return true;
}

bool LayoutStrategyBase::SelectWhole(int32_t first, int32_t last) {
    if (selection.type == kSelWhole && selection.startSentence == first &&
        selection.endSentence == last) {
        return false;
    }
    // Starting from a blank record drops the offsets of an earlier text selection, so they cannot
    // linger beside the whole-sentence type.
    selection = SelectionRange{};
    selection.type = kSelWhole;
    selection.startSentence = first;
    selection.endSentence = last;
    selection.startSide = selection.endSide = 4;
    return true;
}

bool LayoutStrategyBase::StartSelectedText(char* buffer, int16_t* side) const {
    if (buffer == nullptr) return false;
    buffer[0] = '\0';
    if (*side < 0 || *side == static_cast<int16_t>(0x8000)) *side = caret.side;
    return true;
}

// Both bounds are asked for the same position, trailing bytes included; the flag 0x8000 asks for
// the lower one and 0 for the upper.
void LayoutStrategyBase::WordAtCaret(int16_t side, int16_t mode, int32_t* from,
                                     int32_t* to) const {
    int32_t at = caret.offset + caret.trailing;
    *from = document_->FindWordBoundary(caret.sentence, side, at, 0x8000, mode);
    *to = document_->FindWordBoundary(caret.sentence, side, at, 0, mode);
}

const char* LayoutStrategyBase::ExpandedSideText(int32_t position, int16_t side,
                                                 int16_t countType, int16_t mode) {
    // The extra 1 leaves room for the terminating zero. The returned pointer leads into text_, so
    // its content lasts only until the next paint, expansion or growth of the buffer.
    int32_t capacity = document_->GetCharCount(position, side, countType, 1) + 1;
    if (ReserveBuffers(capacity) < 0) return nullptr;
    if (document_->GetTextExpandingMarks(position, side, text_.data(),
                                         static_cast<int32_t>(text_.size()), mode) < 0) {
        return nullptr;
    }
    return text_.data();
}

}  // namespace tq
