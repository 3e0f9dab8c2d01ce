// Shift-JIS test data written as UTF-8 in the test's source, and Shift-JIS results read
// back as UTF-8 (bytes that do not convert show as U+FFFD, so a wrong result still reads
// in the failure message).
#pragma once

#include <string>
#include <string_view>

#include "platform/codepage.h"

namespace tq_testing {

inline std::string Sjis(std::string_view utf8) {
    return platform::Utf8ToSjis(utf8);
}
// A C string (a literal, a CString) comes here with no conversion of its own to choose.
inline std::string Sjis(const char* utf8) {
    return platform::Utf8ToSjis(utf8);
}

inline std::string Utf8(std::string_view sjis) {
    return platform::SjisToUtf8Lossy(sjis);
}

}  // namespace tq_testing
