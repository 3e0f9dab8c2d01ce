// Starting other programs: posix_spawn with an argument vector (never a command line for
// a shell), waiting for them with a time-out, and ending them.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/timeout.h"

namespace platform {

struct SpawnOptions {
    // "NAME=value" entries for the child; nullopt gives it this process's environment.
    std::optional<std::vector<std::string>> environment;
    // The child's working folder; empty keeps this process's.
    std::filesystem::path workingDirectory;
    // Descriptors that become the child's standard input, output and errors; -1 keeps
    // this process's.
    int standardInput = -1;
    int standardOutput = -1;
    int standardError = -1;
    // The child leads a process group of its own: the signals of this process's terminal
    // and group do not reach it.
    bool ownProcessGroup = false;
};

struct SpawnResult {
    pid_t pid = -1;
    int error = 0;  // errno of the failure (ENOENT for a missing program, ...)
    bool ok() const { return pid > 0; }
};

// argv[0] is the program: a path, or a bare name looked up in PATH. The child starts with
// no blocked signals and the usual handlers.
SpawnResult SpawnProcess(const std::vector<std::string>& argv, const SpawnOptions& options = {});

// The same for a program nobody waits for (the desktop's opener, a sibling program): a
// watcher of its own collects it when it ends, so it never stays behind as a zombie.
// Its pid is for signals only; waiting on it is the watcher's.
SpawnResult SpawnDetached(const std::vector<std::string>& argv, const SpawnOptions& options = {});

// Runs a program to its end and answers what it wrote on its standard output; nullopt
// when it cannot be started, fails, or outlives the time-out (it is then ended).
std::optional<std::string> ReadProgramOutput(const std::vector<std::string>& argv,
                                             std::chrono::milliseconds timeout);

enum class WaitStatus { Exited, Signalled, TimedOut, Failed };
struct WaitResult {
    WaitStatus status = WaitStatus::Failed;
    int code = 0;  // the exit code, or the signal that ended the process
};

// Waits for a child of this process to end and collects it. A process that outlives the
// time-out is left running (TimedOut).
WaitResult WaitProcess(pid_t pid, std::chrono::milliseconds timeout = kWaitForever);

// Sends the signal; false when the process is gone or not ours to signal.
bool KillProcess(pid_t pid, int signal = SIGTERM);

}  // namespace platform
