/*
 * Classifies Shift-JIS bytes and characters, and searches, checks and converts text by those
 * classes. The searches step over a lead byte together with its trail byte, because a trail byte
 * can equal an ASCII character. Two lead-byte tests are in use, the platform's code page test and
 * a wider lenient range, and they disagree on bytes such as 0x80. The two half-width kana
 * conversions share one table and CombineMark: one looks back at the character already produced,
 * the other ahead at the next byte. CheckFullWidthText leaves a flag in process-wide state that
 * the next check overwrites, so it has to be read before then.
 */
#include "tq/core/sjis_chars.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/cstring.h"

namespace tq {
namespace {

// Full-width codes of the half-width bytes 0xA0-0xDF, as JIS X 0201 assigns them.
constexpr std::array<uint16_t, 64> kHalfToFull = {
    0x8140, 0x8142, 0x8175, 0x8176, 0x8141, 0x8145, 0x8392, 0x8340,  // A0-A7
    0x8342, 0x8344, 0x8346, 0x8348, 0x8383, 0x8385, 0x8387, 0x8362,  // A8-AF
    0x815B, 0x8341, 0x8343, 0x8345, 0x8347, 0x8349, 0x834A, 0x834C,  // B0-B7
    0x834E, 0x8350, 0x8352, 0x8354, 0x8356, 0x8358, 0x835A, 0x835C,  // B8-BF
    0x835E, 0x8360, 0x8363, 0x8365, 0x8367, 0x8369, 0x836A, 0x836B,  // C0-C7
    0x836C, 0x836D, 0x836E, 0x8371, 0x8374, 0x8377, 0x837A, 0x837D,  // C8-CF
    0x837E, 0x8380, 0x8381, 0x8382, 0x8384, 0x8386, 0x8388, 0x8389,  // D0-D7
    0x838A, 0x838B, 0x838C, 0x838D, 0x838F, 0x8393, 0x814A, 0x814B,  // D8-DF
};

// In this row the voiced form lies one code above the base and the semi-voiced form two above:
// 0x836E gives 0x836F and 0x8370.
constexpr std::array<uint16_t, 5> kHaRow = {0x836E, 0x8371, 0x8374, 0x8377, 0x837A};
// Bases whose voiced form is the next code, as 0x834A gives 0x834B; they have no semi-voiced form.
constexpr std::array<uint16_t, 15> kKaSaTaRows = {
    0x834A, 0x834C, 0x834E, 0x8350, 0x8352, 0x8354, 0x8356, 0x8358,
    0x835A, 0x835C, 0x835E, 0x8360, 0x8363, 0x8365, 0x8367,
};
// This pair needs its own constants because the code after 0x8345 is another kana, not its voiced
// form.
constexpr uint16_t kKatakanaU = 0x8345;
constexpr uint16_t kKatakanaVu = 0x8394;
constexpr unsigned char kVoicedMark = 0xDE;
constexpr unsigned char kSemiVoicedMark = 0xDF;

bool IsKana(int cls) {
    return cls == kSjisHiragana || cls == kSjisKatakana;
}

template <size_t N>
bool Contains(const std::array<uint16_t, N>& list, uint16_t code) {
    return std::find(list.begin(), list.end(), code) != list.end();
}

// Voiced (or semi-voiced) form of a full-width character followed by a half-width
// mark; 0 when the pair does not combine.
uint16_t CombineMark(uint16_t base, unsigned char mark) {
    // A result of 0 can mean "no pair" because no combined code is 0. For example, 0x834A with
    // 0xDE gives 0x834B, but with 0xDF gives 0.
    if (mark == kSemiVoicedMark) return Contains(kHaRow, base) ? base + 2 : 0;
    if (mark != kVoicedMark) return 0;
    if (base == kKatakanaU) return kKatakanaVu;
    if (Contains(kHaRow, base) || Contains(kKaSaTaRows, base)) return base + 1;
    return 0;
}

// Indexed by the byte minus 0x80. The longest entry, "Section", has 7 characters, which is the
// value of kMaxLatinExpansion; a longer entry needs that constant raised, since callers size their
// buffers by it.
constexpr std::array<const char*, 128> kLatin = {
    // 0x80-0x8F
    "C",
    " ",
    ",",
    "f",
    "\"",
    "...",
    "!",
    "!!",
    "^",
    "0/00",
    "S",
    "<",
    "OE",
    " ",
    "Z",
    " ",
    // 0x90-0x9F
    " ",
    "`",
    "'",
    "\"",
    "\"",
    "*",
    "-",
    "-",
    "~",
    "TM",
    "s",
    ">",
    "oe",
    " ",
    "z",
    "Y",
    // 0xA0-0xAF
    " ",
    "!",
    "c.",
    "l.",
    "*",
    "Yen",
    "|",
    "Section",
    ":",
    "(C)",
    "a",
    "<<",
    "-",
    "-",
    "(R)",
    "-",
    // 0xB0-0xBF
    "deg.",
    "+/-",
    "2",
    "3",
    "'",
    "micro",
    "|",
    "*",
    ",",
    "1",
    "0",
    ">>",
    "1/4",
    "1/2",
    "3/4",
    "?",
    // 0xC0-0xCF
    "A",
    "A",
    "A",
    "A",
    "A",
    "A",
    "AE",
    "C",
    "E",
    "E",
    "E",
    "E",
    "I",
    "I",
    "I",
    "I",
    // 0xD0-0xDF
    "D",
    "N",
    "O",
    "O",
    "O",
    "O",
    "O",
    "*",
    "PHI",
    "U",
    "U",
    "U",
    "U",
    "Y",
    "P",
    "B",
    // 0xE0-0xEF
    "a",
    "a",
    "a",
    "a",
    "a",
    "a",
    "ae",
    "c",
    "e",
    "e",
    "e",
    "e",
    "i",
    "i",
    "i",
    "i",
    // 0xF0-0xFF
    "o",
    "n",
    "o",
    "o",
    "o",
    "o",
    "o",
    "/",
    "phi",
    "u",
    "u",
    "u",
    "u",
    "y",
    "p",
    "Y",
};

// Writes the lead byte first and moves n past both bytes; the caller provides the room.
void PutCode(char* out, int& n, uint16_t code) {
    out[n++] = static_cast<char>(code >> 8);
    out[n++] = static_cast<char>(code & 0xFF);
}

}  // namespace

bool IsSjisLeadByte(unsigned char c) {
    return platform::IsMbcsLeadByte(c);
}
bool IsLenientLeadByte(unsigned char c) {
    // 0xA0-0xDF is left out because those bytes are half-width kana, complete characters of one
    // byte.
    return (c >= 0x80 && c <= 0x9F) || c >= 0xE0;
}
int16_t TestSjisLeadByte(unsigned char c) {
    return IsSjisLeadByte(c) ? 1 : 0;
}
size_t FindSjisChar(std::string_view text, char c, size_t from) {
    // The walk starts at 0 even when from is larger, since only the bytes before it tell whether a
    // byte is a trail byte. In 0x95 0x5C, a search for a backslash from 1 finds nothing.
    for (size_t i = 0; i < text.size(); ++i) {
        // A lead byte that ends the text has no trail byte to skip, so it is compared like a
        // single byte.
        if (IsSjisLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size()) {
            ++i;
        } else if (i >= from && text[i] == c) {
            return i;
        }
    }
    return std::string_view::npos;
}

size_t FindLastSjisCharOf(std::string_view text, std::string_view set) {
    size_t found = std::string_view::npos;
    // Walks forwards and keeps the latest hit, because going backwards could not tell a trail byte
    // from a single-byte character.
    for (size_t i = 0; i < text.size(); ++i) {
        if (IsSjisLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size()) {
            ++i;
        } else if (set.find(text[i]) != std::string_view::npos) {
            found = i;
        }
    }
    return found;
}

bool IsSjisTrailByte(unsigned char c) {
    return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC);
}
bool IsHalfWidthKana(unsigned char c) {
    return c >= 0xA0 && c <= 0xDF;
}
int16_t TestHalfWidthKana(unsigned char c) {
    return IsHalfWidthKana(c) ? 1 : 0;
}
bool IsLineBreakChar(unsigned char c) {
    return c >= 0x0A && c <= 0x0D;
}
bool IsBlankChar(unsigned char c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20;
}

