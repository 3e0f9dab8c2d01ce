#include "platform/automation/server_process.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/automation/server_log.h"
#include "platform/file_lock.h"
#include "platform/process.h"

namespace platform::automation {

namespace {

// The descriptor the server writes to: its log, else the null device. Each run adds to
// the log; one grown past what a run may write starts again.
int OpenServerOutput(const std::filesystem::path& program) {
    const std::filesystem::path log = ServerLogPath(program);
    if (!log.empty()) {
        struct stat st {};
        const int restart = lstat(log.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
                                    static_cast<size_t>(st.st_size) > kServerLogLimit
                                ? O_TRUNC
                                : 0;
        const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC | restart, 0600);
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
    std::vector<std::string> argv;
    // A bare file name is the program in the current folder, never one found in PATH.
    argv.push_back(program.has_parent_path() ? program.string() : (std::filesystem::path(".") / program).string());
    argv.insert(argv.end(), args.begin(), args.end());
    const int input = open("/dev/null", O_RDONLY | O_CLOEXEC);
    const int output = OpenServerOutput(program);
    SpawnOptions options;
    options.standardInput = input;
    options.standardOutput = output;
    options.standardError = output;
    options.ownProcessGroup = true;
    const SpawnResult started = SpawnDetached(argv, options);
    if (input >= 0) close(input);
    if (output >= 0) close(output);
    return started.ok() ? started.pid : -1;
}

}  // namespace platform::automation
