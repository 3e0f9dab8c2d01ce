#include "platform/named_mutex.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace platform {

namespace fs = std::filesystem;

namespace {

// Longer names are shortened with a hash, to stay within a file name's length.
constexpr size_t kMaxEscaped = 200;

uint64_t Fnv1a(std::string_view s) {
    uint64_t h = 14695981039346656037ull;
    for (unsigned char c : s) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// A folder of this user's alone: not a link, owned by the user, no access for others.
bool IsPrivateFolder(const fs::path& folder) {
    struct stat st {};
    return lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
           (st.st_mode & 0077) == 0;
}

}  // namespace

fs::path NamedMutex::LockFolder() {
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
        if (IsPrivateFolder(runtime)) return runtime;
    }
    // /tmp is shared by every user: use a folder that only this user owns, and refuse
    // one that someone else prepared.
    fs::path folder = "/tmp/orvanta-" + std::to_string(geteuid());
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return fs::path();
    return IsPrivateFolder(folder) ? folder : fs::path();
}

fs::path NamedMutex::LockFileFor(std::string_view name) {
    std::string escaped;
    for (unsigned char c : name) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
            c == '.' || c == '_' || c == '-') {
            escaped += static_cast<char>(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            escaped += hex;
        }
    }
    if (escaped.size() > kMaxEscaped) {
        char hash[17];
        std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(Fnv1a(name)));
        escaped = escaped.substr(0, kMaxEscaped - 17) + "~" + hash;
    }
    fs::path folder = LockFolder();
    if (folder.empty()) return fs::path();
    return folder / ("orvanta-mutex-" + escaped + ".lock");
}

int NamedMutex::OpenLockFile(const fs::path& file) {
    int fd = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return -1;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid()) {
        close(fd);
        errno = EPERM;
        return -1;
    }
    return fd;
}

NamedMutex::NamedMutex(std::string_view name) : file_(LockFileFor(name)) {
    if (file_.empty()) return;
    fd_ = OpenLockFile(file_);
}

NamedMutex::~NamedMutex() {
    if (fd_ >= 0) close(fd_);  // closing the last descriptor releases the lock
}

bool NamedMutex::Lock() {
    if (fd_ < 0) return false;
    if (held_) return true;
    while (flock(fd_, LOCK_EX) != 0) {
        if (errno != EINTR) return false;
    }
    held_ = true;
    return true;
}

bool NamedMutex::TryLock() {
    if (fd_ < 0) return false;
    if (held_) return true;
    while (flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EINTR) return false;
    }
    held_ = true;
    return true;
}

bool NamedMutex::TimedLock(std::chrono::milliseconds timeout) {
    // flock has no time-out of its own: try, and back off a little more each round.
    auto deadline = std::chrono::steady_clock::now() + timeout;
    auto pause = std::chrono::milliseconds(1);
    while (!TryLock()) {
        if (fd_ < 0) return false;
        auto now = std::chrono::steady_clock::now();
        if (now >= deadline) return false;
        std::this_thread::sleep_for(
            std::min<std::chrono::steady_clock::duration>(pause, deadline - now));
        if (pause < std::chrono::milliseconds(20)) pause *= 2;
    }
    return true;
}

void NamedMutex::Unlock() {
    if (fd_ < 0 || !held_) return;
    flock(fd_, LOCK_UN);
    held_ = false;
}

}  // namespace platform