bool IsSingleByteTextChar(unsigned char c) {
    return c == 0x09 || c == 0x0A || c == 0x0D || (c >= 0x20 && c <= 0x7E) || IsHalfWidthKana(c);
}

int16_t SjisCharClass(unsigned char c) {
    // The order matters: once lead bytes and kana are taken out, what remains from 0x7F up is
    // invalid. The blank test then has to come before the last ones, so that TAB and the line
    // breaks are not taken for invalid control bytes.
    if (IsSjisLeadByte(c)) return kSjisClassLead;
    if (IsHalfWidthKana(c)) return kSjisClassHalfKana;
    if (c >= 0x7F) return kSjisClassInvalid;
    if (IsBlankChar(c)) return kSjisClassBlank;
    // Kept apart from the invalid class: CheckFullWidthText accepts these two bytes, while
    // NormalizeLineBreaks drops them.
    if (c == 0x1B || c == 0x1A) return kSjisClassEscape;
    if (c >= 0x21) return kSjisClassPrintable;
    return kSjisClassInvalid;
}

int ClassifySjisChar(const char* text, int position, int* size) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text) + position;
    // A lead byte directly before the NUL counts as a one-byte character, so a caller that
    // advances by the size does not step over the terminator.
    if (IsSjisLeadByte(p[0]) && p[1] != 0) {
        if (size) *size = 2;
        unsigned code = (p[0] << 8) | p[1];
        if (code >= 0x829F && code <= 0x82F1) return kSjisHiragana;
        if (code >= 0x8340 && code <= 0x8396) return kSjisKatakana;
        if (code == 0x814A || code == 0x814B || code == 0x815B) return kSjisKanaMark;
        // 0x889F is the first kanji code; symbols and full-width letters and digits lie below it.
        return code < 0x889F ? kSjisOtherDouble : kSjisKanji;
    }
    if (size) *size = 1;
    unsigned char c = p[0];
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
        return kSjisLetterOrDigit;
    // 0xA0 is not included here, although IsHalfWidthKana accepts it; it falls to
    // kSjisOtherSingle.
    if (c >= 0xA1 && c <= 0xDF) return kSjisHalfKatakana;
    return kSjisOtherSingle;
}

