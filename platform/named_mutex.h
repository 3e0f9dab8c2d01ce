// Named mutexes shared between processes, as lock files: an exclusive flock on a file
// named after the mutex in $XDG_RUNTIME_DIR (else in a folder of the user's own below
// /tmp). The kernel releases the lock when its holder ends, however it ends.
//
// Other users must neither hold nor block our locks: a folder is used only when it is
// this user's alone (owned, no access for others, not a symbolic link), and a lock file
// is opened only when it is a regular file of this user's, never through a link.
//
// Each NamedMutex object is one handle: two objects of one name exclude each other, in
// one process or in two, and a held mutex is not taken again through the same object.
// One object is for one thread at a time.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

class NamedMutex {
public:
    // Opens (creating when needed) the lock file; takes nothing yet.
    explicit NamedMutex(std::string_view name);
    ~NamedMutex();  // releases the mutex when this object holds it
    NamedMutex(const NamedMutex&) = delete;
    NamedMutex& operator=(const NamedMutex&) = delete;

    // False when the lock file could not be opened; every take then fails.
    bool IsValid() const { return fd_ >= 0; }
    bool IsHeld() const { return held_; }
    const std::filesystem::path& LockFile() const { return file_; }

    // Each answers whether the mutex is now held by this object.
    bool Lock();
    bool TryLock();
    bool TimedLock(std::chrono::milliseconds timeout);
    void Unlock();

    // For std::lock_guard and std::unique_lock.
    void lock() { Lock(); }
    bool try_lock() { return TryLock(); }
    void unlock() { Unlock(); }

    // The folder of the lock files: $XDG_RUNTIME_DIR when it is this user's alone, else
    // /tmp/orvanta-<uid>, created for the user alone and checked before each use; an
    // empty path when neither is usable.
    static std::filesystem::path LockFolder();
    // Opens (creating when needed, mode 0600) a lock file: -1 when it is a symbolic
    // link, not a regular file, or another user's.
    static int OpenLockFile(const std::filesystem::path& file);
    // The lock file of a name: characters other than letters, digits, '.', '_' and '-'
    // are written as %XX, so any name stays one file in the folder.
    static std::filesystem::path LockFileFor(std::string_view name);

private:
    std::filesystem::path file_;
    int fd_ = -1;
    bool held_ = false;
};

// Holds a named mutex for a scope.
class NamedMutexLock {
public:
    explicit NamedMutexLock(NamedMutex& mutex) : mutex_(mutex), held_(mutex.Lock()) {}
    ~NamedMutexLock() {
        if (held_) mutex_.Unlock();
    }
    NamedMutexLock(const NamedMutexLock&) = delete;
    NamedMutexLock& operator=(const NamedMutexLock&) = delete;
    bool held() const { return held_; }

private:
    NamedMutex& mutex_;
    bool held_;
};

}  // namespace platform
