#include "platform/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cerrno>
#include <cstdio>
#include <string>

namespace platform {

namespace {

// Past a file-size limit (ulimit -f) the kernel sends SIGXFSZ, which ends the process
// and leaves the temporary file behind; ignored, the write fails with EFBIG and the
// failure is reported like any other. A handler someone installed stays. Asked at every
// write, not once: a program (or a forked child) may set the default back in between.
void IgnoreFileSizeLimitSignal() {
    struct sigaction current {};
    if (sigaction(SIGXFSZ, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) return;
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, nullptr);
}

}  // namespace

AtomicWriteResult WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes) {
    bool given = false;
    return WriteFileAtomically(path, [&]() -> std::string_view {
        if (given) return {};
        given = true;
        return bytes;
    });
}

AtomicWriteResult WriteFileAtomically(const std::filesystem::path& path,
                                      const std::function<std::string_view()>& next) {
    IgnoreFileSizeLimitSignal();
    std::filesystem::path folder = path.parent_path();
    if (folder.empty()) folder = ".";
    std::string pattern = (folder / ("." + path.filename().string() + ".XXXXXX")).string();
    int fd = mkstemp(pattern.data());
    if (fd < 0) return {errno > 0 ? errno : EIO, false};
    struct stat st {};
    mode_t mode;
    if (::stat(path.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    int error = 0;
    while (error == 0) {
        const std::string_view bytes = next();
        if (bytes.empty()) break;
        size_t done = 0;
        while (done < bytes.size()) {
            ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
            if (n < 0) {
                if (errno == EINTR) continue;
                error = errno;
                break;
            }
            done += static_cast<size_t>(n);
        }
    }
    if (error == 0 && fchmod(fd, mode) != 0) error = errno;
    if (error == 0 && fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && std::rename(pattern.c_str(), path.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlink(pattern.c_str());
        return {error > 0 ? error : EIO, true};
    }
    // The rename itself survives a crash only once the folder is synced.
    int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
    return {};
}

}  // namespace platform
