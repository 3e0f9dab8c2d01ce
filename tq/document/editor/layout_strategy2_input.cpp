// Layout 1: hit testing, caret and selection, the mouse, typed characters and keys.
#include <algorithm>
#include <cstring>

#include "tq/core/sjis_chars.h"
#include "tq/document/bilingual_document.h"
#include "tq/document/editor/layout_strategy2.h"
#include "tq/document/editor/line_painter.h"
#include "tq/document/editor/nedit2.h"

namespace tq {

namespace {

// Orders two positions by entry first and byte offset second. Equal positions give false, so
// callers must treat an empty range separately.
bool Before(int32_t e1, int32_t o1, int32_t e2, int32_t o2) {
    return e1 < e2 || (e1 == e2 && o1 < o2);
}

}  // namespace

// Turns a y coordinate into a page line counted from 1. With margin 4 and line height 20, y 44
// gives 40 / 20 + 1 = 3. There is no upper bound here, so callers clamp to the lines on the page;
// the max() keeps a zero line height from dividing by zero.
int32_t LayoutStrategy2::PageLineOf(int32_t y) const {
    int32_t m = Margin();
    if (y <= m) return 1;
    return (y - m) / std::max(LineHeight(), 1) + 1;
}

// Width of the paragraph byte at i when the line has run `running` pixels, and its
// byte length.
namespace {

// Extent of one step along a line: `width` in pixels, `bytes` 1 or, for a lead byte measured with
// its trail, 2.
struct Measured {
    int32_t width;
    int32_t bytes;
};

}  // namespace

// Finds the page line under y, rebuilds that line's paragraph and adds up character widths from
// the line start until x is reached. The widths must follow the same rules as in PositionToPoint,
// or a click and the caret it sets would disagree.
int16_t LayoutStrategy2::HitTest(int32_t x, int32_t y, int32_t* entry, int32_t* offset,
                                 int16_t* trailing, int16_t* area, int16_t* edge) {
    Invalidate();
    if (!StartHitTest(lines_.size(), 0, &x, &y, entry, offset, trailing, area, edge)) return -1;
    // Above the text is the start of its first line, below it the end of its last.
    if (*edge == kEdgeAbove) {
        // Becomes a distance of 0 below, so the walk stops at the line's first byte.
        x = 0;
    } else if (*edge == kEdgeBelow) {
        x = ClientWidth();
    }
    auto lpp = static_cast<int32_t>(LinesPerPage());
    // Slots count from 1, and those below the end of the text have entry 0. Stepping back from
    // them makes a click in the empty area land on the last line that holds text.
    int32_t k = std::clamp(PageLineOf(y), 1, lpp);
    while (k > 1 && lines_[static_cast<size_t>(k)].entry <= 0) --k;
    const LineSlot slot = lines_[static_cast<size_t>(k)];
    if (slot.entry <= 0) return -1;
    int32_t lines = PrepareParagraph(slot.entry, slot.offset);
    if (lines < 0) return -1;
    // The slot's line number comes from the line table, so it is limited to the lines the rebuilt
    // paragraph really has before it indexes the wrap positions.
    int32_t line = std::min(slot.line, lines);
    int32_t from = wrap_.LineEnd(line - 1);
    int32_t to = line == lines ? paragraphLength_ : wrap_.LineEnd(line);
    // A click in the left margin counts as the line start.
    int32_t rx = std::max(x - Margin(), 0);
    const int32_t c = CharWidth();
    const int32_t tabStop = tabWidth_ * c;
    int32_t running = 0;
    int32_t hitIndex = -1;
    int16_t hitTrailing = 0;
    int32_t last = -1;
    int32_t lastBytes = 1;
    int16_t took = painter_->BeginDraw();
    for (int32_t i = from; i < to;) {
        auto byte = static_cast<unsigned char>(text_[static_cast<size_t>(i)]);
        uint16_t cls = words_[static_cast<size_t>(i)] & kAttrClassMask;
        Measured m{0, 1};
        if (byte == '\t') {
            // A tab reaches to the next multiple of the tab stop, measured from the line start.
            // With a stop of 32 and 40 pixels already run, it is 32 - 8 = 24 wide; exactly on a
            // stop it takes the full 32.
            m.width = tabStop > 0 ? tabStop - running % tabStop : 0;
        } else if (byte == ' ') {
            m.width = painter_->TextWidth(" ", 1);
        } else if (cls == kAttrBlank || cls == kAttrEscape || IsLineBreakChar(byte) ||
                   byte == kSeparator) {
            // Blanks, escapes, line breaks and entry separators are not measured as text; each
            // takes one character cell.
            m.width = c;
        } else if (cls == kAttrLead && i + 1 < to) {
            // A lead byte is measured together with its trail byte, and the walk then skips both,
            // so a hit cannot fall inside a double-byte character. A lead byte that is the last of
            // the line is measured alone.
            m = {painter_->TextWidth(text_.data() + i, 2), 2};
        } else {
            m.width = painter_->TextWidth(text_.data() + i, 1);
        }
        if (running + m.width >= rx) {
            hitIndex = i;
            // The halves split at the rounded-up middle: for a width of 10, distances 0 to 4 give
            // the left half and 5 onwards the right.
            bool rightHalf = rx - running >= (m.width + 1) / 2;
            // The trailing value is the character's byte length, not a flag, so offset + trailing
            // is the position just after it.
            hitTrailing =
                rightHalf && i + m.bytes < paragraphLength_ + 1 ? static_cast<int16_t>(m.bytes) : 0;
            break;
        }
        running += m.width;
        last = i;
        lastBytes = m.bytes;
        i += m.bytes;
    }
    // Ends only a drawing session that the BeginDraw above opened.
    if (took == 1) painter_->EndDraw();
    // The point lies right of everything on the line. The caret goes after the last character, but
    // stays before a line break, since the position after the break belongs to the next paragraph.
    // A line without bytes yields its start.
    if (hitIndex < 0) {
        if (last < 0) {
            hitIndex = from;
        } else {
            hitIndex = last;
            auto byte = static_cast<unsigned char>(text_[static_cast<size_t>(last)]);
            hitTrailing = IsLineBreakChar(byte) ? 0 : static_cast<int16_t>(lastBytes);
        }
    }
    int32_t e = 0;
    int32_t o = 0;
    // The index counts bytes of the joined paragraph, which may span several entries, so it is
    // mapped back to an entry and an offset within it.
    PositionOfIndex(slot.entry, slot.offset, hitIndex, &e, &o);
    // A separator byte stands for the end of the entry before it.
    *entry = std::clamp(e, 1, EntryCount());
    *offset = o;
    *trailing = hitTrailing;
    int16_t side = DefaultSide(*entry);
    *area = side;
    return side;
}

// The reverse of HitTest: finds the page line that shows a position and measures the text before
// it. Both coordinates stay at kHiddenCaret unless a line is found, and the result tells whether
// the point is a line start, a line end or inside.
int16_t LayoutStrategy2::PositionToPoint(int32_t entry, int32_t offset, int16_t trailing,
                                         int16_t /*side*/, int32_t* x, int32_t* y) {
    *x = kHiddenCaret;
    *y = kHiddenCaret;
    if (entry < 1 || entry > EntryCount()) return kPointNoSentence;
    if (!HasPageLines(lines_.size())) return kPointOffPage;
    auto lpp = static_cast<int32_t>(LinesPerPage());
    const int32_t m = Margin();
    const int32_t h = LineHeight();
    int32_t se = 0;
    int32_t so = 0;
    bool onBreak = IsBreakAt(entry, offset);
    bool breakBefore = false;
    if (onBreak) {
        // Looks at the byte just before the break, crossing into earlier entries and passing over
        // those with an empty side. From offset 0 of entry 5 it tests the last byte of entry 4.
        int32_t e = entry;
        int32_t o = offset - 1;
        while (o < 0 && e > 1) o = SideLength(--e) - 1;
        breakBefore = o >= 0 && IsBreakAt(e, o);
        // On a break the caret always stands in front of it.
        trailing = 0;
    }
    if (onBreak && breakBefore) {
        // An empty paragraph: the caret stands at the start of its own line.
        for (int32_t k = 1; k <= lpp; ++k) {
            const LineSlot& s = lines_[static_cast<size_t>(k)];
            if (s.entry == entry && s.offset == offset) {
                *x = m;
                *y = m + (k - 1) * h;
                return kPointLineStart;
            }
        }
        return kPointOffPage;
    }
    // Page lines are keyed by paragraph start, so the position is first reduced to its paragraph
    // and then to a byte index within it.
    if (ParagraphOfPosition(entry, offset, &se, &so) < 0) return kPointOffPage;
    int32_t lines = PrepareParagraph(se, so);
    if (lines < 0) return kPointOffPage;
    int32_t index = IndexOf(se, so, entry, offset);
    if (index < 0) return kPointOffPage;
    const int32_t c = CharWidth();
    const int32_t tabStop = tabWidth_ * c;
    for (int32_t k = 1; k <= lpp; ++k) {
        const LineSlot& s = lines_[static_cast<size_t>(k)];
        // Only slots of this paragraph can show the position; the others belong to neighbours or
        // are empty.
        if (s.entry != se || s.offset != so || s.line < 1 || s.line > lines) continue;
        int32_t from = wrap_.LineEnd(s.line - 1);
        int32_t to = wrap_.LineEnd(s.line);
        bool lastLine = s.line == lines;
        // A wrap point belongs to two lines. With trailing 0 it is drawn at the start of the
        // following line, hence k * h rather than (k - 1) * h.
        if (index == to && trailing == 0 && !lastLine) {
            *x = m;
            *y = m + k * h;
            return kPointLineStart;
        }
        if (index < from || index > to || (index == to && !lastLine && trailing == 0)) continue;
        // A character's trailing edge stays on its own line. If a line holds bytes 0 to 19, index
        // 19 with trailing 1 gives target 20, the end of this line, while index 20 with trailing 0
        // was sent to the next line above.
        int32_t target = std::min(index + trailing, to);
        int32_t running = 0;
        int16_t took = painter_->BeginDraw();
        for (int32_t i = from; i < target;) {
            auto byte = static_cast<unsigned char>(text_[static_cast<size_t>(i)]);
            uint16_t cls = words_[static_cast<size_t>(i)] & kAttrClassMask;
            int32_t bytes = 1;
            if (byte == '\t') {
                running += tabStop > 0 ? tabStop - running % tabStop : 0;
            } else if (byte == ' ') {
                running += painter_->TextWidth(" ", 1);
            } else if (cls == kAttrBlank || cls == kAttrEscape || IsLineBreakChar(byte) ||
                       byte == kSeparator) {
                running += c;
            } else if (cls == kAttrLead && i + 1 < target) {
                running += painter_->TextWidth(text_.data() + i, 2);
                bytes = 2;
            } else {
                running += painter_->TextWidth(text_.data() + i, 1);
            }
            i += bytes;
        }
        if (took == 1) painter_->EndDraw();
        *x = m + running;
        *y = m + (k - 1) * h;
        return target == to ? kPointLineEnd : kPointInside;
    }
    return kPointOffPage;
}

// Bit 1 returns caret and anchor to the start of the first entry. Bit 4 clears the selection
// together with the alignment highlight; bit 2 clears only a selection that is not an alignment,
// and is ignored when bit 4 is set. The page is repainted only if something changed.
void LayoutStrategy2::ResetState(int16_t flags, int16_t redraw) {
    bool changed = false;
    if (flags & 1) {
        int16_t side = EntryCount() > 0 ? DefaultSide(1) : 0;
        caret = CaretPosition{1, 0, 0, side};
        anchor = caret;
        changed = true;
    }
    if (flags & 4) {
        changed = changed || selection.type != 0 || alignmentEntry_ != 0;
        selection = SelectionRange{};
        selection.startSide = selection.endSide = -1;
        alignmentEntry_ = 0;
        spans_ = AlignmentSpans{};
    } else if ((flags & 2) && selection.type != kSelAlignment) {
        changed = changed || selection.type != 0;
        selection = SelectionRange{};
        selection.startSide = selection.endSide = -1;
    }
    if (redraw && changed) RepaintPage();
}

// Places the caret after bringing the entry into range; a negative side means the entry's default
// side. Does nothing in an empty document.
void LayoutStrategy2::SetCaret(int32_t entry, int32_t offset, int16_t trailing, int16_t side) {
    int32_t count = EntryCount();
    if (count <= 0) return;
    entry = std::clamp(entry, 1, count);
    if (side == static_cast<int16_t>(0x8000) || side < 0) side = DefaultSide(entry);
    const char* text = document_->GetText(entry, side, 0);
    int32_t length = text ? static_cast<int32_t>(std::strlen(text)) : 0;
    // A position beyond the text moves to the start of the next entry, or to the end of the last
    // one. With 10 bytes, offset 10 stays, but offset 10 with trailing 1 moves on.
    if (offset + trailing > length) {
        if (entry < count) {
            ++entry;
            side = DefaultSide(entry);
            offset = 0;
        } else {
            side = DefaultSide(entry);
            offset = SideLength(entry);
        }
        trailing = 0;
    }
    if (ShowCaretAt({entry, offset, trailing, side})) editor_->NotifyDialog(0);
}

// Stores a range in document order and returns the resulting selection type. Negative sides are
// replaced by the default side before anything is compared.
uint16_t LayoutStrategy2::SetSelection(int32_t e1, int32_t o1, int16_t k1, int32_t e2, int32_t o2,
                                       int16_t k2, int16_t redraw) {
    if (k1 == static_cast<int16_t>(0x8000) || k1 < 0) k1 = DefaultSide(e1);
    if (k2 == static_cast<int16_t>(0x8000) || k2 < 0) k2 = DefaultSide(e2);
    // A backward selection arrives with its end first; entry, offset and side must be swapped
    // together.
    if (Before(e2, o2, e1, o1)) {
        std::swap(e1, e2);
        std::swap(o1, o2);
        std::swap(k1, k2);
    }
    // An empty range drops an ordinary selection but leaves an alignment highlight standing, so
    // the returned type need not be 0.
    if (e1 == e2 && o1 == o2) {
        ResetState(2, redraw);
        return selection.type;
    }
    // A range gets the other-side type only when it lies within one entry and on a side that is
    // not that entry's default.
    bool otherSide = e1 == e2 && k1 == k2 && k1 != DefaultSide(e1);
    SelectionRange next = SelectionRange::Between(otherSide ? kSelOtherSide : kSelRange, e1, o1,
                                                  k1, e2, o2, k2);
    // A reference, not a copy: the comparison has to be finished before `selection` is
    // overwritten, or it would compare the new range with itself.
    const SelectionRange& old = selection;
    bool same = old.type == next.type && old.startSentence == e1 && old.startOffset == o1 &&
                old.endSentence == e2 && old.endOffset == o2 && old.startSide == k1 &&
                old.endSide == k2;
    selection = next;
    if (!same && redraw) RepaintPage();
    return selection.type;
}

void LayoutStrategy2::SelectToCaret(int32_t entry, int32_t offset, int16_t side, int16_t redraw) {
    // Offsets on different sides of one entry cannot be compared, so the entry's whole default
    // side is selected instead.
    if (caret.sentence == entry && caret.side != side) {
        SetSelection(entry, 0, DefaultSide(entry), entry, SideLength(entry), DefaultSide(entry),
                     redraw);
        return;
    }
    SetSelection(caret.sentence, caret.offset + caret.trailing, caret.side, entry, offset, side,
                 redraw);
}

void LayoutStrategy2::SelectSentences(int32_t first, int32_t last, int16_t redraw) {
    if (SelectWhole(first, last) && redraw) RepaintPage();
}

// Copies the selected bytes of one entry and returns 1, or -1 if there is nothing to copy. Without
// a selection it takes the word at the caret; for an alignment, the first span of the requested
// side. A range over several entries gives -1.
int16_t LayoutStrategy2::GetSelectedText(char* buffer, int16_t side) {
    if (!StartSelectedText(buffer, &side)) return -1;
    const SelectionRange& s = selection;
    int32_t entry = 0;
    int32_t from = 0;
    int32_t to = 0;
    if ((s.type == kSelRange || s.type == kSelOtherSide) && s.startSentence == s.endSentence) {
        if (s.startSide != side) return -1;
        entry = s.startSentence;
        from = s.startOffset;
        to = s.endOffset;
    } else if (s.type == 0) {
        entry = caret.sentence;
        WordAtCaret(side, 0, &from, &to);
    } else if (s.type == kSelAlignment) {
        // Chooses the span list for the side: with pair 0, side 1 uses list 0; otherwise side 0
        // does. Any other side uses list 1.
        int part = (g_CorrespondencePair == 0) ? (side == 1 ? 0 : 1) : (side == 0 ? 0 : 1);
        int16_t start = 0;
        int16_t length = 0;
        if (!spans_.Span(part, 0, &start, &length)) return -1;
        entry = alignmentEntry_;
        from = start;
        to = start + length;
    } else {
        return -1;
    }
    if (to <= from) return -1;
    const char* text = document_->GetText(entry, side, 0);
    if (text == nullptr) return -1;
    auto length = static_cast<int32_t>(std::strlen(text));
    const uint16_t* words = document_->GetAttributes(entry, side, 0);
    int32_t written = 0;
    for (int32_t i = std::max(from, 0); i < std::min(to, length); ++i) {
        // The limit stops the copy only before a byte that is not a trail byte, so a double-byte
        // character is never cut in half. Since the test is `>`, the text may run to the limit
        // plus 2 bytes, and the terminator follows.
        bool trail = words && (words[i] & kAttrClassMask) == kAttrTrail;
        if (written > kSelectedTextLimit && !trail) break;
        buffer[written++] = text[i];
    }
    buffer[written] = '\0';
    return written > 0 ? 1 : -1;
}

// Replaces the current highlight with the given spans and selects the first one on the chosen
// side. The old highlight is cleared first, so null spans or an invalid entry simply remove it.
void LayoutStrategy2::ShowAlignment(int32_t entry, const AlignmentSpans* spans) {
    ResetState(4, 1);
    if (spans == nullptr || entry < 1 || entry > EntryCount()) return;
    int16_t side = DefaultSide(entry);
    auto partOf = [](int16_t s) {
        return g_CorrespondencePair == 0 ? (s == 1 ? 0 : 1) : (s == 0 ? 0 : 1);
    };
    auto sideOf = [](int part) {
        return static_cast<int16_t>(g_CorrespondencePair == 0 ? (part == 0 ? 1 : 12)
                                                              : (part == 0 ? 0 : 1));
    };
    // Nothing is shown when the side on display has no spans.
    if (spans->Count(partOf(side)) <= 0) return;
    // Visible offsets to byte ranges; an invalid range cuts its list there.
    AlignmentSpans converted;
    // Pair 0 holds the two list counts, so spans start at slot 1. Both lists share the array: with
    // 2 spans in the first, they take slots 1 and 2 and the second list starts at slot 3. Spans
    // that no longer fit are dropped.
    int slot = 1;
    for (int part = 0; part < 2; ++part) {
        int16_t kept = 0;
        for (int n = 0; n < spans->Count(part) && slot < AlignmentSpans::kPairs; ++n) {
            int16_t start = 0;
            int16_t length = 0;
            if (!spans->Span(part, n, &start, &length)) break;
            int32_t from =
                document_->CharToByteOffset(entry, sideOf(part), start, 0, kAdjustForward);
            int32_t to = document_->CharToByteOffset(entry, sideOf(part), start + length, 0,
                                                     kAdjustBackward);
            if (from < 0 || to - from < 0) break;
            converted.pairs[static_cast<size_t>(slot)] = {static_cast<int16_t>(from),
                                                          static_cast<int16_t>(to - from)};
            ++slot;
            ++kept;
        }
        // Stores the number of spans actually converted, which may be lower than the count passed
        // in.
        converted.pairs[0][static_cast<size_t>(part)] = kept;
    }
    alignmentEntry_ = entry;
    spans_ = converted;
    // Side 1 is selected if it is the default, or if the list for side 0 came out empty; otherwise
    // the default side is used.
    int16_t selectSide = side == 1 || spans_.Count(partOf(0)) <= 0 ? 1 : side;
    int16_t start = 0;
    int16_t length = 0;
    spans_.Span(partOf(selectSide), 0, &start, &length);
    selection = SelectionRange{};
    selection.startSentence = selection.endSentence = entry;
    selection.startSide = selection.endSide = selectSide;
    selection.startOffset = start;
    selection.endOffset = start + length;
    selection.type = kSelAlignment;
    SetCaret(entry, start, 0, selectSide);
    anchor = caret;
    RepaintPage();
}

// An entry of 0 means no highlight. Either output pointer may be null.
int32_t LayoutStrategy2::GetAlignmentHighlight(int32_t* entry, AlignmentSpans* spans) {
    if (entry) *entry = alignmentEntry_;
    if (spans) *spans = spans_;
    return alignmentEntry_;
}

const char* LayoutStrategy2::GetSideText(int32_t entry, int16_t side) {
    if (entry < 1 || entry > EntryCount()) return nullptr;
    // The scratch buffer holds the paragraph no more.
    Invalidate();
    return ExpandedSideText(entry, side, 0, 0);
}

// ---- Mouse ------------------------------------------------------------------------------

void LayoutStrategy2::OnLButtonDown(int32_t x, int32_t y, int16_t shift) {
    HitPoint hit;
    if (!HitAt(x, y, &hit)) return;
    HideCaretForPress();
    // A value of 0 or more is what lets OnDrag act; OnLButtonUp sets it back to -1.
    mouseDownEntry_ = hit.position;
    CaretToHit(hit, shift);
}

void LayoutStrategy2::OnDrag(int32_t x, int32_t y) {
    // An alignment highlight is not altered by dragging, and movement without a press on the text
    // is ignored.
    if ((selection.type & kSelAlignment) || mouseDownEntry_ < 0) return;
    HitPoint hit;
    if (DragHit(x, y, &hit)) CaretToHit(hit, 1);
}

int16_t LayoutStrategy2::OnLButtonUp(int32_t x, int32_t y) {
    // The release point is handled as a last drag step, so this must run before mouseDownEntry_ is
    // cleared.
    OnDrag(x, y);
    ShowCaretOnRelease();
    mouseDownEntry_ = -1;
    return 0;
}

// ---- Characters and keys ----------------------------------------------------------------

void LayoutStrategy2::OnChar(unsigned char byte, uint16_t word, int16_t ctrl) {
    // Tab and line breaks are characters of running text; with Ctrl they are commands.
    if (ctrl && (byte == '\t' || IsLineBreakChar(byte))) return;
    LayoutStrategyBase::OnChar(byte, word, ctrl);
}

int32_t LayoutStrategy2::LastPosition() const {
    return EntryCount();
}

// Only the default side of an entry is laid out here, so the requested side is ignored.
int16_t LayoutStrategy2::SideAt(int32_t entry, int16_t /*side*/) {
    return DefaultSide(entry);
}

void LayoutStrategy2::MoveCaret(int16_t code, int16_t ctrl, int16_t shift) {
    Invalidate();
    LayoutStrategyBase::MoveCaret(code, ctrl, shift);
}

// Ctrl+Tab switches the entry's default side; the caret goes to that side's start.
bool LayoutStrategy2::TabCaret(const CaretPosition& at, CaretPosition* /*next*/) {
    // The flag is flipped with XOR, so a second Ctrl+Tab restores the first side.
    auto flags = static_cast<uint16_t>(document_->GetSentenceFlags(at.sentence, 0));
    document_->SetSentenceFlags(at.sentence, static_cast<uint16_t>(flags ^ kFlagEnglishDefault),
                                0, 1);
    editor_->NotifyDialog(1);
    // The cached paragraph still holds the text of the old side and must go before the caret is
    // placed and the page redrawn.
    Invalidate();
    editor_->SetCaret(at.sentence, 0, 0, DefaultSide(at.sentence), 0, 0);
    editor_->Redraw(1, 1, -1, kColumnAll, 1);
    // The caret has already been set here, so `next` is left unfilled.
    return false;
}

bool LayoutStrategy2::LineStepPoint(int16_t code, const CaretPosition& at, int32_t* x,
                                    int32_t* y) {
    auto lpp = static_cast<int32_t>(LinesPerPage());
    int32_t h = LineHeight();
    if (code == kKeyUp) {
        // The caret is on the first page line, so the page scrolls first; its point is then read
        // again because the old y no longer matches.
        if (*y <= Margin() + h / 2) {
            ScrollLines(-1);
            PositionToPoint(at.sentence, at.offset, at.trailing, at.side, x, y);
        }
        *y = *y - h / 2 - 1;
        return true;
    }
    // The end of the last entry has nowhere further down to go.
    if (at.offset + at.trailing >= SideLength(at.sentence) && at.sentence >= EntryCount()) {
        Beep();
        return false;
    }
    // Also covers a caret that PositionToPoint places just below the page, at a wrap point ending
    // the last page line.
    if (*y >= Margin() + (lpp - 1) * h) {
        ScrollLines(1);
        PositionToPoint(at.sentence, at.offset, at.trailing, at.side, x, y);
    }
    *y = *y + h + h / 2 + 1;
    return true;
}

// Pages the text while keeping the caret on the same page line and at the same x.
void LayoutStrategy2::PageCaret(int16_t direction) {
    Invalidate();
    editor_->ClearSelection(1);
    if (!HasPageLines(lines_.size())) return;
    auto lpp = static_cast<int32_t>(LinesPerPage());
    int32_t x = 0;
    int32_t y = 0;
    // A caret scrolled off the page has no usable point, so it is brought into view and measured
    // again.
    if (PositionToPoint(caret.sentence, caret.offset, caret.trailing, caret.side, &x, &y) ==
        kPointOffPage) {
        ScrollCaretIntoView(caret, 1);
        PositionToPoint(caret.sentence, caret.offset, caret.trailing, caret.side, &x, &y);
    }
    // Line and x must be taken before ScrollPages, which changes what the line table shows. The
    // clamp keeps the index within the page.
    int32_t slot = std::clamp((y - Margin()) / std::max(LineHeight(), 1) + 1, 1, lpp);
    ScrollPages(direction);
    Invalidate();
    const LineSlot target = lines_[static_cast<size_t>(slot)];
    // Paging left no text on that line, so the caret goes to the start of the last entry.
    if (target.entry <= 0) {
        int32_t last = EntryCount();
        editor_->SetCaret(last, 0, 0, DefaultSide(last), 0, 0);
        return;
    }
    HitPoint hit;
    // Aims at the middle of the line's height, so that the hit falls clearly within this line and
    // not on its border.
    if (!HitAt(x, Margin() + (slot - 1) * LineHeight() + LineHeight() / 2, &hit)) return;
    editor_->SetCaret(hit.position, hit.offset + hit.trailing, 0, hit.area, 0, 0);
}

}  // namespace tq
