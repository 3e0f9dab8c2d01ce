// Helpers for readable names of table-driven test cases.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "tq/document/sentence_tables.h"

namespace tq {

// The bytes with everything outside printable ASCII shown as \xNN.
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

// The bytes escaped and quoted; a null pointer shows as null.
inline std::string Quoted(const char* bytes) {
    if (!bytes) return "null";
    return "\"" + Escaped(bytes) + "\"";
}

// The value as 0x followed by four hexadecimal digits.
inline std::string Hex(unsigned value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%04X", value);
    return text;
}

inline std::string DirectionName(int16_t direction) {
    switch (direction) {
        case kDirectionEJ:
            return "EJ";
        case kDirectionJE:
            return "JE";
        case kDirectionJEJ:
            return "JEJ";
        default:
            return "direction " + std::to_string(direction);
    }
}

}  // namespace tq
