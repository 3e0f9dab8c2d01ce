// Reading a whole file that may be a pipe (a FIFO, or a shell's "<(zcat edict.gz)")
// whose writer takes its time, in a way a stop request ends at once: the server that
// reads its dictionary in the background must be able to end meanwhile.
#pragma once

#include <filesystem>
#include <stop_token>
#include <string>

namespace engines {

// The bytes of `path` to its end. False, with `out` empty, when it cannot be read or
// when `stop` is requested before the end is reached.
bool ReadWholeStoppable(const std::filesystem::path& path, std::stop_token stop, std::string& out);

}  // namespace engines
