/*
 * Takes exclusive flock locks on a lock file or a folder and limits how long a caller waits.
 * OnFile and OnFolder open the descriptor and keep the errno of a failed open, which Lock later
 * answers as CannotOpen. The FileLock owns its descriptor, so moving it hands over the lock and
 * destroying it gives the lock up.
 */
#include "platform/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <thread>
#include <utility>

namespace platform {

namespace fs = std::filesystem;

namespace {

// A folder of this user's alone: not a link, owned by the user, no access for others.
bool IsPrivateFolder(const fs::path& folder) {
    struct stat st {};
    // lstat looks at a link itself, so a link fails S_ISDIR. Mode 0700 passes the mask, while 0750
    // leaves 0050 and is refused.
    return lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
           (st.st_mode & 0077) == 0;
}

}  // namespace

fs::path PrivateLockFolder() {
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
        if (IsPrivateFolder(runtime)) return runtime;
    }
    return PrivateFolderIn("/tmp");
}

fs::path PrivateFolderIn(const fs::path& shared) {
    // Every user may write there: use a folder that only this user owns, and refuse one
    // that someone else prepared.
    fs::path folder = shared / ("orvanta-" + std::to_string(geteuid()));
    // An existing folder is acceptable at this point because the check below decides whether it is
    // this user's.
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return fs::path();
    return IsPrivateFolder(folder) ? folder : fs::path();
}

int OpenPrivateLockFile(const fs::path& file) {
    // O_CLOEXEC keeps programs started later from inheriting the descriptor, which would hold the
    // lock after this handle is closed.
    int fd = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return -1;
    struct stat st {};
    // Checks the opened descriptor rather than the path, which could name another file by now.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid()) {
        close(fd);
        // Set after close, which may change errno itself.
        errno = EPERM;
        return -1;
    }
    return fd;
}

FileLock FileLock::OnFile(const fs::path& file) {
    int fd = OpenPrivateLockFile(file);
    return FileLock(fd, fd < 0 ? errno : 0);
}

FileLock FileLock::OnFolder(const fs::path& folder) {
    const fs::path at = folder.empty() ? fs::path(".") : folder;
    int fd = open(at.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return FileLock(fd, fd < 0 ? errno : 0);
}

FileLock::~FileLock() {
    if (fd_ >= 0) close(fd_);  // closing the last descriptor releases the lock
}

FileLock::FileLock(FileLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      held_(std::exchange(other.held_, false)),
      error_(other.error_) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        // Closing the old descriptor also gives up a lock it held.
        if (fd_ >= 0) close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        held_ = std::exchange(other.held_, false);
        error_ = other.error_;
    }
    return *this;
}

LockOutcome FileLock::Lock(std::chrono::milliseconds timeout) {
    if (fd_ < 0) return LockOutcome::CannotOpen;
    if (held_) return LockOutcome::Held;
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    // A bound past the clock's range waits as long as no bound at all.
    const bool forever =
        timeout >= std::chrono::floor<std::chrono::milliseconds>(Clock::time_point::max() - start);
    // start + timeout would overflow for a huge timeout, hence the separate case.
    const auto deadline = forever ? Clock::time_point::max() : start + timeout;
    auto pause = std::chrono::milliseconds(1);
    while (flock(fd_, forever ? LOCK_EX : LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) {
            error_ = errno;
            return LockOutcome::Failed;
        }
        const auto now = Clock::now();
        // Checked after a failed try, so a timeout of zero still makes one attempt.
        if (now >= deadline) return LockOutcome::TimedOut;
        std::this_thread::sleep_for(std::min<Clock::duration>(pause, deadline - now));
        // The pauses run 1, 2, 4, 8, 16 and then 20 ms, with the last one cut to the time left.
        pause = std::min(pause * 2, std::chrono::milliseconds(20));
    }
    held_ = true;
    return LockOutcome::Held;
}

void FileLock::Unlock() {
    if (fd_ < 0 || !held_) return;
    flock(fd_, LOCK_UN);
    held_ = false;
}

}  // namespace platform
