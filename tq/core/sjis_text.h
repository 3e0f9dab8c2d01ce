// Shift-JIS constants written readably in the UTF-8 source.
#pragma once

#include <string_view>

#include "platform/codepage.h"
#include "platform/cstring.h"

namespace tq {

inline CString SjisText(std::string_view utf8) {
    return CString(platform::Utf8ToSjis(utf8));
}

}  // namespace tq
