#include "platform/modeshare/comvell.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>

#include "platform/file_lock.h"

#define COMVELL_EXPORT __attribute__((visibility("default")))

namespace {

// Byte 0 of the lock file is the claim: whoever holds a write lock on it holds the
// shared mode. Byte 1 + mode tells which mode; it is locked before the claim and
// released with it, so a reader that sees the claim can always find the mode. Locks
// on open file descriptions belong to our descriptor alone and vanish when it is
// closed or the process dies.
constexpr off_t kClaimByte = 0;
constexpr int kModes = 3;

std::mutex g_mutex;
// The lock file, opened once and kept while the library is loaded: a translation run
// asks for the mode and takes it many times, and each open costs more than the lock.
int g_fd = -1;
std::string g_path;   // where g_fd was opened
pid_t g_owner = 0;    // the process that opened it: a forked child opens its own
int g_heldMode = -1;  // -1 while this program holds no mode

std::string LockPath() {
    if (const char* path = std::getenv("ORVANTA_MODE_LOCK"); path && *path) return path;
    std::filesystem::path folder = platform::PrivateLockFolder();
    if (folder.empty()) return {};
    return (folder / "orvanta-comvell.lock").string();
}

void CloseLockFile() {
    if (g_fd >= 0) close(g_fd);
    g_fd = -1;
    g_path.clear();
}

// A child forked from a program holds nothing: the descriptor it inherited is its
// parent's open file description, and with it the parent's locks.
void ForgetParentsLockFile() {
    if (g_fd < 0 || g_owner == getpid()) return;
    CloseLockFile();
    g_heldMode = -1;
}

// Whether the kept descriptor is still the file the lock path names: a lock on a file
// that was removed or replaced would exclude nobody.
bool StillTheLockFile(const std::string& path) {
    if (g_fd < 0 || path != g_path) return false;
    struct stat named = {};
    struct stat kept = {};
    return lstat(path.c_str(), &named) == 0 && fstat(g_fd, &kept) == 0 && S_ISREG(named.st_mode) &&
           named.st_dev == kept.st_dev && named.st_ino == kept.st_ino;
}

// The lock file's descriptor, -1 when it cannot be used. While a mode is held, the file
// that holds it. Another user can neither hold the mode for us nor plant a link that
// makes us create a file elsewhere: the lock file is ours, in a folder of ours.
int LockFile() {
    ForgetParentsLockFile();
    if (g_heldMode >= 0) return g_fd;
    std::string path = LockPath();
    if (StillTheLockFile(path)) return g_fd;
    CloseLockFile();
    if (path.empty()) return -1;
    g_fd = platform::OpenPrivateLockFile(path);
    if (g_fd >= 0) {
        g_path = path;
        g_owner = getpid();
    }
    return g_fd;
}

bool LockByte(int fd, off_t byte) {
    struct flock fl = {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = byte;
    fl.l_len = 1;
    return fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

// Unlocks `length` bytes from `byte` in one step: a reader never sees the claim
// without its mode.
void UnlockBytes(int fd, off_t byte, off_t length) {
    struct flock fl = {};
    fl.l_type = F_UNLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = byte;
    fl.l_len = length;
    fcntl(fd, F_OFD_SETLK, &fl);
}

// True when another open file description holds a lock on the byte.
bool ByteTaken(int fd, off_t byte) {
    struct flock fl = {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = byte;
    fl.l_len = 1;
    if (fcntl(fd, F_OFD_GETLK, &fl) != 0) return false;
    return fl.l_type != F_UNLCK;
}

void Release() {
    std::lock_guard lock(g_mutex);
    ForgetParentsLockFile();
    if (g_heldMode >= 0 && g_fd >= 0) UnlockBytes(g_fd, kClaimByte, 1 + kModes);
    g_heldMode = -1;
}

__attribute__((destructor)) void ReleaseOnUnload() {
    std::lock_guard lock(g_mutex);
    CloseLockFile();
    g_heldMode = -1;
}

}  // namespace

extern "C" {

COMVELL_EXPORT void setCheck(void) {
    std::lock_guard lock(g_mutex);
    LockFile();
}

COMVELL_EXPORT int getTMode(void) {
    std::lock_guard lock(g_mutex);
    ForgetParentsLockFile();
    if (g_heldMode >= 0) return g_heldMode;
    int fd = LockFile();
    if (fd < 0) return -1;
    int mode = -1;
    if (ByteTaken(fd, kClaimByte)) {
        mode = 0;
        for (int m = 0; m < kModes; ++m) {
            if (ByteTaken(fd, 1 + m)) {
                mode = m;
                break;
            }
        }
    }
    return mode;
}

COMVELL_EXPORT int setTMode(int mode) {
    if (mode < 0 || mode >= kModes) return 0;
    std::lock_guard lock(g_mutex);
    ForgetParentsLockFile();
    if (g_heldMode >= 0) {
        if (mode == g_heldMode) return 1;
        // Switch the mode we hold: the claim stays ours throughout.
        if (!LockByte(g_fd, 1 + mode)) return 0;
        UnlockBytes(g_fd, 1 + g_heldMode, 1);
        g_heldMode = mode;
        return 1;
    }
    int fd = LockFile();
    if (fd < 0) return 0;
    if (!LockByte(fd, 1 + mode)) return 0;
    if (!LockByte(fd, kClaimByte)) {
        UnlockBytes(fd, 1 + mode, 1);
        return 0;
    }
    g_heldMode = mode;
    return 1;
}

COMVELL_EXPORT void releaseTMode(void) {
    Release();
}

}  // extern "C"
