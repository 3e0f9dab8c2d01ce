/*
 * Converts text between the program's Shift-JIS and wxString, with UTF-8 as the step between. Text
 * going to wx ends in Utf8ToWxText, which settles the line breaks; menu text has its key marks
 * rewritten first. Paths take their own conversions, so neither line breaks nor '?' touch them.
 */
#include "platform/wx/wx_text.h"

#include <string>

#include "platform/codepage.h"
#include "platform/paths.h"

namespace platform {

wxString Utf8ToWxText(std::string_view utf8) {
    std::string lines;
    lines.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size(); ++i) {
        // A CR before LF is skipped and the LF copied on the next round: "a\r\nb\rc" becomes
        // "a\nb\nc".
        if (utf8[i] != '\r') {
            lines += utf8[i];
        } else if (i + 1 >= utf8.size() || utf8[i + 1] != '\n') {
            lines += '\n';
        }
    }
    return wxString::FromUTF8(lines.data(), lines.size());
}

wxString ToWxText(std::string_view sjis) {
    return Utf8ToWxText(SjisToUtf8Lossy(sjis));
}

wxString Utf8ToWxMenuText(std::string_view utf8) {
    std::string text;
    text.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        // Byte 0x1E then F gives "&F"; 0x1F and a three-byte kana give nothing.
        if (c == 0x1E) {
            text += '&';
        } else if (c == 0x1F) {
            // The character after it, with its continuation bytes.
            if (i + 1 < utf8.size()) ++i;
            while (i + 1 < utf8.size() && (static_cast<unsigned char>(utf8[i + 1]) & 0xC0) == 0x80) ++i;
        } else {
            text += static_cast<char>(c);
        }
    }
    return Utf8ToWxText(text);
}

wxString ToWxMenuText(std::string_view sjis) {
    return Utf8ToWxMenuText(SjisToUtf8Lossy(sjis));
}

std::optional<std::string> FromWxTextExact(const wxString& text) {
    std::string sjis;
    if (!TryUtf8ToSjis(text.utf8_string(), sjis)) return std::nullopt;
    return sjis;
}

std::string FromWxText(const wxString& text) {
    std::string sjis;
    if (TryUtf8ToSjis(text.utf8_string(), sjis)) return sjis;
    // One unmappable character fails the whole conversion, so the text is rebuilt character by
    // character and only the failing ones become '?'.
    sjis.clear();
    for (wxUniChar c : text) {
        std::string one;
        sjis += TryUtf8ToSjis(wxString(c).utf8_string(), one) ? one : std::string("?");
    }
    return sjis;
}

wxString ToWxPath(std::string_view sjis) {
    return wxString::FromUTF8(SjisPathForDisplay(sjis));
}

std::string FromWxPath(const wxString& path) {
    return NativeToSjisPath(path.utf8_string());
}

}  // namespace platform
