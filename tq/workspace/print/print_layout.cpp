/*
 * Breaks text into lines and pages and later draws them from the record it made. PrepareLayout
 * works out the text area, then Paginate passes sentences or paragraphs to LayoutBlock, which cuts
 * lines with FitLine and opens pages with StartPage. The page table keeps only sentence numbers
 * and byte counts, so PrintPage fetches the same texts again and cuts them at the recorded places.
 * Everything is kept in the shared PrintState: a layout has to come before printing, and the text
 * must not change between the two.
 */
#include "tq/workspace/print/print_layout.h"

#include <algorithm>
#include <iterator>
#include <new>

#include "tq/core/sjis_chars.h"

namespace tq {

namespace {

// The kind-1 column is drawn 12 units narrower than the others.
constexpr int kEnglishColumnInset = 12;
// Columns right of the first start this far right of their rule.
constexpr int kColumnGap = 10;

// A lead byte without a valid trail byte counts as a single character, so damaged text still
// advances byte by byte.
bool IsDoubleAt(std::string_view text, size_t i) {
    return i + 1 < text.size() && IsSjisLeadByte(static_cast<unsigned char>(text[i])) &&
           IsSjisTrailByte(static_cast<unsigned char>(text[i + 1]));
}

// Characters that never begin a line: closing punctuation, the prolonged sound mark,
// iteration marks and small kana.
bool MayNotStartLine(std::string_view text, size_t i) {
    if (IsDoubleAt(text, i)) {
        static constexpr uint16_t kClosing[] = {
            0x8141, 0x8142, 0x8143, 0x8144, 0x8145, 0x8146, 0x8147, 0x8148, 0x8149, 0x814A,
            0x814B, 0x8152, 0x8153, 0x8154, 0x8155, 0x8158, 0x815B, 0x8166, 0x8168, 0x816A,
            0x816C, 0x816E, 0x8170, 0x8172, 0x8174, 0x8176, 0x8178, 0x817A, 0x829F, 0x82A1,
            0x82A3, 0x82A5, 0x82A7, 0x82C1, 0x82E1, 0x82E3, 0x82E5, 0x82EC, 0x8340, 0x8342,
            0x8344, 0x8346, 0x8348, 0x8362, 0x8383, 0x8385, 0x8387, 0x838E, 0x8395, 0x8396};
        const auto code = static_cast<uint16_t>((static_cast<unsigned char>(text[i]) << 8) |
                                                static_cast<unsigned char>(text[i + 1]));
        return std::find(std::begin(kClosing), std::end(kClosing), code) != std::end(kClosing);
    }
    const auto c = static_cast<unsigned char>(text[i]);
    // ASCII closing punctuation, then half-width kana: ｡ ｣ ､ ･ ｧ-ｯ ｰ ﾞ ﾟ.
    if (std::string_view(".,;:!?)]}").find(static_cast<char>(c)) != std::string_view::npos) return true;
    return c == 0xA1 || (c >= 0xA3 && c <= 0xA5) || (c >= 0xA7 && c <= 0xB0) || c == 0xDE || c == 0xDF;
}

// A line cut before a character that may not begin the next line gives that line the
// characters before it instead, so long as the line keeps one.
int KeepLineStartRule(std::string_view text, int cut) {
    // Character starts are collected from the front because Shift-JIS cannot be read backwards: a
    // trail byte may look like a lead byte or an ASCII letter.
    std::vector<size_t> starts;
    for (size_t i = 0; i < static_cast<size_t>(cut); i += IsDoubleAt(text, i) ? 2 : 1) starts.push_back(i);
    size_t at = static_cast<size_t>(cut);
    // For "ab." cut at 2, the full stop would begin the next line, so the cut moves to 1 and the
    // next line becomes "b.".
    while (at < text.size() && MayNotStartLine(text, at) && starts.size() > 1) {
        at = starts.back();
        starts.pop_back();
    }
    // If no earlier character may begin a line either, the original cut stands: "a.." cut at 2
    // stays at 2.
    return at < text.size() && MayNotStartLine(text, at) ? cut : static_cast<int>(at);
}

// Bytes of a line break that ends a drawn part (CR LF 2, a lone CR or LF 1).
int TrailingBreak(std::string_view part) {
    if (part.size() >= 2 && part.substr(part.size() - 2) == "\r\n") return 2;
    if (!part.empty() && (part.back() == '\r' || part.back() == '\n')) return 1;
    return 0;
}

}  // namespace

bool IsMultiColumnKind(int printKind) {
    return printKind == kPrintJapaneseEnglish || printKind == kPrintEnglishJapanese ||
           printKind == kPrintThreeColumns;
}

// The values are text kinds, to be turned into array slots by ColumnSlot. An unknown print kind
// gives no columns, and Paginate then ends with zero pages and no error.
std::vector<int16_t> PrintColumns(int printKind) {
    switch (printKind) {
        case kPrintJapaneseEnglish:
            return {0, 1};
        case kPrintEnglishJapanese:
            return {1, 12};
        case kPrintThreeColumns:
            return {0, 1, 12};
        case kPrintJapanese:
        case kPrintEnglish:
        case kPrintJapaneseOutput:
            return {static_cast<int16_t>(printKind)};
        default:
            return {};
    }
}

// Maps a text kind to an index of the three-element arrays, so kind 12 uses slot 2. The columns of
// one print kind never share a slot.
int ColumnSlot(int16_t textKind) {
    return textKind == 0 ? 0 : textKind == 1 ? 1 : 2;
}

// Built on first use and shared by every layout and printout in the process.
PrintState& ThePrintState() {
    static PrintState state;
    return state;
}

int PrintTextMetrics::TextWidth(std::string_view sjis) {
    int width = 0;
    for (size_t i = 0; i < sjis.size();) {
        const int bytes = IsDoubleAt(sjis, i) ? 2 : 1;
        width += CharWidth(sjis.data() + i, bytes);
        i += static_cast<size_t>(bytes);
    }
    return width;
}

// Returns the bytes the next line takes, any line break included. The result is 0 only for empty
// text, which is how LayoutBlock learns that a column is finished; a 0 for other text would end
// the column early.
int CPrintLayout::FitLine(std::string_view text, int width, PrintTextMetrics& metrics) {
    const int cut = FitWidth(text, width, metrics);
    const auto end = static_cast<size_t>(cut);
    // A cut at the end of the text or just after a line break is final: the line-start rule
    // applies only to lines broken for width.
    if (end == 0 || end >= text.size() || text[end - 1] == '\r' || text[end - 1] == '\n') return cut;
    return KeepLineStartRule(text, cut);
}

int CPrintLayout::FitWidth(std::string_view text, int width, PrintTextMetrics& metrics) {
    int lineWidth = 0;
    int wordWidth = 0;
    int wordBytes = 0;
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\r') return static_cast<int>(i + (i + 1 < text.size() && text[i + 1] == '\n' ? 2 : 1));
        if (c == '\n') return static_cast<int>(i + 1);
        const bool dbcs = IsDoubleAt(text, i);
        const int bytes = dbcs ? 2 : 1;
        const int charWidth = metrics.CharWidth(text.data() + i, bytes);
        // A line must stay narrower than the column: with width 40 and characters of 10, three
        // fit, since the fourth would reach 40.
        if (lineWidth + charWidth >= width) {
            if (i == 0) return bytes;  // a character wider than the column still prints
            // A single-byte word cut here moves to the next line whole when it fits one.
            int whole = wordWidth;
            // Adds the rest of the word to the part already placed. With width 60 and characters
            // of 10, "abc defg" stops at "e"; "defg" needs 40 and fits a line, so the cut goes
            // back from 5 to 4 and the next line starts with "d".
            size_t j = i;
            bool fits = true;
            while (j < text.size()) {
                const auto b = static_cast<unsigned char>(text[j]);
                if (b == ' ' || b == '\r' || b == '\n' || IsDoubleAt(text, j)) break;
                whole += metrics.CharWidth(text.data() + j, 1);
                ++j;
                if (whole >= width) {
                    fits = false;
                    break;
                }
            }
            // The word moves only if it goes on at i, fits a line, and does not begin this line.
            // Without the last test the cut would be 0 and the text would never advance.
            if (j > i && fits && wordBytes > 0 && static_cast<size_t>(wordBytes) < i)
                return static_cast<int>(i) - wordBytes;
            return static_cast<int>(i);
        }
        lineWidth += charWidth;
        // A space or a double-byte character ends the word, so a break just after it moves nothing
        // back.
        if (dbcs || c == ' ') {
            wordWidth = 0;
            wordBytes = 0;
        } else {
            wordWidth += charWidth;
            wordBytes += 1;
        }
        i += static_cast<size_t>(bytes);
    }
    return static_cast<int>(i);
}

