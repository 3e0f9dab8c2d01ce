/*
 * Byte-level helpers for text in Shift-JIS, where the second byte of a character can equal an
 * ASCII character such as a backslash. The scanning and path routines therefore step over
 * double-byte characters as a unit, so that a trail byte is not taken for a delimiter or
 * separator. ScanField cuts one field from a line and moves the caller's cursor, widening
 * half-width kana on request through WidenChar. WidenChar and FoldWideChar16 convert between
 * one-byte and full-width codes, sharing one symbol table. The rest are small comparison, number
 * formatting and memory moving routines.
 */
#include "tq/dictionary/sjis_routines.h"

#include <array>
#include <cstring>

#include "tq/core/error_codes.h"
#include "tq/core/sjis_chars.h"

namespace tq {

namespace {

// The second byte is read only after the first matched, so a pointer to the terminating NUL is
// allowed.
bool IsFullWidthSpace(const char* p) {
    return static_cast<unsigned char>(p[0]) == 0x81 && static_cast<unsigned char>(p[1]) == 0x40;
}

// ASCII twins of the full-width symbols 0x8140-0x8197 (0 = no one-byte form).
struct SymbolFold {
    uint16_t wide;
    uint16_t narrow;
};

// Several wide codes may share a narrow one, as five do for '-'. Folding searches by the wide
// code, so those are all recognised; for widening, WideAscii takes the first entry in table order
// unless it sets the character itself.
constexpr SymbolFold kSymbolFolds[] = {
    {0x8140, ' '},  {0x8141, 0xA4}, {0x8142, 0xA1}, {0x8143, ','},  {0x8144, '.'},
    {0x8145, 0xA5}, {0x8146, ':'},  {0x8147, ';'},  {0x8148, '?'},  {0x8149, '!'},
    {0x814A, 0xDE}, {0x814B, 0xDF}, {0x814C, '\''}, {0x814D, '`'},  {0x814E, '"'},
    {0x814F, '^'},  {0x8150, '~'},  {0x8151, '_'},  {0x815B, '-'},  {0x815C, '-'},
    {0x815D, '-'},  {0x815E, '/'},  {0x815F, '\\'}, {0x8160, '-'},  {0x8162, '|'},
    {0x8165, '\''}, {0x8166, '\''}, {0x8167, '"'},  {0x8168, '"'},  {0x8169, '('},
    {0x816A, ')'},  {0x816B, '['},  {0x816C, ']'},  {0x816D, '['},  {0x816E, ']'},
    {0x816F, '{'},  {0x8170, '}'},  {0x8171, '<'},  {0x8172, '>'},  {0x8175, 0xA2},
    {0x8176, 0xA3}, {0x8177, 0xA2}, {0x8178, 0xA3}, {0x817B, '+'},  {0x817C, '-'},
    {0x8181, '='},  {0x8183, '<'},  {0x8184, '>'},  {0x818C, '\''}, {0x818D, '"'},
    {0x818F, '\\'}, {0x8190, '$'},  {0x8193, '%'},  {0x8194, '#'},  {0x8195, '&'},
    {0x8196, '*'},  {0x8197, '@'},
};

// Full-width forms of printable ASCII; '"', '\'', '\\', '`' and '~' take the forms that
// the dictionaries have always used (” ’ ￥ ｀ ￣).
const std::array<uint16_t, 95>& WideAscii() {
    static const std::array<uint16_t, 95> table = [] {
        std::array<uint16_t, 95> t{};
        for (const auto& f : kSymbolFolds) {
            // Narrow codes from 0xA1 up are half-width kana punctuation and symbols, outside this
            // ASCII table, so the range test keeps them from indexing past its end.
            if (f.narrow >= 0x20 && f.narrow < 0x7F && t[f.narrow - 0x20] == 0)
                t[f.narrow - 0x20] = f.wide;
        }
        for (int d = 0; d < 10; ++d) t['0' + d - 0x20] = static_cast<uint16_t>(0x824F + d);
        for (int a = 0; a < 26; ++a) {
            t['A' + a - 0x20] = static_cast<uint16_t>(0x8260 + a);
            t['a' + a - 0x20] = static_cast<uint16_t>(0x8281 + a);
        }
        // These assignments come after the loop so that they replace the first match: '[' would
        // otherwise be 0x816B instead of 0x816D. Every value chosen is also a wide code in
        // kSymbolFolds, so FoldWideChar16 leads back to the same ASCII character.
        t['"' - 0x20] = 0x8168;
        t['\'' - 0x20] = 0x8166;
        t['\\' - 0x20] = 0x818F;
        t['`' - 0x20] = 0x814D;
        t['~' - 0x20] = 0x8150;
        t['-' - 0x20] = 0x817C;
        t['[' - 0x20] = 0x816D;
        t[']' - 0x20] = 0x816E;
        t['<' - 0x20] = 0x8183;
        t['>' - 0x20] = 0x8184;
        return t;
    }();
    return table;
}

// Half-width katakana (0xA6-0xDD) of the hiragana 0x829F-0x82F1 and the katakana
// 0x8340-0x8396, without voicing marks.
constexpr unsigned char kKanaA = 0xB1, kKanaI = 0xB2, kKanaU = 0xB3, kKanaE = 0xB4,
                        kKanaO = 0xB5;
// Indexed by hiragana code minus 0x829F. Voiced and unvoiced forms share a value, so folding loses
// the voicing: 0x82AA (が) is index 11 and gives 0xB6, the same as か.
const unsigned char kGojuon[] = {
    // ぁ あ ぃ い ぅ う ぇ え ぉ お
    0xA7, kKanaA, 0xA8, kKanaI, 0xA9, kKanaU, 0xAA, kKanaE, 0xAB, kKanaO,
    // か が き ぎ く ぐ け げ こ ご
    0xB6, 0xB6, 0xB7, 0xB7, 0xB8, 0xB8, 0xB9, 0xB9, 0xBA, 0xBA,
    // さ ざ し じ す ず せ ぜ そ ぞ
    0xBB, 0xBB, 0xBC, 0xBC, 0xBD, 0xBD, 0xBE, 0xBE, 0xBF, 0xBF,
    // た だ ち ぢ っ つ づ て で と ど
    0xC0, 0xC0, 0xC1, 0xC1, 0xAF, 0xC2, 0xC2, 0xC3, 0xC3, 0xC4, 0xC4,
    // な に ぬ ね の
    0xC5, 0xC6, 0xC7, 0xC8, 0xC9,
    // は ば ぱ ひ び ぴ ふ ぶ ぷ へ べ ぺ ほ ぼ ぽ
    0xCA, 0xCA, 0xCA, 0xCB, 0xCB, 0xCB, 0xCC, 0xCC, 0xCC, 0xCD, 0xCD, 0xCD, 0xCE, 0xCE, 0xCE,
    // ま み む め も
    0xCF, 0xD0, 0xD1, 0xD2, 0xD3,
    // ゃ や ゅ ゆ ょ よ
    0xAC, 0xD4, 0xAD, 0xD5, 0xAE, 0xD6,
    // ら り る れ ろ
    0xD7, 0xD8, 0xD9, 0xDA, 0xDB,
    // ゎ わ ゐ ゑ を ん
    0xDC, 0xDC, kKanaI, kKanaE, 0xA6, 0xDD,
};
static_assert(sizeof kGojuon == 0x82F1 - 0x829F + 1);

}  // namespace

int AsciiToUpper(int c) {
    return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
}

int AsciiToLower(int c) {
    return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
}

int ByteCompare(const char* a, const char* b) {
    int r = std::strcmp(a, b);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int ByteCompareN(const char* a, const char* b, size_t count) {
    int r = std::strncmp(a, b, count);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

// A search for 0 finds nothing, so the terminator never counts as a member of the set. Both sides
// are compared as unsigned char, so a byte above 0x7F matches whether it arrives sign-extended or
// not.
const char* FindByte(const char* set, int c) {
    if (!set || c == 0) return nullptr;
    for (; *set; ++set) {
        if (static_cast<unsigned char>(*set) == static_cast<unsigned char>(c)) return set;
    }
    return nullptr;
}

// Returns the position just behind the last match, or null without one: for a path and '/', that
// is the file name. A lead byte with nothing after it is compared as a single byte.
const char* FindLastByteSjis(const char* text, int c) {
    if (!text) return nullptr;
    const char* found = nullptr;
    for (const char* p = text; *p; ++p) {
        const auto b = static_cast<unsigned char>(*p);
        if (IsSjisLeadByte(b) && p[1]) {
            ++p;
            continue;
        }
        if (b == static_cast<unsigned char>(c)) found = p + 1;
    }
    return found;
}

// Counts the unbroken run of lead-range bytes before the position. The byte in front of that run
// ends a character, so the run pairs up from its start: with 0x83 0x83 before the position the
// count is 2 and a new character begins, with a single 0x83 the position is its trail byte. The
// start must be a character boundary.
bool IsTrailByteAt(const char* start, const char* position) {
    size_t run = 0;
    for (const char* p = position; p > start && IsSjisLeadByte(static_cast<unsigned char>(p[-1])); --p)
        ++run;
    return run % 2 == 1;
}

char* FormatInteger(long value, char* buffer, size_t size, int radix) {
    if (!buffer || size < 2) return buffer;
    if (radix < 2 || radix > 36) radix = 10;
    char digits[72];
    size_t n = 0;
    // Negating in unsigned arithmetic also covers the smallest long, whose positive value does not
    // fit in a long.
    unsigned long magnitude = value < 0 ? 0UL - static_cast<unsigned long>(value)
                                        : static_cast<unsigned long>(value);
    do {
        const int d = static_cast<int>(magnitude % static_cast<unsigned long>(radix));
        digits[n++] = static_cast<char>(d < 10 ? '0' + d : 'a' + d - 10);
        magnitude /= static_cast<unsigned long>(radix);
    } while (magnitude);
    if (value < 0) digits[n++] = '-';
    // The digits were collected lowest first and are written in reverse. A buffer that is too
    // small keeps the leading ones: 12345 with size 4 becomes "123".
    size_t w = 0;
    while (n > 0 && w + 1 < size) buffer[w++] = digits[--n];
    buffer[w] = 0;
    return buffer;
}

void SkipBlanks(const char*& cursor) {
    for (;;) {
        if (*cursor == ' ' || *cursor == '\t') {
            ++cursor;
        } else if (IsFullWidthSpace(cursor)) {
            cursor += 2;
        } else {
            return;
        }
    }
}

// Copies up to the first unescaped delimiter and leaves the cursor on it, so the caller must step
// over it. Unescaped trailing blanks are cut: "ab  ," with delimiter ',' gives "ab", while an
// escaped blank stays. The capacity counts a terminator, so 5 allows 4 bytes, and a longer field
// is an error rather than being shortened.
int ScanField(int capacity, std::string& out, const char*& cursor, const char* delimiters,
              int flags) {
    out.clear();
    const size_t room = capacity > 0 ? static_cast<size_t>(capacity) - 1 : 0;
    size_t blankRun = std::string::npos;  // where the trailing run of blanks starts
    const char* p = cursor;
    auto put = [&](const char* bytes, size_t n, bool blank) {
        if (out.size() + n > room) return false;
        if (blank) {
            // Remembers the output length at the first blank of a run; any other character cancels
            // it. For "a b  " the mark is 1, is cleared by b, and ends as 3, so the final resize
            // leaves "a b".
            if (blankRun == std::string::npos) blankRun = out.size();
        } else {
            blankRun = std::string::npos;
        }
        out.append(bytes, n);
        return true;
    };
    while (*p) {
        auto b = static_cast<unsigned char>(*p);
        bool escaped = false;
        // On an error `out` keeps what was stored and the cursor stays.
        if (b == '\\') {
            // A backslash at the very end of the text escapes nothing; the field ends there and
            // the cursor stays on it.
            if (!p[1]) break;
            if (flags & kScanKeepEscapes) {
                if (!put(p, 1, false)) return kErrTooSmall;
            }
            ++p;
            b = static_cast<unsigned char>(*p);
            escaped = true;
        }
        // Tested before the delimiters so that a trail byte equal to one, such as 0x5C or 0x7C,
        // does not end the field.
        if (IsSjisLeadByte(b)) {
            if (!p[1]) {
                ++p;  // a lead byte without its trail byte is dropped
                break;
            }
            if (!put(p, 2, !escaped && IsFullWidthSpace(p))) return kErrTooSmall;
            p += 2;
            continue;
        }
        if (!escaped && FindByte(delimiters, b)) {
            out.resize(blankRun == std::string::npos ? out.size() : blankRun);
            cursor = p;
            return 0;
        }
        if ((flags & kScanWiden) && IsHalfWidthKana(b)) {
            const uint16_t wide = WidenChar(b);
            const char pair[2] = {static_cast<char>(wide >> 8), static_cast<char>(wide & 0xFF)};
            if (!put(pair, 2, false)) return kErrTooSmall;
        } else if (b == '\t' || b == ' ') {
            if (!put(" ", 1, !escaped)) return kErrTooSmall;
        } else {
            if (!put(p, 1, false)) return kErrTooSmall;
        }
        ++p;
    }
    // Reached when the text ran out first. With this flag that is an error, and the output then
    // still holds its trailing blanks.
    if (flags & kScanNeedDelimiter) return -1003;
    out.resize(blankRun == std::string::npos ? out.size() : blankRun);
    cursor = p;
    return 0;
}

int ScanFieldAfterBlanks(int capacity, std::string& out, const char*& cursor,
                         const char* delimiters, int flags) {
    SkipBlanks(cursor);
    return ScanField(capacity, out, cursor, delimiters, flags);
}

// Each kana is converted with no preceding character given, so the result depends on this byte
// alone. Bytes that are neither printable ASCII nor half-width kana come back unchanged.
uint16_t WidenChar(unsigned char c) {
    if (c >= 0x20 && c < 0x7F) return WideAscii()[c - 0x20];
    if (IsHalfWidthKana(c)) {
        uint16_t previous = 0;
        return HalfToFullKana(previous, c);
    }
    return c;
}

uint16_t FoldWideChar16(uint16_t c) {
    if (c >= 0x824F && c <= 0x8258) return static_cast<uint16_t>('0' + (c - 0x824F));
    if (c >= 0x8260 && c <= 0x8279) return static_cast<uint16_t>('A' + (c - 0x8260));
    if (c >= 0x8281 && c <= 0x829A) return static_cast<uint16_t>('a' + (c - 0x8281));
    if (c >= 0x829F && c <= 0x82F1) return kGojuon[c - 0x829F];
    // 0x837F is no valid trail byte position, so later codes are shifted down by one: ム, 0x8380,
    // becomes index 63, the place of む. Codes past the hiragana table go to the switch.
    if (c >= 0x8340 && c <= 0x8396 && c != 0x837F) {
        // Katakana follow the hiragana order up to ミ; from ム the code skips 0x837F.
        const int index = c < 0x837F ? c - 0x8340 : c - 0x8341;
        if (index < static_cast<int>(sizeof kGojuon)) return kGojuon[index];
        switch (c) {
            case 0x8394: return kKanaU;  // ヴ
            case 0x8395: return 0xB6;    // ヵ
            case 0x8396: return 0xB9;    // ヶ
            default: return c;
        }
    }
    if (c >= 0x8140 && c <= 0x8197) {
        for (const auto& f : kSymbolFolds) {
            if (f.wide == c) return f.narrow;
        }
    }
    return c;
}

// The extension is given without its dot. A separator forgets dots seen earlier, so "a.b/c" with
// "dic" becomes "a.b/c.dic" and the folder name is kept. The comparison is case-sensitive, so an
// extension differing only in case is rewritten.
std::string ReplaceFileExtension(std::string_view path, std::string_view extension) {
    size_t lastDot = std::string_view::npos;
    for (size_t i = 0; i < path.size(); ++i) {
        const auto b = static_cast<unsigned char>(path[i]);
        if (IsSjisLeadByte(b) && i + 1 < path.size()) {
            ++i;
        } else if (b == '/' || b == '\\') {
            lastDot = std::string_view::npos;
        } else if (b == '.') {
            lastDot = i;
        }
    }
    std::string out(path);
    if (lastDot == std::string_view::npos) {
        out += '.';
        out += extension;
    } else if (path.substr(lastDot + 1) != extension) {
        out.resize(lastDot + 1);
        out += extension;
    }
    return out;
}

void FillBytes(void* buffer, int c, size_t count) {
    std::memset(buffer, c, count);
}

// memmove allows the two ranges to overlap in either direction.
void CopyBytesBackward(void* destination, const void* source, size_t count) {
    std::memmove(destination, source, count);
}

// Moves the bytes from start up to end back by gap, so the buffer needs that much room behind end.
// The gap is not cleared: "abcd" with gap 2 becomes "ababcd". A terminator moves along only if end
// lies behind it.
void OpenGap(char* start, char* end, size_t gap) {
    if (end > start) std::memmove(start + gap, start, static_cast<size_t>(end - start));
}

}  // namespace tq
