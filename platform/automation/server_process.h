// Starting a server program: a detached process (platform/process.h), never through a
// shell; a watcher of its own collects it so that no zombie is left when it ends.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace platform::automation {

// Starts `program` with the given arguments (argv[0] is the program path). Answers the
// process id, or -1 when it cannot be started.
//
// The server outlives the client that started it, so it gets none of the client's
// standard streams: a caller reading the client's output through a pipe would otherwise
// wait for the servers to end. Its input is the null device; its output and errors go
// to ServerLogPath(program), or to the null device when that cannot be opened.
pid_t StartServerProgram(const std::filesystem::path& program,
                         const std::vector<std::string>& args);

// "<runtime folder>/<program's file name>.log": the user's private runtime folder
// (PrivateLockFolder); empty when there is none.
std::filesystem::path ServerLogPath(const std::filesystem::path& program);

}  // namespace platform::automation
