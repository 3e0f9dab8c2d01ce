// File names inside tq are Shift-JIS text; the file system here names files in UTF-8.
// These convert between the two at the edge.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

// The file-system path of a Shift-JIS path. Bytes that are not Shift-JIS are taken
// as they are, so a path that came from the file system unconverted still works.
std::filesystem::path SjisToPath(std::string_view sjis);

// The Shift-JIS text of a file-system path; false when the name has a character that
// code page 932 lacks (the path cannot be handed on without changing it).
bool PathToSjis(const std::filesystem::path& path, std::string& sjis);

}  // namespace platform
