#include "platform/automation/server_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "platform/file_lock.h"

extern char** environ;

namespace platform::automation {

namespace {

// The descriptor the server writes to: its log, else the null device.
int OpenServerOutput(const std::filesystem::path& program) {
    const std::filesystem::path log = ServerLogPath(program);
    if (!log.empty()) {
        const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) return fd;
    }
    return open("/dev/null", O_WRONLY | O_CLOEXEC);
}

}  // namespace

std::filesystem::path ServerLogPath(const std::filesystem::path& program) {
    const std::filesystem::path folder = PrivateLockFolder();
    if (folder.empty() || program.filename().empty()) return {};
    return folder / (program.filename().string() + ".log");
}

pid_t StartServerProgram(const std::filesystem::path& program,
                         const std::vector<std::string>& args) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(program, ec)) return -1;
    std::string path = program.string();
    std::vector<std::string> storage;
    storage.push_back(path);
    storage.insert(storage.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& s : storage) argv.push_back(s.data());
    argv.push_back(nullptr);

    const int output = OpenServerOutput(program);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (output >= 0) {
        posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, output, STDERR_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    }

    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // The server must not die with the caller's terminal signals nor share its group.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attr, 0);
    pid_t pid = -1;
    int rc = posix_spawn(&pid, path.c_str(), &actions, &attr, argv.data(), environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    if (output >= 0) close(output);
    if (rc != 0) return -1;
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return pid;
}

}  // namespace platform::automation
