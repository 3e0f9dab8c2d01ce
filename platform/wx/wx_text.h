// Text of the program (Shift-JIS) as wx controls take it: UTF-8, and line breaks as LF
// alone. wx breaks a label's lines on LF only, so a CR of a CR LF pair would stay at
// the end of each line and show as a blank line under it.
#pragma once

#include <wx/string.h>

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Characters Shift-JIS text cannot name become '?'; CR LF and a lone CR become LF.
wxString ToWxText(std::string_view sjis);
// The same for text that is already UTF-8.
wxString Utf8ToWxText(std::string_view utf8);
// A menu item's text as wx takes it. The resources write an item's hot key as the
// byte 0x1E before its letter, which wx writes "&"; a 0x1F and the kana key after it
// (the key on a kana keyboard) are not shown.
wxString Utf8ToWxMenuText(std::string_view utf8);
wxString ToWxMenuText(std::string_view sjis);
// What a control holds, as the program's Shift-JIS; a character Shift-JIS lacks
// becomes '?'.
std::string FromWxText(const wxString& text);
// The same, or nothing when a character lacks a Shift-JIS form: for a word, name or line
// that must be kept as typed, where a '?' in its place would make another one.
std::optional<std::string> FromWxTextExact(const wxString& text);
// A path (or file name) between wx and the program: a Shift-JIS path as the desktop
// names the file, and the desktop's name as a Shift-JIS path that names the same file
// (NativeToSjisPath), whatever characters it holds. Never '?' in place of a character.
wxString ToWxPath(std::string_view sjis);
std::string FromWxPath(const wxString& path);

}  // namespace platform
