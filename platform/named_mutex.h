// Named mutexes shared between processes, as lock files: an exclusive flock on a file
// named after the mutex in $XDG_RUNTIME_DIR (else in a folder of the user's own below
// /tmp). The kernel releases the lock when its holder ends, however it ends.
//
// Other users must neither hold nor block our locks: the folder and the files are the
// user's alone, as platform/file_lock.h keeps them.
//
// Each NamedMutex object is one handle: two objects of one name exclude each other, in
// one process or in two, and a held mutex is not taken again through the same object.
// One object is for one thread at a time.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/file_lock.h"

namespace platform {

class NamedMutex {
public:
    // Opens (creating when needed) the lock file; takes nothing yet.
    explicit NamedMutex(std::string_view name);
    ~NamedMutex();  // releases the mutex when this object holds it
    NamedMutex(const NamedMutex&) = delete;
    NamedMutex& operator=(const NamedMutex&) = delete;

    // False when the lock file could not be opened; every take then fails.
    bool IsValid() const { return lock_.IsOpen(); }
    bool IsHeld() const { return lock_.IsHeld(); }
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

    // The folder of the lock files (see PrivateLockFolder).
    static std::filesystem::path LockFolder() { return PrivateLockFolder(); }
    // The lock file of a name: characters other than letters, digits, '.', '_' and '-'
    // are written as %XX, so any name stays one file in the folder.
    static std::filesystem::path LockFileFor(std::string_view name);

private:
    std::filesystem::path file_;
    FileLock lock_;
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
