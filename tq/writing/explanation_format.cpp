/*
 * Turns a Shift-JIS explanation text into display lines that fit a width counted in bytes.
 * FormatExplanation splits the text, groups neighbouring lines with tabs into tables, measures
 * their columns, and then cuts the overlong lines at the places CutPoint picks. The measuring has
 * to finish before the cutting, because a table's column count narrows the width its rows may use
 * and the key widths are evened out across all tables. BreakAllowed supplies the line-breaking
 * rule from two sorted code tables that are built on first use.
 */
#include "tq/writing/explanation_format.h"

#include <algorithm>
#include <numeric>

#include "platform/codepage.h"
#include "tq/core/sjis_chars.h"

namespace tq {

namespace {

// Builds a sorted list of character codes: those in singles as given, plus the characters of the
// text after conversion to Shift-JIS.
std::vector<unsigned> CodeTable(const char* utf8, std::initializer_list<unsigned> singles) {
    std::string sjis = platform::Utf8ToSjis(utf8);
    std::vector<unsigned> codes(singles);
    for (size_t i = 0; i < sjis.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(sjis[i]);
        bool lead = IsSjisLeadByte(c);
        if (lead && i + 1 < sjis.size()) {
            // A double-byte character becomes lead * 256 + trail, the same form CodeAt produces:
            // "、" (bytes 81 41) is stored as 0x8141.
            codes.push_back((c << 8) | static_cast<unsigned char>(sjis[++i]));
        } else if (c != ' ') {
            codes.push_back(c);
        }
    }
    // BreakAllowed looks codes up by binary search, which needs ascending order.
    std::sort(codes.begin(), codes.end());
    return codes;
}

// Characters that may not begin a line, and those that may not end one.
const std::vector<unsigned>& NoLineStart() {
    static const std::vector<unsigned> table = CodeTable(
        "!).:;?]}、。，．：；？！゛゜ヽヾゝゞ々ー―‐’”）〕］｝〉》」』】°′″℃％ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ",
        {0xBB});
    return table;
}

const std::vector<unsigned>& NoLineEnd() {
    static const std::vector<unsigned> table =
        CodeTable("#$(@[{‘“（〔［｛〈《「『【￥＄￠￡＃＠§〒", {0xAB});
    return table;
}

// Character starts of a line, by Shift-JIS lead bytes.
std::vector<size_t> CharacterStarts(const std::string& line) {
    // Stepping by whole characters keeps a trail byte from being taken for a character of its own,
    // so a cut at one of these offsets never splits a pair.
    std::vector<size_t> starts;
    for (size_t i = 0; i < line.size();
         i += IsSjisLeadByte(static_cast<unsigned char>(line[i])) ? 2 : 1)
        starts.push_back(i);
    return starts;
}

unsigned CodeAt(const std::string& line, size_t at) {
    unsigned char c = static_cast<unsigned char>(line[at]);
    // A lead byte that ends the line has no trail byte to read and is returned as a single code.
    if (IsSjisLeadByte(c) && at + 1 < line.size()) return (c << 8) | static_cast<unsigned char>(line[at + 1]);
    return c;
}

struct Table {
    size_t first = 0;
    size_t last = 0;  // inclusive
    int columns = 0;
    std::vector<size_t> widths;
    size_t keyWidth = 0;
    bool oneCharacterKey = false;
};

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string current;
    for (char c : text) {
        // CR or 0x01 ends a line and LF is dropped, so CR LF counts as one break. "a", CR LF, CR
        // LF, "b" gives "a", "" and "b": blank lines survive, but an empty rest after the last
        // break adds none.
        if (c == '\r' || c == '\x01') {
            lines.push_back(current);
            current.clear();
        } else if (c != '\n') {
            current += c;
        }
    }
    if (!current.empty()) lines.push_back(current);
    return lines;
}

// Where to cut a line longer than the width.
size_t CutPoint(const std::string& line, size_t width, bool japanese) {
    // The search includes the byte at index width itself: a blank there still leaves a first piece
    // of exactly width bytes.
    size_t space = line.rfind(' ', width);
    bool doubleAfterSpace = false;
    size_t from = space == std::string::npos ? 0 : space + 1;
    for (size_t i = from; i < line.size(); ++i) {
        if (static_cast<unsigned char>(line[i]) >= 0x80) doubleAfterSpace = true;
    }
    if (japanese && doubleAfterSpace) {
        // Cut before character k: the last boundary within the width, moved back
        // while the characters on either side may not be parted.
        std::vector<size_t> starts = CharacterStarts(line);
        // k never drops below 1, so at least one character is cut off and the caller's loop moves
        // on. With width 4, "あい。う" starts at k = 2 (offset 4); "。" may not begin a line, so k
        // falls to 1 and the cut is at offset 2.
        size_t k = 1;
        while (k + 1 < starts.size() && starts[k + 1] <= width) ++k;
        while (k > 1 && !BreakAllowed(CodeAt(line, starts[k - 1]), CodeAt(line, starts[k]))) --k;
        return k < starts.size() ? starts[k] : line.size();
    }
    // A blank at index 0 would give an empty piece, so the line is cut at the full width instead.
    if (space == std::string::npos || space == 0) return width;
    return space;
}

}  // namespace

