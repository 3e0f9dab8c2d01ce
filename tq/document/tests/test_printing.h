// Helpers for readable names of table-driven test cases.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/testing/escaped.h"
#include "tq/document/sentence_tables.h"

namespace tq {

using tq_testing::Escaped;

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
