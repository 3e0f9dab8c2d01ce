// The conversion of a Shift-JIS text file to ASCII behind the script command ascfilter:
// full-width symbols, digits and letters become their ASCII forms, and an optional table
// replaces double-byte characters by texts of the user's choice first. What has no ASCII
// form is reported in the result: a double-byte character is dropped, a half-width
// katakana kept as it is.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tq {

// Results of AsciiFilter.
constexpr int kAsciiFilterFailed = 0;     // a file did not open, or a line grew too long
constexpr int kAsciiFilterConverted = 1;
constexpr int kAsciiFilterReplaced = 2;   // the table replaced something
constexpr int kAsciiFilterIncomplete = 3; // some character had no ASCII form

// The longest line the table's replacements may build; a line that would grow past it
// ends the conversion (result 0 with its number). The conversion itself never makes a
// line longer.
constexpr size_t kAsciiReplacedLineBytes = 2048;
// What a table holds at most: pairs, and the bytes of all their texts.
constexpr size_t kAsciiTablePairs = 1024;
constexpr size_t kAsciiTableTextBytes = 8192;

// Converts `input` into `output` (Shift-JIS paths); `table` may be empty. *outLine (may
// be null) receives the number of the last line that was not fully converted, or the
// line at which the conversion stopped; it is left alone otherwise.
int AsciiFilter(const std::string& input, const std::string& output, const std::string& table,
                int32_t* outLine);

// Appends the ASCII form of `text` to *out; answers the number of characters that have
// none: double-byte characters (dropped) and half-width katakana (kept).
int ConvertToAscii(std::string* out, std::string_view text);

// The ASCII form of a double-byte code: 0 for none, else one byte (or two, high first).
uint16_t FullWidthToAscii(uint16_t code);

}  // namespace tq
