// Replacing a file's content so that a crash, a full disk or a failed write leaves the
// old content or the new one, never a part: the bytes go to a temporary file beside the
// target, which is synced and renamed into place.
#pragma once

#include <filesystem>
#include <string_view>

namespace platform {

// 0, or the errno of the failure (the target is then as it was). An existing target
// keeps its permissions; a new one gets the usual ones (0666 less the umask).
int ReplaceFileContent(const std::filesystem::path& target, std::string_view bytes);

}  // namespace platform
