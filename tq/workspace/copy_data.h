// A copy-data message (WM_COPYDATA) of another program read into what it asks for.
// Only the bytes the message carries are read.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/cstring.h"

namespace tq {

// The bytes of a copy-data path: at most 260 of them, never beyond the data, ended by
// its first NUL.
inline constexpr size_t kCopyDataPathBytes = 260;

struct CopyDataRequest {
    enum class Action { None, ClearFileTranslationMarker, ApplySharedMode, OpenFile };
    Action action = Action::None;
    CString path;  // OpenFile
};
CopyDataRequest ParseCopyData(uint32_t code, const uint8_t* data, size_t size);

}  // namespace tq