// Walks from the start of the text to find where the run around position begins, then forwards to
// find its end. With "ab cd" and position 4, the space clears the run begun at 0, "c" opens one at
// 3, and the bounds are 3 and 5. The position has to be the first byte of a character.
void GetWordBounds(const char* text, int position, int* start, int* end) {
    int size = 1;
    const int c = ClassifySjisChar(text, position, &size);
    int runStart = -1;
    int runClass = c;
    for (int i = 0; i <= position;) {
        int n = 1;
        int k = ClassifySjisChar(text, i, &n);
        if (c != kSjisKanaMark) {
            if (k == c) {
                // A kana mark inside a hiragana or katakana run belongs to the word and does not
                // end it; with other classes it does.
                if (runStart < 0) runStart = i;
            } else if (!(k == kSjisKanaMark && runStart >= 0 && IsKana(c))) {
                runStart = -1;
            }
        } else if (runStart >= 0 && (k == runClass || k == kSjisKanaMark)) {
            // the kana run goes on
        } else {
            runStart = IsKana(k) ? i : -1;
            runClass = k;
        }
        i += n;
    }
    // From a character's first byte, this is reached only for a mark that follows no kana; the
    // word is then that mark alone.
    if (runStart < 0) {
        *start = position;
        *end = position + size;
        return;
    }
    // A mark takes the class of the run it ends, so the word continues through following kana of
    // the same script.
    const int cls = c == kSjisKanaMark ? runClass : c;
    const int length = static_cast<int>(std::strlen(text));
    int i = position + size;
    while (i < length) {
        int n = 1;
        int k = ClassifySjisChar(text, i, &n);
        if (k != cls && !(IsKana(cls) && k == kSjisKanaMark)) break;
        i += n;
    }
    *start = runStart;
    *end = i;
}

bool TextHasDoubleByte(const char* text) {
    if (!text) return false;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        // No pairs need skipping: the walk ends at the first such byte, so everything before it
        // was a single byte.
        if (IsLenientLeadByte(*p)) return true;
    }
    return false;
}

bool HasDoubleByteChar(const char* text) {
    if (!text) return false;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    while (*p) {
        if (IsLenientLeadByte(*p)) {
            // Tested before the step of two, which would otherwise pass the NUL. The bytes 0x82
            // 0xA0 0x82 give true at the third byte, while 0x82 0xA0 gives false.
            if (p[1] == 0) return true;
            p += 2;
        } else {
            ++p;
        }
    }
    return false;
}

int16_t PunctuationClass(unsigned char c, int mode) {
    if (c >= 0x09 && c <= 0x0D) return 1;
    switch (c) {
        case ' ':
        case '!':
        case '&':
        case '(':
        case ')':
        case '*':
        case '+':
        case ',':
        case '-':
        case '.':
        case '/':
        case ':':
        case ';':
        case '<':
        case '=':
        case '>':
        case '?':
        case '\\':
            return 1;
        case '[':
        case ']':
        case '{':
        case '}':
            return mode == 1 ? 0 : 1;
        // Quotes, apostrophes and underscores end up here, so they do not separate words.
        default:
            return 0;
    }
}