int CPrintLayout::NumberColumnWidth(int printKind, int lastSentence, int averageCharWidth,
                                    PrintTextMetrics& metrics) {
    // Only the multi-column kinds print sentence numbers; the others give the space to the text.
    if (!IsMultiColumnKind(printKind)) return 0;
    int digits = 1;
    for (int v = std::max(lastSentence, 0); v >= 10; v /= 10) ++digits;
    int n = digits + 1;
    if (n < 4) n = 5;
    // The width is that of a row of nines plus half an average character: a last sentence of 1234
    // has four digits and reserves five nines.
    return metrics.TextWidth(std::string(static_cast<size_t>(n), '9')) + averageCharWidth / 2;
}

// Returns 0 or a message id. Errors found here leave the page count at 0, as do those from
// Paginate.
int CPrintLayout::PrepareLayout(const PrintRect& drawing, int lineHeight, int averageCharWidth,
                                int headerHeight, const CString& title) {
    PrintState& s = state_;
    s.pageCount = 0;
    s.pages.clear();
    s.lineHeight = lineHeight;
    s.headerHeight = headerHeight;
    PrintRect r{drawing.left + s.margins.left, drawing.top + s.margins.top,
                drawing.right - s.margins.right, drawing.bottom - s.margins.bottom};
    // The range never reaches outside the document, however it was typed.
    const int32_t count = source_.SentenceCount();
    // The clamped range is written back to the state, because pagination and drawing read it
    // there. If the first sentence ends up after the last, no block is laid out and the job has no
    // pages.
    s.firstSentence = std::max(s.firstSentence, 1);
    s.lastSentence = std::min(s.lastSentence, count);
    s.numberColumnWidth = NumberColumnWidth(s.printKind, s.lastSentence, averageCharWidth, metrics_);
    const int h = headerHeight;
    // Two header heights are kept free at the top and the bottom, for the title, the footer and
    // their rules.
    r.top += 2 * h;
    r.bottom -= 2 * h;
    r.left += static_cast<int>(static_cast<unsigned>(h) / 2u) + s.numberColumnWidth;
    r.right -= h;
    s.textArea = r;
    s.documentTitle = title;
    // The line height is tested before the division below, which a zero would break.
    if (r.Width() < 40 || r.Height() < 40 || lineHeight <= 0) return kMsgPrinterSetupBad;
    s.linesPerPage = static_cast<unsigned>(r.Height()) / static_cast<unsigned>(lineHeight);
    try {
        s.pages.emplace_back();
    } catch (const std::bad_alloc&) {
        return kMsgPrintNoMemory;
    }
    s.pageCount = 1;
    return Paginate();
}

