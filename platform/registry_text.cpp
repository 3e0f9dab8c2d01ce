/*
 * Converts between Shift-JIS and the hive's UTF-8, giving nullopt when the conversion fails.
 */
#include "platform/registry_text.h"

#include <algorithm>

#include "platform/codepage.h"

namespace platform {

namespace {
// Without the cast, 0x83 in a signed char would be negative and pass as ASCII.
bool IsAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}
}  // namespace

std::optional<std::string> SjisToHiveText(std::string_view sjis) {
    // ASCII, empty text included, is copied as it is, so a '\' stays 0x5C.
    if (IsAscii(sjis)) return std::string(sjis);
    std::string utf8;
    if (!TrySjisToUtf8(sjis, utf8)) return std::nullopt;
    return utf8;
}

std::optional<std::string> HiveTextToSjis(std::string_view utf8) {
    if (IsAscii(utf8)) return std::string(utf8);
    std::string sjis;
    if (!TryUtf8ToSjis(utf8, sjis)) return std::nullopt;
    return sjis;
}

}  // namespace platform