// The result is a kind, not a count: "<$x>" gives 2, "<b>" gives 1 and "> <" gives 0, because a
// ">" counts only after some "<".
int16_t CountTagBrackets(const char* text) {
    if (!text) return 0;
    constexpr int kLimit = 32768;
    int openers = 0;
    int closers = 0;
    int16_t kind = 0;
    for (int i = 0; i < kLimit && text[i]; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (IsSjisLeadByte(c)) {
            if (i + 1 >= kLimit || text[i + 1] == 0) break;
            ++i;
            continue;
        }
        if (c == '<') {
            ++openers;
            if (i + 1 < kLimit && text[i + 1] == '$') {
                // Once set, 2 stays: a later plain "<" changes the kind only while it is still 0.
                kind = 2;
            } else if (kind == 0) {
                kind = 1;
            }
        } else if (c == '>' && openers > 0) {
            ++closers;
        }
    }
    return (openers > 0 && closers > 0) ? kind : 0;
}

uint16_t HalfToFullKana(uint16_t& previous, unsigned char c) {
    if (!IsHalfWidthKana(c)) return c;
    uint16_t full = kHalfToFull[c - 0xA0];
    // Every base that CombineMark knows lies within this range, so the test only saves the lookup.
    if (previous < 0x8341 || previous > 0x8396) return full;
    if (c == kSemiVoicedMark || c == kVoicedMark) {
        uint16_t combined = CombineMark(previous, c);
        if (combined) {
            // With previous 0x834A and a voiced mark, previous becomes 0x834B. The 0 tells the
            // caller to overwrite the character it wrote last instead of adding one.
            previous = combined;
            return 0;
        }
    }
    return full;
}

// Goes by length alone, so NUL bytes are copied. Each kana byte can grow to two bytes, hence the
// buffer of twice the length plus the NUL.
int HalfToFullKanaString(char* out, const char* text, int length) {
    int n = 0;
    if (!out) return 0;
    if (!text || length <= 0) {
        out[0] = 0;
        return 0;
    }
    for (int i = 0; i < length; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (IsSjisLeadByte(c)) {
            out[n++] = text[i];
            if (i + 1 < length) out[n++] = text[++i];
        } else if (IsHalfWidthKana(c)) {
            uint16_t full = kHalfToFull[c - 0xA0];
            if (i + 1 < length) {
                // Looks ahead for the mark: 0xB6 0xDE becomes the single code 0x834B and both
                // bytes are used up. A mark after a character that was already full-width is
                // written as a separate mark.
                uint16_t combined = CombineMark(full, static_cast<unsigned char>(text[i + 1]));
                if (combined) {
                    full = combined;
                    ++i;
                }
            }
            PutCode(out, n, full);
        } else {
            out[n++] = text[i];
        }
    }
    out[n] = 0;
    return n;
}

int CountHalfWidthKana(char* out, const char* text, int length) {
    int dropped = 0;
    int n = 0;
    if (text) {
        for (int i = 0; i < length && text[i]; ++i) {
            unsigned char c = static_cast<unsigned char>(text[i]);
            // Tested before the kana range, since a trail byte may lie in 0xA0-0xDF and must not
            // be counted.
            if (IsSjisLeadByte(c)) {
                if (out) out[n++] = text[i];
                // The trail byte goes with its lead, but never past the end or a NUL.
                if (i + 1 < length && text[i + 1]) {
                    ++i;
                    if (out) out[n++] = text[i];
                }
            } else if (IsHalfWidthKana(c)) {
                ++dropped;
            } else if (out) {
                out[n++] = text[i];
            }
        }
    }
    if (out) out[n] = 0;
    return dropped;
}

const char* LatinTransliteration(unsigned char c) {
    return c >= 0x80 ? kLatin[c - 0x80] : nullptr;
}

