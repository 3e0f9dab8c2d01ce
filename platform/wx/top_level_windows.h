// Top-level windows of other programs on the X display, found by their title as
// Windows finds a window by its caption, and asked to close. Nothing is found without
// an X display (a Wayland session's own windows are out of reach).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// The first top-level window titled exactly `utf8` (its _NET_WM_NAME, else WM_NAME);
// windows a window manager has framed are looked for inside their frames.
std::optional<uint64_t> FindTopLevelWindowByTitle(const std::string& utf8);
// Asks the window to close as its close box would (WM_DELETE_WINDOW); false when it
// takes no such request or is gone.
bool CloseTopLevelWindow(uint64_t window);

}  // namespace platform