bool BreakAllowed(unsigned before, unsigned after) {
    return !std::binary_search(NoLineEnd().begin(), NoLineEnd().end(), before) &&
           !std::binary_search(NoLineStart().begin(), NoLineStart().end(), after);
}

int FormatExplanation(const std::string& text, int width, bool japanese,
                      std::vector<ExplanationLine>* lines) {
    lines->clear();
    std::vector<std::string> raw = SplitLines(text);
    std::vector<Table> tables;
    std::vector<int> tableOf(raw.size(), -1);
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i].find('\t') == std::string::npos) continue;
        // Only directly consecutive lines with tabs share a table; a line without one in between
        // starts a new table.
        if (tables.empty() || tables.back().last + 1 != i) {
            Table table;
            table.first = table.last = i;
            tables.push_back(table);
        }
        Table& table = tables.back();
        table.last = i;
        tableOf[i] = static_cast<int>(tables.size() - 1);
        size_t column = 0, start = 0;
        while (true) {
            size_t tab = raw[i].find('\t', start);
            size_t cell = (tab == std::string::npos ? raw[i].size() : tab) - start;
            if (table.widths.size() <= column) table.widths.push_back(0);
            table.widths[column] = std::max(table.widths[column], cell);
            ++column;
            if (tab == std::string::npos) break;
            start = tab + 1;
        }
        table.columns = std::max(table.columns, static_cast<int>(column));
    }
    for (Table& table : tables) {
        // When the first column is at most one byte wide, and somewhere exactly one, the second
        // column sets the key width.
        table.oneCharacterKey = table.widths[0] == 1;
        table.keyWidth = table.oneCharacterKey && table.widths.size() > 1 ? table.widths[1] : table.widths[0];
    }
    if (!tables.empty()) {
        size_t sum = 0;
        for (const Table& table : tables) sum += table.keyWidth;
        size_t average = sum / tables.size();
        for (Table& table : tables) {
            // Pulls slightly wider tables in to the common average and never widens one. Key
            // widths 10 and 14 average 12, so 14 becomes 12 and 10 stays; a table more than 5
            // above the average keeps its width.
            if (table.keyWidth > average && table.keyWidth - average <= 5) table.keyWidth = average;
        }
    }
    for (size_t i = 0; i < raw.size(); ++i) {
        const Table* table = tableOf[i] >= 0 ? &tables[tableOf[i]] : nullptr;
        std::vector<int> stops;
        int usable = width;
        int columns = 0;
        if (table) {
            columns = table->columns;
            // A key width of 12 gives a step of 98: three columns get stops 98, 196, 294, or 14,
            // 112, 210 with a one-character key.
            int step = static_cast<int>(table->keyWidth + 2) * 7;
            int stop = table->oneCharacterKey ? 14 : step;
            for (int s = 0; s < 6 && s < columns; ++s, stop += step) stops.push_back(stop);
            // Three columns at width 72 leave 66 bytes. If nothing is left, the loop below does
            // not run and the row stays whole.
            usable = width - 2 * columns;
        }
        std::string line = raw[i];
        bool hadTab = line.find('\t') != std::string::npos;
        while (static_cast<int>(line.size()) > usable && usable > 0) {
            size_t cut = CutPoint(line, static_cast<size_t>(usable), japanese);
            // Pieces of a cut row carry the table's columns and stops too, so they are laid out
            // like the row itself.
            lines->push_back(ExplanationLine{line.substr(0, cut), columns, stops});
            size_t rest = cut;
            size_t dropped = 0;
            while (rest < line.size() && line[rest] == ' ') ++rest, ++dropped;
            std::string continuation = line.substr(rest);
            if (hadTab && columns == 1 && dropped > 0) continuation = "\t" + continuation;
            line = continuation;
        }
        lines->push_back(ExplanationLine{line, columns, stops});
    }
    return static_cast<int>(lines->size());
}

void FreeExplanationLines(std::vector<ExplanationLine>* lines) {
    lines->clear();
}

}  // namespace tq