// Sentence kinds read one sentence. Paragraph kinds hand over the address of the number, so the
// source can move it on to the paragraph's last sentence. The callers ignore the result, so the
// text is cleared first rather than left over from the block before.
bool CPrintLayout::GetPrintText(int16_t kind, int32_t* sentence, std::string* text) {
    text->clear();
    if (IsMultiColumnKind(state_.printKind)) return source_.SentenceText(kind, *sentence, text);
    return source_.ParagraphText(kind, sentence, state_.lastSentence, text);
}

int CPrintLayout::Paginate() {
    PrintState& s = state_;
    // LayoutBlock gets pointers into these buffers, so they have to outlive each call.
    std::array<std::string, 3> buffers;
    s.pageIndex = 0;
    s.lineIndex = 0;
    // Sentence 0 means that no page is closed: the call only gives the first page its line
    // entries.
    int result = StartPage(0, {}, 0);
    const std::vector<int16_t> columns = PrintColumns(s.printKind);
    try {
        if (IsMultiColumnKind(s.printKind)) {
            for (int32_t sentence = s.firstSentence; result == 0 && sentence <= s.lastSentence; ++sentence) {
                std::array<const std::string*, 3> texts{};
                for (int16_t kind : columns) {
                    const int slot = ColumnSlot(kind);
                    int32_t at = sentence;
                    GetPrintText(kind, &at, &buffers[slot]);
                    texts[slot] = &buffers[slot];
                }
                result = LayoutBlock(texts, sentence, sentence);
            }
        } else if (!columns.empty()) {
            const int slot = ColumnSlot(columns[0]);
            int32_t c = s.firstSentence;
            while (result == 0 && c <= s.lastSentence) {
                // The block's first sentence is kept before GetPrintText can move c to its last;
                // the increment below then goes to the sentence after the block.
                const int32_t first = c;
                GetPrintText(columns[0], &c, &buffers[slot]);
                std::array<const std::string*, 3> texts{};
                texts[slot] = &buffers[slot];
                result = LayoutBlock(texts, first, c);
                ++c;
            }
        }
    } catch (const std::bad_alloc&) {
        result = kMsgPrintNoMemory;
    }
    if (result != 0) {
        s.pageCount = 0;
        return result;
    }
    // A page that was opened but got no line is not counted: page index 2 with line index 0 gives
    // two pages, with line index 5 three.
    s.pageCount = s.lineIndex > 0 ? s.pageIndex + 1 : s.pageIndex;
    return 0;
}

