// Layout 0: painting the page, its lines, marks and numbers, and placing the caret.
#include <algorithm>
#include <cstdlib>

#include "tq/document/attribute_palette.h"
#include "tq/document/bilingual_document.h"
#include "tq/document/editor/layout_strategy1.h"
#include "tq/document/editor/line_painter.h"
#include "tq/document/editor/nedit2.h"

namespace tq {

// Paints a range of page slots, refilling the line table from its present top line when rebuild is
// 1. A last value below first means down to the end of the page.
void LayoutStrategy1::Redraw(int16_t rebuild, int32_t first, int32_t last, int16_t selector,
                             int16_t flag) {
    int16_t digits = SentenceNumberDigits(document_->GetSentenceCount());
    // The number column was laid out for digits_ digits. Once the count needs more, column edges
    // and wrapping change, so the caller's range and selector give way to a full rebuild. digits_
    // is not lowered here.
    if (digits > digits_) {
        digits_ = digits;
        Relayout(0);
        rebuild = 1;
        first = 1;
        last = -1;
        selector = kColumnAll;
    }
    auto lpp = static_cast<int32_t>(LinesPerPage());
    // The table has two slots more than the page: slot 0 is the line above it, 1 to lpp are the
    // page, and lpp + 1 is the line below. A table of another size does not match the current page
    // height and must not be indexed.
    if (lpp <= 0 || static_cast<int32_t>(lines_.size()) != lpp + 2) return;
    ShowCaret(0);
    // An empty document is given one empty sentence, so that there is a line for the caret to
    // stand on.
    if (document_->GetSentenceCount() == 0) {
        uint16_t flags = Direction() == kDirectionEJ ? kFlagEnglishDefault : 0;
        document_->InsertSentence(0, "", "", "", flags, 0, 1, "", 1);
        FillLineTable(1, 1);
    } else if (rebuild == 1) {
        FillLineTable(lines_[1].sentence, lines_[1].line);
    }
    if (flag) painter_->DrawHeader();
    if (first <= 1) DrawLine(0, selector);
    int32_t from = std::max<int32_t>(first, 1);
    // With 20 lines on the page, first 5 and last 8 paint slots 5 to 9, while last -1 paints 5 to
    // 21. The extra slot is the one following the range.
    int32_t to = last < from ? lpp : std::min(last, lpp);
    for (int32_t k = from; k <= to; ++k) DrawLine(k, selector);
    DrawLine(to + 1, selector);
    if (first <= 1 && last < from) {
        // Below the slot under the page, to the bottom of the window.
        int32_t below = PageY(lpp + 2);
        if (below < editor_->textHeight()) {
            painter_->FillBackground(0, below, ClientWidth(), editor_->textHeight() - below, 0);
        }
    }
    // Pairs with ShowCaret(0) above, which takes the caret off the surface while the lines are
    // painted. The early returns come before that call, so they leave the caret's state alone.
    ShowCaret(1);
}

// In the order of a full paint, so that what overlaps (the header's edge, the line
// above the page under the first one) ends as a full paint leaves it.
void LayoutStrategy1::PaintBand(int32_t top, int32_t bottom) {
    auto lpp = static_cast<int32_t>(LinesPerPage());
    const int32_t count = document_->GetSentenceCount();
    // What a full paint changes first (a wider number column, the first sentence of an
    // empty document) takes a full paint.
    if (lpp <= 0 || static_cast<int32_t>(lines_.size()) != lpp + 2 || count == 0 ||
        SentenceNumberDigits(count) > digits_) {
        Redraw(0, 1, -1, kColumnAll, 1);
        return;
    }
    ShowCaret(0);
    // A pixel of slack either way: edges and separators are drawn on a row's last pixel.
    if (top <= kHeaderHeight + 1) painter_->DrawHeader();
    const int32_t h = LineHeight();
    // Slots above and below the page are tested as well, since parts of them can be visible. With
    // a line height of 20, a slot at y = 100 is drawn when the band's bottom is at least 100 and
    // its top at most 121.
    for (int32_t k = 0; k <= lpp + 1; ++k) {
        const int32_t y = PageY(k);
        if (y <= bottom && y + h + 1 >= top) DrawLine(k, kColumnAll);
    }
    const int32_t below = PageY(lpp + 2);
    if (bottom >= below && below < editor_->textHeight()) {
        painter_->FillBackground(0, below, ClientWidth(), editor_->textHeight() - below, 0);
    }
    ShowCaret(1);
}

// Compares two line tables and returns by how many rows the page moved: positive for up, negative
// for down, 0 when no shift fits. Rows A B C D turning into B C D E give 1. The smallest shift
// wins, and the slots above and below the page take no part.
int32_t LayoutStrategy1::RowsMoved(const std::vector<LineSlot>& before) const {
    auto lpp = static_cast<int32_t>(lines_.size()) - 2;
    if (lpp < 2 || before.size() != lines_.size()) return 0;
    auto at = [](const std::vector<LineSlot>& table, int32_t k) -> const LineSlot& {
        return table[static_cast<size_t>(k)];
    };
    for (int32_t n = 1; n < lpp; ++n) {
        // Up by n: row k now shows what row k + n showed; down by n the other way.
        for (int32_t sign : {1, -1}) {
            // Moving down is the same test with the tables swapped, so a single loop serves both
            // directions.
            const std::vector<LineSlot>& from = sign > 0 ? before : lines_;
            const std::vector<LineSlot>& to = sign > 0 ? lines_ : before;
            bool same = true;
            for (int32_t k = 1; k + n <= lpp && same; ++k) same = at(to, k) == at(from, k + n);
            if (same) return sign * n;
        }
    }
    return 0;
}

// A page that only scrolled keeps the rows still on it: the window moves them, and
// only the rows that came in are drawn (the run scrolls a row at every sentence).
void LayoutStrategy1::RedrawScrolled(const std::vector<LineSlot>& before) {
    auto lpp = static_cast<int32_t>(LinesPerPage());
    // A table that no longer fits the page counts as not scrolled, which leads to the full redraw
    // below.
    const int32_t rows = static_cast<int32_t>(lines_.size()) == lpp + 2 ? RowsMoved(before) : 0;
    const int32_t h = LineHeight();
    const int32_t kept = lpp - std::abs(rows);
    // The shortcut is dropped when no shift was found, when the number column must widen, or when
    // ScrollRows reports failure. The distance has the opposite sign to rows: two rows up at a
    // height of 20 is -40 pixels.
    if (rows == 0 || SentenceNumberDigits(document_->GetSentenceCount()) > digits_ ||
        !editor_->ScrollRows(PageY(1), PageY(lpp + 1), -rows * h)) {
        editor_->RedrawSelf(0, 1, -1, kColumnAll, 1);
        return;
    }
    int16_t took = painter_->BeginDraw();
    if (took < 0) return;
    ShowCaret(0);
    // The line above the page shows in the margin under the header: always new.
    DrawLine(0, kColumnAll);
    // The slot below the page lies outside the moved strip, so both directions draw it afresh. On
    // a page of 20, rows = 3 draws slots 18 to 21, and rows = -3 draws 1 to 3 and 21.
    if (rows > 0) {
        for (int32_t k = kept + 1; k <= lpp + 1; ++k) DrawLine(k, kColumnAll);
    } else {
        for (int32_t k = 1; k <= -rows; ++k) DrawLine(k, kColumnAll);
        DrawLine(lpp + 1, kColumnAll);
    }
    ShowCaret(1);
    if (took == 1) painter_->EndDraw();
}

// Selects slots by sentence number, not by position, and includes the lines just above and below
// the page. Callers pass a first sentence of at least 1, which leaves out empty slots.
void LayoutStrategy1::RedrawSentences(int32_t first, int32_t last, int16_t selector) {
    auto lpp = static_cast<int32_t>(LinesPerPage());
    if (lpp <= 0 || static_cast<int32_t>(lines_.size()) != lpp + 2) return;
    ShowCaret(0);
    for (int32_t k = 0; k <= lpp + 1; ++k) {
        int32_t s = lines_[static_cast<size_t>(k)].sentence;
        if (s >= first && s <= last) DrawLine(k, selector);
    }
    ShowCaret(1);
}

// Updates the display of one sentence: places the caret, brings the line table up to date, then
// paints the smallest range that covers the change. It falls back to a full rebuild when the
// number column must widen or the sentence's lines cannot be located.
void LayoutStrategy1::RedrawSentence(int32_t sentence, int32_t offset, int16_t side,
                                     int16_t /*flag*/) {
    if (SentenceNumberDigits(document_->GetSentenceCount()) > digits_) {
        editor_->RedrawSelf(1, 1, -1, kColumnAll, 1);
        return;
    }
    int16_t direction = Direction();
    // With kDirectionJE there is no column for side 12, so the caret is not sent there.
    if (side == 0 || side == 1 || (side == 12 && direction != kDirectionJE)) {
        editor_->SetCaret(sentence, offset, 0, side, 1, 0);
    }
    auto lpp = static_cast<int32_t>(LinesPerPage());
    if (lpp <= 0 || static_cast<int32_t>(lines_.size()) != lpp + 2) return;
    int16_t selector = side == 0 || side == 1 ? kColumnAll : side;
    int32_t lineCount = 0;
    int32_t first;
    // The sentence at the top may begin above the page, so the table is refilled from the same
    // line of it, which keeps the page from jumping.
    if (lines_[1].sentence == sentence) {
        FillLineTable(sentence, lines_[1].line);
        first = 1;
        lineCount = SentenceLineCount(sentence);
    } else {
        // The selector is passed by address, so LocateSentenceLines can change which columns are
        // painted below.
        first = LocateSentenceLines(sentence, &selector, &lineCount);
    }
    if (first < 0) {
        editor_->RedrawSelf(1, 1, -1, kColumnAll, 1);
        return;
    }
    if (ScrollCaretIntoView(caret, 0) == 1) return;
    if (editor_->redrawSuspended()) return;
    int16_t took = painter_->BeginDraw();
    if (took < 0) return;
    ShowCaret(0);
    if (lines_[1].sentence == sentence) {
        for (int32_t k = 0; k <= lpp + 1; ++k) DrawLine(k, kColumnAll);
    } else if (selector == kColumnAll) {
        // Painting runs on to the slot below the page, because a changed number of lines shifts
        // the sentences underneath.
        for (int32_t k = first; k <= lpp + 1; ++k) DrawLine(k, kColumnAll);
    } else {
        // Leaves out the sentence's last line, the separator. With first 5 and a lineCount of 4,
        // slots 5 to 7 are drawn; a sentence of one line still gets that line.
        int32_t until = std::min<int32_t>(first + std::max(lineCount - 1, 1) - 1, lpp + 1);
        for (int32_t k = first; k <= until; ++k) DrawLine(k, selector);
    }
    ShowCaret(1);
    if (took == 1) painter_->EndDraw();
}

// Fills words_ with the display word for each byte of one side. Layers go on in a fixed order: the
// text's own attributes, phrase marks, alignment spans, then the selection, with later ones
// covering earlier ones. DrawLine calls this for each side right before drawing, since the buffer
// is shared.
void LayoutStrategy1::BuildDisplayAttributes(int32_t sentence, int16_t side, const SideView& view) {
    if (ReserveBuffers(view.length + 1) < 0) return;
    uint16_t* out = words_.data();
    // The mask clears bits 7 to 10, the background style that the layers below fill in. The low
    // seven bits hold the colour, and the top five keep the visibility and class bits.
    for (int32_t i = 0; i < view.length; ++i) out[i] = view.words[i] & 0xF87F;
    out[view.length] = kAttrTerminator;
    // Nested phrase marks deepen the background; on the source side they colour too.
    const int16_t* alignment = view.alignment;
    bool source = IsSourceSide(side);
    if (alignment != nullptr) {
        // The first value is the number of entries, limited to 32, and five values per entry
        // follow: entry 2 starts at index 11. An entry's byte range is inclusive at both ends and
        // is cut to the text, so a range beyond it cannot write outside the buffer.
        int count = std::clamp<int>(alignment[0], 0, 32);
        for (int e = 0; e < count; ++e) {
            const int16_t* entry = alignment + 1 + 5 * e;
            int32_t firstByte = std::max<int32_t>(entry[1], 0);
            int32_t lastByte = std::min<int32_t>(entry[2], view.length - 1);
            for (int32_t i = firstByte; i <= lastByte; ++i) {
                uint16_t style = (out[i] >> 7) & 0x0F;
                // Each phrase around a byte raises its style by one, up to 4, so a byte inside six
                // nested phrases looks the same as one inside four.
                if (style < 4)
                    out[i] = static_cast<uint16_t>((out[i] & ~0x0780) | ((style + 1) << 7));
                if (!source) continue;
                if (entry[0] & 0xF0) out[i] = static_cast<uint16_t>((out[i] & ~0x7F) | 3);
                // Comes after the test above, so when an entry meets both conditions colour 0
                // replaces colour 3.
                if ((entry[0] & 0x0F) == 1) out[i] = static_cast<uint16_t>(out[i] & ~0x7F);
            }
        }
    }
    const SelectionRange& sel = selection;
    // The spans of this side in the records, by the pair the view shows.
    const AlignmentSpans* record = nullptr;
    int part = 0;
    if ((sel.type & kSelAlignment) && alignmentSentence_ == sentence) {
        // Pair 0 links sides 1 and 12, pair 1 links sides 0 and 1, and otherwise both records are
        // in use, with side 1 taken from the second. A side that is not in the pair keeps a null
        // record and gets no span colours.
        if (g_CorrespondencePair == 0) {
            if (side == 1) record = &spans_, part = 0;
            if (side == 12) record = &spans_, part = 1;
        } else if (g_CorrespondencePair == 1) {
            if (side == 0) record = &spans_, part = 0;
            if (side == 1) record = &spans_, part = 1;
        } else {
            if (side == 0) record = &spans_, part = 0;
            if (side == 1) record = &secondSpans_, part = 0;
            if (side == 12) record = &secondSpans_, part = 1;
        }
    }
    bool wholeCurrent = sel.type == kSelWhole && sel.currentSentence == sentence;
    // Several sentences are highlighted whole on the sides where the selection starts and ends.
    // With three columns, side 1 joins in as well when the type includes it, even if neither end
    // lies there.
    bool several = (sel.type & kSelSentences) && sel.type != kSelWhole &&
                   sentence >= sel.startSentence && sentence <= sel.endSentence &&
                   (side == sel.startSide || side == sel.endSide ||
                    (Direction() == kDirectionJEJ && side == 1 && (sel.type & kSelSide1)));
    bool oneSentence = (sel.type == kSelSide0 || sel.type == kSelSide1 || sel.type == kSelSide12 ||
                        sel.type == kSelAlignment) &&
                       sel.startSentence == sentence && sel.startSide == side;
    int32_t rangeStart = sel.startOffset;
    int32_t rangeEnd = sel.endOffset;
    // On side 12 the phrase range takes over from the selection's offsets, and it applies even if
    // the alignment was opened from another side.
    if (sel.type == kSelAlignment && side == 12 && sel.phraseStart >= 0) {
        oneSentence = sel.startSentence == sentence;
        rangeStart = sel.phraseStart;
        rangeEnd = sel.phraseEnd;
    }
    int32_t visible = 0;
    for (int32_t i = 0; i < view.length; ++i) {
        if (!(view.words[i] & kAttrVisible)) continue;
        uint16_t cls = view.words[i] & kAttrClassMask;
        if (cls != kAttrPrintable && cls != kAttrLead && cls != kAttrTrail && cls != kAttrBlank) {
            continue;
        }
        // Spans and selections count shown positions, while i counts bytes, hidden codes included.
        // If bytes 1 and 2 are hidden, byte 3 has offset 1. Lead and trail bytes each advance the
        // count by one.
        int32_t offset = visible++;
        auto overlay = [&](uint16_t low) {
            out[i] = static_cast<uint16_t>((out[i] & 0xF800) | low);
        };
        if (record != nullptr) {
            for (int n = 0; n < record->Count(part); ++n) {
                int16_t start = 0;
                int16_t length = 0;
                if (!record->Span(part, n, &start, &length)) break;
                if (offset < start || offset >= start + length) continue;
                // The first span that contains the position decides. Span 0 gets style 6, spans 1
                // to 8 get styles 8 to 15, so span 1 yields 0x405; style 7 belongs to the
                // selection overlay. The style field ends at 15, so later spans change only the
                // colour.
                if (n == 0) {
                    overlay(0x305);
                } else if (n < 9) {
                    overlay(static_cast<uint16_t>(5 | ((6 + n + 1) << 7)));
                } else {
                    overlay(static_cast<uint16_t>((out[i] & 0x0780) | 5));
                }
                break;
            }
        }
        // The selection overlays come after the spans, so they show on top where both apply.
        if (wholeCurrent) overlay(0x305);
        if (several) overlay(0x386);
        if (oneSentence && offset >= rangeStart && offset < rangeEnd) overlay(0x386);
    }
}

// Draws one mark at most: a lock hides a half lock, and either hides the hint. Without a lock, the
// direction and the source context decide how the hint number is read.
void LayoutStrategy1::MarkGlyph(int32_t sentence, int32_t y, int16_t highlighted) {
    auto flags = static_cast<uint16_t>(document_->GetSentenceFlags(sentence, 1));
    if (flags & kFlagLocked) {
        painter_->DrawLockMark(y, highlighted, 0);
        return;
    }
    if (flags & kFlagHalfLocked) {
        painter_->DrawLockMark(y, highlighted, 1);
        return;
    }
    int16_t hint = document_->GetSentenceHint(sentence, 1);
    if (Direction() != kDirectionJEJ && !document_->IsEnglishSourceContext()) {
        if (hint == 0) return;
        if (hint == 11) {
            painter_->DrawPassiveMark(y, highlighted);
        } else if (hint >= 12 && hint <= 15) {
            painter_->DrawTakeMark(y, highlighted);
        } else {
            // The remaining hints are passed on counting from zero, so hint 5 is drawn as subject
            // mark 4.
            painter_->DrawSubjectMark(y, static_cast<int16_t>(hint - 1), highlighted);
        }
        return;
    }
    if (hint == 1) painter_->DrawHintMark1(y, highlighted);
    if (hint == 2) painter_->DrawHintMark2(y, highlighted);
    if (hint == 3) painter_->DrawHintMark3(y, highlighted);
}

// Paints one slot of the line table, limited to the columns the selector asks for. Backgrounds and
// text come first, then the separators, then the mark and number. It does nothing without a
// surface or when the table does not match the page.
void LayoutStrategy1::DrawLine(int32_t slot, int16_t selector) {
    auto lpp = static_cast<int32_t>(LinesPerPage());
    if (slot < 0 || slot > lpp + 1 || static_cast<int32_t>(lines_.size()) != lpp + 2) return;
    if (painter_->surface() == nullptr) return;
    const LineSlot line = lines_[static_cast<size_t>(slot)];
    const int32_t y = PageY(slot);
    const int32_t h = LineHeight();
    // The paint draws the whole row from the state it then finds.
    if (painter_->Deferring()) {
        // The rectangle is one pixel wider and taller than the row, to take in edges drawn on its
        // border. The selector is not kept, so the later paint covers the full row.
        painter_->Invalidate(0, y, ClientWidth() + 1, h + 1);
        return;
    }
    const int32_t m = Margin();
    const int columns = ColumnCount();
    const auto sides = ColumnSides();
    const int16_t direction = Direction();
    // A column is named by its side number or by kColumnMark or kColumnNumber. Selectors not
    // listed ask for everything, which is how kColumnAll works.
    auto wants = [&](int16_t column) {
        switch (selector) {
            case kColumnSide0:
            case kColumnSide1:
            case kColumnSide12:
                return column == selector;
            case kColumnBoth:
                return column == 0 || column == 1;
            case kColumnNumber:
                return column == kColumnNumber;
            case kColumnMark:
                return column == kColumnMark;
            case kColumnAllText:
                return column == 0 || column == 1 || column == 12;
            case kColumnSides1And12:
                return column == 1 || column == 12;
            default:
                return true;
        }
    };
    const bool wantMark = wants(kColumnMark);
    const bool wantNumber = wants(kColumnNumber);
    const int32_t numberLeft = markWidth_;
    const int32_t textLeft = markWidth_ + numberWidth_;

    // A slot without a sentence still gets its frames, blank text areas and separators, so that
    // old contents do not remain below the end of the document.
    if (line.sentence <= 0) {
        if (wantMark) painter_->FillFrame(0, y, markWidth_, h, 7);
        if (wantNumber) painter_->FillFrame(numberLeft, y, numberWidth_, h, 7);
        for (int c = 0; c < columns; ++c) {
            if (!wants(sides[static_cast<size_t>(c)])) continue;
            painter_->FillBackground(ColumnLeft(c), y, ColumnRight(c) - ColumnLeft(c), h, 0);
        }
        if (wantMark) painter_->DrawLine(markWidth_ - 1, y, markWidth_ - 1, y + h, kPenSeparator);
        if (wantNumber) painter_->DrawLine(textLeft - 1, y, textLeft - 1, y + h, kPenSeparator);
        for (int c = 1; c < columns; ++c) {
            painter_->DrawLine(ColumnLeft(c), y, ColumnLeft(c), y + h, kPenSeparator);
        }
        return;
    }

    // Highlight state of the line.
    const SelectionRange& sel = selection;
    const int32_t lastLine = SentenceLineCount(line.sentence);
    bool covered = false;
    if ((sel.type & kSelSentences) || sel.type == kSelWhole) {
        covered = (line.sentence >= sel.startSentence && line.sentence < sel.endSentence) ||
                  (line.sentence == sel.endSentence && line.line != lastLine);
    }
    std::array<int16_t, 3> columnHighlight{};
    int16_t numberHighlight = 0;
    if ((sel.type & kSelSentences) && sel.type != kSelWhole && covered) {
        uint16_t t = sel.type;
        // Highlights are stored by column, while the type bits name sides. With kDirectionEJ the
        // first column shows side 1 and the second side 12, so the bits move one place to the
        // left.
        if (direction == kDirectionEJ) {
            if (t & (kSelSide0 | kSelSide1)) columnHighlight[0] = 1;
            if (t & kSelSide12) columnHighlight[1] = 1;
        } else {
            if (t & kSelSide0) columnHighlight[0] = 1;
            if (t & kSelSide1) columnHighlight[1] = 1;
            if (direction == kDirectionJEJ && (t & kSelSide12)) columnHighlight[2] = 1;
        }
    }
    if (sel.type == kSelWhole) {
        if (sel.currentSentence != 0 && line.sentence == sel.currentSentence) {
            columnHighlight = {2, 2, 2};
        }
        if (covered) numberHighlight = 1;
    }
    int16_t markHighlight =
        sel.type == kSelMark && line.sentence == sel.startSentence && line.line != lastLine ? 1 : 0;
    // The narrow columns.
    if (wantMark) {
        painter_->FillFrame(0, y, markWidth_, h, 7);
        if (markHighlight) {
            painter_->FillBackground(halfMargin_ - 1, y, markWidth_ - m + 2, h, 6);
        }
    }
    if (wantNumber) {
        painter_->FillFrame(numberLeft, y, numberWidth_, h, 7);
        if (numberHighlight)
            painter_->FillBackground(numberLeft + m, y, numberWidth_ - 2 * m, h, 6);
    }
    // Text columns.
    auto flags = static_cast<uint16_t>(document_->GetSentenceFlags(line.sentence, 1));
    uint16_t status = flags & kFlagStatusMask;
    // Status values 0x200, 0x300 and 0x400 become text colours 2, 3 and 4 on sides other than 0.
    // Other values leave the text's own colours. Side 0 is drawn with colour 6 whatever the
    // status.
    int16_t statusColour = status == 0x200 ? 2 : status == 0x300 ? 3 : status == 0x400 ? 4 : 0;
    for (int c = 0; c < columns; ++c) {
        int16_t side = sides[static_cast<size_t>(c)];
        if (!wants(side)) continue;
        int index = SideIndex(side);
        int32_t left = ColumnLeft(c);
        int32_t right = ColumnRight(c);
        // The margins are filled apart from the text, which runs from left + m to right - m, so a
        // highlight does not reach into them.
        painter_->FillBackground(left, y, m, h, 0);
        painter_->FillBackground(right - m, y, m, h, 0);
        int16_t highlight = columnHighlight[static_cast<size_t>(c)];
        int32_t end = line.end[static_cast<size_t>(index)];
        // This side has run out of text while another side goes on. The blank stretch is filled in
        // the highlight's background, so that a selected block has no gaps.
        if (end == 0) {
            int16_t back = highlight == 1 ? 7 : highlight == 2 ? 6 : 0;
            painter_->FillBackground(left + m, y, right - left - 2 * m, h, back);
            continue;
        }
        SideView view = View(line.sentence, side, 1);
        if (!view.valid()) continue;
        int32_t start = LineStart(slot, index);
        BuildDisplayAttributes(line.sentence, side, view);
        int16_t substitute = 0;
        int16_t colour = 0;
        if (side == 0) {
            substitute = 1;
            colour = 6;
        } else if (statusColour != 0) {
            substitute = 1;
            colour = statusColour;
        }
        DrawTextRuns(left + m, y, view, words_.data(), start, end, side, side, substitute, colour,
                     right - m, highlight);
    }
    // Separators.
    if (wantMark) painter_->DrawLine(markWidth_ - 1, y, markWidth_ - 1, y + h, kPenSeparator);
    // Separators must follow the text columns, whose margin fills begin at ColumnLeft(c) and would
    // paint over the line there.
    if (wantNumber) painter_->DrawLine(textLeft - 1, y, textLeft - 1, y + h, kPenSeparator);
    for (int c = 1; c < columns; ++c) {
        painter_->DrawLine(ColumnLeft(c), y, ColumnLeft(c), y + h, kPenSeparator);
    }
    // Marks and number on the first line of a sentence.
    if (line.line == 1) {
        if (wantMark) MarkGlyph(line.sentence, y, markHighlight);
        if (wantNumber) {
            painter_->DrawSentenceNumber(y, line.sentence, static_cast<int16_t>(status >> 8),
                                         numberHighlight);
        }
    }
}

// Finds where a text position appears on the page by trying the sentence's lines from top to
// bottom. Both outputs start at kHiddenCaret, so the early failures leave the caret out of sight.
int16_t LayoutStrategy1::PositionToPoint(int32_t sentence, int32_t offset, int16_t trailing,
                                         int16_t side, int32_t* x, int32_t* y) {
    *x = kHiddenCaret;
    *y = kHiddenCaret;
    if (sentence < 1 || sentence > document_->GetSentenceCount()) return kPointNoSentence;
    int column = ColumnOfSide(side);
    int index = SideIndex(side);
    if (column < 0 || index < 0) return kPointOffPage;
    SideView view = View(sentence, side, 1);
    int32_t byte = CharToByte(view, offset, kAdjustNone);
    // The trailing part is added in bytes after the conversion and cut at the end of the text.
    if (trailing > 0) byte = std::min<int32_t>(byte + trailing, view.length);
    auto lpp = static_cast<int32_t>(LinesPerPage());
    if (static_cast<int32_t>(lines_.size()) != lpp + 2) return kPointOffPage;
    int32_t textLeft = ColumnLeft(column) + Margin();
    for (int32_t k = 1; k <= lpp; ++k) {
        const LineSlot& line = lines_[static_cast<size_t>(k)];
        if (line.sentence != sentence) continue;
        int32_t end = line.end[static_cast<size_t>(index)];
        // An empty side still needs a place for the caret, so the sentence's first line is
        // accepted without text. Further lines with no text on this side are passed over.
        if (end == 0 && line.line > 1) continue;
        int32_t start = LineStart(k, index);
        int16_t result = PointInLine(view, start, end, byte, trailing, textLeft, PageY(k), x, y);
        // kPointOffPage from one line means that the position is not on it, so the search goes on;
        // another result is final.
        if (result != kPointOffPage) return result;
    }
    return kPointOffPage;
}

}  // namespace tq
