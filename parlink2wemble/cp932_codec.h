// Conversion between the Shift-JIS (code page 932) text the engines work on and the
// UTF-16 text of the interface, one character for one unit: every CP932 character (one
// byte, or a lead byte with the byte after it) becomes exactly one UTF-16 unit and every
// UTF-16 unit one CP932 character, so character offsets counted on one side hold on the
// other. Units that CP932 cannot write become "?", bytes that are no CP932 character
// U+FFFD: nothing fails, as Windows' conversions never did.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/cstring.h"

namespace plk {

// The code page of every conversion of the driver: always 932 here.
constexpr int GetAnsiCodePage() { return 932; }

// Bytes of the character at text[i]: 2 for a lead byte with a byte after it, else 1.
inline size_t CharLengthAt(std::string_view text, size_t i) {
    return platform::IsMbcsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size()
               ? 2
               : 1;
}

// Number of characters in the text.
size_t CountChars(std::string_view text);

std::string Utf16ToCp932(std::u16string_view text);
std::u16string Cp932ToUtf16(std::string_view text);

// For an HTML page: characters CP932 cannot write become numeric character references,
// so that the page loses nothing.
std::string Utf16ToCp932Html(std::u16string_view text);

// For a page handed in as Shift-JIS bytes: a lead byte that no trail byte follows (at the
// end, or before a blank, a "<" or any byte that cannot end a character) is no character.
// It becomes the reference to U+FFFD, as a browser shows it, so that no later step takes
// the byte after it (the "<" of the page's or the library's own markup) as its trail.
std::string ReplaceLoneLeadBytes(std::string_view page);

// Whole CP932 text to UTF-8 (through the unit-for-character conversion).
std::string Cp932ToUtf8(std::string_view text);

}  // namespace plk
