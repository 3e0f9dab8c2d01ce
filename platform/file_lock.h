// Exclusive locks between processes (flock) on a lock file or a folder, taken within a
// bounded time. flock has no time-out of its own, so a bounded take tries, and backs off
// a little more each round until the bound.
//
// Lock files are kept where other users can neither hold nor block them: in the user's
// private lock folder (PrivateLockFolder), opened only when they are a regular file of
// this user's, never through a link. A folder's lock can be taken by anyone who may
// read the folder, so it is always waited for a bounded time.
#pragma once

#include <chrono>
#include <filesystem>

#include "platform/timeout.h"

namespace platform {

// $XDG_RUNTIME_DIR when it is this user's alone (owned, no access for others, not a
// symbolic link), else /tmp/orvanta-<uid> (PrivateFolderIn("/tmp")); an empty path when
// neither is usable.
std::filesystem::path PrivateLockFolder();
// The folder "orvanta-<uid>" of a folder every user may write to (/tmp): created for the
// user alone and checked before each use, an empty path when it is not the user's alone
// (another user's, a link, open to others).
std::filesystem::path PrivateFolderIn(const std::filesystem::path& shared);
// Opens (creating when needed, mode 0600) a lock file: -1 (errno set) when it is a
// symbolic link, not a regular file, or another user's.
int OpenPrivateLockFile(const std::filesystem::path& file);

enum class LockOutcome {
    Held,
    CannotOpen,  // the file or folder could not be opened (error() says why)
    TimedOut,    // another holder kept it for the whole bound
    Failed,      // flock itself failed (error() says why)
};

// One handle on a lock file or folder: two handles exclude each other, in one process or
// in two; a lock held is not taken again through the same handle. Closing the handle
// (or the death of its process) releases the lock. One handle is for one thread at a
// time.
class FileLock {
  public:
    FileLock() = default;
    // A lock file, opened as OpenPrivateLockFile does.
    static FileLock OnFile(const std::filesystem::path& file);
    // A folder ("" is the current folder).
    static FileLock OnFolder(const std::filesystem::path& folder);
    ~FileLock();
    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool IsOpen() const { return fd_ >= 0; }
    bool IsHeld() const { return held_; }
    // The errno of the last CannotOpen or Failed.
    int error() const { return error_; }

    // Takes the lock, trying for at most `timeout`: zero tries once, kWaitForever waits
    // until it is had (only for locks no other user can take).
    LockOutcome Lock(std::chrono::milliseconds timeout);
    void Unlock();

  private:
    explicit FileLock(int fd, int error) : fd_(fd), error_(error) {}

    int fd_ = -1;
    bool held_ = false;
    int error_ = 0;
};

}  // namespace platform