// Lays out the texts of sentences a to b side by side, one line of each column per row, until
// every column is used up. Each row records how many bytes each slot drew. The row's marker is the
// sentence that starts there, or -1 where a block goes on.
int CPrintLayout::LayoutBlock(const std::array<const std::string*, 3>& texts, int a, int b) {
    PrintState& s = state_;
    const int kind = s.printKind;
    int w = s.textArea.Width();
    if (kind == kPrintJapaneseEnglish || kind == kPrintEnglishJapanese) w /= 2;
    if (kind == kPrintThreeColumns) w /= 3;
    std::array<size_t, 3> placed{};
    std::array<bool, 3> going{};
    for (int slot = 0; slot < 3; ++slot) going[slot] = texts[slot] != nullptr;
    unsigned l = s.lineIndex;
    // A line height greater than the text area gives zero lines per page; this has to be caught
    // before the line entries are indexed.
    if (s.linesPerPage == 0) return kMsgPrinterSetupBad;
    s.pages[s.pageIndex].lines[l].marker = a;
    auto remaining = [&](int slot) {
        return texts[slot] ? std::string_view(*texts[slot]).substr(placed[slot]) : std::string_view();
    };
    while (going[0] || going[1] || going[2]) {
        std::array<int, 3> counts{};
        for (int slot = 0; slot < 3; ++slot) {
            if (!going[slot]) continue;
            const int width = slot == 1 ? w - kEnglishColumnInset : w;
            const int n = FitLine(remaining(slot), width);
            // A finished column adds nothing to the following rows, while longer ones go on. The
            // pass in which the last column finishes still takes a row, with all counts 0.
            if (n == 0) {
                going[slot] = false;
                continue;
            }
            counts[slot] = n;
            placed[slot] += static_cast<size_t>(n);
        }
        s.pages[s.pageIndex].lines[l].counts = counts;
        ++l;
        if (l >= s.linesPerPage) {
            std::array<int, 3> offsets{};
            bool more = false;
            for (int slot = 0; slot < 3; ++slot) {
                if (remaining(slot).empty()) continue;
                // A finished slot keeps offset 0, but its counts on the next page are 0 too, so
                // its text is not drawn again.
                offsets[slot] = static_cast<int>(placed[slot]);
                more = true;
            }
            if (int failed = StartPage(a, offsets, b)) return failed;
            l = 0;
            // Without remaining text the block ends with the page, and the next one starts at the
            // top without a blank row.
            if (!more) break;
        }
        // Provisional: a block that starts on this row replaces the marker with its sentence
        // number.
        s.pages[s.pageIndex].lines[l].marker = -1;
    }
    if (IsMultiColumnKind(kind)) {
        // The multi-column kinds keep the empty last row as a gap between sentences. The paragraph
        // kinds step back, so the next paragraph overwrites it.
        s.lineIndex = l;
    } else {
        s.lineIndex = l > 0 ? l - 1 : 0;
    }
    return 0;
}

