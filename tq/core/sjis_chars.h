// Byte-level helpers for Shift-JIS (code page 932) text: byte and character classes,
// word bounds, text tests, half-width to full-width katakana, line-break normalisation
// and the mark/colour tables of the editor. A character is one byte, or a lead byte and its trail byte;
// nothing here splits a double-byte character.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tq {

// Byte tests. Each looks at one unsigned byte.
bool IsSjisLeadByte(unsigned char c);        // 0x81-0x9F, 0xE0-0xFC
int16_t TestSjisLeadByte(unsigned char c);   // same test, 1 or 0
bool IsSjisTrailByte(unsigned char c);       // 0x40-0x7E, 0x80-0xFC
bool IsHalfWidthKana(unsigned char c);       // 0xA0-0xDF
int16_t TestHalfWidthKana(unsigned char c);  // same test, 1 or 0
bool IsLineBreakChar(unsigned char c);       // 0x0A-0x0D
bool IsBlankChar(unsigned char c);           // 0x09-0x0D, 0x20
bool IsSingleByteTextChar(unsigned char c);  // TAB, LF, CR, 0x20-0x7E, half-width kana

// Lead bytes as the byte-walking text routines take them (the double-byte text tests,
// backslash escapes, the headword count, the registration line buffer): every byte of
// 0x80-0x9F and 0xE0-0xFF. Wider than the code page on purpose: the dictionary engine's
// line reader takes a byte outside it (0x80, 0xFD-0xFF) with the byte after it, and a
// text counted or cut for the engine must step over the same bytes the engine does.
bool IsLenientLeadByte(unsigned char c);

// The classes of Shift-JIS text. SjisCharClass answers the class of one byte, as the
// editor's attribute words store it; ClassifySjisChar answers the class of the whole
// character at a position, finer where a word ends (letters against punctuation,
// hiragana against katakana against kanji).
enum SjisClass : int16_t {
    // Of one byte (SjisCharClass). These are the class bits of the editor's attribute
    // words (kAttrLead and its kin in tq/document), which the editor compares them with
    // and keeps in its buffers: the numbers stay as they are.
    kSjisClassPrintable = 0,
    kSjisClassLead = 0x1000,
    kSjisClassInvalid = 0x3000,
    kSjisClassBlank = 0x4000,
    kSjisClassEscape = 0x5000,
    kSjisClassHalfKana = 0x6000,
    // Of a character (ClassifySjisChar); only compared with each other, never stored.
    kSjisLetterOrDigit = 1,
    kSjisOtherSingle = 2,
    kSjisHalfKatakana = 3,
    kSjisHiragana = 4,
    kSjisKatakana = 5,
    kSjisKanaMark = 6,
    kSjisKanji = 7,
    kSjisOtherDouble = 8,
};
int16_t SjisCharClass(unsigned char c);
// The class of the character at position; *size gets its length in bytes.
int ClassifySjisChar(const char* text, int position, int* size);
// The word at position: its start and its end (exclusive).
void GetWordBounds(const char* text, int position, int* start, int* end);

// Searches for single-byte characters that see whole characters only: the trail byte of
// a double-byte character may equal '|', '\\', '[', ']', '{', '}', '@', '^', '_' or '`'
// (翻 is 0x96 0x7C, 表 0x95 0x5C). Both answer std::string_view::npos when none is found.
size_t FindSjisChar(std::string_view text, char c, size_t from = 0);
size_t FindLastSjisCharOf(std::string_view text, std::string_view set);

// Text tests on NUL-terminated text (null counts as empty).
// True when some character starts with a byte of 0x80-0x9F or 0xE0-0xFF.
bool TextHasDoubleByte(const char* text);
// True when the text ends in a lead byte whose trail byte is missing.
bool HasDoubleByteChar(const char* text);
// 1 for the separators of a word, 0 otherwise; "[", "]", "{", "}" count unless mode is 1.
int16_t PunctuationClass(unsigned char c, int mode);
// 2 when some "<" is directly followed by "$", else 1; 0 unless a "<" is followed
// somewhere by a ">". Looks at most at the first 32,768 bytes.
int16_t CountTagBrackets(const char* text);

// Half-width katakana byte to its full-width Shift-JIS code (lead byte high). A byte
// outside 0xA0-0xDF comes back unchanged. A voiced or semi-voiced mark that combines
// with `previous` (the full-width character produced just before) updates `previous`
// to the combined character and gives 0.
uint16_t HalfToFullKana(uint16_t& previous, unsigned char c);

// Converts `length` bytes (NUL bytes included) into `out`, half-width katakana to
// full-width with voiced marks combined. `out` must hold 2 * length + 1 bytes; it is
// NUL-terminated. Returns the bytes written without the NUL.
int HalfToFullKanaString(char* out, const char* text, int length);

// Copies at most `length` bytes (up to a NUL) without their half-width katakana into
// `out` (may be null, else it must hold length + 1 bytes; NUL-terminated) and returns
// how many bytes were dropped.
int CountHalfWidthKana(char* out, const char* text, int length);

// Copies at most `count` bytes (up to a NUL) into `out`, writing every line break as
// LF (CR LF as one), dropping control bytes and broken double-byte characters and
// turning half-width katakana into full-width. With `latin` set, every byte from 0x80
// becomes its ASCII transliteration instead. `out` must hold 2 * count bytes, or
// kMaxLatinExpansion * count in Latin mode; it is not NUL-terminated. Returns the
// bytes written.
constexpr int kMaxLatinExpansion = 7;
int NormalizeLineBreaks(char* out, const char* text, int count, bool latin);
// The ASCII text that Latin mode writes for a byte from 0x80; null below 0x80.
const char* LatinTransliteration(unsigned char c);

// True when the `length` bytes are clean Shift-JIS text (no control or invalid
// byte, every lead byte with a valid trail byte; a lead byte at the very end is
// allowed). Sets the pending-continuation flag for callers that check block by block.
bool CheckFullWidthText(const char* text, int length);

// Process-wide state of the text checks, read right after the check that set it.
struct SjisTextState {
    // 1 when the last checked block ended inside a double-byte character or in CR.
    int16_t pendingContinuation = 0;
    void Reset() { *this = SjisTextState(); }
};
SjisTextState& GetSjisTextState();

// The editor's mark types and colour slots, in the two variants of the layouts.
int16_t MarkTypeToColourSlot(uint16_t markWord, int variant);
int16_t ColourSlotToMarkType(int slot, int variant);

}  // namespace tq
