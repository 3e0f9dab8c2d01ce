/*
 * Converts paths between Shift-JIS and the file system's UTF-8; only the way to Shift-JIS reports
 * failure, the other falls back to the raw bytes.
 */
#include "platform/sjis_path.h"

#include "platform/codepage.h"

namespace platform {

std::filesystem::path SjisToPath(std::string_view sjis) {
    std::string utf8;
    if (TrySjisToUtf8(sjis, utf8)) return std::filesystem::path(utf8);
    return std::filesystem::path(std::string(sjis));
}

bool PathToSjis(const std::filesystem::path& path, std::string& sjis) {
    return TryUtf8ToSjis(path.native(), sjis);
}

}  // namespace platform