// With a nonzero sentence, closes the current page and opens the next. The closed page records
// where its successor begins: if sentence 7 breaks after 30 bytes of slot 0, it stores offsets
// {30, 0, 0} and sentence 7; if the block ended there, it stores zero offsets and b + 1.
int CPrintLayout::StartPage(int a, const std::array<int, 3>& offsets, int b) {
    PrintState& s = state_;
    try {
        if (a != 0) {
            PrintPageRecord& record = s.pages[s.pageIndex];
            const bool goesOn = offsets[0] != 0 || offsets[1] != 0 || offsets[2] != 0;
            record.offsets = offsets;
            record.startSentence = goesOn ? a : b + 1;
            ++s.pageIndex;
            s.lineIndex = 0;
            // Growing the vector may move the pages, so record must not be used after this; the
            // current page is looked up again below.
            if (s.pages.size() <= s.pageIndex) s.pages.emplace_back();
        }
        PrintPageRecord& current = s.pages[s.pageIndex];
        if (current.lines.empty()) current.lines.assign(s.linesPerPage, PrintLineEntry{});
    } catch (const std::bad_alloc&) {
        return kMsgPrintNoMemory;
    }
    return 0;
}

// Measured from the right edge. A text area from 100 to 700 puts the second of two columns at 700
// - 300 + 10 = 410, ten pixels right of the rule that PrintHeader draws at 400. Slots without a
// column keep the left edge.
std::array<int, 3> CPrintLayout::ColumnX() const {
    const PrintRect& t = state_.textArea;
    const int l = t.left;
    const int r = t.right;
    const int w = t.Width();
    std::array<int, 3> x{l, l, l};
    switch (state_.printKind) {
        case kPrintJapaneseEnglish:
            x[1] = r - w / 2 + kColumnGap;
            break;
        case kPrintEnglishJapanese:
            x[2] = r - w / 2 + kColumnGap;
            break;
        case kPrintThreeColumns:
            x[1] = r - (w / 3) * 2 + kColumnGap;
            x[2] = r - w / 3 + kColumnGap;
            break;
        default:
            break;
    }
    return x;
}

