// Shift-JIS text of the dictionary windows to and from wx controls, by the program's
// one conversion (platform/wx/wx_text.h).
#pragma once

#include <wx/string.h>

#include <string>

#include "platform/wx/wx_text.h"

namespace tq::detail {

inline wxString FromSjis(const std::string& sjis) {
    return platform::ToWxText(sjis);
}

// Empty when the control holds a character Shift-JIS lacks: such a word or line can
// never be in a dictionary.
inline std::string ToSjis(const wxString& text) {
    return platform::FromWxTextExact(text).value_or(std::string());
}

}  // namespace tq::detail
