/*
 * Converts strings between BSTR and UTF-8, strictly on the way out, where invalid UTF-16 is
 * reported as a failure, and leniently on the way in, where undecodable bytes are kept.
 */
#include "parlink2/text.h"

#include <cstring>

#include "platform/codepage.h"

namespace parlink2 {

bool BstrToUtf8(BSTR text, std::string& out) {
    out.clear();
    if (!text) return true;
    try {
        out = platform::Utf16ToUtf8(View(text));
    } catch (const platform::CodePageError&) {
        return false;
    }
    return true;
}

HRESULT BstrToUtf8(BSTR text, char* buffer, size_t size) {
    std::string utf8;
    // The extra 1 is the terminating zero: three bytes of text need a size of 4 and fail with 3.
    if (!BstrToUtf8(text, utf8) || utf8.size() + 1 > size) return E_FAIL;
    std::memcpy(buffer, utf8.c_str(), utf8.size() + 1);
    return S_OK;
}

BSTR Utf8ToBstr(const char* text) {
    std::u16string units;
    try {
        // Null is replaced by "", which converts without error, so the handler below can read text
        // without a null check. Its cast to unsigned char turns byte 0xE9 into unit 0x00E9 instead
        // of a sign-extended 0xFFE9.
        units = platform::Utf8ToUtf16(text ? text : "");
    } catch (const platform::CodePageError&) {
        // Not UTF-8: keep the bytes as they are, one unit each.
        for (const char* p = text; *p; ++p) units.push_back(static_cast<unsigned char>(*p));
    }
    return SysAllocStringLen(units.data(), static_cast<uint32_t>(units.size()));
}

BSTR CopyBstr(BSTR text) { return text ? SysAllocStringLen(text, SysStringLen(text)) : nullptr; }

std::u16string_view View(BSTR text) { return text ? std::u16string_view(text, SysStringLen(text)) : std::u16string_view(); }

bool EqualNoCase(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    auto fold = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
    for (size_t i = 0; i < a.size(); ++i) {
        if (fold(a[i]) != fold(b[i])) return false;
    }
    return true;
}

}  // namespace parlink2
