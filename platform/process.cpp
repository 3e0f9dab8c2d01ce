/*
 * Starts child processes with posix_spawn, collects their exit status and signals them.
 * SpawnProcess does the starting for SpawnDetached and ReadProgramOutput, and all three leave the
 * collecting to WaitProcess. A child can be collected only once, so exactly one party may wait for
 * a given pid. Time-outs are turned into a steady-clock deadline, and calls interrupted by a
 * signal are repeated against that same deadline.
 */
#include "platform/process.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>

extern char** environ;

namespace platform {

namespace {

// Builds the null-terminated pointer array that exec-style calls take. The pointers lead into
// items, which must stay alive and unchanged while the array is in use.
std::vector<char*> CStrings(const std::vector<std::string>& items) {
    std::vector<char*> out;
    out.reserve(items.size() + 1);
    for (const std::string& s : items) out.push_back(const_cast<char*>(s.c_str()));
    out.push_back(nullptr);
    return out;
}

// Ties the spawn attributes and file actions to a scope, so the early error returns in
// SpawnProcess release them too. Copying is barred because two owners would destroy the same
// objects twice.
class SpawnSetup {
public:
    SpawnSetup() {
        posix_spawnattr_init(&attr_);
        posix_spawn_file_actions_init(&actions_);
    }
    ~SpawnSetup() {
        posix_spawn_file_actions_destroy(&actions_);
        posix_spawnattr_destroy(&attr_);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
    posix_spawnattr_t attr_;
    posix_spawn_file_actions_t actions_;
};

// Decodes a waitpid status: an exit with 3 gives {Exited, 3}, an end by SIGKILL gives {Signalled,
// 9}. The code has a different meaning in each case, so callers must look at the status first.
WaitResult Collect(int status) {
    if (WIFEXITED(status)) return {WaitStatus::Exited, WEXITSTATUS(status)};
    if (WIFSIGNALED(status)) return {WaitStatus::Signalled, WTERMSIG(status)};
    return {WaitStatus::Failed, 0};
}

// Answers the collected result, nullopt while the process runs, Failed on an error.
std::optional<WaitResult> TryCollect(pid_t pid) {
    int status = 0;
    pid_t r;
    do {
        r = waitpid(pid, &status, WNOHANG);
    } while (r < 0 && errno == EINTR);
    if (r == 0) return std::nullopt;
    // waitpid fails, for instance, when the pid is no child of this process or was already
    // collected.
    if (r < 0) return WaitResult{};
    return Collect(status);
}

}  // namespace

SpawnResult SpawnProcess(const std::vector<std::string>& argv, const SpawnOptions& options) {
    if (argv.empty() || argv.front().empty()) return {-1, EINVAL};
    SpawnSetup setup;
    // A GUI thread or a server may block or catch signals; the child starts clean.
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    // Starting a new program resets caught signals by itself, but ignored ones stay ignored.
    // Listing them here gives the child default handling even where this process ignores SIGPIPE,
    // for example.
    for (int sig : {SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGCHLD, SIGUSR1, SIGUSR2, SIGXFSZ})
        sigaddset(&defaults, sig);
    posix_spawnattr_setsigmask(&setup.attr_, &none);
    posix_spawnattr_setsigdefault(&setup.attr_, &defaults);
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    if (options.ownProcessGroup) {
        flags |= POSIX_SPAWN_SETPGROUP;
        // Group 0 means a new group whose id is the child's own pid.
        posix_spawnattr_setpgroup(&setup.attr_, 0);
    }
    // The mask, the default signals and the group set above take effect only through these flags.
    posix_spawnattr_setflags(&setup.attr_, flags);
    if (!options.workingDirectory.empty()) {
        // The folder changes in the child before the program is started, so a relative argv[0]
        // that contains a slash is resolved against the new folder.
        int rc =
            posix_spawn_file_actions_addchdir_np(&setup.actions_, options.workingDirectory.c_str());
        if (rc != 0) return {-1, rc};
    }
    const struct {
        int from;
        int to;
    } streams[] = {{options.standardInput, STDIN_FILENO},
                   {options.standardOutput, STDOUT_FILENO},
                   {options.standardError, STDERR_FILENO}};
    for (const auto& stream : streams) {
        if (stream.from < 0) continue;
        // The duplicate does not inherit close-on-exec, so a descriptor opened with O_CLOEXEC
        // still reaches the child as its standard stream.
        int rc = posix_spawn_file_actions_adddup2(&setup.actions_, stream.from, stream.to);
        if (rc != 0) return {-1, rc};
    }
    std::vector<char*> args = CStrings(argv);
    std::vector<char*> env;
    if (options.environment) env = CStrings(*options.environment);
    char** envp = options.environment ? env.data() : environ;

    pid_t pid = -1;
    bool searchPath = argv.front().find('/') == std::string::npos;
    // Both calls return the error number directly instead of setting errno, so rc goes into the
    // result as it is.
    int rc = searchPath
                 ? posix_spawnp(&pid, args[0], &setup.actions_, &setup.attr_, args.data(), envp)
                 : posix_spawn(&pid, args[0], &setup.actions_, &setup.attr_, args.data(), envp);
    if (rc != 0) return {-1, rc};
    return {pid, 0};
}

SpawnResult SpawnDetached(const std::vector<std::string>& argv, const SpawnOptions& options) {
    SpawnResult started = SpawnProcess(argv, options);
    // The watcher thread blocks in WaitProcess without a time-out, holding the pid by value
    // because started is gone once this function returns.
    if (started.ok()) std::thread([pid = started.pid] { WaitProcess(pid); }).detach();
    return started;
}

std::optional<std::string> ReadProgramOutput(const std::vector<std::string>& argv,
                                             std::chrono::milliseconds timeout) {
    int fds[2];
    // Close-on-exec keeps the raw pipe ends out of children. A stray copy of the writing end would
    // hold back the end of file that the loop below waits for.
    if (pipe2(fds, O_CLOEXEC) != 0) return std::nullopt;
    SpawnOptions options;
    options.standardOutput = fds[1];
    const SpawnResult started = SpawnProcess(argv, options);
    // This process must give up its writing end as well, or read would never report end of file.
    close(fds[1]);
    if (!started.ok()) {
        close(fds[0]);
        return std::nullopt;
    }
    // One deadline covers both reading and waiting for the exit: with 500 ms allowed and output
    // that ends after 480, about 20 remain for the program to finish.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::string output;
    bool ended = false;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd p{fds[0], POLLIN, 0};
        const int r = poll(&p, 1, static_cast<int>(std::min<int64_t>(left.count(), INT32_MAX)));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        char buffer[4096];
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // Only a read of 0 bytes is a proper end; a time-out or an error leaves ended false,
            // and the program is killed below.
            ended = n == 0;
            break;
        }
        output.append(buffer, static_cast<size_t>(n));
    }
    close(fds[0]);
    if (!ended) KillProcess(started.pid, SIGKILL);
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // End of file does not prove the program has exited, as it may close its output and run on, so
    // the remaining time still applies. After a kill the wait has no limit, which collects the
    // child.
    WaitResult waited = WaitProcess(started.pid, ended ? std::max(left, std::chrono::milliseconds(0)) : kWaitForever);
    if (waited.status == WaitStatus::TimedOut) {
        KillProcess(started.pid, SIGKILL);
        WaitProcess(started.pid);
        return std::nullopt;
    }
    if (!ended || waited.status != WaitStatus::Exited || waited.code != 0) return std::nullopt;
    return output;
}

