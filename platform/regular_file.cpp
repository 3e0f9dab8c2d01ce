/*
 * Opens and reads files only once the open descriptor has proved to be a regular file. The type is
 * checked on the descriptor, not the path, so a name replaced meanwhile cannot change the answer.
 * ReadRegularFile collects the content in a local buffer and hands it over only when no read
 * failed.
 */
#include "platform/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

int OpenRegularFile(const std::filesystem::path& path, int flags, bool empty, mode_t mode) {
    if (path.empty()) return -1;
    int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, mode);
    if (fd < 0) return -1;
    struct stat st {};
    // The cut comes last, so a device or FIFO is never truncated.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || (empty && ::ftruncate(fd, 0) != 0)) {
        ::close(fd);
        return -1;
    }
    int status = ::fcntl(fd, F_GETFL);
    if (status >= 0) ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
    return fd;
}

bool ReadRegularFile(const std::filesystem::path& path, std::vector<uint8_t>* bytes) {
    int fd = OpenRegularFile(path, O_RDONLY);
    if (fd < 0) return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0;
    std::vector<uint8_t> content;
    if (ok) content.resize(static_cast<size_t>(st.st_size));
    size_t done = 0;
    uint8_t more[4096];
    while (ok) {
        // Past the size fstat gave, a file that grew since reads on to its end.
        const bool past = done == content.size();
        // With size 10 and a file cut to 6 bytes meanwhile, read gives 6, then 0, and the resize
        // below trims to 6.
        ssize_t n = past ? ::read(fd, more, sizeof(more))
                         : ::read(fd, content.data() + done, content.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        if (n <= 0) break;
        // The buffer and done grow by the same n, so past stays true.
        if (past) content.insert(content.end(), more, more + n);
        done += static_cast<size_t>(n);
    }
    ::close(fd);
    if (!ok) return false;
    content.resize(done);
    *bytes = std::move(content);
    return true;
}

}  // namespace platform
