// A copy-data message (WM_COPYDATA) of another program read into what it asks for.
// Only the bytes the message carries are read.
#pragma once

#include <cstddef>
#include <climits>
#include <cstdint>

#include "platform/cstring.h"

namespace tq {

// The bytes of a copy-data path: those before its first NUL, never beyond the data.
// Paths are taken as long as the system takes them (PATH_MAX with its NUL); a longer one
// is refused whole, never cut: a cut path can name another file that exists.
inline constexpr size_t kCopyDataPathBytes = PATH_MAX - 1;

struct CopyDataRequest {
    // RefusedPath: a path longer than kCopyDataPathBytes; nothing is opened.
    enum class Action { None, ClearFileTranslationMarker, ApplySharedMode, OpenFile, RefusedPath };
    Action action = Action::None;
    CString path;  // OpenFile: the native path as tq holds it (NativeToSjisPath)
};
CopyDataRequest ParseCopyData(uint32_t code, const uint8_t* data, size_t size);

}  // namespace tq
