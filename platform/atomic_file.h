// Replacing a file whole: the bytes go to a temporary file beside the target, which is
// renamed into place once everything is written and synced, so a failed write never
// leaves half a file and the old one stays as it was.
#pragma once

#include <filesystem>
#include <functional>
#include <string_view>

namespace platform {

// The writer's answer. Callers test ok(); `created` tells a folder that takes no new
// file (missing, read-only, not a folder) from a write that failed on the way.
struct [[nodiscard]] AtomicWriteResult {
    int error = 0;         // errno of the step that failed; 0 when the file is in place
    bool created = true;   // false when the temporary file could not be made
    bool ok() const { return error == 0; }
};

// An existing target keeps its permissions; a new one gets the usual ones. Nothing of
// the temporary file is left behind when the write fails.
AtomicWriteResult WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes);
// The same with the bytes in pieces, so that a large file is never built whole in
// memory: `next` gives each piece in turn (valid until it is called again), then an
// empty one. A failed write asks for no more pieces.
AtomicWriteResult WriteFileAtomically(const std::filesystem::path& path,
                                      const std::function<std::string_view()>& next);

}  // namespace platform