WaitResult WaitProcess(pid_t pid, std::chrono::milliseconds timeout) {
    // waitpid takes 0 and negative values as a group or any child, and would collect someone
    // else's process.
    if (pid <= 0) return {};
    if (timeout == kWaitForever) {
        int status = 0;
        pid_t r;
        do {
            r = waitpid(pid, &status, 0);
        } while (r < 0 && errno == EINTR);
        return r == pid ? Collect(status) : WaitResult{};
    }
    // Looking once before any waiting lets a zero time-out serve as a plain query.
    if (auto done = TryCollect(pid)) return *done;
    auto deadline = std::chrono::steady_clock::now() + timeout;
    // A process descriptor becomes readable when the process ends: no polling needed.
    int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (pidfd >= 0) {
        for (;;) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() < 0) left = std::chrono::milliseconds(0);
            pollfd p{pidfd, POLLIN, 0};
            int r = poll(&p, 1, static_cast<int>(std::min<int64_t>(left.count(), INT32_MAX)));
            if (r < 0 && errno == EINTR) continue;
            close(pidfd);
            if (r <= 0) return r == 0 ? WaitResult{WaitStatus::TimedOut, 0} : WaitResult{};
            // Readable means only that the process has ended; it still has to be collected for its
            // status, and to leave no zombie.
            auto done = TryCollect(pid);
            return done ? *done : WaitResult{};
        }
    }
    // Kernels without process descriptors: look again, a little less often each time.
    auto pause = std::chrono::milliseconds(1);
    for (;;) {
        // Looking before testing the deadline means that a process ending during the last sleep is
        // collected, not reported as timed out.
        if (auto done = TryCollect(pid)) return *done;
        auto now = std::chrono::steady_clock::now();
        if (now >= deadline) return {WaitStatus::TimedOut, 0};
        std::this_thread::sleep_for(
            std::min<std::chrono::steady_clock::duration>(pause, deadline - now));
        // The pauses run 1, 2, 4, 8, 16, 32 and then stay at 64 ms; the sleep above is cut to the
        // time left.
        if (pause < std::chrono::milliseconds(50)) pause *= 2;
    }
}

bool KillProcess(pid_t pid, int signal) {
    if (pid <= 0) return false;  // never a process group or every process
    // True means the signal was sent, not that the process has ended; a child still has to be
    // collected by its waiter.
    return kill(pid, signal) == 0;
}

}  // namespace platform
