/*
 * Converts a Shift-JIS file to ASCII piece by piece, as fgets delivers it. Each piece goes through
 * ReplaceByTable if the table gave pairs, then through ConvertToAscii, which looks up double-byte
 * codes with FullWidthToAscii, and is written with a closing CR LF shortened to LF. The table
 * comes first, so a user's text wins over the built-in form and is itself converted afterwards. A
 * conversion that fails midway leaves the output written so far.
 */
#include "tq/workspace/script_view/ascii_filter.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/paths.h"
#include "tq/core/sjis_chars.h"

namespace tq {

namespace {

// An inclusive range of codes that share one ASCII character; a single code has first equal to
// last.
struct SymbolRun {
    uint16_t first;
    uint16_t last;
    char ascii;
};

// Full-width symbols of row 0x81 that have an ASCII form.
constexpr SymbolRun kSymbols[] = {
    {0x8140, 0x8140, ' '},  {0x8141, 0x8141, ','},  {0x8143, 0x8143, ','},  {0x8144, 0x8144, '.'},
    {0x8145, 0x8145, '*'},  {0x815A, 0x815A, '*'},  {0x8192, 0x8192, '*'},  {0x8196, 0x8196, '*'},
    {0x8198, 0x81A6, '*'},  {0x81FC, 0x81FC, '*'},  {0x8146, 0x8146, ':'},  {0x8147, 0x8147, ';'},
    {0x8148, 0x8148, '?'},  {0x8149, 0x8149, '!'},  {0x814A, 0x814A, '"'},  {0x814E, 0x814E, '"'},
    {0x8167, 0x8168, '"'},  {0x818D, 0x818D, '"'},  {0x814C, 0x814C, '\''}, {0x8165, 0x8166, '\''},
    {0x818C, 0x818C, '\''}, {0x814D, 0x814D, '`'},  {0x814F, 0x814F, '^'},  {0x8150, 0x8150, '~'},
    {0x8151, 0x8151, '_'},  {0x815B, 0x815D, '-'},  {0x817C, 0x817C, '-'},  {0x815E, 0x815E, '/'},
    {0x815F, 0x815F, '\\'}, {0x818F, 0x818F, '\\'}, {0x8160, 0x8160, '~'},  {0x8162, 0x8162, '|'},
    {0x8169, 0x8169, '('},  {0x816A, 0x816A, ')'},  {0x816B, 0x816B, '['},  {0x816D, 0x816D, '['},
    {0x8175, 0x8175, '['},  {0x8177, 0x8177, '['},  {0x8179, 0x8179, '['},  {0x816C, 0x816C, ']'},
    {0x816E, 0x816E, ']'},  {0x8176, 0x8176, ']'},  {0x8178, 0x8178, ']'},  {0x817A, 0x817A, ']'},
    {0x816F, 0x816F, '{'},  {0x8170, 0x8170, '}'},  {0x8171, 0x8171, '<'},  {0x8173, 0x8173, '<'},
    {0x8183, 0x8183, '<'},  {0x8172, 0x8172, '>'},  {0x8174, 0x8174, '>'},  {0x8184, 0x8184, '>'},
    {0x817B, 0x817B, '+'},  {0x817E, 0x817E, 'X'},  {0x8181, 0x8181, '='},  {0x81AC, 0x81AC, '='},
    {0x8190, 0x8190, '$'},  {0x8191, 0x8191, 'c'},  {0x8193, 0x8193, '%'},  {0x8194, 0x8194, '#'},
    {0x8195, 0x8195, '&'},  {0x8197, 0x8197, '@'},  {0x81F2, 0x81F2, '#'},
};

// The read buffer of input and table lines, as fgets fills it.
constexpr int kLineBuffer = 1024;

using File = std::unique_ptr<FILE, int (*)(FILE*)>;

// Answers an empty File for an empty path or a failed open; unique_ptr does not call fclose on
// null.
File OpenFile(const std::string& path, const char* mode) {
    if (path.empty()) return File(nullptr, &std::fclose);
    return File(std::fopen(platform::SjisToNativePath(path).c_str(), mode), &std::fclose);
}

// A double-byte character starts at text[i] (its trail byte is there too).
bool IsDoubleByteAt(std::string_view text, size_t i) {
    // The length is tested first, so text[i + 1] is never read past the end. A lead byte without a
    // valid trail byte counts as a single byte.
    return i + 1 < text.size() && IsSjisLeadByte(static_cast<unsigned char>(text[i])) &&
           IsSjisTrailByte(static_cast<unsigned char>(text[i + 1]));
}

// Needs two bytes at i, which callers check with IsDoubleByteAt. The casts keep bytes above 0x7F
// from being sign-extended: 82 60 gives 0x8260.
uint16_t CodeAt(std::string_view text, size_t i) {
    return static_cast<uint16_t>(static_cast<unsigned char>(text[i]) << 8 | static_cast<unsigned char>(text[i + 1]));
}

// The key is packed as CodeAt packs it; the text is a copy, because the line buffer is reused.
struct TablePair {
    uint16_t key;
    std::string text;
};

// The table's pairs, up to the first line that does not fit or would pass the limits.
std::vector<TablePair> ReadTable(FILE* file) {
    std::vector<TablePair> pairs;
    size_t textBytes = 0;
    char buffer[kLineBuffer];
    while (pairs.size() < kAsciiTablePairs && std::fgets(buffer, sizeof buffer, file)) {
        std::string_view line(buffer);
        if (line.empty() || line[0] == '#' || line[0] == '\n') continue;
        size_t tab = line.find('\t');
        // A line without a tab, or with nothing before it, ends the table; the pairs read so far
        // stay in use.
        if (tab == 0 || tab == std::string_view::npos) break;
        std::string_view rest = line.substr(tab + 1);
        // The text ends at a second tab, so further columns are ignored.
        std::string_view text = rest.substr(0, rest.find_first_of("\t\r\n"));
        if (text.empty()) break;
        if (textBytes + text.size() + 1 > kAsciiTableTextBytes) break;
        // Each text costs one byte more than its length: three bytes count as four. A line skipped
        // below for its key still uses up this budget, but not the pair count.
        textBytes += text.size() + 1;
        // Only double-byte characters are replaced: another key never matches.
        if (!IsDoubleByteAt(line, 0)) continue;
        // Only the first two bytes of the key count; others before the tab are ignored.
        pairs.push_back({CodeAt(line, 0), std::string(text)});
    }
    return pairs;
}

// The line with the table's replacements; false when it would pass its buffer.
bool ReplaceByTable(std::string_view line, const std::vector<TablePair>& pairs, std::string* out,
                    bool* replaced) {
    // Only the output is reset here: *replaced is never cleared, so the caller's flag covers the
    // whole file.
    out->clear();
    for (size_t i = 0; i < line.size();) {
        std::string_view piece;
        if (IsDoubleByteAt(line, i)) {
            piece = line.substr(i, 2);
            const uint16_t code = CodeAt(line, i);
            for (const TablePair& pair : pairs) {
                if (pair.key == code) {
                    piece = pair.text;
                    *replaced = true;
                    // The first pair with this key wins over later duplicates. The inserted text
                    // is not searched for keys again.
                    break;
                }
            }
            i += 2;
        } else {
            piece = line.substr(i, 1);
            ++i;
            if (piece[0] == '\x1A') continue;
        }
        // The buffer keeps one byte for its terminator.
        if (out->size() + piece.size() >= kAsciiReplacedLineBytes) return false;
        // At most 2047 bytes are ever held here; a piece that would make it 2048 has failed above.
        out->append(piece);
    }
    return true;
}

}  // namespace

uint16_t FullWidthToAscii(uint16_t code) {
    // Digits, capitals and small letters lie in ASCII order in Shift-JIS, so the offset in the
    // range gives the character: 0x8263 is 'A' + 3, 'D'.
    if (code >= 0x824F && code <= 0x8258) return static_cast<uint16_t>('0' + (code - 0x824F));
    if (code >= 0x8260 && code <= 0x8279) return static_cast<uint16_t>('A' + (code - 0x8260));
    if (code >= 0x8281 && code <= 0x829A) return static_cast<uint16_t>('a' + (code - 0x8281));
    for (const SymbolRun& run : kSymbols) {
        if (code >= run.first && code <= run.last) return static_cast<unsigned char>(run.ascii);
    }
    return 0;
}

// The bytes 82 60 B1 append 'A' and B1 and answer 1, for the katakana B1. *out is not cleared, so
// callers do that.
int ConvertToAscii(std::string* out, std::string_view text) {
    int missing = 0;
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (IsDoubleByteAt(text, i)) {
            const uint16_t ascii = FullWidthToAscii(CodeAt(text, i));
            if (ascii == 0) {
                ++missing;
            } else {
                if (ascii > 0xFF) out->push_back(static_cast<char>(ascii >> 8));
                out->push_back(static_cast<char>(ascii & 0xFF));
            }
            i += 2;
        } else if (IsHalfWidthKana(c)) {
            // Half-width katakana have no ASCII form: kept as they are, and counted, so
            // that the result says the line is not all ASCII.
            out->push_back(static_cast<char>(c));
            ++missing;
            ++i;
        } else {
            // Anything else, such as ASCII, line ends or a lead byte without its trail, is copied
            // and not counted.
            out->push_back(static_cast<char>(c));
            ++i;
        }
    }
    return missing;
}

