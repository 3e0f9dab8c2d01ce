// Replacing a file whole: the bytes go to a temporary file beside the target, which is
// renamed into place once everything is written and synced, so a failed write never
// leaves half a file and the old one stays as it was.
#pragma once

#include <filesystem>
#include <string_view>

namespace platform {

// Answers 0; kAtomicCreateFailed when the temporary file cannot be created; else the
// errno of the write, sync, close or rename that failed. An existing target keeps its
// permissions; a new one gets the usual ones.
inline constexpr int kAtomicCreateFailed = -1;
int WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes);

}  // namespace platform
