// Small stateless Shift-JIS routines of the dictionary library: byte helpers, the field
// scanner that cuts one field out of a line, width conversions and the key folding of
// reference dictionaries, file extensions and the raw memory moves of the record
// buffers. Lead bytes are 0x81-0x9F and 0xE0-0xFC; 0xA0-0xDF are half-width katakana.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tq {

int AsciiToUpper(int c);
int AsciiToLower(int c);
// Unsigned byte comparison: -1, 0 or 1.
int ByteCompare(const char* a, const char* b);
int ByteCompareN(const char* a, const char* b, size_t count);
// First occurrence of the byte in the set; never matches NUL.
const char* FindByte(const char* set, int c);
// Just past the last occurrence of the single byte that is not the trail byte of a
// double-byte character; null when there is none or the text is null.
const char* FindLastByteSjis(const char* text, int c);
// Whether the byte at `position` is the second byte of a double-byte character, told by
// the run of lead-range bytes that ends just before it (an odd run: trail byte).
bool IsTrailByteAt(const char* start, const char* position);
// The value in the radix (2-36), most significant digit first, "-" for negatives; nothing
// written when size is below 2. Returns the buffer.
char* FormatInteger(long value, char* buffer, size_t size, int radix);

// Advances over spaces, tabs and full-width spaces.
void SkipBlanks(const char*& cursor);

// Flags of ScanField.
constexpr int kScanNeedDelimiter = 1;  // the field must end at a delimiter
constexpr int kScanKeepEscapes = 2;    // backslashes stay in the output
constexpr int kScanWiden = 4;          // half-width katakana become full-width

// Cuts one field out of the text at the cursor: up to an unescaped byte of `delimiters`
// (never inside a double-byte character; a backslash makes the next byte literal), tabs
// stored as spaces, trailing blanks cut. At most capacity - 1 bytes go to `out`.
// Returns 0 (cursor on the delimiter or the NUL), -1002 (the field does not fit) or
// -1003 (NUL where a delimiter was required); on an error `out` holds the bytes stored
// so far and the cursor does not move.
int ScanField(int capacity, std::string& out, const char*& cursor, const char* delimiters,
              int flags);
// SkipBlanks, then ScanField: the wrappers of the field scanner.
int ScanFieldAfterBlanks(int capacity, std::string& out, const char*& cursor,
                         const char* delimiters, int flags);

// Full-width form of a printable ASCII byte or half-width katakana, high byte first;
// other bytes come back unchanged.
uint16_t WidenChar(unsigned char c);
// One-byte form of a full-width character for key comparisons, or the character itself.
uint16_t FoldWideChar16(uint16_t c);

// `path` with its extension (given without the dot) replaced or added: a path without a
// '.' after its last separator gets "." + extension; one whose extension equals it
// (case counts) is kept; otherwise the text after the last '.' is replaced.
std::string ReplaceFileExtension(std::string_view path, std::string_view extension);

void FillBytes(void* buffer, int c, size_t count);
// Copies from the last byte down, so a region may move to a higher address over itself.
void CopyBytesBackward(void* destination, const void* source, size_t count);
// Moves the bytes [start, end) up by `gap` bytes.
void OpenGap(char* start, char* end, size_t gap);

}  // namespace tq
