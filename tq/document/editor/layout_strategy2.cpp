// Layout 1: paragraphs, the line table, painting and scrolling.
#include "tq/document/editor/layout_strategy2.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "tq/core/sjis_chars.h"
#include "tq/document/bilingual_document.h"
#include "tq/document/editor/line_painter.h"
#include "tq/document/editor/nedit2.h"

namespace tq {

namespace {

constexpr uint16_t kWordSeparator = 0x5801;
constexpr uint16_t kWordSeparatorCurrent = 0x5B05;
constexpr uint16_t kWordSeparatorSelected = 0x5B86;
constexpr uint16_t kOverlayCurrent = 0x305;
constexpr uint16_t kOverlaySelected = 0x386;

bool Before(int32_t e1, int32_t o1, int32_t e2, int32_t o2) {
    return e1 < e2 || (e1 == e2 && o1 < o2);
}

}  // namespace

int16_t LayoutStrategy2::Init(NEdit2* editor) {
    int16_t status = InitBase(editor);
    if (status < 0) return status;
    status = wrap_.Init(painter_);
    if (status < 0) return status;
    tabWidth_ = 4;
    mouseDownEntry_ = -1;
    ResetState(7, 0);
    return 0;
}

void LayoutStrategy2::Release() {
    wrap_.Free();
    lines_.clear();
    ReleaseBase();
}

int32_t LayoutStrategy2::EntryCount() const {
    return document_->GetEntryCount();
}

int16_t LayoutStrategy2::DefaultSide(int32_t entry) {
    return document_->GetDefaultSide(entry, 0);
}

int32_t LayoutStrategy2::SideLength(int32_t entry) {
    return SideLength(entry, DefaultSide(entry));
}

int32_t LayoutStrategy2::SideLength(int32_t entry, int16_t side) {
    const char* text = document_->GetText(entry, side, 0);
    return text ? static_cast<int32_t>(std::strlen(text)) : 0;
}

bool LayoutStrategy2::IsBreakAt(int32_t entry, int32_t offset) {
    if (entry < 1 || entry > EntryCount()) return false;
    const char* text = document_->GetText(entry, DefaultSide(entry), 0);
    if (text == nullptr) return false;
    auto length = static_cast<int32_t>(std::strlen(text));
    return offset >= 0 && offset < length &&
           IsLineBreakChar(static_cast<unsigned char>(text[offset]));
}

void LayoutStrategy2::Relayout() {
    auto slots = static_cast<size_t>(std::max(LinesPerPage(), 0) + 2);
    if (lines_.size() != slots) {
        try {
            lines_.resize(slots);
        } catch (const std::bad_alloc&) {
            // The old table stays; painting waits for one of the right size.
        }
    }
    Invalidate();
    editor_->RedrawSelf(1, 1, -1, kColumnAll, 1);
}

// ---- Paragraphs -------------------------------------------------------------------------

int16_t LayoutStrategy2::FindParagraph(int32_t entry, int32_t offset, int32_t* startEntry,
                                       int32_t* startOffset, int32_t* endEntry,
                                       int32_t* endOffset) {
    int32_t count = EntryCount();
    auto fail = [&]() {
        *startEntry = -1;
        *startOffset = 0;
        if (endEntry) *endEntry = -1;
        if (endOffset) *endOffset = 0;
        return static_cast<int16_t>(-1);
    };
    if (count <= 0) return fail();
    entry = std::clamp(entry, 1, count);
    int32_t length = SideLength(entry);
    if (offset > length) {
        if (entry == count) return fail();
        offset = length;
    }
    offset = std::max(offset, 0);
    // Backwards to the nearest line break (the byte at the position included).
    *startEntry = 1;
    *startOffset = 0;
    bool found = false;
    for (int32_t e = entry; e >= 1 && !found; --e) {
        const char* text = document_->GetText(e, DefaultSide(e), 0);
        if (text == nullptr) continue;
        auto n = static_cast<int32_t>(std::strlen(text));
        int32_t from = e == entry ? std::min(offset, n - 1) : n - 1;
        for (int32_t i = from; i >= 0; --i) {
            if (!IsLineBreakChar(static_cast<unsigned char>(text[i]))) continue;
            if (e == entry && i == offset) {
                *startEntry = e;
                *startOffset = i;
            } else {
                *startEntry = e;
                *startOffset = i + 1;
            }
            found = true;
            break;
        }
    }
    // Forwards to the next line break.
    if (endEntry == nullptr && endOffset == nullptr) return 0;
    int32_t lastEntry = count;
    int32_t lastOffset = SideLength(count);
    for (int32_t e = entry; e <= count; ++e) {
        const char* text = document_->GetText(e, DefaultSide(e), 0);
        if (text == nullptr) continue;
        auto n = static_cast<int32_t>(std::strlen(text));
        bool hit = false;
        for (int32_t i = e == entry ? offset : 0; i < n; ++i) {
            if (IsSjisLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < n) {
                ++i;
                continue;
            }
            if (IsLineBreakChar(static_cast<unsigned char>(text[i]))) {
                lastEntry = e;
                lastOffset = i;
                hit = true;
                break;
            }
        }
        if (hit) break;
    }
    if (endEntry) *endEntry = lastEntry;
    if (endOffset) *endOffset = lastOffset;
    return 0;
}

int16_t LayoutStrategy2::ParagraphOfPosition(int32_t entry, int32_t offset, int32_t* startEntry,
                                             int32_t* startOffset) {
    if (IsBreakAt(entry, offset)) {
        // The line break belongs to the paragraph it ends: look from the byte before.
        if (offset > 0)
            return FindParagraph(entry, offset - 1, startEntry, startOffset, nullptr, nullptr);
        for (int32_t e = entry - 1; e >= 1; --e) {
            int32_t length = SideLength(e);
            if (length > 0)
                return FindParagraph(e, length - 1, startEntry, startOffset, nullptr, nullptr);
        }
        *startEntry = 1;
        *startOffset = 0;
        return 0;
    }
    return FindParagraph(entry, offset, startEntry, startOffset, nullptr, nullptr);
}

int16_t LayoutStrategy2::PreviousParagraph(int32_t startEntry, int32_t startOffset, int32_t* entry,
                                           int32_t* offset) {
    // The byte before the start is the line break that ends the paragraph before.
    int32_t e = startEntry;
    int32_t o = startOffset - 1;
    while (o < 0) {
        if (--e < 1) return -1;
        o = SideLength(e) - 1;
    }
    return ParagraphOfPosition(e, o, entry, offset);
}

uint16_t LayoutStrategy2::ParagraphWord(int32_t entry, int32_t offset, uint16_t word, int16_t side,
                                        uint16_t flags) {
    if (side == 1) {
        uint16_t status = flags & kFlagStatusMask;
        if (status == 0x200 || status == 0x300 || status == 0x400) {
            word = static_cast<uint16_t>((word & 0xFF80) | (status >> 8) | 0x400);
        }
    } else {
        word = static_cast<uint16_t>((word & 0xFF84) | 4);
    }
    const SelectionRange& s = selection;
    auto overlay = [&](uint16_t low) { word = static_cast<uint16_t>((word & 0xF800) | low); };
    if (s.type == kSelWhole && entry >= s.startSentence && entry <= s.endSentence) {
        overlay(entry == s.currentSentence ? kOverlayCurrent : kOverlaySelected);
    }
    if (InAlignmentSpan(entry, offset)) overlay(kOverlayCurrent);
    if ((s.type == kSelRange || s.type == kSelAlignment) && InRange(entry, offset)) {
        overlay(kOverlaySelected);
    }
    return word;
}

bool LayoutStrategy2::InRange(int32_t entry, int32_t offset) const {
    const SelectionRange& s = selection;
    return !Before(entry, offset, s.startSentence, s.startOffset) &&
           Before(entry, offset, s.endSentence, s.endOffset);
}

bool LayoutStrategy2::InAlignmentSpan(int32_t entry, int32_t offset) const {
    if (!(selection.type & kSelAlignment) || entry != alignmentEntry_) return false;
    int part = (g_CorrespondencePair == 0) ? (selection.startSide == 1 ? 0 : 1)
                                           : (selection.startSide == 0 ? 0 : 1);
    for (int n = 0; n < spans_.Count(part); ++n) {
        int16_t start = 0;
        int16_t length = 0;
        if (!spans_.Span(part, n, &start, &length)) break;
        if (offset >= start && offset < start + length) return true;
    }
    return false;
}

uint16_t LayoutStrategy2::SeparatorWord(int32_t entry, int32_t offset) {
    const SelectionRange& s = selection;
    if ((s.type == kSelWhole && entry == s.currentSentence) || InAlignmentSpan(entry, offset)) {
        return kWordSeparatorCurrent;
    }
    if ((s.type == kSelWhole && entry >= s.startSentence && entry <= s.endSentence) ||
        ((s.type == kSelRange || s.type == kSelAlignment) && InRange(entry, offset))) {
        return kWordSeparatorSelected;
    }
    return kWordSeparator;
}

int16_t LayoutStrategy2::BuildParagraph(int32_t startEntry, int32_t startOffset, int32_t endEntry,
                                        int32_t endOffset) {
    int32_t count = EntryCount();
    int32_t n = 0;
    auto put = [&](char byte, uint16_t word) {
        if (ReserveBuffers(n + 2) < 0) return false;
        text_[static_cast<size_t>(n)] = byte;
        words_[static_cast<size_t>(n)] = word;
        ++n;
        return true;
    };
    int32_t entry = startEntry;
    int32_t offset = startOffset;
    int32_t firstLength = SideLength(entry);
    // A start at the end of its entry opens the paragraph with that entry's separator,
    // which takes the state of the entry that follows it.
    bool opensWithSeparator = entry == count ? offset >= firstLength : offset > firstLength;
    if (opensWithSeparator) {
        if (!put(static_cast<char>(kSeparator), SeparatorWord(std::min(entry + 1, count), 0))) {
            return -1000;
        }
        ++entry;
        offset = 0;
    }
    for (; entry <= endEntry && entry <= count; ++entry, offset = 0) {
        int16_t side = DefaultSide(entry);
        SideView view = View(entry, side, 0);
        auto flags = static_cast<uint16_t>(document_->GetSentenceFlags(entry, 0));
        int32_t stop = entry == endEntry ? std::min(endOffset + 1, view.length) : view.length;
        for (int32_t i = offset; i < stop; ++i) {
            if (!put(view.text[i], ParagraphWord(entry, i, view.words[i], side, flags)))
                return -1000;
            if ((view.words[i] & kAttrClassMask) == kAttrLead && i + 1 < view.length) {
                ++i;
                if (!put(view.text[i], ParagraphWord(entry, i, view.words[i], side, flags)))
                    return -1000;
            }
        }
        if (entry != endEntry) {
            if (!put(static_cast<char>(kSeparator), SeparatorWord(entry, view.length)))
                return -1000;
        } else if (view.length == 0) {
            if (!put(static_cast<char>(kSeparator), SeparatorWord(entry, 0))) return -1000;
        }
    }
    uint16_t end = SeparatorWord(std::min(endEntry, count), endOffset + 1);
    if (!put('\0', static_cast<uint16_t>(0x3000 | (end & 0x07FF)))) return -1000;
    paragraphLength_ = n - 1;
    return 0;
}

int32_t LayoutStrategy2::PrepareParagraph(int32_t startEntry, int32_t startOffset) {
    if (builtValid_ && builtEntry_ == startEntry && builtOffset_ == startOffset) return builtLines_;
    builtValid_ = false;
    int32_t se = 0;
    int32_t so = 0;
    int32_t ee = 0;
    int32_t eo = 0;
    if (FindParagraph(startEntry, startOffset, &se, &so, &ee, &eo) < 0) return -1;
    // A start that is not a paragraph start (the text changed) keeps the slot's own start.
    if (se != startEntry || so != startOffset) {
        se = startEntry;
        so = startOffset;
    }
    if (BuildParagraph(se, so, ee, eo) < 0) return -1;
    int32_t width = ClientWidth() - 2 * Margin();
    builtLines_ =
        std::max(wrap_.WrapPlainLength(width, text_.data(), paragraphLength_, tabWidth_), 1);
    builtEntry_ = se;
    builtOffset_ = so;
    builtEndEntry_ = ee;
    builtEndOffset_ = eo;
    builtValid_ = true;
    return builtLines_;
}

int32_t LayoutStrategy2::ParagraphLines(int32_t entry, int32_t offset, int32_t* startEntry,
                                        int32_t* startOffset) {
    int32_t se = 0;
    int32_t so = 0;
    if (FindParagraph(entry, offset, &se, &so, nullptr, nullptr) < 0) return -1;
    int32_t lines = PrepareParagraph(se, so);
    if (startEntry) *startEntry = se;
    if (startOffset) *startOffset = so;
    return lines;
}

bool LayoutStrategy2::IsEntryBreak(int32_t i) const {
    return static_cast<unsigned char>(text_[static_cast<size_t>(i)]) == kSeparator &&
           (words_[static_cast<size_t>(i)] & kAttrClassMask) == kAttrEscape;
}

int32_t LayoutStrategy2::IndexOf(int32_t startEntry, int32_t startOffset, int32_t entry,
                                 int32_t offset) {
    int32_t e = startEntry;
    int32_t o = startOffset;
    for (int32_t i = 0; i <= paragraphLength_; ++i) {
        if (e == entry && o == offset) return i;
        if (IsEntryBreak(i)) {
            ++e;
            o = 0;
        } else {
            ++o;
        }
    }
    return -1;
}

void LayoutStrategy2::PositionOfIndex(int32_t startEntry, int32_t startOffset, int32_t index,
                                      int32_t* entry, int32_t* offset) {
    int32_t e = startEntry;
    int32_t o = startOffset;
    for (int32_t i = 0; i < index && i < paragraphLength_; ++i) {
        if (IsEntryBreak(i)) {
            ++e;
            o = 0;
        } else {
            ++o;
        }
    }
    *entry = e;
    *offset = o;
}

// ---- Line table -------------------------------------------------------------------------

bool LayoutStrategy2::NextSlot(const LineSlot& slot, LineSlot* next) {
    if (slot.entry <= 0) return false;
    int32_t lines = PrepareParagraph(slot.entry, slot.offset);
    if (lines < 0) return false;
    if (slot.line < lines) {
        *next = {slot.entry, slot.offset, slot.line + 1};
        return true;
    }
    // The next paragraph starts after the line break that ends this one.
    int32_t e = builtEndEntry_;
    int32_t o = builtEndOffset_ + 1;
    if (!IsBreakAt(builtEndEntry_, builtEndOffset_)) return false;
    if (o > SideLength(e) && e < EntryCount()) {
        ++e;
        o = 0;
    }
    *next = {e, o, 1};
    return true;
}

bool LayoutStrategy2::PreviousSlot(const LineSlot& slot, LineSlot* previous) {
    if (slot.entry <= 0) return false;
    if (slot.line > 1) {
        *previous = {slot.entry, slot.offset, slot.line - 1};
        return true;
    }
    int32_t e = 0;
    int32_t o = 0;
    if (PreviousParagraph(slot.entry, slot.offset, &e, &o) < 0) return false;
    int32_t lines = PrepareParagraph(e, o);
    if (lines < 0) return false;
    *previous = {e, o, lines};
    return true;
}

void LayoutStrategy2::FillLineTable(int32_t entry, int32_t offset, int32_t line) {
    if (EntryCount() <= 0 || LinesPerPage() <= 0 || lines_.size() < 2) return;
    int32_t se = 0;
    int32_t so = 0;
    int32_t lines = ParagraphLines(entry, offset, &se, &so);
    if (lines < 0) return;
    int32_t first = line <= 0 ? lines : std::min(line, lines);
    LineSlot current{se, so, first};
    LineSlot previous;
    lines_[0] = PreviousSlot(current, &previous) ? previous : LineSlot{0, 0, -1};
    bool more = true;
    for (size_t k = 1; k < lines_.size(); ++k) {
        if (!more) {
            lines_[k] = LineSlot{0, 0, -1};
            continue;
        }
        lines_[k] = current;
        LineSlot next;
        more = NextSlot(current, &next);
        current = next;
    }
}

// ---- Painting ---------------------------------------------------------------------------

void LayoutStrategy2::Redraw(int16_t rebuild, int32_t first, int32_t last) {
    auto lpp = static_cast<int32_t>(LinesPerPage());
    if (lpp <= 0 || static_cast<int32_t>(lines_.size()) != lpp + 2) return;
    Invalidate();
    ShowCaret(0);
    if (EntryCount() == 0) {
        uint16_t flags = Direction() == kDirectionEJ ? kFlagEnglishDefault : 0;
        document_->InsertSentence(0, "", "", "", flags, 0, 0, "", 1);
        FillLineTable(1, 0, 1);
    } else if (rebuild == 1 || lines_[1].entry == 0) {
        const LineSlot top = lines_[1];
        FillLineTable(top.entry > 0 ? top.entry : 1, top.entry > 0 ? top.offset : 0,
                      std::max(top.line, 1));
    }
    if (first <= 1) DrawLine(0);
    int32_t from = std::max<int32_t>(first, 1);
    int32_t to = last < from ? lpp : std::min(last, lpp);
    for (int32_t k = from; k <= to; ++k) DrawLine(k);
    DrawLine(to + 1);
    if (first <= 1 && last < from) {
        int32_t below = Margin() + (lpp + 1) * LineHeight();
        if (below < editor_->textHeight()) {
            painter_->FillBackground(0, below, ClientWidth(), editor_->textHeight() - below, 0);
        }
        painter_->FillBackground(0, 0, ClientWidth(), Margin(), 0);
    }
    ShowCaret(1);
}

void LayoutStrategy2::DrawLine(int32_t slot) {
    auto lpp = static_cast<int32_t>(LinesPerPage());
    if (slot < 0 || slot > lpp + 1 || static_cast<int32_t>(lines_.size()) != lpp + 2) return;
    if (painter_->surface() == nullptr) return;
    const int32_t m = Margin();
    const int32_t h = LineHeight();
    const int32_t y = m + (slot - 1) * h;
    const int32_t width = ClientWidth();
    const LineSlot line = lines_[static_cast<size_t>(slot)];
    if (line.entry <= 0) {
        painter_->FillBackground(0, y, width, h, 0);
        return;
    }
    painter_->FillBackground(0, y, m, h, 0);
    painter_->FillBackground(width - m, y, m, h, 0);
    int32_t lines = PrepareParagraph(line.entry, line.offset);
    if (lines < 0 || line.line > lines) {
        painter_->FillBackground(m, y, width - 2 * m, h, 0);
        return;
    }
    DrawText(y, wrap_.LineEnd(line.line - 1), wrap_.LineEnd(line.line));
}

void LayoutStrategy2::DrawText(int32_t y, int32_t from, int32_t to) {
    const int32_t m = Margin();
    const int32_t c = CharWidth();
    const int32_t tabStop = tabWidth_ * c;
    int32_t x = m;
    // Printable bytes of equal words go out as one run; marks one by one.
    int32_t runStart = -1;
    uint16_t runWord = 0;
    auto flush = [&](int32_t end) {
        if (runStart < 0) return;
        int32_t count = end - runStart;
        auto colour = static_cast<int16_t>(runWord & 0x7F);
        auto background = static_cast<int16_t>((runWord >> 7) & 0x07);
        int16_t substitute = (runWord & 0x400) ? 1 : 0;
        painter_->DrawRun(x, y, text_.data() + runStart, count, colour, background, substitute, 6);
        x += painter_->TextWidth(text_.data() + runStart, count);
        runStart = -1;
    };
    for (int32_t i = from; i < to; ++i) {
        auto byte = static_cast<unsigned char>(text_[static_cast<size_t>(i)]);
        uint16_t word = words_[static_cast<size_t>(i)];
        auto colour = static_cast<int16_t>(word & 0x7F);
        auto background = static_cast<int16_t>((word >> 7) & 0x07);
        bool mark = IsLineBreakChar(byte) || byte == kSeparator || byte == '\t';
        if (mark || (runStart >= 0 && (word & 0x07FF) != (runWord & 0x07FF))) flush(i);
        if (IsLineBreakChar(byte)) {
            painter_->DrawLineBreakMark(x, y, colour, background);
            x += c;
        } else if (byte == kSeparator) {
            painter_->DrawSentenceMark(x, y, colour, background);
            x += c;
        } else if (byte == '\t') {
            int32_t w = tabStop > 0 ? tabStop - (x - m) % tabStop : 0;
            painter_->DrawTabMark(x, y, w, colour, background);
            x += w;
        } else {
            if (runStart < 0) {
                runStart = i;
                runWord = word;
            }
            if ((word & kAttrClassMask) == kAttrLead && i + 1 < to) ++i;
        }
    }
    flush(to);
    int32_t right = ClientWidth() - m;
    if (right > x) painter_->FillBackground(x, y, right - x, LineHeight(), 0);
}

void LayoutStrategy2::RepaintPage() {
    editor_->RedrawSelf(0, 1, -1, kColumnAll, 1);
}

void LayoutStrategy2::RedrawSentence(int32_t entry, int32_t offset, int16_t side, int16_t flag) {
    Invalidate();
    if (lines_.size() > 1 && lines_[1].entry > 0) {
        FillLineTable(lines_[1].entry, lines_[1].offset, lines_[1].line);
    } else {
        FillLineTable(1, 0, 1);
    }
    if (side == 0 || side == 1) {
        editor_->SetCaret(entry, offset, 0, side, 0, 0);
        int32_t x = 0;
        int32_t y = 0;
        if (PositionToPoint(caret.sentence, caret.offset, caret.trailing, caret.side, &x, &y) ==
            kPointOffPage) {
            if (flag) {
                ScrollLines(1);
            } else {
                ScrollCaretIntoView(caret, 0);
            }
            return;
        }
    }
    RepaintPage();
}

// ---- Scrolling --------------------------------------------------------------------------

int16_t LayoutStrategy2::ScrollCaretIntoView(const CaretPosition& at, int16_t /*force*/) {
    Invalidate();
    int32_t x = 0;
    int32_t y = 0;
    int16_t result = PositionToPoint(at.sentence, at.offset, at.trailing, at.side, &x, &y);
    if (result <= 0) return result;
    int32_t se = 0;
    int32_t so = 0;
    if (ParagraphOfPosition(at.sentence, at.offset, &se, &so) < 0) return result;
    // The caret's line in its paragraph: a long paragraph keeps the caret's line on
    // the page rather than its first line.
    int32_t lines = PrepareParagraph(se, so);
    int32_t index = IndexOf(se, so, at.sentence, at.offset);
    int32_t caretLine = 1;
    if (index >= 0) {
        for (int32_t n = 1; n <= lines; ++n) {
            caretLine = n;
            if (wrap_.LineEnd(n) > index || (at.trailing > 0 && wrap_.LineEnd(n) == index)) break;
        }
    }
    auto lpp = static_cast<int32_t>(LinesPerPage());
    int32_t first = caretLine > lpp ? caretLine - lpp + 1 : 1;
    FillLineTable(se, so, first);
    RepaintPage();
    return 1;
}

void LayoutStrategy2::ScrollToSentence(int32_t entry) {
    Invalidate();
    int32_t count = EntryCount();
    if (count <= 0) return;
    if (entry < 0) {
        // The bottom: the document's last line ends the page.
        FillLineTable(count, SideLength(count), 0);
        LineSlot current = lines_.size() > 1 ? lines_[1] : LineSlot{};
        for (int32_t n = 0; n + 1 < LinesPerPage() && current.entry > 0; ++n) {
            LineSlot previous;
            if (!PreviousSlot(current, &previous)) break;
            current = previous;
        }
        if (current.entry > 0) FillLineTable(current.entry, current.offset, current.line);
    } else if (IsBreakAt(entry, 0)) {
        int32_t se = 0;
        int32_t so = 0;
        ParagraphOfPosition(entry, 0, &se, &so);
        FillLineTable(se, so, 0);
    } else {
        FillLineTable(std::clamp(entry, 1, count), 0, 1);
    }
    RepaintPage();
}

void LayoutStrategy2::ScrollLines(int16_t direction) {
    Invalidate();
    auto lpp = static_cast<size_t>(std::max(LinesPerPage(), 0));
    if (lpp == 0 || lines_.size() < lpp + 2) return;
    if (direction < 0) {
        if (lines_[0].entry <= 0) return;
        for (size_t k = lines_.size() - 1; k > 0; --k) lines_[k] = lines_[k - 1];
        LineSlot previous;
        lines_[0] = PreviousSlot(lines_[1], &previous) ? previous : LineSlot{0, 0, -1};
    } else {
        if (lines_.size() < 3 || lines_[2].entry <= 0) return;
        for (size_t k = 0; k + 1 < lines_.size(); ++k) lines_[k] = lines_[k + 1];
        LineSlot next;
        lines_.back() = NextSlot(lines_[lines_.size() - 2], &next) ? next : LineSlot{0, 0, -1};
    }
    RepaintPage();
}

void LayoutStrategy2::ScrollPages(int16_t direction) {
    Invalidate();
    auto lpp = static_cast<int32_t>(std::max(LinesPerPage(), 0));
    if (lpp == 0 || static_cast<int32_t>(lines_.size()) < lpp + 2 || lines_[1].entry <= 0) return;
    if (direction < 0) {
        LineSlot current = lines_[1];
        for (int32_t n = 0; n < lpp - 1; ++n) {
            LineSlot previous;
            if (!PreviousSlot(current, &previous)) break;
            current = previous;
        }
        FillLineTable(current.entry, current.offset, current.line);
    } else {
        int32_t k = lpp;
        while (k > 1 && lines_[static_cast<size_t>(k)].entry <= 0) --k;
        const LineSlot target = lines_[static_cast<size_t>(k)];
        FillLineTable(target.entry, target.offset, target.line);
    }
    RepaintPage();
}

}  // namespace tq
