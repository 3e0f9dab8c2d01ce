// Layout 2: one sentence in side-by-side columns, for dialogs and the palette.
#include "tq/document/editor/layout_strategy3.h"

#include <algorithm>

#include "tq/document/bilingual_document.h"
#include "tq/document/editor/line_painter.h"
#include "tq/document/editor/nedit2.h"

namespace tq {

// Maps a side id (0, 1 or 12) to its slot in wraps_. Any other id gives -1, so the result must be
// tested before it is used as an index.
int LayoutStrategy3::SideIndex(int16_t side) {
    return side == 0 ? 0 : side == 1 ? 1 : side == 12 ? 2 : -1;
}

// Sets up the base first, then the three wraps, which take painter_. A negative status from either
// step is returned at once, leaving the later fields unset.
int16_t LayoutStrategy3::Init(NEdit2* editor) {
    int16_t status = InitBase(editor);
    if (status < 0) return status;
    for (auto& wrap : wraps_) {
        status = wrap.Init(painter_);
        if (status < 0) return status;
    }
    // owner_ is filled only when the document's editor is an NEdit2 other than this one. Otherwise
    // it stays null and Owner() falls back to editor_.
    owner_ = nullptr;
    if (document_ != nullptr) {
        auto* owner = dynamic_cast<NEdit2*>(document_->GetEditor());
        if (owner != nullptr && owner != editor) owner_ = owner;
    }
    // -1 stands for no button press in progress; OnLButtonUp puts it back.
    mouseDownArea_ = -1;
    // 7 sets all three flag bits, so caret, anchor, selection and spans are all cleared. The 0
    // suppresses a repaint during setup.
    ResetState(7, 0);
    return 0;
}

// Frees in the reverse order of Init: the wraps were given painter_, so they go before the base.
void LayoutStrategy3::Release() {
    for (auto& wrap : wraps_) wrap.Free();
    ReleaseBase();
}

NEdit2* LayoutStrategy3::Owner() const {
    return owner_ ? owner_ : editor_;
}

// Also the x of the first separator and the start of the second column. A client width of 1000
// gives 333 with three columns and 500 with two.
int32_t LayoutStrategy3::FirstColumnWidth() const {
    return Direction() == kDirectionJEJ ? ClientWidth() / 3 : ClientWidth() / 2;
}

// Divides before multiplying so that the first two columns are equally wide. A width of 1000 gives
// 666, and the third column takes the remaining 334.
int32_t LayoutStrategy3::ThirdColumnLeft() const {
    return 2 * (ClientWidth() / 3);
}

// The two-column directions leave out one side: EJ hides side 0 and JE hides side 12. Any other
// direction shows all three.
bool LayoutStrategy3::SideShown(int16_t side) const {
    switch (Direction()) {
        case kDirectionEJ:
            return side == 1 || side == 12;
        case kDirectionJE:
            return side == 0 || side == 1;
        default:
            return side == 0 || side == 1 || side == 12;
    }
}

// Side 1 is the first column in EJ but the second in JE, so its left edge depends on the
// direction. A side that is not shown gets no error value, so check SideShown first where that
// matters.
int32_t LayoutStrategy3::ColumnLeftOf(int16_t side) const {
    int16_t direction = Direction();
    if (direction == kDirectionEJ) return side == 12 ? ClientWidth() / 2 : 0;
    if (direction == kDirectionJE) return side == 1 ? ClientWidth() / 2 : 0;
    if (side == 1) return ClientWidth() / 3;
    if (side == 12) return ThirdColumnLeft();
    return 0;
}

// The right edge is exclusive. The last column ends at the full width and so absorbs the rounding
// remainder: a width of 1001 in two columns gives 0 to 500 and 500 to 1001.
int32_t LayoutStrategy3::ColumnRightOf(int16_t side) const {
    int16_t direction = Direction();
    int32_t w = ClientWidth();
    if (direction == kDirectionJEJ) {
        if (side == 0) return w / 3;
        if (side == 1) return ThirdColumnLeft();
        return w;
    }
    bool first = direction == kDirectionEJ ? side == 1 : side == 0;
    return first ? w / 2 : w;
}

// The width text is wrapped to, with a margin taken off each side of the column. Side 12 differs:
// with three columns it is measured from its own left edge, and with two it loses two more
// margins. For width 1000 and margin 5, EJ wraps side 1 at 490 and side 12 at 480.
int32_t LayoutStrategy3::WrapWidth(int16_t side) const {
    int32_t m = Margin();
    int32_t base = FirstColumnWidth() - 2 * m;
    if (side != 12) return base;
    if (Direction() == kDirectionJEJ) return ClientWidth() - 2 * m - ThirdColumnLeft();
    return base - 2 * m;
}

// Inverse of ColumnLeftOf for the shown sides. An x exactly on a column boundary belongs to the
// column on its right.
int16_t LayoutStrategy3::SideOfX(int32_t x) const {
    int16_t direction = Direction();
    if (direction == kDirectionJEJ) {
        if (x >= ThirdColumnLeft()) return 12;
        return x < FirstColumnWidth() ? 0 : 1;
    }
    if (x < FirstColumnWidth()) return direction == kDirectionEJ ? 1 : 0;
    return direction == kDirectionEJ ? 12 : 1;
}

// Gives the next column, going round after the last: 0, 1, 12, then 0 again with three columns.
// With two columns it is simply the other one. Both Tab and a sideways drag rely on it.
int16_t LayoutStrategy3::MovedSide(int16_t pressSide) const {
    switch (Direction()) {
        case kDirectionEJ:
            return pressSide == 1 ? 12 : 1;
        case kDirectionJE:
            return pressSide == 0 ? 1 : 0;
        default:
            return pressSide == 0 ? 1 : pressSide == 1 ? 12 : 0;
    }
}

// Besides counting, this rewraps each shown side, so wraps_ is current only after it has run. The
// result is the longest side's line count plus one: sides of 3 and 5 lines give 6. Callers
// subtract that one to get the text lines.
int32_t LayoutStrategy3::SentenceLineCount() {
    if (sentence_ <= 0) return 0;
    int32_t most = 0;
    for (int i = 0; i < 3; ++i) {
        int16_t side = i == 0 ? 0 : i == 1 ? 1 : 12;
        ColumnPositionArray& wrap = wraps_[static_cast<size_t>(i)];
        if (!SideShown(side)) {
            // A hidden side must not keep lines from a direction in which it was shown.
            wrap.Clear();
            continue;
        }
        SideView view = View(sentence_, side, mode_);
        wrap.WrapAttributed(WrapWidth(side), view.text, view.words);
        most = std::max(most, wrap.lineCount());
    }
    return most + 1;
}

// Sets the number of lines scrolled off the top, after rewrapping the sentence so that the limit
// is current. With 12 text lines and 5 per page, the value is held to 0 through 7. Text that fits
// the page always starts at 0, as does the case of no sentence, where lineCount_ is 0.
void LayoutStrategy3::SetFirstLine(int32_t line) {
    lineCount_ = SentenceLineCount();
    int32_t textLines = lineCount_ - 1;
    auto lpp = static_cast<int32_t>(LinesPerPage());
    if (textLines > lpp) {
        firstLine_ = std::clamp(line, 0, std::max(textLines - lpp, 0));
    } else {
        firstLine_ = 0;
    }
}

void LayoutStrategy3::Relayout() {
    wrapWidth_ = FirstColumnWidth() - 2 * Margin();
    // Passing the current value rewraps at the new width and pulls the scroll position back if the
    // text now has fewer lines.
    SetFirstLine(firstLine_);
    RepaintPage();
}

void LayoutStrategy3::RepaintPage() {
    editor_->RedrawSelf(0, 1, -1, kColumnBoth, 1);
}

int16_t LayoutStrategy3::AttachSentence(int32_t sentence, int16_t mode) {
    // Attaching the same sentence in the same mode does nothing, not even a rewrap. Changed text
    // of the shown sentence is picked up through RedrawSentence.
    if (sentence == sentence_ && mode == mode_) return 0;
    // A whole-sentence selection carries over to the next sentence; other selections hold offsets
    // into the old text and are dropped.
    if (selection.type != kSelWhole) ResetState(4, 0);
    sentence_ = sentence;
    mode_ = mode;
    caret.sentence = anchor.sentence = sentence;
    firstLine_ = 0;
    // Must follow the assignments to sentence_ and mode_, because the wrapping reads both.
    SetFirstLine(0);
    RepaintPage();
    return 0;
}

// The caret and selection here hold visible character offsets, while in mode 0 the document is
// edited by byte offset. This and ToByte convert between the two.
int32_t LayoutStrategy3::ToVisible(int16_t side, int32_t byteOffset) {
    return document_->ByteToCharOffset(sentence_, side, byteOffset, mode_);
}

int32_t LayoutStrategy3::ToByte(int16_t side, int32_t visibleOffset) {
    return document_->CharToByteOffset(sentence_, side, visibleOffset, mode_, kAdjustTagHead);
}

// The byte range of display line `line` (from 1) of a side; 0 when the side has no
// text there.
int32_t LayoutStrategy3::LineRange(int16_t side, int32_t line, int32_t* start, int32_t* end) const {
    int index = SideIndex(side);
    *start = 0;
    *end = 0;
    if (index < 0) return 0;
    const ColumnPositionArray& wrap = wraps_[static_cast<size_t>(index)];
    if (line < 1 || line > wrap.lineCount()) return 0;
    *start = wrap.LineEnd(line - 1);
    *end = wrap.LineEnd(line);
    return 1;
}

// Fills words_ with the attributes to draw. The steps run from weakest to strongest: the base
// attributes, then alignment shading, then the span highlight, then the selection. Each overlay
// replaces the low eleven bits, so a later one hides the earlier.
void LayoutStrategy3::BuildDisplayAttributes(int16_t side, const SideView& view) {
    // The extra element holds the terminator.
    if (ReserveBuffers(view.length + 1) < 0) return;
    uint16_t* out = words_.data();
    // Clears bits 7 to 10, which the alignment loop below uses as a counter.
    for (int32_t i = 0; i < view.length; ++i) out[i] = view.words[i] & 0xF87F;
    out[view.length] = kAttrTerminator;
    if (view.alignment != nullptr) {
        // The first value is the entry count, capped at 32. Entries of five values follow, so
        // entry 2 begins at index 11.
        int count = std::clamp<int>(view.alignment[0], 0, 32);
        for (int e = 0; e < count; ++e) {
            const int16_t* entry = view.alignment + 1 + 5 * e;
            // The entry's range is inclusive and indexes view.words directly, hidden positions
            // included. It is clipped to the text at both ends.
            for (int32_t i = std::max<int32_t>(entry[1], 0);
                 i <= std::min<int32_t>(entry[2], view.length - 1); ++i) {
                uint16_t style = (out[i] >> 7) & 0x0F;
                // Each range covering a position raises its style by one, up to 4. A position
                // inside two ranges ends with style 2, stored as 0x100.
                if (style < 4)
                    out[i] = static_cast<uint16_t>((out[i] & ~0x0780) | ((style + 1) << 7));
                if (side != 0) continue;
                // On side 0 the entry's flags also set the low seven bits. The second test runs
                // later, so it wins when both match.
                if (entry[0] & 0xF0) out[i] = static_cast<uint16_t>((out[i] & ~0x7F) | 3);
                if ((entry[0] & 0x0F) == 1) out[i] = static_cast<uint16_t>(out[i] & ~0x7F);
            }
        }
    }
    int part = -1;
    if (selection.type & kSelAlignment) {
        // Chooses which part of the spans belongs to this side: parts 0 and 1 go to sides 1 and 12
        // when the pair is 0, otherwise to sides 0 and 1. The side left over keeps -1 and gets no
        // span highlight.
        if (g_CorrespondencePair == 0) {
            part = side == 1 ? 0 : side == 12 ? 1 : -1;
        } else {
            part = side == 0 ? 0 : side == 1 ? 1 : -1;
        }
    }
    int32_t visible = 0;
    for (int32_t i = 0; i < view.length; ++i) {
        // Spans and selection count visible characters only. Hidden positions are skipped without
        // advancing the counter, so the offsets stay in step with the text. The lead and trail of
        // a double-byte character count as one each.
        if (!(view.words[i] & kAttrVisible)) continue;
        uint16_t cls = view.words[i] & kAttrClassMask;
        if (cls != kAttrPrintable && cls != kAttrLead && cls != kAttrTrail && cls != kAttrBlank)
            continue;
        int32_t offset = visible++;
        auto overlay = [&](uint16_t low) {
            out[i] = static_cast<uint16_t>((out[i] & 0xF800) | low);
        };
        if (part >= 0) {
            for (int n = 0; n < spans_.Count(part); ++n) {
                int16_t start = 0;
                int16_t length = 0;
                if (spans_.Span(part, n, &start, &length) && offset >= start &&
                    offset < start + length) {
                    overlay(0x305);
                }
            }
        }
        // These two selection types cover whole sides, so they need no offset test.
        if (selection.type == kSelWhole) overlay(0x305);
        if (selection.type == kSelSides0And1) overlay(0x386);
        // An alignment selection is included here, so the range it starts from is drawn with 0x386
        // over the 0x305 of the spans.
        if ((selection.type == kSelSide0 || selection.type == kSelSide1 ||
             selection.type == kSelSide12 || selection.type == kSelAlignment) &&
            selection.startSide == side && offset >= selection.startOffset &&
            offset < selection.endOffset) {
            overlay(0x386);
        }
    }
}

// Paints one row of the page, counted from 1, across the wanted columns. With margin 5 and line
// height 20, row 3 starts at y 45.
void LayoutStrategy3::DrawLine(int32_t pageLine, int16_t selector) {
    if (painter_->surface() == nullptr) return;
    const int32_t m = Margin();
    const int32_t h = LineHeight();
    const int32_t y = m + (pageLine - 1) * h;
    const int32_t w = ClientWidth();
    const int16_t direction = Direction();
    painter_->DrawLine(0, 0, w, 0, kPenSeparator);
    int16_t highlight = selection.type == kSelWhole ? 2 : 0;
    static constexpr int16_t kSides[3] = {0, 1, 12};
    // A selector of 0, 1 or 12 limits drawing to that side; any other value means every shown
    // side.
    auto wanted = [&](int16_t side) {
        if (!SideShown(side)) return false;
        if (selector == 0 || selector == 1 || selector == 12) return side == selector;
        return true;
    };
    auto separators = [&]() {
        painter_->DrawLine(FirstColumnWidth(), y, FirstColumnWidth(), y + h, kPenSeparator);
        if (direction == kDirectionJEJ) {
            painter_->DrawLine(ThirdColumnLeft(), y, ThirdColumnLeft(), y + h, kPenSeparator);
        }
    };
    auto lpp = static_cast<int32_t>(LinesPerPage());
    // Redraw also asks for the row after its range, which on a full page lies past the last text
    // row. Such rows, and those without a sentence, are only blanked.
    if (pageLine < 1 || pageLine > lpp || sentence_ <= 0) {
        for (int16_t side : kSides) {
            if (!wanted(side)) continue;
            painter_->FillBackground(ColumnLeftOf(side), y,
                                     ColumnRightOf(side) - ColumnLeftOf(side), h, 0);
        }
        separators();
        return;
    }
    auto flags = static_cast<uint16_t>(document_->GetSentenceFlags(sentence_, mode_));
    uint16_t status = flags & kFlagStatusMask;
    int16_t statusColour = status == 0x200 ? 2 : status == 0x300 ? 3 : status == 0x400 ? 4 : 0;
    int32_t line = firstLine_ + pageLine;
    for (int16_t side : kSides) {
        if (!wanted(side)) continue;
        int32_t left = ColumnLeftOf(side);
        int32_t right = ColumnRightOf(side);
        // Text is drawn between the margins, so both margins must be filled separately to remove
        // old pixels.
        painter_->FillBackground(left, y, m, h, 0);
        painter_->FillBackground(right - m, y, m, h, 0);
        int32_t start = 0;
        int32_t end = 0;
        // This side may have fewer lines than the longest one. The gap is filled too, in the
        // highlight colour when the whole sentence is selected, so the selection looks like one
        // solid block.
        if (!LineRange(side, line, &start, &end) || end <= start) {
            painter_->FillBackground(left + m, y, right - left - 2 * m, h, highlight ? 6 : 0);
            continue;
        }
        SideView view = View(sentence_, side, mode_);
        if (!view.valid()) continue;
        // words_ is shared by the sides, so it is rebuilt for each side just before its text is
        // drawn.
        BuildDisplayAttributes(side, view);
        int16_t substitute = 0;
        int16_t colour = 0;
        // Side 0 always uses its own colour. The other sides take the status colour, if the
        // sentence has one.
        if (side == 0) {
            substitute = 1;
            colour = 6;
        } else if (statusColour) {
            substitute = 1;
            colour = statusColour;
        }
        DrawTextRuns(left + m, y, view, words_.data(), start, end, side, 6, substitute, colour,
                     right - m, highlight);
    }
    // Drawn last, because a column's background fill starts on the separator's x and would erase
    // it.
    separators();
}

// Repaints rows first to last with the caret hidden, and rewraps only when rebuild is 1. A last
// before first means down to the end of the page.
void LayoutStrategy3::Redraw(int16_t rebuild, int32_t first, int32_t last, int16_t selector) {
    auto lpp = static_cast<int32_t>(LinesPerPage());
    if (lpp <= 0) return;
    ShowCaret(0);
    if (rebuild == 1) SetFirstLine(firstLine_);
    int32_t from = std::max<int32_t>(first, 1);
    int32_t to = last < from ? lpp : std::min(last, lpp);
    for (int32_t k = from; k <= to; ++k) DrawLine(k, selector);
    // One extra row is painted: the next line for a partial range, or the blank strip under the
    // last full row for a whole page.
    DrawLine(to + 1, selector);
    // Starts below the extra row. With margin 5, line height 20 and 10 lines per page, row 11
    // covers 205 to 225 and this fill begins at 225.
    int32_t below = Margin() + (lpp + 1) * LineHeight();
    if (below < editor_->textHeight()) {
        painter_->FillBackground(0, below, ClientWidth(), editor_->textHeight() - below, 0);
    }
    ShowCaret(1);
}

void LayoutStrategy3::RedrawSentence(int32_t sentence, int32_t offset, int16_t side,
                                     int16_t /*flag*/) {
    // Another sentence has nothing to repaint here, but the dialog is still told of the change.
    if (sentence != sentence_) {
        editor_->NotifyDialog(1);
        return;
    }
    SetCaret(offset, 0, side, 0, Owner()->GetAddressMode());
    // The text may have changed, so it is rewrapped before the caret's position is looked up.
    SetFirstLine(firstLine_);
    // When it has to scroll, ScrollCaretIntoView repaints the page itself and returns 1, so that
    // result needs no second repaint.
    if (ScrollCaretIntoView(caret.offset, caret.trailing, caret.side) != 1) RepaintPage();
}

// Turns a point into a visible offset. Left or right of the client it returns kAreaOutside with
// offset 0. Otherwise -1 means no sentence, 0 a point beyond the text of its line or side, and 1 a
// point on text. A y above or below is moved inside and still yields an offset, with edge telling
// the caller to scroll.
int16_t LayoutStrategy3::HitTest(int32_t x, int32_t y, int32_t* offset, int16_t* trailing,
                                 int16_t* area, int16_t* edge) {
    *offset = 0;
    *trailing = 0;
    *edge = kEdgeInside;
    *area = kAreaOutside;
    if (x < 0) {
        *edge = kEdgeLeft;
        x = 0;
        return kAreaOutside;
    }
    if (x > ClientWidth()) {
        *edge = kEdgeRight;
        x = ClientWidth();
        return kAreaOutside;
    }
    if (y < 0) {
        *edge = kEdgeAbove;
        y = 0;
    } else if (y > editor_->textHeight()) {
        *edge = kEdgeBelow;
        y = editor_->textHeight() - LineHeight();
    }
    int16_t side = SideOfX(x);
    *area = side;
    if (sentence_ <= 0) return -1;
    int32_t m = Margin();
    // With margin 5 and line height 20, y 47 falls in row 3. The max avoids a division by zero
    // while the line height is 0.
    int32_t pageLine = y <= m ? 1 : (y - m) / std::max(LineHeight(), 1) + 1;
    // A point under the text counts as the last line of the longest side.
    int32_t line = std::min(firstLine_ + pageLine, std::max(lineCount_ - 1, 1));
    int32_t start = 0;
    int32_t end = 0;
    SideView view = View(sentence_, side, mode_);
    // This side is shorter than the line hit, so the offset goes to the end of its text.
    if (!LineRange(side, line, &start, &end)) {
        *offset = SideLength(sentence_, side);
        return 0;
    }
    int32_t byte = start;
    int16_t trail = 0;
    int32_t left = ColumnLeftOf(side) + m;
    HitInLine(view, start, end, x - left, &byte, &trail);
    *offset = ByteToChar(view, byte);
    *trailing = trail;
    return x - left <= ShownWidth(view, start, end) ? 1 : 0;
}

// Only one sentence is laid out at a time, so the sentence argument is ignored.
int16_t LayoutStrategy3::PositionToPoint(int32_t /*sentence*/, int32_t offset, int16_t trailing,
                                         int16_t side, int32_t* x, int32_t* y) {
    return PositionToPoint(offset, trailing, side, x, y);
}

int16_t LayoutStrategy3::HitTest(int32_t x, int32_t y, int32_t* sentence, int32_t* offset,
                                 int16_t* trailing, int16_t* area, int16_t* edge) {
    *sentence = sentence_;
    return HitTest(x, y, offset, trailing, area, edge);
}

// Finds the pixel position of a visible offset. Both outputs hold kHiddenCaret until a line on the
// page is found to contain it. kPointOffPage is the result that makes ScrollCaretIntoView scroll.
int16_t LayoutStrategy3::PositionToPoint(int32_t offset, int16_t trailing, int16_t side, int32_t* x,
                                         int32_t* y) {
    *x = kHiddenCaret;
    *y = kHiddenCaret;
    if (sentence_ <= 0 || editor_ == nullptr || painter_ == nullptr) return kPointNoSentence;
    int index = SideIndex(side);
    if (index < 0 || !SideShown(side)) return kPointOffPage;
    SideView view = View(sentence_, side, mode_);
    if (!view.valid()) return kPointNoSentence;
    int32_t byte = CharToByte(view, offset, kAdjustNone);
    // trailing is added after the conversion to bytes, and the sum is capped at the end of the
    // text.
    if (trailing > 0) byte = std::min<int32_t>(byte + trailing, view.length);
    auto lpp = static_cast<int32_t>(LinesPerPage());
    int32_t left = ColumnLeftOf(side) + Margin();
    // Only lines on the current page are searched. Rows past this side's last line are skipped,
    // since another side may be longer.
    for (int32_t k = 1; k <= lpp; ++k) {
        int32_t line = firstLine_ + k;
        int32_t start = 0;
        int32_t end = 0;
        if (!LineRange(side, line, &start, &end)) continue;
        int32_t top = Margin() + (k - 1) * LineHeight();
        int16_t result = PointInLine(view, start, end, byte, trailing, left, top, x, y);
        if (result != kPointOffPage) return result;
    }
    return kPointOffPage;
}

// Bit 1 resets caret and anchor, bit 4 clears the selection together with the spans, and bit 2
// clears the selection alone. Bit 4 takes precedence over bit 2. A repaint happens only if it was
// asked for and something was reset.
void LayoutStrategy3::ResetState(int16_t flags, int16_t redraw) {
    bool changed = false;
    if (flags & 1) {
        // The first side the direction shows (side 0 is not shown in EJ).
        caret = CaretPosition{sentence_, 0, 0,
                              static_cast<int16_t>(Direction() == kDirectionEJ ? 1 : 0)};
        anchor = caret;
        changed = true;
    }
    if (flags & 4) {
        changed = changed || selection.type != 0;
        selection = SelectionRange{};
        spans_ = AlignmentSpans{};
    } else if ((flags & 2) && selection.type != kSelAlignment) {
        // Bit 2 spares an alignment selection, so an ordinary deselect does not remove the
        // alignment highlight.
        changed = changed || selection.type != 0;
        selection = SelectionRange{};
    }
    if (redraw && changed) RepaintPage();
}

void LayoutStrategy3::SetCaret(int32_t offset, int16_t trailing, int16_t side, int16_t /*extend*/,
                               int16_t form) {
    // 0x8000 asks for the default side, which the document supplies only in mode 0 with a sentence
    // attached; otherwise side 0 is used.
    if (side == static_cast<int16_t>(0x8000)) {
        side = mode_ == 0 && sentence_ > 0 ? document_->GetDefaultSide(sentence_, 0) : 0;
    }
    // Form 0 means a byte offset. trailing is added before converting and then zeroed, so it is
    // not counted twice.
    if (form == 0 && sentence_ > 0) {
        offset = ToVisible(side, offset + trailing);
        trailing = 0;
    }
    ShowCaretAt({sentence_, offset, trailing, side});
}

// Selects between two positions and returns the resulting type. Offsets of form 0 are converted to
// visible ones first. The stored range is put in order, so drawing and deletion can assume start
// before end within one side.
uint16_t LayoutStrategy3::SetSelection(int32_t o1, int16_t k1, int32_t o2, int16_t k2,
                                       int16_t redraw, int16_t form) {
    if (sentence_ <= 0) return 0;
    if (form == 0) {
        o1 = ToVisible(k1, o1);
        o2 = ToVisible(k2, o2);
    }
    if (k1 == k2) {
        if (o1 > o2) std::swap(o1, o2);
        // An empty range clears the selection instead. An alignment selection survives this, and
        // its type is then what is returned.
        if (o1 == o2) {
            ResetState(2, redraw);
            return selection.type;
        }
    } else if (k2 == 0) {
        // Across two sides, side 0 is always stored as the start.
        std::swap(o1, o2);
        std::swap(k1, k2);
    }
    SelectionRange next;
    next.startSentence = next.endSentence = sentence_;
    next.startOffset = o1;
    next.startSide = k1;
    next.endOffset = o2;
    next.endSide = k2;
    next.type = SelectionTypeOf(sentence_, k1, sentence_, k2, true);
    // Repeated drag events often give the same range; comparing first avoids needless repaints.
    bool same = selection.type == next.type && selection.startOffset == o1 &&
                selection.endOffset == o2 && selection.startSide == k1 && selection.endSide == k2;
    selection = next;
    if (!same && redraw) RepaintPage();
    return selection.type;
}

void LayoutStrategy3::SelectToCaret(int32_t sentence, int32_t offset, int16_t side,
                                    int16_t redraw) {
    // A selection cannot reach outside the one sentence shown, so a position in another sentence
    // drops it.
    if (sentence != sentence_) {
        ResetState(4, redraw);
        return;
    }
    SetSelection(caret.offset + caret.trailing, caret.side, offset, side, redraw, 1);
}

// Leaves the offsets at 0, because drawing tests only the type for a whole-sentence selection.
void LayoutStrategy3::SelectSentences(int16_t redraw) {
    selection = SelectionRange{};
    selection.type = kSelWhole;
    selection.startSentence = selection.endSentence = sentence_;
    if (redraw) RepaintPage();
}

// Copies the selected text, or the word at the caret, and returns 1; otherwise it returns -1. The
// buffer has no size argument, so the caller must provide room for the longest possible range.
int16_t LayoutStrategy3::GetSelectedText(char* buffer, int16_t side) {
    if (buffer == nullptr) return -1;
    buffer[0] = '\0';
    if (sentence_ <= 0) return -1;
    // A negative side stands for the caret's side.
    if (side < 0 || side == static_cast<int16_t>(0x8000)) side = caret.side;
    int32_t from = 0;
    int32_t to = 0;
    const SelectionRange& s = selection;
    if (s.type == kSelSide0 || s.type == kSelSide1 || s.type == kSelSide12) {
        if (s.startSide != side) return -1;
        from = s.startOffset;
        to = s.endOffset;
    } else if (s.type == 0) {
        // With nothing selected, the text between the word boundaries on either side of the caret
        // is used.
        int32_t at = caret.offset + caret.trailing;
        from = document_->FindWordBoundary(sentence_, side, at, 0x8000, OffsetType());
        to = document_->FindWordBoundary(sentence_, side, at, 0, OffsetType());
    } else if (s.type == kSelAlignment) {
        if (s.startSide != side) return -1;
        from = s.startOffset;
        to = s.endOffset;
    } else {
        // Whole-sentence and multi-side selections have no single range to copy.
        return -1;
    }
    if (to <= from) return -1;
    return CopyShownRange(View(sentence_, side, mode_), from, to, buffer, false) > 0 ? 1 : -1;
}

void LayoutStrategy3::ShowAlignment(const AlignmentSpans* spans, int16_t side) {
    // The old highlight goes first, so calling this with null spans simply removes it.
    ResetState(4, 1);
    if (spans == nullptr || sentence_ <= 0) return;
    spans_ = *spans;
    if (side == static_cast<int16_t>(0x8000)) side = caret.side;
    // The same pairing as in BuildDisplayAttributes: with pair 0 side 1 owns part 0, otherwise
    // sides 0 and 1 own parts 0 and 1.
    int part0 = g_CorrespondencePair == 0 ? -1 : 0;
    int part1 = g_CorrespondencePair == 0 ? 0 : 1;
    int16_t start = 0;
    int16_t length = 0;
    selection = SelectionRange{};
    selection.startSentence = selection.endSentence = sentence_;
    if (side == 0 && part0 >= 0 && spans_.Span(part0, 0, &start, &length)) {
        selection.startSide = selection.endSide = 0;
        selection.startOffset = start;
        selection.endOffset = start + length;
    } else if (side == 12) {
        // Side 12 gets an empty range at offset 0, so only the span overlay marks text there.
        selection.startSide = selection.endSide = 12;
        start = 0;
    } else if (spans_.Span(part1, 0, &start, &length)) {
        // Also reached for side 0 when it has no span of its own; the caret then goes to side 1.
        selection.startSide = selection.endSide = 1;
        selection.startOffset = start;
        selection.endOffset = start + length;
    } else {
        selection.startSide = selection.endSide = side;
    }
    // Span offsets are already visible ones, hence form 1.
    SetCaret(start, 0, selection.startSide, 0, 1);
    anchor = caret;
    selection.type = kSelAlignment;
    RepaintPage();
}

void LayoutStrategy3::GetAlignmentHighlight(AlignmentSpans* spans) const {
    if (spans) *spans = spans_;
}

// The result points into text_, a shared buffer, so it holds only until that buffer is next
// refilled. Null means no sentence or a failed step.
const char* LayoutStrategy3::GetSideText(int16_t side) {
    if (sentence_ <= 0) return nullptr;
    int32_t capacity = document_->GetCharCount(sentence_, side, mode_ == 1 ? 2 : 0, 1) + 1;
    if (ReserveBuffers(capacity) < 0) return nullptr;
    if (document_->GetTextExpandingMarks(sentence_, side, text_.data(),
                                         static_cast<int32_t>(text_.size()), mode_) < 0) {
        return nullptr;
    }
    return text_.data();
}

// On failure *line is left untouched, so callers preset it to 1.
bool LayoutStrategy3::LineOf(int32_t offset, int16_t trailing, int16_t side, int32_t* line) {
    int index = SideIndex(side);
    if (index < 0 || sentence_ <= 0) return false;
    *line = WrapLineOf(wraps_[static_cast<size_t>(index)], View(sentence_, side, mode_), offset,
                       trailing);
    return true;
}

// Scrolls only when the position is off the page, and by the least amount needed.
int16_t LayoutStrategy3::ScrollCaretIntoView(int32_t offset, int16_t trailing, int16_t side) {
    int32_t x = 0;
    int32_t y = 0;
    int16_t result = PositionToPoint(offset, trailing, side, &x, &y);
    if (result != kPointOffPage) return result;
    int32_t line = 1;
    if (!LineOf(offset, trailing, side, &line)) return result;
    auto lpp = static_cast<int32_t>(LinesPerPage());
    SetFirstLine(line - 1 < firstLine_ ? line - 1 : line - lpp);
    RepaintPage();
    return 1;
}

int16_t LayoutStrategy3::ScrollCaretIntoView(const CaretPosition& at, int16_t /*force*/) {
    return ScrollCaretIntoView(at.offset, at.trailing, at.side);
}

// The argument is a display line counted from 1, not a sentence number.
void LayoutStrategy3::ScrollToSentence(int32_t line) {
    SetFirstLine(line - 1);
    RepaintPage();
}

void LayoutStrategy3::ScrollLines(int16_t direction) {
    auto lpp = static_cast<int32_t>(LinesPerPage());
    if (lineCount_ - 1 <= lpp) return;
    SetFirstLine(firstLine_ + (direction < 0 ? -1 : 1));
    RepaintPage();
}

void LayoutStrategy3::ScrollPages(int16_t direction) {
    auto lpp = static_cast<int32_t>(LinesPerPage());
    if (lineCount_ - 1 <= lpp) return;
    // A page step keeps one line of overlap: 10 lines per page move by 9. It is at least 1, so a
    // one-line page still scrolls.
    int32_t step = std::max(lpp - 1, 1);
    SetFirstLine(firstLine_ + (direction < 0 ? -step : step));
    RepaintPage();
}

// ---- Mouse ------------------------------------------------------------------------------

void LayoutStrategy3::OnLButtonDown(int32_t x, int32_t y, int16_t shift) {
    int32_t offset = 0;
    int16_t trailing = 0;
    int16_t area = 0;
    int16_t edge = 0;
    // A press without a sentence, or outside the text areas, changes no state.
    if (HitTest(x, y, &offset, &trailing, &area, &edge) < 0 || !IsTextArea(area)) return;
    ShowCaret(0);
    caretShown = 0;
    mouseDownArea_ = area;
    NEdit2* owner = Owner();
    // Caret and selection changes go through the owner, so when the document has another editor,
    // that one receives them.
    owner->SetCaret(sentence_, offset, trailing, area, OwnerMode(), shift);
    if (shift || selection.type == 0) {
        owner->SelectFromAnchor(1);
    } else {
        owner->ClearSelection(1);
    }
}

void LayoutStrategy3::OnDrag(int32_t x, int32_t y) {
    // An alignment selection is not altered by dragging, and a drag counts only if the press was
    // on text.
    if ((selection.type & kSelAlignment) || !IsTextArea(mouseDownArea_)) return;
    int32_t offset = 0;
    int16_t trailing = 0;
    int16_t area = 0;
    int16_t edge = 0;
    HitTest(x, y, &offset, &trailing, &area, &edge);
    // Each drag event above or below scrolls one line. The point is then tested again because a
    // different line now lies under it.
    if (edge == kEdgeAbove || edge == kEdgeBelow) {
        ScrollLines(edge == kEdgeAbove ? -1 : 1);
        HitTest(x, y, &offset, &trailing, &area, &edge);
    }
    sideMoved_ = false;
    if (!IsTextArea(area)) {
        int16_t side = MovedSide(mouseDownArea_);
        // The pointer left the client sideways, so the drag continues in the next column at the
        // edge facing the pointer. With three columns in a width of 900, a press on side 0 and x
        // at 950 test x 599, the right end of side 1.
        int32_t edgeX =
            x < ColumnLeftOf(side) ? ColumnLeftOf(side) + Margin() : ColumnRightOf(side) - 1;
        if (HitTest(edgeX, y, &offset, &trailing, &area, &edge) < 0) return;
        sideMoved_ = true;
    }
    NEdit2* owner = Owner();
    owner->SetCaret(sentence_, offset, trailing, area, OwnerMode(), 1);
    owner->SelectFromAnchor(1);
}

int16_t LayoutStrategy3::OnLButtonUp(int32_t x, int32_t y) {
    // Saved first, because the field is reset before the return.
    int16_t pressed = mouseDownArea_;
    // Applies the final pointer position and refreshes sideMoved_, which the next test reads.
    OnDrag(x, y);
    if (sideMoved_) {
        // The drag had carried the caret into another column, so it goes back to the anchor.
        Owner()->SetCaret(sentence_, anchor.offset, anchor.trailing, anchor.side, OwnerMode(), 1);
    }
    caretShown = 1;
    ShowCaret(1);
    mouseDownArea_ = -1;
    sideMoved_ = false;
    return pressed;
}

// ---- Characters and keys ----------------------------------------------------------------

void LayoutStrategy3::OnChar(unsigned char byte, uint16_t word, int16_t /*ctrl*/) {
    // Tab moves between columns through TabCaret and is never inserted as text.
    if (byte == '\t' || sentence_ <= 0) return;
    // Compared again after the edit, so the dialog is notified only if the sentence's flags really
    // changed.
    int32_t flagsBefore = document_->GetSentenceFlags(sentence_, mode_);
    NEdit2* owner = Owner();
    if (selection.type & kSelAlignment) {
        // Typing over an alignment highlight removes the highlight, not the text under it.
        ResetState(4, 0);
    } else if (selection.type == kSelSide0 || selection.type == kSelSide1 ||
               selection.type == kSelSide12) {
        // The document takes byte offsets in mode 0 and visible offsets in other modes.
        int32_t from =
            mode_ == 0 ? ToByte(selection.startSide, selection.startOffset) : selection.startOffset;
        int32_t to =
            mode_ == 0 ? ToByte(selection.startSide, selection.endOffset) : selection.endOffset;
        document_->DeleteSelection(sentence_, from, selection.startSide, sentence_, to,
                                   selection.startSide, mode_);
    } else if (selection.type != 0) {
        owner->ClearSelection(1);
    }
    // Read after the deletion, which can move the caret.
    int32_t at = caret.offset + caret.trailing;
    if (mode_ == 0) at = ToByte(caret.side, at);
    document_->InsertCharAt(sentence_, at, caret.side, byte, word, mode_);
    if (document_->GetSentenceFlags(sentence_, mode_) != flagsBefore) editor_->NotifyDialog(1);
}

int16_t LayoutStrategy3::OnKey(int16_t code, int16_t ctrl, int16_t shift) {
    if (sentence_ <= 0) return code;
    int32_t flagsBefore = document_->GetSentenceFlags(sentence_, mode_);
    // A snapshot: position and the document offsets below refer to the caret as it was when the
    // key arrived.
    const CaretPosition at = caret;
    const int32_t position = at.offset + at.trailing;
    auto toDocument = [&](int32_t visible) {
        return mode_ == 0 ? ToByte(at.side, visible) : visible;
    };
    // Returns true whenever there was a selection, even one of a type whose text is not deleted.
    // That keeps Backspace and Delete from also removing a character next to the caret.
    auto deleteSelection = [&]() {
        if (selection.type & kSelAlignment) {
            ResetState(4, 1);
            return true;
        }
        if (selection.type == kSelWhole) return true;
        if (selection.type == kSelSide0 || selection.type == kSelSide1 ||
            selection.type == kSelSide12) {
            int32_t from = mode_ == 0 ? ToByte(selection.startSide, selection.startOffset)
                                      : selection.startOffset;
            int32_t to =
                mode_ == 0 ? ToByte(selection.startSide, selection.endOffset) : selection.endOffset;
            document_->DeleteSelection(sentence_, from, selection.startSide, sentence_, to,
                                       selection.startSide, mode_);
            return true;
        }
        return selection.type != 0;
    };
    switch (code) {
        case kKeyEnter:
            ScrollCaretIntoView(at.offset, at.trailing, at.side);
            // Enter inserts nothing; without a selection it only beeps.
            if (!deleteSelection()) Beep();
            break;
        case kKeyBackspace:
        case kKeyDelete: {
            ScrollCaretIntoView(at.offset, at.trailing, at.side);
            if (deleteSelection()) break;
            const int16_t type = OffsetType();
            if (code == kKeyBackspace) {
                if (position <= 0) {
                    Beep();
                    break;
                }
                uint16_t word = 0;
                document_->GetCharAt(sentence_, position - 1, at.side, nullptr, &word, type);
                // The character before the caret takes two positions if the caret trails by more
                // than one, or if the preceding position is a trail.
                bool doubleByte =
                    at.trailing > 1 || (at.trailing == 0 && (word & kAttrClassMask) == kAttrTrail);
                int32_t from = toDocument(position - (doubleByte ? 2 : 1));
                document_->DeleteCharAt(sentence_, from, at.side, 0, mode_);
                // The second half slides into the same place after the first deletion, so the
                // offset is reused. With the caret at 6 after a double-byte character, both
                // deletions are at visible offset 4.
                if (doubleByte) document_->DeleteCharAt(sentence_, from, at.side, 0, mode_);
                break;
            }
            // Nothing follows the caret at the end of the side.
            if (position >= SideLength(sentence_, at.side)) {
                Beep();
                break;
            }
            uint16_t word = 0;
            document_->GetCharAt(sentence_, position, at.side, nullptr, &word, type);
            bool lead = (word & kAttrClassMask) == kAttrLead;
            int32_t from = toDocument(position);
            document_->DeleteCharAt(sentence_, from, at.side, 0, mode_);
            // Again both halves are deleted at one offset, as the trail moves up into the lead's
            // place.
            if (lead) document_->DeleteCharAt(sentence_, from, at.side, 0, mode_);
            break;
        }
        case kKeyPageDown:
        case kKeyPageUp:
            PageCaret(code == kKeyPageDown ? 1 : -1);
            break;
        case kKeyUp:
        case kKeyDown:
            // With Ctrl the page scrolls and the caret keeps its text position.
            if (ctrl) {
                ScrollLines(code == kKeyUp ? -1 : 1);
                break;
            }
            MoveCaret(code, ctrl, shift);
            break;
        default:
            if (code >= 0 && code <= kKeyLeft) MoveCaret(code, ctrl, shift);
            break;
    }
    if (document_->GetSentenceFlags(sentence_, mode_) != flagsBefore) editor_->NotifyDialog(1);
    return code;
}

// Tab goes to the start of the next column of the direction, as a drag across does.
bool LayoutStrategy3::TabCaret(const CaretPosition& at, CaretPosition* next) {
    *next = {sentence_, 0, 0, MovedSide(at.side)};
    return true;
}

// Turns an Up or Down key into a point on the neighbouring line, scrolling first if that line is
// off the page. On the side's first or last line it beeps and returns false, even where another
// column has more lines.
bool LayoutStrategy3::LineStepPoint(int16_t code, const CaretPosition& at, int32_t* x,
                                    int32_t* y) {
    int32_t line = 1;
    LineOf(at.offset, at.trailing, at.side, &line);
    int index = SideIndex(at.side);
    int32_t sideLines =
        index >= 0 ? std::max(wraps_[static_cast<size_t>(index)].lineCount(), 1) : 1;
    if ((code == kKeyUp && line <= 1) || (code == kKeyDown && line >= sideLines)) {
        Beep();
        return false;
    }
    int32_t target = code == kKeyUp ? line - 1 : line + 1;
    auto lpp = static_cast<int32_t>(LinesPerPage());
    // The page shows lines firstLine_ + 1 to firstLine_ + lpp. With firstLine_ at 4, target 4 is
    // just above, so firstLine_ becomes 3.
    if (target <= firstLine_) {
        SetFirstLine(target - 1);
        RepaintPage();
    } else if (target > firstLine_ + lpp) {
        SetFirstLine(target - lpp);
        RepaintPage();
    }
    *x = std::clamp(*x, ColumnLeftOf(at.side), ColumnRightOf(at.side) - 1);
    *y = Margin() + (target - firstLine_ - 1) * LineHeight() + LineHeight() / 2;
    // By now x is held inside the caret's column and y is the middle of the target row, so
    // rounding cannot pick a neighbouring line.
    return true;
}

// Moves the caret a page while keeping its row on the page and its column in the line as far as
// the text allows.
void LayoutStrategy3::PageCaret(int16_t direction) {
    NEdit2* owner = Owner();
    owner->ClearSelection(1);
    int32_t line = 1;
    if (!LineOf(caret.offset, caret.trailing, caret.side, &line)) return;
    auto lpp = static_cast<int32_t>(LinesPerPage());
    // A caret that was scrolled out of sight is brought back first, so that pageLine is a real row
    // of the page.
    if (line <= firstLine_ || line > firstLine_ + lpp) SetFirstLine(line - 1);
    int32_t pageLine = line - firstLine_;
    int32_t start = 0;
    int32_t end = 0;
    LineRange(caret.side, line, &start, &end);
    SideView view = View(sentence_, caret.side, mode_);
    // The column counts visible characters from the start of the line, so the byte offset of the
    // line start is converted first.
    int32_t column = caret.offset + caret.trailing - ByteToChar(view, start);
    int16_t side = caret.side;
    ScrollPages(direction);
    int32_t target = firstLine_ + pageLine;
    // The side may end above the target row; its last line is used then.
    if (!LineRange(side, target, &start, &end)) {
        int index = SideIndex(side);
        target = index >= 0 ? wraps_[static_cast<size_t>(index)].lineCount() : 1;
        LineRange(side, target, &start, &end);
    }
    int32_t first = ByteToChar(view, start);
    int32_t last = ByteToChar(view, end);
    int32_t offset = first + column;
    // Stays one short of the line's end, since that offset is also the start of the next line. On
    // a line from 10 to 20, column 15 becomes offset 19.
    if (offset >= last && last > first) offset = last - 1;
    owner->SetCaret(sentence_, std::max(offset, first), 0, side, OwnerMode(), 0);
}

}  // namespace tq
