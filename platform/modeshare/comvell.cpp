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
int g_fd = -1;  // held while this program holds the mode
int g_heldMode = -1;

std::string LockPath() {
    if (const char* path = std::getenv("ORVANTA_MODE_LOCK"); path && *path) return path;
    std::filesystem::path folder = platform::PrivateLockFolder();
    if (folder.empty()) return {};
    return (folder / "orvanta-comvell.lock").string();
}

// Another user can neither hold the mode for us nor plant a link that makes us create
// a file elsewhere: the lock file is ours, in a folder of ours.
int OpenLockFile() {
    std::string path = LockPath();
    return path.empty() ? -1 : platform::OpenPrivateLockFile(path);
}

bool LockByte(int fd, off_t byte) {
    struct flock fl = {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = byte;
    fl.l_len = 1;
    return fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

void UnlockByte(int fd, off_t byte) {
    struct flock fl = {};
    fl.l_type = F_UNLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = byte;
    fl.l_len = 1;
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
    if (g_fd >= 0) close(g_fd);
    g_fd = -1;
    g_heldMode = -1;
}

__attribute__((destructor)) void ReleaseOnUnload() {
    Release();
}

}  // namespace

extern "C" {

COMVELL_EXPORT void setCheck(void) {
    int fd = OpenLockFile();
    if (fd >= 0) close(fd);
}

COMVELL_EXPORT int getTMode(void) {
    std::lock_guard lock(g_mutex);
    if (g_fd >= 0) return g_heldMode;
    int fd = OpenLockFile();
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
    close(fd);
    return mode;
}

COMVELL_EXPORT int setTMode(int mode) {
    if (mode < 0 || mode >= kModes) return 0;
    std::lock_guard lock(g_mutex);
    if (g_fd >= 0) {
        if (mode == g_heldMode) return 1;
        // Switch the mode we hold: the claim stays ours throughout.
        if (!LockByte(g_fd, 1 + mode)) return 0;
        UnlockByte(g_fd, 1 + g_heldMode);
        g_heldMode = mode;
        return 1;
    }
    int fd = OpenLockFile();
    if (fd < 0) return 0;
    if (!LockByte(fd, 1 + mode)) {
        close(fd);
        return 0;
    }
    if (!LockByte(fd, kClaimByte)) {
        close(fd);  // drops the mode byte too
        return 0;
    }
    g_fd = fd;
    g_heldMode = mode;
    return 1;
}

COMVELL_EXPORT void releaseTMode(void) {
    Release();
}

}  // extern "C"
