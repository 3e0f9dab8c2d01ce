// Conversion between Shift-JIS (code page 932), UTF-8, UTF-16 and EUC-JP, over iconv.
// Bytes that do not convert are an error, never a silent cut: the Try forms report
// the offset of the first bad byte, the plain forms throw CodePageError.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace platform {

class CodePageError : public std::runtime_error {
public:
    CodePageError(const std::string& what, size_t offset)
        : std::runtime_error(what), offset_(offset) {}
    // Byte offset of the first input byte that did not convert.
    size_t offset() const { return offset_; }

private:
    size_t offset_;
};

// Generic conversion between two iconv encodings. Returns false and sets *badOffset
// (when given) to the offending input offset if the input does not convert whole.
bool TryConvert(const char* from, const char* to, std::string_view in, std::string& out,
                size_t* badOffset = nullptr);

bool TrySjisToUtf8(std::string_view sjis, std::string& utf8, size_t* badOffset = nullptr);
bool TryUtf8ToSjis(std::string_view utf8, std::string& sjis, size_t* badOffset = nullptr);
bool TrySjisToUtf16(std::string_view sjis, std::u16string& utf16, size_t* badOffset = nullptr);
bool TryUtf16ToSjis(std::u16string_view utf16, std::string& sjis, size_t* badOffset = nullptr);

std::string SjisToUtf8(std::string_view sjis);
std::string Utf8ToSjis(std::string_view utf8);
std::u16string SjisToUtf16(std::string_view sjis);
std::string Utf16ToSjis(std::u16string_view utf16);
std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);
std::string EucJpToUtf8(std::string_view eucjp);

// Length (1-4) of the well-formed UTF-8 character at the start of text; 0 when text is
// empty or does not start with one: a stray continuation byte, a cut-off sequence, an
// overlong form, a UTF-16 surrogate or a code point over U+10FFFF.
size_t Utf8SequenceLength(std::string_view text);

// For display only: bytes that do not convert become U+FFFD instead of failing.
std::string SjisToUtf8Lossy(std::string_view sjis);
// Text other programs hand over (the clipboard, a drop): each character Shift-JIS lacks,
// and each byte that is no UTF-8, becomes "?". Never fails.
std::string Utf8ToSjisReplacing(std::string_view utf8);

}  // namespace platform