int AsciiFilter(const std::string& input, const std::string& output, const std::string& table,
                int32_t* outLine) {
    // Binary mode keeps CR LF visible to the code below and makes file positions count bytes. The
    // input is opened first, so a missing one does not empty an existing output.
    File in = OpenFile(input, "rb");
    if (!in) return kAsciiFilterFailed;
    File out = OpenFile(output, "wb");
    if (!out) return kAsciiFilterFailed;
    std::vector<TablePair> pairs;
    // A table that does not open is treated like no table, not as a failure.
    if (File tableFile = OpenFile(table, "rb")) pairs = ReadTable(tableFile.get());

    int32_t lineNumber = 1;
    bool replaced = false;
    bool incomplete = false;
    char buffer[kLineBuffer];
    std::string rebuilt;
    std::string converted;
    // fgets stops at NUL bytes in the file; the length comes from what it read.
    long before = std::ftell(in.get());
    while (std::fgets(buffer, sizeof buffer, in.get())) {
        const long after = std::ftell(in.get());
        // If the positions give no usable difference, strlen serves instead.
        size_t length = after > before ? static_cast<size_t>(after - before) : std::strlen(buffer);
        before = after;
        std::string_view line(buffer, std::min(length, sizeof buffer - 1));
        if (!pairs.empty()) {
            if (!ReplaceByTable(line, pairs, &rebuilt, &replaced)) {
                if (outLine) *outLine = lineNumber;
                return kAsciiFilterFailed;
            }
            // The view points into rebuilt, which is declared outside the loop and stays unchanged
            // until the next piece.
            line = rebuilt;
        }
        converted.clear();
        if (ConvertToAscii(&converted, line) != 0) {
            incomplete = true;
            // Overwritten at each such line, so the last one remains.
            if (outLine) *outLine = lineNumber;
        }
        // The characters dropped may leave nothing, hence the test before back(). A piece of an
        // overlong line without a line end does not raise the number.
        if (!converted.empty() && (converted.back() == '\n' || converted.back() == '\r')) {
            ++lineNumber;
            if (converted.size() >= 2 && converted.compare(converted.size() - 2, 2, "\r\n") == 0) {
                // Removes the CR only: "AB\r\n" has 4 bytes, byte 2 goes, and "AB\n" is left.
                converted.erase(converted.size() - 2, 1);
            }
        }
        if (std::fwrite(converted.data(), 1, converted.size(), out.get()) != converted.size()) {
            return kAsciiFilterFailed;
        }
    }
    // Closing writes out what is still buffered, so a late write error shows up here. release()
    // keeps the File from closing it a second time.
    if (std::fclose(out.release()) != 0) return kAsciiFilterFailed;
    // Incomplete outranks replaced: a file with both answers kAsciiFilterIncomplete.
    if (incomplete) return kAsciiFilterIncomplete;
    return replaced ? kAsciiFilterReplaced : kAsciiFilterConverted;
}

}  // namespace tq
