/*
 * Makes folders and cuts paths as plain text: MakeDirRecursive tries the folder itself first, goes
 * up through ParentPath only when MakeDir answers 1, and makes the folders below on the way back.
 */
#include "ieoltrex/path_utils.h"

#include <sys/stat.h>

#include <cerrno>

namespace ieoltrex {

int MakeDir(const std::string& path) {
    if (mkdir(path.c_str(), 0700) == 0) return 0;
    // A plain file of that name gives EEXIST too, so only a folder, or a link to one, counts as
    // success.
    if (errno == EEXIST) {
        struct stat info {};
        return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) ? 0 : -1;
    }
    return errno == ENOENT ? 1 : -1;
}

bool MakeDirRecursive(const std::string& path) {
    const int result = MakeDir(path);
    if (result == 0) return true;
    if (result < 0) return false;
    const std::string parent = ParentPath(path, 1);
    if (parent.empty() || parent == path || IsRoot(parent)) return false;
    // With only "/a" there, "/a/b/c" first gets 1, the inner call makes "/a/b", and the second
    // MakeDir adds "c".
    return MakeDirRecursive(parent) && MakeDir(path) == 0;
}

bool IsRoot(const std::string& path) { return path == "/"; }

std::string RemoveTrailingSeparator(const std::string& path) {
    if (path.size() > 1 && path.back() == '/') return path.substr(0, path.size() - 1);
    return path;
}

std::string ParentPath(const std::string& path, int levels) {
    std::string result = RemoveTrailingSeparator(path);
    for (int i = 0; i < std::max(levels, 1); ++i) {
        const size_t slash = result.rfind('/');
        if (slash == std::string::npos) return "";
        result.resize(slash == 0 ? 1 : slash);
        if (IsRoot(result)) break;
    }
    return result;
}

std::string SplitFolder(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

}  // namespace ieoltrex
