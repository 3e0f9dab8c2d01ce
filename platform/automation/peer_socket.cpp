#include "platform/automation/peer_socket.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace platform::automation {

std::optional<std::filesystem::path> PeerSocketFolder() {
    // The user's runtime folder, or where there is none a folder of the user's own in
    // /tmp, refused below should another user have taken its name first.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::filesystem::path folder =
        runtime && runtime[0] == '/'
            ? std::filesystem::path(runtime) / "tq-dispatch"
            : std::filesystem::path("/tmp") / ("tq-dispatch-" + std::to_string(getuid()));
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return std::nullopt;
    struct stat st {};
    // Someone else's folder, or one others may enter, would let them reach or replace
    // the sockets.
    if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid() ||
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
