// Parts of the Shift-JIS paths the workspace holds ("/" separates folders; neither "/"
// nor "." can be the second byte of a double-byte character).
#pragma once

#include "platform/cstring.h"

namespace tq {

// The folder with its trailing "/" ("" when the path names no folder).
CString FolderOf(const CString& path);
// The file name with its extension.
CString FileNameOf(const CString& path);
// The file name without its extension.
CString BaseNameOf(const CString& path);
// The extension with its dot ("" when the file name has none).
CString ExtensionOf(const CString& path);

bool FileExists(const CString& path);
bool IsReadableFile(const CString& path);
// True when the file exists and cannot be written (the read-only attribute).
bool IsReadOnlyFile(const CString& path);
bool DeleteFileAt(const CString& path);

}  // namespace tq
