/*
 * Turns paths into read-only binary streams by two routes, one of them with a folder test. Both
 * open a descriptor first and wrap it last; the tested route asks /proc in between where the
 * descriptor leads and compares that with allowedFolders. The list must be filled, by
 * AllowFolderOf or directly, before a tested open can succeed.
 */
#include "textscan/sgml_file_access.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "platform/regular_file.h"

namespace textscan {

namespace {

namespace fs = std::filesystem;

bool IsBelow(const std::string& path, const std::string& folder) {
    std::error_code ec;
    // Resolves links in the folder too, since path comes from /proc with its links already
    // followed.
    fs::path resolved = fs::weakly_canonical(folder, ec);
    if (ec) return false;
    std::string base = resolved.string();
    if (base.empty()) return false;
    // The closing slash keeps /a/doc from matching /a/docs/x.dtd; the root already ends in one.
    if (base.back() != '/') base += '/';
    return path.compare(0, base.size(), base) == 0;
}

// A regular file opened for reading without waiting on it, or -1.
int OpenRegular(const char* path) {
    if (!path || !*path) return -1;
    return platform::OpenRegularFile(path, O_RDONLY);
}

std::FILE* AsStream(int fd) {
    std::FILE* file = ::fdopen(fd, "rb");
    // A failed fdopen leaves the descriptor open; after success, fclose on the stream closes it.
    if (!file) ::close(fd);
    return file;
}

void AddFolder(std::vector<std::string>& folders, const fs::path& folder) {
    std::string text = folder.empty() ? std::string(".") : folder.string();
    if (std::find(folders.begin(), folders.end(), text) == folders.end()) folders.push_back(text);
}

}  // namespace

std::FILE* SgmlFileAccess::OpenRegularFile(const char* path) const {
    int fd = OpenRegular(path);
    if (fd < 0) return nullptr;
    // Judge the file actually opened, whatever links the path went through.
    std::error_code ec;
    fs::path real = fs::read_symlink("/proc/self/fd/" + std::to_string(fd), ec);
    bool allowed = false;
    if (!ec) {
        for (const auto& folder : allowedFolders) {
            if (IsBelow(real.string(), folder)) {
                allowed = true;
                break;
            }
        }
    }
    if (!allowed) {
        ::close(fd);
        return nullptr;
    }
    return AsStream(fd);
}

std::FILE* SgmlFileAccess::OpenOwnFile(const char* path) {
    int fd = OpenRegular(path);
    return fd < 0 ? nullptr : AsStream(fd);
}

void SgmlFileAccess::AllowFolderOf(const std::string& path) {
    if (path.empty()) return;
    std::error_code ec;
    const fs::path written(path);
    AddFolder(allowedFolders, fs::absolute(written, ec).parent_path());
    // With /a/x.sgm linking to /b/y.sgm, /a was added above and /b is added here.
    fs::path real = fs::canonical(written, ec);
    if (!ec) AddFolder(allowedFolders, real.parent_path());
}

}  // namespace textscan
