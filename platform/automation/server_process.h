// Starting a server program: posix_spawn with an argument vector, never a shell. The
// child is reaped by a watcher of its own so that no zombie is left when it ends.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace platform::automation {

// Starts `program` with the given arguments (argv[0] is the program path). Answers the
// process id, or -1 when it cannot be started.
pid_t StartServerProgram(const std::filesystem::path& program, const std::vector<std::string>& args);

}  // namespace platform::automation