// Draws one page by replaying its rows; a page number outside the layout draws nothing.
void CPrintLayout::PrintPage(unsigned page, PrintCanvas& canvas) {
    PrintState& s = state_;
    if (page < 1 || page > s.pageCount || page > s.pages.size()) return;
    const std::vector<int16_t> columns = PrintColumns(s.printKind);
    const std::array<int, 3> x = ColumnX();
    std::array<std::string, 3> texts;
    std::array<int, 3> offsets{};
    auto fetch = [&](int32_t sentence) {
        for (int16_t kind : columns) {
            // A copy, because GetPrintText may change the number for paragraph kinds.
            int32_t at = sentence;
            GetPrintText(kind, &at, &texts[ColumnSlot(kind)]);
        }
    };
    int y = s.textArea.top - s.headerHeight / 2;
    int marker = s.firstSentence;
    if (page > 1) {
        // Pages count from 1, so page - 2 is the index of the page before, whose record tells
        // where this one starts.
        const PrintPageRecord& before = s.pages[page - 2];
        marker = before.startSentence;
        offsets = before.offsets;
        if (offsets[0] != 0 || offsets[1] != 0 || offsets[2] != 0) {
            // The page begins inside a block, so its texts are fetched now. Marker -1 keeps the
            // loop from printing the number again and from resetting the offsets.
            fetch(before.startSentence);
            marker = -1;
        }
    }
    const std::vector<PrintLineEntry>& lines = s.pages[page - 1].lines;
    for (unsigned i = 0; i < s.linesPerPage && i < lines.size(); ++i) {
        const PrintLineEntry& entry = lines[i];
        // A positive marker starts a new block: its texts replace the previous ones and all
        // columns begin at byte 0. A marker of 0 draws nothing.
        if (marker > 0) {
            fetch(marker);
            offsets = {};
            if (IsMultiColumnKind(s.printKind)) {
                CString number;
                number.Format("%4ld", static_cast<long>(marker));
                canvas.DrawText(number.str(), s.margins.left, y);
            }
        }
        if (marker != 0) {
            for (int16_t kind : columns) {
                const int slot = ColumnSlot(kind);
                const std::string& text = texts[slot];
                // Limits the start to the text's length, since substr throws when it begins beyond
                // the end.
                const auto from = std::min(static_cast<size_t>(offsets[slot]), text.size());
                std::string_view part = std::string_view(text).substr(from, static_cast<size_t>(entry.counts[slot]));
                part.remove_suffix(static_cast<size_t>(TrailingBreak(part)));
                if (!part.empty()) canvas.DrawText(part, x[slot], y);
                // Advances by the full count, including the line break that was cut from the drawn
                // part.
                offsets[slot] += entry.counts[slot];
            }
        }
        y += s.lineHeight;
        if (i + 1 < lines.size()) marker = lines[i + 1].marker;
    }
}

// Draws the title, the footer and the rules. The metrics must measure the header font, which also
// has to be selected on the canvas.
void CPrintLayout::PrintHeader(unsigned page, const PrintRect& drawing, std::string_view now,
                               PrintCanvas& canvas) {
    const PrintState& s = state_;
    const PrintRect r{drawing.left + s.margins.left, drawing.top + s.margins.top,
                      drawing.right - s.margins.right, drawing.bottom - s.margins.bottom};
    const int h = s.headerHeight;
    canvas.DrawText(s.documentTitle.str(), r.left, r.top);
    CString pageText;
    pageText.Format("Page: %d/%d", static_cast<int>(page), static_cast<int>(s.pageCount));
    canvas.DrawText(pageText.str(), r.left, r.bottom - 2 * h);
    const int nowWidth = metrics_.TextWidth(now);
    // The date and time are right-aligned, and left out when they would run into the page number.
    if (nowWidth + metrics_.TextWidth(pageText.str()) <= r.Width())
        canvas.DrawText(now, r.right - nowWidth, r.bottom - 2 * h);
    canvas.DrawLine(r.left, r.top + h, r.right - 2, r.top + h);
    canvas.DrawLine(r.left, r.bottom - 2 * h, r.right - 2, r.bottom - 2 * h);
    std::vector<int> rules;
    const PrintRect& t = s.textArea;
    if (s.printKind == kPrintJapaneseEnglish || s.printKind == kPrintEnglishJapanese) {
        // The first rule closes the number column and the others divide the text columns.
        // Paragraph kinds have no vertical rules.
        rules = {r.left + s.numberColumnWidth, t.left + t.Width() / 2};
    } else if (s.printKind == kPrintThreeColumns) {
        rules = {r.left + s.numberColumnWidth, t.left + t.Width() / 3, t.left + (t.Width() / 3) * 2};
    }
    for (int rx : rules) canvas.DrawLine(rx, r.top + h, rx, r.bottom - 2 * h);
}

}  // namespace tq
