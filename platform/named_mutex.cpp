/*
 * Turns a mutex name into a lock file path and passes every take and release to a FileLock on that
 * file. The constructor works out the path once, and the three ways of taking differ only in how
 * long they let FileLock wait.
 */
#include "platform/named_mutex.h"

#include <cstdint>
#include <cstdio>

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

}  // namespace

fs::path NamedMutex::LockFileFor(std::string_view name) {
    std::string escaped;
    for (unsigned char c : name) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
            c == '.' || c == '_' || c == '-') {
            escaped += static_cast<char>(c);
        } else {
            char hex[4];
            // A space becomes %20, and '%' itself becomes %25, so two different names cannot
            // escape to the same text.
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            escaped += hex;
        }
    }
    if (escaped.size() > kMaxEscaped) {
        char hash[17];
        std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(Fnv1a(name)));
        // 183 characters, '~' and 16 hash digits make exactly 200. The hash covers the whole
        // unescaped name, and '~' is otherwise escaped, so a shortened name cannot equal a full
        // one.
        escaped = escaped.substr(0, kMaxEscaped - 17) + "~" + hash;
    }
    fs::path folder = PrivateLockFolder();
    if (folder.empty()) return fs::path();
    return folder / ("orvanta-mutex-" + escaped + ".lock");
}

NamedMutex::NamedMutex(std::string_view name) : file_(LockFileFor(name)) {
    if (!file_.empty()) lock_ = FileLock::OnFile(file_);
}

NamedMutex::~NamedMutex() = default;  // closing the lock file releases the mutex

bool NamedMutex::Lock() {
    return lock_.Lock(kWaitForever) == LockOutcome::Held;
}

bool NamedMutex::TryLock() {
    return lock_.Lock(std::chrono::milliseconds(0)) == LockOutcome::Held;
}

bool NamedMutex::TimedLock(std::chrono::milliseconds timeout) {
    return lock_.Lock(timeout) == LockOutcome::Held;
}

void NamedMutex::Unlock() {
    lock_.Unlock();
}

}  // namespace platform
