/*
 * Splits paths at the last "/" and the last ".", and answers simple questions about files on disk.
 * The splitting works on the text alone; the file functions convert the path with NativePath first
 * and answer false for an empty one.
 */
#include "tq/workspace/base/file_names.h"

#include <unistd.h>

#include <filesystem>

#include "platform/native_path.h"

namespace tq {

namespace {

int NameStart(const CString& path) {
    return path.ReverseFind('/') + 1;
}

int ExtensionStart(const CString& path) {
    int name = NameStart(path);
    int dot = path.ReverseFind('.');
    // The dot must come after the first character of the name: "/d.x/a" and "/d/.rc" have no
    // extension, "/d/a.b.c" has ".c".
    return dot > name ? dot : -1;
}

}  // namespace

CString FolderOf(const CString& path) {
    return path.Left(NameStart(path));
}

CString FileNameOf(const CString& path) {
    return path.Mid(NameStart(path));
}

CString BaseNameOf(const CString& path) {
    int name = NameStart(path);
    int dot = ExtensionStart(path);
    return dot < 0 ? path.Mid(name) : path.Mid(name, dot - name);
}

CString ExtensionOf(const CString& path) {
    int dot = ExtensionStart(path);
    return dot < 0 ? CString() : path.Mid(dot);
}

bool FileExists(const CString& path) {
    if (path.IsEmpty()) return false;
    std::error_code error;
    // With the error_code overload a failed lookup counts as no file instead of throwing.
    return std::filesystem::is_regular_file(platform::NativePath(path), error);
}

bool IsReadableFile(const CString& path) {
    return FileExists(path) && access(platform::NativePath(path).c_str(), R_OK) == 0;
}

bool IsReadOnlyFile(const CString& path) {
    return FileExists(path) && access(platform::NativePath(path).c_str(), W_OK) != 0;
}

bool DeleteFileAt(const CString& path) {
    std::error_code error;
    return !path.IsEmpty() && std::filesystem::remove(platform::NativePath(path), error);
}

}  // namespace tq
