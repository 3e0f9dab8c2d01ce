// A Shift-JIS path held in a CString, as the file system names it.
#pragma once

#include <filesystem>

#include "platform/cstring.h"
#include "platform/paths.h"

namespace platform {

inline std::filesystem::path NativePath(const CString& sjisPath) {
    return SjisToNativePath(sjisPath.str());
}

}  // namespace platform
