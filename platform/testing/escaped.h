// Bytes shown readably in test names and messages: everything outside printable
// ASCII (Shift-JIS text included) as \xNN.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace tq_testing {

inline std::string Escaped(std::string_view bytes) {
    std::string out;
    char hex[5];
    for (unsigned char c : bytes) {
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    return out;
}

}  // namespace tq_testing
