// Dictionary files as the lists name them: file names compare without regard to
// case, so a listed path finds its file whatever case the file has on disk.
#pragma once

#include <optional>

#include "platform/cstring.h"

namespace tq {

// The path of an existing regular file that matches `path` without regard to case
// (the exact path first), or nothing.
std::optional<CString> FindFileNoCase(const CString& path);

// The file-name part after the last '/', or the whole path without one.
CString FileNamePart(const CString& path);

// True when the file-name part has an extension.
bool HasExtension(const CString& path);

}  // namespace tq
