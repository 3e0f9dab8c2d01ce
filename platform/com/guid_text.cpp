/*
 * Converts GUIDs to and from their 38-character braced text. Both directions treat Data1 to Data3
 * as numbers, highest digit first, and Data4 as single bytes in order, so text from GuidToString
 * reads back as the same GUID.
 */
#include "platform/com/guid_text.h"

#include <cstdio>

namespace platform::com {
namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads 2*bytes hex digits at text[at]; false when one is not a digit.
bool ReadHex(std::string_view text, size_t at, size_t bytes, uint64_t& value) {
    // The index is not checked here, so GuidFromString tests the length first. Digits shift in
    // from the right: "1F" gives 1, then 1 << 4 | 15 = 31.
    value = 0;
    for (size_t i = 0; i < bytes * 2; ++i) {
        int d = HexDigit(text[at + i]);
        if (d < 0) return false;
        value = value << 4 | static_cast<uint64_t>(d);
    }
    return true;
}

}  // namespace

std::string GuidToString(const GUID& g) {
    // 38 characters and the terminating zero.
    char text[39];
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.Data1, g.Data2, g.Data3,
                  g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
    return text;
}

std::optional<GUID> GuidFromString(std::string_view text) {
    // {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}
    if (text.size() != 38 || text.front() != '{' || text.back() != '}') return std::nullopt;
    if (text[9] != '-' || text[14] != '-' || text[19] != '-' || text[24] != '-') return std::nullopt;
    GUID g{};
    uint64_t v = 0;
    if (!ReadHex(text, 1, 4, v)) return std::nullopt;
    g.Data1 = static_cast<uint32_t>(v);
    if (!ReadHex(text, 10, 2, v)) return std::nullopt;
    g.Data2 = static_cast<uint16_t>(v);
    if (!ReadHex(text, 15, 2, v)) return std::nullopt;
    g.Data3 = static_cast<uint16_t>(v);
    // The first two bytes stand before the dash at 24, hence the step from 22 to 25; the other six
    // follow without a gap.
    static constexpr size_t kData4At[8] = {20, 22, 25, 27, 29, 31, 33, 35};
    for (int i = 0; i < 8; ++i) {
        if (!ReadHex(text, kData4At[i], 1, v)) return std::nullopt;
        g.Data4[i] = static_cast<uint8_t>(v);
    }
    return g;
}

}  // namespace platform::com
