// Shift-JIS text of the dictionary windows to and from wx controls.
#pragma once

#include <wx/string.h>

#include <string>

#include "platform/codepage.h"

namespace tq::detail {

// Characters Shift-JIS cannot name show as replacement characters.
inline wxString FromSjis(const std::string& sjis) {
    return wxString::FromUTF8(platform::SjisToUtf8Lossy(sjis));
}

// Empty when the control holds a character Shift-JIS lacks: such a word or line can
// never be in a dictionary.
inline std::string ToSjis(const wxString& text) {
    std::string sjis;
    if (!platform::TryUtf8ToSjis(text.utf8_string(), sjis)) return {};
    return sjis;
}

}  // namespace tq::detail
