#include "textscan/sgml_file_access.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace textscan {

namespace {

bool IsBelow(const std::string& path, const std::string& folder) {
    std::error_code ec;
    std::filesystem::path resolved = std::filesystem::weakly_canonical(folder, ec);
    if (ec) return false;
    std::string base = resolved.string();
    if (base.empty()) return false;
    if (base.back() != '/') base += '/';
    return path.compare(0, base.size(), base) == 0;
}

}  // namespace

std::FILE* SgmlFileAccess::OpenRegularFile(const char* path) const {
    if (!path || !*path) return nullptr;
    // O_NONBLOCK keeps the open itself from waiting on a FIFO without a writer.
    int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return nullptr;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    if (!allowedFolders.empty()) {
        // Judge the file actually opened, whatever links the path went through.
        std::string self = "/proc/self/fd/" + std::to_string(fd);
        std::error_code ec;
        std::filesystem::path real = std::filesystem::read_symlink(self, ec);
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
    }
    int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    std::FILE* file = ::fdopen(fd, "rb");
    if (!file) ::close(fd);
    return file;
}

}  // namespace textscan
