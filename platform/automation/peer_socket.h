// Where a server's private peer-to-peer address lives and how either end checks it: a
// socket in a folder that only the user may enter (in the user's runtime folder, else
// the user's own folder in /tmp), owned by the user, spoken to by processes of the same
// user alone.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>

namespace platform::automation {

// The folder of the peer sockets (made on first use, mode 0700); none when it cannot be
// made or is not the user's alone.
std::optional<std::filesystem::path> PeerSocketFolder();

// The socket path of a "unix:path=..." address; none for any other kind of address.
std::optional<std::string> PeerSocketPath(const std::string& address);

// Whether `path` is a socket (not a link to one) owned by `uid`.
bool IsPeerSocketOf(const std::string& path, uid_t uid);

}  // namespace platform::automation
