#include "platform/automation/peer_socket.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/file_lock.h"

namespace platform::automation {

std::optional<std::filesystem::path> PeerSocketFolder() {
    // Beside the lock files: the user's runtime folder, or the user's own in /tmp.
    const std::filesystem::path base = platform::PrivateLockFolder();
    if (base.empty()) return std::nullopt;
    const std::filesystem::path folder = base / "dispatch";
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return std::nullopt;
    struct stat st {};
    // Someone else's folder, or one others may enter, would let them reach or replace
    // the sockets.
    if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid() ||
        (st.st_mode & 077) != 0)
        return std::nullopt;
    return folder;
}

std::optional<std::string> PeerSocketPath(const std::string& address) {
    const std::string prefix = "unix:path=";
    if (address.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
    std::string path = address.substr(prefix.size());
    // One plain path: no further keys, no escapes to read differently than written.
    if (path.empty() || path[0] != '/' || path.find_first_of(",;%") != std::string::npos)
        return std::nullopt;
    return path;
}

bool IsPeerSocketOf(const std::string& path, uid_t uid) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_uid == uid;
}

}  // namespace platform::automation
