// Shift-JIS text at the edge of the registry hive. Code that holds Shift-JIS (everything
// inside tq) names keys and stores strings in the hive as UTF-8, the way the Windows
// registry holds Unicode whatever code page a program wrote in; programs that
// work in UTF-8 then read the same names and paths.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Shift-JIS to the hive's UTF-8; nullopt when the bytes are not valid code page 932.
std::optional<std::string> SjisToHiveText(std::string_view sjis);
// The hive's UTF-8 to Shift-JIS; nullopt when the text has characters outside code page 932.
std::optional<std::string> HiveTextToSjis(std::string_view utf8);

}  // namespace platform
