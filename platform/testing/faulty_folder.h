// Test helper: runs a piece of a test in a child process in which one folder fails
// writes as a real system does: a full disk, or a folder mounted read-only. Where the
// system permits mounts (root), the folder gets a small tmpfs of the child's own mount
// namespace, gone when the child ends; elsewhere a full disk is the child's file-size
// limit and a read-only folder one without write permission.
#pragma once

#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

namespace tq_testing {

enum class FolderFault { Full, ReadOnly };

// How the fault was made, for the test's log.
enum class FaultMedium { SmallTmpfs, FileSizeLimit, FolderPermissions };

inline constexpr long kFullDiskBytes = 64 * 1024;

// Runs `body` in a child with `folder` (an existing, empty folder) made faulty, and
// answers what `body` returned, or -1 when the child could not run it or did not end
// normally. `medium` tells how the fault was made.
inline int RunWithFaultyFolder(const std::filesystem::path& folder, FolderFault fault,
                               const std::function<int()>& body, FaultMedium* medium = nullptr) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return -1;
    pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        close(pipeFds[0]);
        FaultMedium used = FaultMedium::SmallTmpfs;
        const char* options = fault == FolderFault::Full ? "size=64k" : "size=64k,ro";
        bool mounted = unshare(CLONE_NEWNS) == 0 &&
                       mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                       mount("tmpfs", folder.c_str(), "tmpfs", 0, options) == 0;
        if (!mounted && fault == FolderFault::Full) {
            used = FaultMedium::FileSizeLimit;
            // Without the signal ignored the limit kills rather than fails the write.
            signal(SIGXFSZ, SIG_IGN);
            rlimit limit{static_cast<rlim_t>(kFullDiskBytes), static_cast<rlim_t>(kFullDiskBytes)};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(254);
        } else if (!mounted) {
            used = FaultMedium::FolderPermissions;
            if (chmod(folder.c_str(), 0555) != 0) _exit(254);
        }
        (void)!write(pipeFds[1], &used, sizeof used);
        close(pipeFds[1]);
        int result = body();
        _exit(result < 0 || result > 250 ? 253 : result);
    }
    close(pipeFds[1]);
    FaultMedium used{};
    bool told = read(pipeFds[0], &used, sizeof used) == sizeof used;
    close(pipeFds[0]);
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || !told) return -1;
    if (used == FaultMedium::FolderPermissions) chmod(folder.c_str(), 0755);
    if (medium) *medium = used;
    int code = WEXITSTATUS(status);
    return code >= 253 ? -1 : code;
}

}  // namespace tq_testing
