/*
 * Looks up files by Shift-JIS path, converting to the native path for the disk and back for the
 * result.
 */
#include "tq/core/dict_files.h"

#include <filesystem>
#include <system_error>

#include "platform/paths.h"

namespace tq {
namespace fs = std::filesystem;

std::optional<CString> FindFileNoCase(const CString& path) {
    if (path.IsEmpty()) return std::nullopt;
    auto found = platform::FindPathNoCase(platform::SjisToNativePath(path.str()));
    std::error_code ec;
    if (!found || !fs::is_regular_file(*found, ec)) return std::nullopt;
    return CString(platform::NativeToSjisPath(*found));
}

CString FileNamePart(const CString& path) {
    // Without a slash the search gives -1, so the part starts at 0.
    return path.Mid(path.ReverseFind('/') + 1);
}

bool HasExtension(const CString& path) {
    // Dots in folder names do not count: "v1.0/words" has no extension.
    return FileNamePart(path).Find('.') >= 0;
}

}  // namespace tq