// In the default mode, previous holds the last full-width character written, so that a following
// half-width mark can join it; any other output or dropped byte resets it to 0.
int NormalizeLineBreaks(char* out, const char* text, int count, bool latin) {
    if (!out || !text) return 0;
    int n = 0;
    uint16_t previous = 0;
    for (int i = 0; i < count && text[i]; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // The CR is skipped and the LF writes the break on the next pass. A CR that is the last
        // counted byte becomes a break by itself.
        if (c == '\r' && i + 1 < count && text[i + 1] == '\n') continue;
        // Has to precede the class switch, where these bytes are blanks and would be copied
        // unchanged. Vertical tab and form feed also become LF.
        if (IsLineBreakChar(c)) {
            out[n++] = '\n';
            previous = 0;
            continue;
        }
        // In Latin mode, no byte from 0x80 up is a lead byte; each is replaced on its own.
        if (latin && c >= 0x80) {
            const char* t = kLatin[c - 0x80];
            size_t len = std::strlen(t);
            std::memcpy(out + n, t, len);
            n += static_cast<int>(len);
            previous = 0;
            continue;
        }
        switch (SjisCharClass(c)) {
            case kSjisClassBlank:
            case kSjisClassPrintable:
                out[n++] = static_cast<char>(c);
                previous = 0;
                break;
            case kSjisClassLead:
                if (i + 1 >= count) {
                    // The caller's count ends inside the character: keep the lead byte
                    // so that the next block can complete it.
                    out[n++] = static_cast<char>(c);
                    previous = 0;
                } else if (IsSjisTrailByte(static_cast<unsigned char>(text[i + 1]))) {
                    unsigned char trail = static_cast<unsigned char>(text[++i]);
                    out[n++] = static_cast<char>(c);
                    out[n++] = static_cast<char>(trail);
                    previous = static_cast<uint16_t>((c << 8) | trail);
                } else {
                    // Only the lead byte is dropped; the byte after it is judged on its own in the
                    // next pass.
                    previous = 0;
                }
                break;
            case kSjisClassHalfKana: {
                uint16_t full = HalfToFullKana(previous, c);
                if (full == 0 && n >= 2) {
                    // The mark was absorbed: the character just written becomes voiced.
                    out[n - 2] = static_cast<char>(previous >> 8);
                    out[n - 1] = static_cast<char>(previous & 0xFF);
                } else {
                    PutCode(out, n, full);
                    previous = full;
                }
                break;
            }
            default:
                previous = 0;
                break;
        }
    }
    return n;
}

// One object for the whole process, created on the first call and not kept per thread.
SjisTextState& GetSjisTextState() {
    static SjisTextState state;
    return state;
}

// Each call begins as if at the start of a character. A NUL within length is invalid, and the flag
// is rewritten even when the check fails.
bool CheckFullWidthText(const char* text, int length) {
    bool ok = true;
    bool afterLead = false;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    if (!p) length = 0;
    for (int i = 0; i < length; ++i) {
        if (afterLead) {
            if (!IsSjisTrailByte(p[i])) {
                ok = false;
                break;
            }
            afterLead = false;
            continue;
        }
        int16_t cls = SjisCharClass(p[i]);
        if (cls == kSjisClassInvalid) {
            ok = false;
            break;
        }
        if (cls == kSjisClassLead) afterLead = true;
    }
    // A CR at the end may be the first half of a CR LF that the next block completes.
    bool endsInCr = length > 0 && p[length - 1] == '\r';
    GetSjisTextState().pendingContinuation = (afterLead || endsInCr) ? 1 : 0;
    return ok;
}

int16_t MarkTypeToColourSlot(uint16_t markWord, int variant) {
    int type = markWord & 0x0F;
    if (variant != 0) {
        // ColourSlotToMarkType holds the inverse of this table, so the two change together: type 3
        // gives slot 11, and slot 11 gives type 3.
        static constexpr int16_t kSlots[9] = {5, 4, 6, 11, 9, 7, 8, 10, 12};
        return type < 9 ? kSlots[type] : 0;
    }
    switch (type) {
        case 0:
            // Type 0 looks at the upper half of the low byte: 0x0010 gives slot 15, 0x0100 gives
            // slot 0.
            return (markWord & 0xFF) < 16 ? 0 : 15;
        case 1:
            return 12;
        case 2:
            return 8;
        case 3:
            return 9;
        case 4:
            return 11;
        case 5:
            return 10;
        default:
            return 0;
    }
}

// For variant 0, slots 0 and 15 both return to type 0, so the upper bits of the mark word are not
// recovered.
int16_t ColourSlotToMarkType(int slot, int variant) {
    if (variant != 0) {
        static constexpr int16_t kTypes[9] = {1, 0, 2, 5, 6, 4, 7, 3, 8};  // slots 4-12
        return (slot >= 4 && slot <= 12) ? kTypes[slot - 4] : 0;
    }
    switch (slot) {
        case 8:
            return 2;
        case 9:
            return 3;
        case 10:
            return 5;
        case 11:
            return 4;
        case 12:
            return 1;
        default:
            return 0;  // 0-7 and anything else
    }
}

}  // namespace tq
