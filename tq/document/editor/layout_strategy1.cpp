// Layout 0: geometry, the line table and scrolling.
#include "tq/document/editor/layout_strategy1.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "tq/document/bilingual_document.h"
#include "tq/document/editor/line_painter.h"
#include "tq/document/editor/nedit2.h"

namespace tq {

int16_t SentenceNumberDigits(int32_t count) {
    int16_t digits = 1;
    for (int32_t n = count; n >= 10; n /= 10) ++digits;
    return std::max<int16_t>(digits, 4);
}

// Maps a side number to its place in wraps_ and LineSlot::end. Other sides give -1, so a caller
// has to check the result before indexing with it.
int LayoutStrategy1::SideIndex(int16_t side) {
    switch (side) {
        case 0:
            return 0;
        case 1:
            return 1;
        case 12:
            return 2;
        default:
            return -1;
    }
}

int16_t LayoutStrategy1::SideOfIndex(int index) {
    static constexpr int16_t kSides[3] = {0, 1, 12};
    return index >= 0 && index < 3 ? kSides[index] : -1;
}

int16_t LayoutStrategy1::Init(NEdit2* editor) {
    int16_t status = InitBase(editor);
    if (status < 0) return status;
    for (auto& wrap : wraps_) {
        status = wrap.Init(painter_);
        if (status < 0) return status;
    }
    mouseDownSentence_ = -1;
    mouseDownArea_ = -1;
    ResetState(7, 0);
    return 0;
}

// Frees the wraps, which Init handed painter_, before the base is released.
void LayoutStrategy1::Release() {
    for (auto& wrap : wraps_) wrap.Free();
    lines_.clear();
    ClearWrapMemos();
    ReleaseBase();
}

std::array<int16_t, 3> LayoutStrategy1::ColumnSides() const {
    switch (Direction()) {
        case kDirectionJE:
            return {0, 1, -1};
        case kDirectionJEJ:
            return {0, 1, 12};
        default:
            return {1, 12, -1};
    }
}

int LayoutStrategy1::ColumnCount() const {
    return Direction() == kDirectionJEJ ? 3 : 2;
}

// Counts equal text columns from the right edge of the two narrow ones.
int32_t LayoutStrategy1::ColumnLeft(int column) const {
    return markWidth_ + numberWidth_ + column * textWidth_;
}

// The last column runs to the client edge and so takes the pixels lost when Relayout divides. With
// a client width of 805, a mark width of 12 and a number width of 40, two columns get 753 / 2 =
// 376 each; they start at 52 and 428, and the second ends at 805, not 804.
int32_t LayoutStrategy1::ColumnRight(int column) const {
    return column >= ColumnCount() - 1 ? ClientWidth() : ColumnLeft(column + 1);
}

int LayoutStrategy1::ColumnOfSide(int16_t side) const {
    auto sides = ColumnSides();
    for (int i = 0; i < 3; ++i) {
        // The test of side keeps -1 from matching the -1 that fills an unused column.
        if (sides[static_cast<size_t>(i)] == side && side >= 0) return i;
    }
    return -1;
}

bool LayoutStrategy1::SideShown(int16_t side) const {
    return ColumnOfSide(side) >= 0;
}

bool LayoutStrategy1::IsSourceSide(int16_t side) const {
    switch (Direction()) {
        case kDirectionEJ:
            return side == 1;
        case kDirectionJE:
            return side == 0;
        default:
            return side == 0 || side == 1;
    }
}

// Slot 0, the line above the page, has no row of its own and answers the bottom of the header;
// slot 1 is the first row, one margin lower.
int32_t LayoutStrategy1::PageY(int32_t slot) const {
    if (slot <= 0) return kHeaderHeight;
    return kHeaderHeight + Margin() + (slot - 1) * LineHeight();
}

int32_t LayoutStrategy1::WrapWidth(int16_t side) const {
    int32_t m = Margin();
    // The third column gets the remainder of the division as well, so its text wraps at the width
    // it really has.
    if (side == 12 && Direction() == kDirectionJEJ) {
        return ClientWidth() - 2 * textWidth_ - markWidth_ - numberWidth_ - 2 * m;
    }
    return textWidth_ - 2 * m;
}

void LayoutStrategy1::Relayout(int16_t redraw) {
    // A memo knows its font only by address, so a font changed in place would still match;
    // clearing here drops wraps measured before the change.
    ClearWrapMemos();
    // Two slots more than the page has rows: slot 0 holds the line above the page and the last
    // slot the line below it. Resizing does not refill the table; the Fill methods do that.
    auto slots = static_cast<size_t>(std::max(LinesPerPage(), 0) + 2);
    if (lines_.size() != slots) {
        try {
            lines_.resize(slots);
        } catch (const std::bad_alloc&) {
            // The old table stays; painting waits for one of the right size.
        }
    }
    int32_t m = Margin();
    halfMargin_ = std::max(m / 2, 1);
    if (ClientWidth() <= 0) return;
    int32_t c = CharWidth();
    markWidth_ = c + 2 * halfMargin_;
    numberWidth_ = digits_ * c + 2 * m;
    textWidth_ = (ClientWidth() - markWidth_ - numberWidth_) / ColumnCount();
    if (redraw) editor_->RedrawSelf(1, 1, -1, kColumnAll, 1);
}

// Wraps the shown sides into wraps_, which then describe this sentence until the next call; SlotOf
// reads them, so it must follow a wrap of its own sentence. The answer is the longest side plus
// the blank separator: sides of 3 and 2 lines give 4.
int32_t LayoutStrategy1::WrapSentence(int32_t sentence) {
    int32_t most = 0;
    for (int i = 0; i < 3; ++i) {
        int16_t side = SideOfIndex(i);
        ColumnPositionArray& wrap = wraps_[static_cast<size_t>(i)];
        if (!SideShown(side)) {
            wrap.Clear();
            continue;
        }
        SideView view = View(sentence, side, 1);
        WrapSide(sentence, i, WrapWidth(side), view);
        most = std::max(most, wrap.lineCount());
    }
    return most + 1;
}

// Fills wraps_[index] from a memo when font, width and text match and the words lead to the same
// breaks; otherwise it measures and stores a new memo. A view without text or words is wrapped
// without a memo.
void LayoutStrategy1::WrapSide(int32_t sentence, int index, int32_t width, const SideView& view) {
    ColumnPositionArray& wrap = wraps_[static_cast<size_t>(index)];
    if (view.text == nullptr || view.words == nullptr) {
        wrap.WrapAttributed(width, view.text, view.words);
        return;
    }
    const size_t length = std::strlen(view.text);
    const EditorFont* font = painter_->font();
    // The index is 0 to 2, so a factor of 4 keeps the keys apart: sentence 5 with index 2 gives
    // 22.
    const int64_t key = static_cast<int64_t>(sentence) * 4 + index;
    auto found = wrapMemos_.find(key);
    if (found != wrapMemos_.end()) {
        WrapMemo& memo = found->second;
        if (memo.font == font && memo.width == width && memo.text.size() == length &&
            std::equal(memo.text.begin(), memo.text.end(), view.text)) {
            // The same words are the common case and compare fastest whole.
            const bool same = std::equal(memo.words.begin(), memo.words.end(), view.words);
            if (same || WrapsAlike(memo, view.words)) {
                // Storing the new words lets the next call match on the fast comparison. Their
                // number stays the same, so the byte total still holds.
                if (!same) memo.words.assign(view.words, view.words + length);
                wrap = memo.wrap;
                return;
            }
        }
    }
    wrap.WrapAttributed(width, view.text, view.words);
    WrapMemo memo;
    memo.font = font;
    memo.width = width;
    memo.text.assign(view.text, length);
    memo.words.assign(view.words, view.words + length);
    memo.wrap = wrap;
    const size_t bytes = MemoBytes(memo);
    // The outdated memo leaves the total before it is erased, while its size can still be
    // computed.
    if (found != wrapMemos_.end()) {
        wrapMemoBytes_ -= MemoBytes(found->second);
        wrapMemos_.erase(found);
    }
    // At either limit the whole cache is dropped rather than single entries. A memo larger than
    // the byte limit is still stored, alone, and the next new memo clears it again.
    if (wrapMemos_.size() >= kMostWrapMemos || wrapMemoBytes_ + bytes > kMostWrapMemoBytes)
        ClearWrapMemos();
    wrapMemos_[key] = std::move(memo);
    wrapMemoBytes_ += bytes;
}

// Expects at least as many words as the memo holds, which WrapSide ensures by comparing the text
// lengths first. With the first difference at byte 60, a last break at 40 lets the wrap stand if
// the later differences qualify; a last break at 60 or beyond forces a new one.
bool LayoutStrategy1::WrapsAlike(const WrapMemo& memo, const uint16_t* words) {
    const size_t length = memo.words.size();
    size_t first = 0;
    while (first < length && (memo.words[first] & kWrapBits) == (words[first] & kWrapBits)) ++first;
    if (first == length) return true;
    // A run's source hides its trailing blank after its first wrap. A shown single byte
    // that is hidden now only lets the bytes after it start further left, so no line
    // breaks where none did: the wrap holds while no line broke at or after the first
    // such byte.
    if (memo.wrap.lastBreakAt() >= static_cast<int32_t>(first)) return false;
    for (size_t i = first; i < length; ++i) {
        const uint16_t kept = memo.words[i] & kWrapBits;
        const uint16_t word = words[i] & kWrapBits;
        if (kept == word) continue;
        const uint16_t cls = kept & kAttrClassMask;
        // The one difference accepted is a printable or blank byte of unchanged class that was
        // shown and is now hidden. A byte that becomes visible could push text past the width and
        // add a break.
        if ((cls != kAttrPrintable && cls != kAttrBlank) || (word & kAttrClassMask) != cls ||
            !(kept & kAttrVisible) || (word & kAttrVisible))
            return false;
    }
    return true;
}

size_t LayoutStrategy1::MemoBytes(const WrapMemo& memo) {
    return memo.text.size() + memo.words.size() * sizeof(uint16_t) +
           static_cast<size_t>(memo.wrap.capacity()) * sizeof(int32_t);
}

void LayoutStrategy1::ClearWrapMemos() {
    wrapMemos_.clear();
    wrapMemoBytes_ = 0;
}

// Counts the separator too, so a valid sentence has at least one line and 0 means the number is
// out of range. It also leaves wraps_ on this sentence.
int32_t LayoutStrategy1::SentenceLineCount(int32_t sentence) {
    if (sentence < 1 || sentence > document_->GetSentenceCount()) return 0;
    return WrapSentence(sentence);
}

// Line `line` of a sentence wrapped just before.
LayoutStrategy1::LineSlot LayoutStrategy1::SlotOf(int32_t sentence, int32_t line) {
    LineSlot slot;
    slot.sentence = sentence;
    slot.line = line;
    for (int i = 0; i < 3; ++i) {
        slot.end[static_cast<size_t>(i)] = wraps_[static_cast<size_t>(i)].LineEnd(line);
    }
    return slot;
}

// The count includes the separator, so this is the blank line that closes the sentence.
LayoutStrategy1::LineSlot LayoutStrategy1::LastLineOf(int32_t sentence) {
    int32_t count = WrapSentence(sentence);
    return SlotOf(sentence, count);
}

// Fills slots from `slot` on with line `line` of `sentence` and the lines after it;
// empty slots after the last sentence. Each sentence is wrapped once. Answers the
// last slot that holds `stopSentence` (-1 when none).
int32_t LayoutStrategy1::FillFrom(size_t slot, int32_t sentence, int32_t line,
                                  int32_t stopSentence) {
    int32_t count = document_->GetSentenceCount();
    int32_t lastOfStop = -1;
    while (slot < lines_.size()) {
        if (sentence < 1 || sentence > count) {
            lines_[slot++] = LineSlot{};
            continue;
        }
        int32_t lines = WrapSentence(sentence);
        for (; line <= lines && slot < lines_.size(); ++line) {
            if (sentence == stopSentence) lastOfStop = static_cast<int32_t>(slot);
            lines_[slot++] = SlotOf(sentence, line);
        }
        ++sentence;
        line = 1;
    }
    return lastOfStop;
}

// Puts the given line in slot 1, the top row, and its predecessor in slot 0. Both numbers are
// clamped to what exists; an empty document or page leaves the table as it was.
void LayoutStrategy1::FillLineTable(int32_t sentence, int32_t line) {
    int32_t count = document_->GetSentenceCount();
    if (count <= 0 || LinesPerPage() <= 0 || lines_.size() < 2) return;
    sentence = std::clamp(sentence, 1, count);
    if (line <= 1) {
        // The line above a sentence's first one is the separator of the sentence before; above
        // sentence 1 there is none.
        lines_[0] = sentence > 1 ? LastLineOf(sentence - 1) : LineSlot{};
        line = 1;
    } else {
        line = std::min(line, WrapSentence(sentence));
        lines_[0] = SlotOf(sentence, line - 1);
    }
    FillFrom(1, sentence, line, -1);
}

// The counterpart of FillLineTable: puts the given line on the bottom row, slot LinesPerPage, and
// fills upwards to slot 0.
void LayoutStrategy1::FillLineTableUpTo(int32_t sentence, int32_t line) {
    int32_t count = document_->GetSentenceCount();
    auto lpp = static_cast<size_t>(std::max(LinesPerPage(), 0));
    if (count <= 0 || lpp == 0 || lines_.size() < lpp + 2) return;
    sentence = std::clamp(sentence, 1, count);
    int32_t lines = WrapSentence(sentence);
    line = std::clamp(line, 1, lines);
    // The line below the page.
    if (line < lines) {
        lines_[lpp + 1] = SlotOf(sentence, line + 1);
    } else if (sentence < count) {
        WrapSentence(sentence + 1);
        lines_[lpp + 1] = SlotOf(sentence + 1, 1);
    } else {
        lines_[lpp + 1] = LineSlot{};
    }
    // Upwards, a sentence at a time.
    size_t slot = lpp + 1;
    // Finding the line below may have left wraps_ on the next sentence, so this one is wrapped
    // again before its lines are read.
    WrapSentence(sentence);
    while (slot > 0) {
        for (; line >= 1 && slot > 0; --line) lines_[--slot] = SlotOf(sentence, line);
        if (slot == 0) return;
        if (sentence <= 1) {
            if (slot > 1) {
                FillLineTable(1, 1);
            } else {
                lines_[0] = LineSlot{};
            }
            return;
        }
        --sentence;
        line = WrapSentence(sentence);
    }
}

// Answers false and leaves the output alone for an empty slot and for the first line of sentence
// 1. On success wraps_ hold the sentence of the line found.
bool LayoutStrategy1::PreviousLine(const LineSlot& slot, LineSlot* previous) {
    if (slot.sentence <= 0) return false;
    if (slot.line > 1) {
        WrapSentence(slot.sentence);
        *previous = SlotOf(slot.sentence, slot.line - 1);
        return true;
    }
    if (slot.sentence <= 1) return false;
    *previous = LastLineOf(slot.sentence - 1);
    return true;
}

bool LayoutStrategy1::NextLine(const LineSlot& slot, LineSlot* next) {
    if (slot.sentence <= 0) return false;
    int32_t count = WrapSentence(slot.sentence);
    if (slot.line < count) {
        *next = SlotOf(slot.sentence, slot.line + 1);
        return true;
    }
    if (slot.sentence >= document_->GetSentenceCount()) return false;
    WrapSentence(slot.sentence + 1);
    *next = SlotOf(slot.sentence + 1, 1);
    return true;
}

// A line starts where the one above it ends, so the slot above usually has the answer. The slot
// must lie within the table.
int32_t LayoutStrategy1::LineStart(int32_t slot, int index) const {
    const LineSlot& line = lines_[static_cast<size_t>(slot)];
    if (line.line <= 1) return 0;
    if (slot > 0) {
        const LineSlot& above = lines_[static_cast<size_t>(slot) - 1];
        if (above.sentence == line.sentence && above.line == line.line - 1) {
            return above.end[static_cast<size_t>(index)];
        }
    }
    // Slot 0: ask the wrap table of the sentence.
    auto* self = const_cast<LayoutStrategy1*>(this);
    self->WrapSentence(line.sentence);
    return wraps_[static_cast<size_t>(index)].LineEnd(line.line - 1);
}

// Looks only at the rows of the page, leaving out the slots above and below it; 0 means that no
// row holds a sentence.
int32_t LayoutStrategy1::LastFilledSlot() const {
    auto lpp = static_cast<int32_t>(lines_.size()) - 2;
    for (int32_t k = lpp; k >= 1; --k) {
        if (lines_[static_cast<size_t>(k)].sentence > 0) return k;
    }
    return 0;
}

// Finds the first slot of a sentence and rebuilds the table from there, after its text may have
// changed. When the sentence is not in the table it answers -1 and changes no slot, though
// lineCount is still set.
int32_t LayoutStrategy1::LocateSentenceLines(int32_t sentence, int16_t* selector,
                                             int32_t* lineCount) {
    int32_t first = -1;
    int32_t oldLast = -1;
    for (size_t k = 0; k < lines_.size(); ++k) {
        if (lines_[k].sentence != sentence) continue;
        if (first < 0) first = static_cast<int32_t>(k);
        oldLast = static_cast<int32_t>(k);
    }
    if (lineCount) *lineCount = SentenceLineCount(sentence);
    if (first < 0) return -1;
    // Refresh the slots from the sentence's first one.
    int32_t newLast = FillFrom(static_cast<size_t>(first), sentence,
                               std::max(lines_[static_cast<size_t>(first)].line, 1), sentence);
    // A different last slot means the lines below have shifted, so the redraw widens to all
    // columns. A sentence that grows from slots 4 to 6 to slots 4 to 7 does this; one that keeps
    // its last slot leaves the selector alone.
    if (newLast != oldLast && selector) *selector = kColumnAll;
    return first;
}

// ---- Scrolling ------------------------------------------------------------------------

int16_t LayoutStrategy1::ScrollCaretIntoView(const CaretPosition& at, int16_t force) {
    int32_t x = 0;
    int32_t y = 0;
    int16_t result = PositionToPoint(at.sentence, at.offset, at.trailing, at.side, &x, &y);
    // Only a positive answer leads to a scroll; zero and negative ones go back to the caller
    // unchanged.
    if (result <= 0) return result;
    int index = SideIndex(at.side);
    int32_t line = 1;
    if (index >= 0) {
        WrapSentence(at.sentence);
        SideView view = View(at.sentence, at.side, 1);
        int32_t byte = CharToByte(view, at.offset, kAdjustNone);
        // A trailing caret stands after its character, so the byte moves on, but not past the end
        // of the text.
        if (at.trailing > 0) byte = std::min(byte + at.trailing, view.length);
        const ColumnPositionArray& wrap = wraps_[static_cast<size_t>(index)];
        int32_t found = 0;
        for (int32_t n = 1; n <= wrap.lineCount(); ++n) {
            int32_t end = wrap.LineEnd(n);
            if (end > byte || (at.trailing > 0 && end == byte)) {
                found = n;
                break;
            }
        }
        // The end of the text stays on the last line.
        if (found == 0 && byte >= view.length && wrap.lineCount() > 0) found = wrap.lineCount();
        line = found > 0 ? found : 1;
    }
    // The fills below overwrite the table, and RedrawScrolled needs the old one to compare with.
    const std::vector<LineSlot> before = lines_;
    const LineSlot& top = lines_.size() > 1 ? lines_[1] : LineSlot{};
    // A caret above the page, a forced scroll or an empty page puts the caret's line at the top; a
    // caret below the page brings its line to the bottom row.
    if (force || top.sentence == 0 || at.sentence < top.sentence ||
        (at.sentence == top.sentence && line < top.line)) {
        FillLineTable(at.sentence, line);
    } else {
        FillLineTableUpTo(at.sentence, line);
    }
    RedrawScrolled(before);
    return 1;
}

// A negative number shows the end of the document, with the last separator on the bottom row if
// the text fills the page; other numbers put that sentence's first line on top.
void LayoutStrategy1::ScrollToSentence(int32_t sentence) {
    int32_t count = document_->GetSentenceCount();
    if (sentence < 0) {
        FillLineTableUpTo(count, SentenceLineCount(count));
    } else {
        FillLineTable(sentence, 1);
    }
    editor_->RedrawSelf(0, 1, -1, kColumnAll, 1);
}

void LayoutStrategy1::ScrollLines(int16_t direction) {
    auto lpp = static_cast<size_t>(std::max(LinesPerPage(), 0));
    if (lpp == 0 || lines_.size() < lpp + 2) return;
    if (direction < 0) {
        if (lines_[1].sentence <= 1 && lines_[1].line <= 1) return;
        // Copying from the end keeps a slot from being overwritten before it has moved down.
        for (size_t k = lines_.size() - 1; k > 0; --k) lines_[k] = lines_[k - 1];
        LineSlot previous;
        // The old line above the page is now the top row, so only the line before it has to be
        // wrapped.
        lines_[0] = PreviousLine(lines_[1], &previous) ? previous : LineSlot{};
    } else {
        const LineSlot& top = lines_[1];
        int32_t count = document_->GetSentenceCount();
        if (top.sentence == 0) return;
        // Scrolling down stops once the last sentence's separator is the top row.
        if (top.sentence >= count && top.line >= SentenceLineCount(top.sentence)) return;
        for (size_t k = 0; k + 1 < lines_.size(); ++k) lines_[k] = lines_[k + 1];
        LineSlot& last = lines_[lines_.size() - 1];
        LineSlot next;
        last = NextLine(lines_[lines_.size() - 2], &next) ? next : LineSlot{};
    }
    editor_->RedrawSelf(0, 1, -1, kColumnAll, 1);
}

// Moves by one row less than a page, so one line stays in sight: the old top row becomes the
// bottom one going up, and the old bottom row the top one going down.
void LayoutStrategy1::ScrollPages(int16_t direction) {
    auto lpp = static_cast<int32_t>(std::max(LinesPerPage(), 0));
    if (lpp == 0 || static_cast<int32_t>(lines_.size()) < lpp + 2) return;
    int32_t count = document_->GetSentenceCount();
    if (count <= 0) return;
    if (direction < 0) {
        int32_t sentence = lines_[1].sentence;
        int32_t line = lines_[1].line;
        if (sentence == 0) return;
        for (int32_t back = lpp - 1; back > 0;) {
            if (line > back) {
                line -= back;
                break;
            }
            back -= line - 1;
            if (sentence <= 1) {
                line = 1;
                break;
            }
            --sentence;
            line = WrapSentence(sentence);
            --back;
        }
        FillLineTable(sentence, line);
    } else {
        const LineSlot& bottom = lines_[static_cast<size_t>(lpp)];
        int32_t lastText = std::max(SentenceLineCount(count) - 1, 1);
        if (bottom.sentence == 0) {
            // The end of the text is already the top row, so there is nothing further to show and
            // no redraw.
            if (lines_[1].sentence == count && lines_[1].line == lastText) return;
            FillLineTable(count, lastText);
        } else if (bottom.sentence == count) {
            // Without the minimum, a separator on the bottom row would become the top row with no
            // text under it.
            FillLineTable(count, std::min(bottom.line, lastText));
        } else {
            FillLineTable(bottom.sentence, bottom.line);
        }
    }
    editor_->RedrawSelf(0, 1, -1, kColumnAll, 1);
}

}  // namespace tq
