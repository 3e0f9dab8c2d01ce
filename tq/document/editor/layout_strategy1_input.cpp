// Layout 0: hit testing, caret and selection, the mouse, typed characters and keys.
#include <algorithm>
#include <cstring>

#include "tq/document/bilingual_document.h"
#include "tq/document/editor/layout_strategy1.h"
#include "tq/document/editor/line_painter.h"
#include "tq/document/editor/nedit2.h"

namespace tq {

// Resolves x to a text side by column edges. Whatever lies left of column 1 counts as the first
// column's side, and that includes the mark and number columns, so HitTest rules those out before
// it asks. With kDirectionEJ the second column holds side 12; with kDirectionJEJ it holds side 1
// and the third holds side 12.
int16_t LayoutStrategy1::TextSideOfX(int32_t x) const {
    auto sides = ColumnSides();
    if (x < ColumnLeft(1)) return sides[0];
    switch (Direction()) {
        case kDirectionEJ:
            return 12;
        case kDirectionJEJ:
            return x >= ColumnLeft(2) ? 12 : 1;
        default:
            return 1;
    }
}

// Names the side a drag jumps to when the pointer has left the text columns. Two-column directions
// swap their two sides. With three columns a press on side 0 goes to 12, and a press on 1 or 12
// goes to 0.
int16_t LayoutStrategy1::MovedSide(int16_t pressSide) const {
    switch (Direction()) {
        case kDirectionEJ:
            return pressSide == 1 ? 12 : 1;
        case kDirectionJE:
            return pressSide == 0 ? 1 : 0;
        default:
            return pressSide == 0 ? 12 : 0;
    }
}

int32_t LayoutStrategy1::PageLineOf(int32_t y) const {
    int32_t top = kHeaderHeight + Margin();
    if (y <= top) return 1;
    return (y - top) / std::max(LineHeight(), 1) + 1;
}

// Returns -1 when no sentence is hit, the area code for a hit outside the text columns, 1 for a
// point on the text of a line, and 0 for a point past the line's end, on an empty side or on the
// next sentence's half of a separator.
int16_t LayoutStrategy1::HitTest(int32_t x, int32_t y, int32_t* sentence, int32_t* offset,
                                 int16_t* trailing, int16_t* area, int16_t* edge) {
    // x and y go in by address, so the tests below work with the values StartHitTest leaves in
    // them.
    if (!StartHitTest(lines_.size(), markWidth_ + numberWidth_ + Margin(), &x, &y, sentence, offset,
                      trailing, area, edge)) {
        return -1;
    }
    auto lpp = static_cast<int32_t>(LinesPerPage());
    if (y <= kHeaderHeight && *edge != kEdgeAbove) {
        *area = kAreaHeader;
    } else if (x < markWidth_) {
        *area = kAreaMark;
    } else if (x < markWidth_ + numberWidth_) {
        *area = kAreaNumber;
    } else {
        *area = TextSideOfX(x);
    }
    // Slots past the end of the document hold sentence 0. Walking up from the clamped line makes a
    // click below the last sentence hit that sentence; if even slot 1 is empty there is nothing to
    // hit.
    int32_t k = std::clamp(PageLineOf(y), 1, lpp);
    while (k > 1 && lines_[static_cast<size_t>(k)].sentence == 0) --k;
    const LineSlot& line = lines_[static_cast<size_t>(k)];
    if (line.sentence == 0) return -1;
    *sentence = line.sentence;
    if (!IsTextArea(*area)) return *area;
    int16_t side = *area;
    int index = SideIndex(side);
    // The lower half of a separator line belongs to the next sentence.
    int32_t lineCount = SentenceLineCount(line.sentence);
    int32_t yInLine = y - PageY(k);
    // The bound is the table size and not the page size, so the last page line can still look at
    // the slot below the page. With a line height of 20, a point 10 or more pixels into a
    // sentence's last line moves on to the following sentence.
    if (line.line == lineCount && yInLine >= LineHeight() / 2 &&
        k + 1 < static_cast<int32_t>(lines_.size())) {
        const LineSlot& next = lines_[static_cast<size_t>(k) + 1];
        if (next.sentence != 0 && next.sentence != line.sentence) {
            *sentence = next.sentence;
            return 0;
        }
    }
    SideView view = View(line.sentence, side, 1);
    // An end of 0 means this side has no text on the line, which happens when the other side wraps
    // to more lines. The hit then goes to the end of the side's text.
    int32_t end = line.end[static_cast<size_t>(index)];
    if (end == 0) {
        *offset = CountChars(view, true, false);
        return 0;
    }
    int32_t start = LineStart(k, index);
    int32_t byte = start;
    int16_t trail = 0;
    int32_t left = ColumnLeft(ColumnOfSide(side)) + Margin();
    HitInLine(view, start, end, x - left, &byte, &trail);
    *offset = ByteToChar(view, byte);
    *trailing = trail;
    // The offset is already set to the nearest place on the line; the result only tells whether x
    // lay within the drawn text.
    int32_t lineWidth = ShownWidth(view, start, end);
    return x - left <= lineWidth ? 1 : 0;
}

// The bits of flags combine: 1 sends caret and anchor home, 2 drops a selection but spares an
// alignment highlight, and 4 drops both along with the stored spans. Bit 4 takes precedence over
// bit 2. The window is redrawn only if something was reset and the caller asked for it.
void LayoutStrategy1::ResetState(int16_t flags, int16_t redraw) {
    bool changed = false;
    if (flags & 1) {
        // With kDirectionEJ there is no column for side 0, so the home position has to be on side
        // 1.
        caret = CaretPosition{1, 0, 0, static_cast<int16_t>(Direction() == kDirectionEJ ? 1 : 0)};
        anchor = caret;
        changed = true;
    }
    if (flags & 4) {
        changed = changed || selection.type != 0 || alignmentSentence_ != 0;
        selection = SelectionRange{};
        alignmentSentence_ = 0;
        spans_ = AlignmentSpans{};
        secondSpans_ = AlignmentSpans{};
    } else if ((flags & 2) && selection.type != kSelAlignment) {
        changed = changed || selection.type != 0;
        selection = SelectionRange{};
    }
    if (redraw && changed) editor_->RedrawSelf(0, 1, -1, kColumnAll, 1);
}

void LayoutStrategy1::SetCaret(int32_t sentence, int32_t offset, int16_t trailing, int16_t side) {
    if (ShowCaretAt({sentence, offset, trailing, side})) editor_->NotifyDialog(0);
}

// Stores a selection between two positions and repaints what it touches. It returns the resulting
// selection type, also when nothing could be painted, because the selection is stored before the
// drawing starts.
uint16_t LayoutStrategy1::SetSelection(int32_t s1, int32_t o1, int16_t k1, int32_t s2, int32_t o2,
                                       int16_t k2, int16_t redraw) {
    bool swap = false;
    // The ends come in the order the user made them, and the stored range has to run forwards for
    // the painting tests to work. A drag from sentence 5 back to sentence 3 is stored as 3 to 5;
    // within one side the smaller offset goes first.
    if (s1 != s2) {
        swap = s1 > s2;
    } else if (k1 == k2) {
        swap = o1 > o2;
    } else if (k2 == 0) {
        swap = true;
    } else if (k1 != 0 && ((k1 == 1 && k2 == 12) || (k1 == 12 && k2 == 1))) {
        swap = true;
    }
    if (swap) {
        std::swap(s1, s2);
        std::swap(o1, o2);
        std::swap(k1, k2);
    }
    // Equal ends clear the selection. ResetState(2) leaves an alignment highlight standing, so the
    // type returned here can still be kSelAlignment and is read back instead of assumed to be 0.
    if (s1 == s2 && o1 == o2 && k1 == k2) {
        ResetState(2, redraw);
        return selection.type;
    }
    SelectionRange old = selection;
    if (old.type == 0 && old.startSentence == s1 && old.startOffset == o1 && old.startSide == k1 &&
        old.endSentence == s2 && old.endOffset == o2 && old.endSide == k2) {
        return old.type;
    }
    uint16_t type = SelectionTypeOf(s1, k1, s2, k2, false);
    selection = SelectionRange::Between(type, s1, o1, k1, s2, o2, k2);
    bool severalBefore = (old.type & kSelSentences) != 0;
    // A selection over several sentences is painted by whole sentences, without regard to offsets.
    // While the sentences and sides stay the same, a drag changes nothing on screen; the new
    // offsets are stored and the repaint is skipped.
    if (severalBefore && (type & kSelSentences) && old.startSentence == s1 &&
        old.endSentence == s2 && old.startSide == k1 && old.endSide == k2) {
        return type;
    }
    if (!redraw) return type;
    // Lines that leave the selection need painting as much as those that join it, so the range
    // spans the old and the new one. Shrinking 2 to 6 down to 2 to 4 repaints 2 to 6.
    int32_t from = old.type ? std::min(old.startSentence, s1) : s1;
    int32_t to = old.type ? std::max(old.endSentence, s2) : s2;
    // Selections over several sentences, and earlier ones of type whole, mark or alignment, may
    // have coloured columns other than that of k1, so these cases repaint the full width.
    int16_t selector = severalBefore || (type & kSelSentences) || old.type == kSelWhole ||
                               old.type == kSelMark || (old.type & kSelAlignment)
                           ? kColumnAll
                           : k1;
    if (editor_->redrawSuspended()) return type;
    // A negative result means there is nothing to draw on. EndDraw is owed only for a result of 1;
    // closing after other results would end a drawing this method did not begin.
    int16_t took = painter_->BeginDraw();
    if (took < 0) return type;
    RedrawSentences(from, to, selector);
    if (took == 1) painter_->EndDraw();
    return type;
}

// Extends from the caret, which itself stays put. The trailing part counts towards the start: a
// caret at offset 4 with trailing 1 begins the selection at 5.
void LayoutStrategy1::SelectToCaret(int32_t sentence, int32_t offset, int16_t side,
                                    int16_t redraw) {
    SetSelection(caret.sentence, caret.offset + caret.trailing, caret.side, sentence, offset, side,
                 redraw);
}

// INT32_MAX as the last sentence takes in whatever the page holds. Slots with sentence 0 fall
// below the first bound of 1 and are not repainted.
void LayoutStrategy1::RepaintColumn(int16_t selector) {
    if (editor_->redrawSuspended()) return;
    int16_t took = painter_->BeginDraw();
    if (took < 0) return;
    RedrawSentences(1, INT32_MAX, selector);
    if (took == 1) painter_->EndDraw();
}

void LayoutStrategy1::SelectSentences(int32_t first, int32_t last, int16_t redraw) {
    // This has to be read before SelectWhole replaces the selection. A former text, mark or
    // alignment selection left its highlight in other columns, which calls for a full redraw;
    // otherwise the number column is enough.
    bool textBefore = selection.type != 0 && selection.type != kSelWhole;
    if (!SelectWhole(first, last) || !redraw) return;
    if (textBefore) {
        editor_->RedrawSelf(0, 1, -1, kColumnAll, 1);
    } else {
        RepaintColumn(kColumnNumber);
    }
}

// Drag steps call this repeatedly, so a mark that is already selected returns early without
// repainting. Only the mark column is painted here; OnLButtonDown redraws the rest when another
// selection was showing before the press.
void LayoutStrategy1::SelectMark(int32_t sentence, int16_t redraw) {
    if (selection.type == kSelMark && selection.startSentence == sentence) return;
    selection = SelectionRange{};
    selection.type = kSelMark;
    selection.startSentence = selection.endSentence = sentence;
    selection.startSide = selection.endSide = kAreaMark;
    if (redraw) RepaintColumn(kColumnMark);
}

// Takes the text from one of three places: a selection within one side, the word at the caret when
// nothing is selected, or the first span of an alignment highlight. It returns 1 when text was
// copied and -1 otherwise, so a selection over several sentences or an empty range gives -1.
int16_t LayoutStrategy1::GetSelectedText(char* buffer, int16_t side) {
    if (!StartSelectedText(buffer, &side)) return -1;
    const SelectionRange& sel = selection;
    int32_t sentence = 0;
    int32_t from = 0;
    int32_t to = 0;
    if (sel.type == kSelSide0 || sel.type == kSelSide1 || sel.type == kSelSide12) {
        // The selection belongs to one side, and its offsets mean nothing in the text of another.
        if (sel.startSide != side) return -1;
        sentence = sel.startSentence;
        from = sel.startOffset;
        to = sel.endOffset;
    } else if (sel.type == 0) {
        sentence = caret.sentence;
        WordAtCaret(side, 1, &from, &to);
    } else if (sel.type == kSelAlignment) {
        if (side == 12) return -1;
        const AlignmentSpans* record = &spans_;
        int part = 0;
        // Mirrors the choice of spans in BuildDisplayAttributes. For side 1, pair 2 reads part 0
        // of the second record and other non-zero pairs read part 1 of the first; with pair 0,
        // part 0 of the first record is used.
        if (side != 0 && g_CorrespondencePair != 0) {
            part = 1;
            if (g_CorrespondencePair == 2) record = &secondSpans_, part = 0;
        }
        int16_t start = 0;
        int16_t length = 0;
        if (!record->Span(part, 0, &start, &length)) return -1;
        sentence = alignmentSentence_;
        from = start;
        to = start + length;
    } else {
        return -1;
    }
    // Both bounds count shown characters with the end exclusive, so a range of 5 to 5 holds
    // nothing.
    if (to <= from) return -1;
    SideView view = View(sentence, side, 1);
    return CopyShownRange(view, from, to, buffer, true) > 0 ? 1 : -1;
}

// Replaces the highlight with new spans. The old one is cleared first, so a null or empty spans
// argument serves as a request to remove it. The side value 0x8000 stands for the side the caret
// is on.
void LayoutStrategy1::ShowAlignment(int32_t sentence, const AlignmentSpans* spans, int16_t side,
                                    const AlignmentSpans* second, const int16_t* phraseRange) {
    if (side == static_cast<int16_t>(0x8000)) side = caret.side;
    ResetState(4, 1);
    if (spans == nullptr || spans->Empty()) return;
    // In the three-column layout side 12 has its spans in the second record, so without one there
    // is nothing to highlight.
    if (side == 12 && Direction() == kDirectionJEJ &&
        (second == nullptr || second->SecondCount() <= 0)) {
        return;
    }
    alignmentSentence_ = sentence;
    spans_ = *spans;
    secondSpans_ = second ? *second : AlignmentSpans{};
    const AlignmentSpans* record = &spans_;
    int part = 0;
    if (g_CorrespondencePair == 0) {
        part = side == 12 ? 1 : 0;
    } else if (side == 1) {
        part = 1;
    } else if (side == 12) {
        record = &secondSpans_;
        part = 1;
    }
    int16_t start = 0;
    int16_t length = 0;
    // The first span becomes the stored selection range and the caret's place. Without a span the
    // offsets keep their defaults and the caret goes to the start of the side.
    bool hasSpan = record->Span(part, 0, &start, &length);
    selection = SelectionRange{};
    selection.startSentence = selection.endSentence = sentence;
    selection.startSide = selection.endSide = side;
    if (hasSpan) {
        selection.startOffset = start;
        selection.endOffset = start + length;
    }
    int32_t caretOffset = hasSpan ? start : 0;
    // phraseRange holds a start and a length, and is stored as start and exclusive end: {3, 4}
    // becomes 3 to 7. A negative start or a length below 1 is ignored. BuildDisplayAttributes uses
    // this range on side 12 in place of the ordinary offsets.
    if (phraseRange != nullptr && phraseRange[0] >= 0 && phraseRange[1] > 0) {
        selection.phraseStart = phraseRange[0];
        selection.phraseEnd = static_cast<int16_t>(phraseRange[0] + phraseRange[1]);
        if (side == 12) caretOffset = phraseRange[0];
    }
    // selection.type is still 0 while the caret moves, so a repaint set off by the move draws no
    // highlight. The type is set afterwards and the sentence is then painted with it.
    SetCaret(sentence, caretOffset, 0, side);
    anchor = caret;
    selection.type = kSelAlignment;
    // The counterpart spans on the other sides are coloured as well, so the repaint takes in the
    // text columns of the current direction, not just the side asked for.
    int16_t selector = Direction() == kDirectionEJ    ? kColumnSides1And12
                       : Direction() == kDirectionJEJ ? kColumnAllText
                                                      : kColumnBoth;
    if (editor_->redrawSuspended()) return;
    int16_t took = painter_->BeginDraw();
    if (took < 0) return;
    RedrawSentences(sentence, sentence, selector);
    if (took == 1) painter_->EndDraw();
}

// Each output pointer may be null. A returned sentence of 0 means that no alignment is stored.
int32_t LayoutStrategy1::GetAlignmentHighlight(int32_t* sentence, AlignmentSpans* spans,
                                               AlignmentSpans* second) {
    if (sentence) *sentence = alignmentSentence_;
    if (spans) *spans = spans_;
    if (second) *second = secondSpans_;
    return alignmentSentence_;
}

const char* LayoutStrategy1::GetSideText(int32_t sentence, int16_t side) {
    if (sentence < 1 || sentence > document_->GetSentenceCount()) return nullptr;
    return ExpandedSideText(sentence, side, 2, 1);
}

// ---- Mouse ----------------------------------------------------------------------------

void LayoutStrategy1::OnLButtonDown(int32_t x, int32_t y, int16_t shift) {
    // Taken before the press replaces the selection. The last line of the method needs it to
    // decide whether old highlights in the other columns must be wiped by a full redraw.
    selectedBeforePress_ = selection.type != 0;
    HitPoint hit;
    if (!HitAt(x, y, &hit)) return;
    HideCaretForPress();
    // The pressed sentence and area stay fixed for the whole drag. OnDrag and OnLButtonUp choose
    // their behaviour by them, not by where the pointer is now.
    mouseDownSentence_ = hit.position;
    mouseDownArea_ = hit.area;
    mouseDownSide_ = hit.area;
    sideMoved_ = false;
    if (IsTextArea(hit.area)) {
        CaretToHit(hit, shift);
        return;
    }
    if (hit.area == kAreaNumber) {
        editor_->SelectSentences(hit.position, hit.position, 1);
    } else if (hit.area == kAreaMark) {
        SelectMark(hit.position, 1);
    } else {
        return;
    }
    if (selectedBeforePress_) editor_->RedrawSelf(0, 1, -1, kColumnAll, 1);
}

// Follows a press that began in the number or mark column. Numbers select the range of sentences
// between the press and the pointer, in either direction; a mark behaves like a button that acts
// on release, provided the pointer is still on it.
void LayoutStrategy1::DragNarrow(int32_t x, int32_t y, bool release) {
    HitPoint hit;
    if (!HitAt(x, y, &hit)) return;
    const int32_t sentence = hit.position;
    const int16_t area = hit.area;
    if (mouseDownArea_ == kAreaNumber) {
        if (area == kAreaNumber) {
            editor_->SelectSentences(std::min(mouseDownSentence_, sentence),
                                     std::max(mouseDownSentence_, sentence), 1);
        } else if (selection.type == kSelWhole) {
            // Leaving the number column takes the selection back. The redraw is switched off in
            // ResetState because repainting the narrow column does the job.
            ResetState(4, 0);
            RepaintColumn(kColumnNumber);
        }
        // OnLButtonUp reads this field again after the call, so its caller learns that the release
        // fell outside the number column.
        if (release && area != kAreaNumber) mouseDownArea_ = kAreaOutside;
        return;
    }
    bool onPressedMark = area == kAreaMark && sentence == mouseDownSentence_;
    if (!release) {
        if (onPressedMark) {
            SelectMark(sentence, 1);
        } else if (selection.type == kSelMark) {
            ResetState(4, 0);
            RepaintColumn(kColumnMark);
        }
        return;
    }
    if (onPressedMark) {
        int16_t state = document_->GetLockState(sentence, 1);
        // The lock state runs 0, 1, 2 and back to 0 with kDirectionJEJ, and 0, 1, 0 in the other
        // directions. Any other state goes to 0.
        int16_t next = state == 0 ? 1 : state == 1 ? (Direction() == kDirectionJEJ ? 2 : 0) : 0;
        document_->SetLockState(sentence, next, 1, 1);
    }
    ResetState(2, 0);
    if (selection.type == kSelMark) selection = SelectionRange{};
    RepaintColumn(kColumnMark);
}

// Extends the text selection as the pointer moves. An alignment highlight blocks dragging, and so
// does a press that began neither in text nor in a narrow column.
void LayoutStrategy1::OnDrag(int32_t x, int32_t y) {
    if (selection.type & kSelAlignment) return;
    if (mouseDownArea_ == kAreaNumber || mouseDownArea_ == kAreaMark) {
        DragNarrow(x, y, false);
        return;
    }
    if (!IsTextArea(mouseDownArea_)) return;
    HitPoint hit;
    if (!DragHit(x, y, &hit)) return;
    // Cleared on each step, so that on release it describes the last step alone.
    sideMoved_ = false;
    if (!IsTextArea(hit.area)) {
        // Off the text columns, the drag is carried to the near edge of the other column. With
        // kDirectionEJ, a press on side 1 dragged left into the marks lands on side 12, just
        // inside that column's left margin. The hit test is repeated there to get a real text
        // position.
        int16_t side = MovedSide(mouseDownSide_);
        int column = ColumnOfSide(side);
        if (column < 0) return;
        int32_t edgeX =
            x < ColumnLeft(column) ? ColumnLeft(column) + Margin() : ColumnRight(column) - 1;
        if (!HitAt(edgeX, y, &hit)) return;
        sideMoved_ = true;
    }
    // Passing 1 where a press passes the Shift state makes each step act like a Shift-click.
    CaretToHit(hit, 1);
}

// Finishes the press with one more drag step at the release point. The result is the area that was
// pressed, as changed by DragNarrow when a number press ended elsewhere.
int16_t LayoutStrategy1::OnLButtonUp(int32_t x, int32_t y) {
    int16_t pressed = mouseDownArea_;
    if (pressed == kAreaNumber || pressed == kAreaMark) {
        DragNarrow(x, y, true);
        pressed = mouseDownArea_;
    } else if (IsTextArea(pressed) && !(selection.type & kSelAlignment)) {
        OnDrag(x, y);
        // If the last step was carried to the other column, the caret returns to the anchor.
        if (sideMoved_)
            editor_->SetCaret(anchor.sentence, anchor.offset, anchor.trailing, anchor.side, 1, 1);
    }
    ShowCaretOnRelease();
    mouseDownArea_ = -1;
    mouseDownSentence_ = -1;
    sideMoved_ = false;
    return pressed;
}

// ---- Characters and keys ----------------------------------------------------------------

void LayoutStrategy1::OnChar(unsigned char byte, uint16_t word, int16_t ctrl) {
    // Tab moves between the columns; it is never a character of the table.
    if (byte == '\t') return;
    LayoutStrategyBase::OnChar(byte, word, ctrl);
}

// Plain Enter returns false and is left to the caller. With Shift the break goes into one side's
// text, at the boundary given by offset plus trailing.
bool LayoutStrategy1::LineBreakOnEnter(const CaretPosition& at, int16_t shift) {
    if (!shift) return false;
    document_->InsertOneSidedLineBreak(at.sentence, at.offset + at.trailing, at.side);
    return true;
}

int32_t LayoutStrategy1::LastPosition() const {
    return document_->GetSentenceCount();
}

// Finds the caret's 1-based line within its side. It leaves wraps_ filled for the caret's
// sentence, which LineStepPoint depends on. The optional lineStart is a byte position: the end of
// the line before.
bool LayoutStrategy1::LineOfCaret(const CaretPosition& at, int32_t* line, int32_t* lineStart) {
    int index = SideIndex(at.side);
    if (index < 0) return false;
    WrapSentence(at.sentence);
    const ColumnPositionArray& wrap = wraps_[static_cast<size_t>(index)];
    *line = WrapLineOf(wrap, View(at.sentence, at.side, 1), at.offset, at.trailing);
    if (lineStart) *lineStart = wrap.LineEnd(*line - 1);
    return true;
}

bool LayoutStrategy1::TabCaret(const CaretPosition& at, CaretPosition* next) {
    auto sides = ColumnSides();
    // The modulo wraps from the last column to the first. A side without a column gives -1, which
    // the addition turns into column 0.
    int column = ColumnOfSide(at.side);
    *next = {at.sentence, 0, 0, sides[static_cast<size_t>((column + 1) % ColumnCount())]};
    return true;
}

void LayoutStrategy1::CrossedLineEnd(const CaretPosition& next, int16_t direction) {
    // The line the caret crossed to comes onto the page by one line of scrolling.
    int32_t x = 0;
    int32_t y = 0;
    if (PointOf(next, &x, &y) == kPointOffPage) ScrollLines(direction);
}

// Turns Up or Down into a point on the target line, so that the caret can be placed by its x as
// with a click. If the target line is not on the page, the line table is refilled to bring it
// there. At either end of the document it beeps and returns false.
bool LayoutStrategy1::LineStepPoint(int16_t code, const CaretPosition& at, int32_t* x,
                                    int32_t* y) {
    const int32_t position = at.offset + at.trailing;
    int32_t line = 1;
    LineOfCaret(at, &line, nullptr);
    int index = SideIndex(at.side);
    int32_t sideLines = std::max(wraps_[static_cast<size_t>(index)].lineCount(), 1);
    int32_t targetSentence = at.sentence;
    int32_t targetLine = line;
    if (code == kKeyUp) {
        if (line > 1) {
            targetLine = line - 1;
        } else if (at.sentence <= 1) {
            Beep();
            return false;
        } else {
            targetSentence = at.sentence - 1;
            // wraps_ still describes the caret's own sentence, so the previous one must be wrapped
            // before its lines can be counted. A side with no lines counts as one.
            WrapSentence(targetSentence);
            targetLine = std::max(wraps_[static_cast<size_t>(index)].lineCount(), 1);
            // A caret at the very start has nothing to select in its own sentence. Moving the
            // anchor to the end of the previous one keeps an extension from this key within a
            // single sentence; the Down branch does the reverse at a sentence's end.
            if (position == 0 && selection.type == 0) {
                anchor = {targetSentence, SideLength(targetSentence, at.side), 0, at.side};
            }
        }
    } else {
        if (line < sideLines) {
            targetLine = line + 1;
        } else if (at.sentence >= document_->GetSentenceCount()) {
            Beep();
            return false;
        } else {
            targetSentence = at.sentence + 1;
            targetLine = 1;
            if (position >= SideLength(at.sentence, at.side) && selection.type == 0) {
                anchor = {targetSentence, 0, 0, at.side};
            }
        }
    }
    auto lpp = static_cast<int32_t>(LinesPerPage());
    auto slotOf = [&]() {
        for (int32_t k = 1; k <= lpp; ++k) {
            const LineSlot& s = lines_[static_cast<size_t>(k)];
            if (s.sentence == targetSentence && s.line == targetLine) return k;
        }
        return -1;
    };
    int32_t slot = slotOf();
    if (slot < 0) {
        if (code == kKeyUp) {
            FillLineTable(targetSentence, targetLine);
        } else {
            FillLineTableUpTo(targetSentence, targetLine);
        }
        editor_->RedrawSelf(0, 1, -1, kColumnAll, 1);
        slot = slotOf();
        if (slot < 0) {
            Beep();
            return false;
        }
    }
    int32_t column = ColumnOfSide(at.side);
    *x = std::clamp(*x, ColumnLeft(column), ColumnRight(column) - 1);
    *y = PageY(slot) + LineHeight() / 2;
    return true;
}

// The column counts characters from the start of the line and is cut off at the line's end. On a
// line covering characters 20 to 35, column 5 gives offset 25 and column 30 gives 35.
void LayoutStrategy1::CaretToPageLine(int32_t slot, int32_t column, int16_t side) {
    const LineSlot& line = lines_[static_cast<size_t>(slot)];
    int index = SideIndex(side);
    SideView view = View(line.sentence, side, 1);
    int32_t start = LineStart(slot, index);
    int32_t end = line.end[static_cast<size_t>(index)];
    int32_t first = ByteToChar(view, start);
    int32_t last = ByteToChar(view, end);
    int32_t offset = std::min(first + column, last);
    editor_->SetCaret(line.sentence, offset, 0, side, 1, 0);
}

// Moves the caret by a page while keeping its page line and column. Both are worked out before
// ScrollPages, which changes what the slots hold.
void LayoutStrategy1::PageCaret(int16_t direction) {
    editor_->ClearSelection(1);
    if (!HasPageLines(lines_.size())) return;
    auto lpp = static_cast<int32_t>(LinesPerPage());
    int32_t line = 1;
    int32_t lineStart = 0;
    LineOfCaret(caret, &line, &lineStart);
    auto findSlot = [&]() {
        for (int32_t k = 1; k <= lpp; ++k) {
            const LineSlot& s = lines_[static_cast<size_t>(k)];
            if (s.sentence == caret.sentence && s.line == line) return k;
        }
        return -1;
    };
    int32_t slot = findSlot();
    // The caret's line was scrolled out of view, so the page is refilled to begin with it, which
    // puts it in slot 1.
    if (slot < 0) {
        FillLineTable(caret.sentence, line);
        slot = 1;
    }
    SideView view = View(caret.sentence, caret.side, 1);
    int32_t column = caret.offset + caret.trailing - ByteToChar(view, lineStart);
    int16_t side = caret.side;
    ScrollPages(direction);
    const LineSlot& target = lines_[static_cast<size_t>(slot)];
    // The page now ends above this slot, so the caret goes to the end of the last sentence.
    if (target.sentence == 0) {
        int32_t last = document_->GetSentenceCount();
        editor_->SetCaret(last, SideLength(last, side), 0, side, 1, 0);
        return;
    }
    auto hasText = [&](int32_t k, int i) {
        const LineSlot& s = lines_[static_cast<size_t>(k)];
        return s.sentence != 0 && s.end[static_cast<size_t>(i)] != 0;
    };
    // Looks for the nearest slot with text on the given side, downwards first and then upwards.
    // From slot 6 on a page of 10 it tries 6 to 10, then 5 to 1.
    auto search = [&](int16_t onSide) -> int32_t {
        int i = SideIndex(onSide);
        if (i < 0 || ColumnOfSide(onSide) < 0) return -1;
        for (int32_t k = slot; k <= lpp; ++k) {
            if (hasText(k, i)) return k;
        }
        for (int32_t k = slot - 1; k >= 1; --k) {
            if (hasText(k, i)) return k;
        }
        return -1;
    };
    int32_t found = search(side);
    if (found < 0) {
        // With no text on the caret's side anywhere on the page, another side is tried. If that
        // fails too, slot 1 on the original side is taken.
        side = side == 0 ? 1 : 0;
        found = search(side);
        if (found < 0) {
            found = 1;
            side = caret.side;
        }
    }
    CaretToPageLine(found, column, side);
}

}  // namespace tq
