// A server started by a client keeps none of the client's standard streams: a program
// reading the client's output through a pipe sees its end when the client ends, and
// what the server writes goes to its log in the user's runtime folder.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/automation/server_process.h"
#include "platform/testing/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using tq_testing::ScopedEnv;
using tq_testing::TempDir;

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Standard output and error of this process go into a pipe while it lives.
class CapturedOutput {
  public:
    CapturedOutput() {
        if (pipe(fds_) != 0) return;
        savedOut_ = dup(STDOUT_FILENO);
        savedErr_ = dup(STDERR_FILENO);
        dup2(fds_[1], STDOUT_FILENO);
        dup2(fds_[1], STDERR_FILENO);
        close(fds_[1]);
    }
    // Gives the streams back; the pipe's reader then sees its end unless another
    // process still holds its writing end.
    void Restore() {
        if (savedOut_ < 0) return;
        dup2(savedOut_, STDOUT_FILENO);
        dup2(savedErr_, STDERR_FILENO);
        close(savedOut_);
        close(savedErr_);
        savedOut_ = savedErr_ = -1;
    }
    ~CapturedOutput() {
        Restore();
        close(fds_[0]);
    }
    // True when the pipe ends (all writers gone) within the time-out.
    bool EndsWithin(std::chrono::milliseconds timeout) {
        const auto until = std::chrono::steady_clock::now() + timeout;
        char buffer[256];
        while (std::chrono::steady_clock::now() < until) {
            pollfd p{fds_[0], POLLIN, 0};
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
            if (poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
            if (read(fds_[0], buffer, sizeof buffer) == 0) return true;
        }
        return false;
    }

  private:
    int fds_[2] = {-1, -1};
    int savedOut_ = -1;
    int savedErr_ = -1;
};

TEST(ServerProcess, ServerWritesToItsLogAndLeavesTheClientsOutputAlone) {
    TempDir dir;
    const fs::path runtime = dir / "runtime";
    fs::create_directory(runtime);
    fs::permissions(runtime, fs::perms::owner_all);
    ScopedEnv runtimeEnv("XDG_RUNTIME_DIR", runtime.string());
    const fs::path server = dir / "tqej6.srv";
    std::ofstream(server) << "#!/bin/sh\necho said\necho complained >&2\nexec sleep 60\n";
    fs::permissions(server, fs::perms::owner_all);

    CapturedOutput output;
    const pid_t pid = platform::automation::StartServerProgram(server, {});
    output.Restore();
    ASSERT_GT(pid, 0);
    // The server still runs, yet the client's output has ended.
    EXPECT_TRUE(output.EndsWithin(std::chrono::seconds(10)));

    const fs::path log = platform::automation::ServerLogPath(server);
    EXPECT_EQ(log, runtime / "tqej6.srv.log");
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (ReadFile(log) != "said\ncomplained\n" && std::chrono::steady_clock::now() < until) {
        pollfd none{-1, 0, 0};
        poll(&none, 0, 20);
    }
    EXPECT_EQ(ReadFile(log), "said\ncomplained\n");
    struct stat st {};
    ASSERT_EQ(stat(log.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0077, 0u);
    kill(pid, SIGKILL);
}

// Nothing of the client reaches the server: it reads the null device, not what the
// client's input holds, and it leads a process group of its own, out of reach of the
// signals of the client's terminal.
TEST(ServerProcess, ServerReadsNothingOfTheClientAndLeadsItsOwnGroup) {
    TempDir dir;
    const fs::path runtime = dir / "runtime";
    fs::create_directory(runtime);
    fs::permissions(runtime, fs::perms::owner_all);
    ScopedEnv runtimeEnv("XDG_RUNTIME_DIR", runtime.string());
    const fs::path server = dir / "tqje6.srv";
    std::ofstream(server) << "#!/bin/sh\nif read line; then echo \"read $line\"; else echo nothing; fi\nexec sleep 60\n";
    fs::permissions(server, fs::perms::owner_all);

    int input[2];
    ASSERT_EQ(pipe(input), 0);
    ASSERT_EQ(write(input[1], "typed\n", 6), 6);
    const int savedIn = dup(STDIN_FILENO);
    dup2(input[0], STDIN_FILENO);
    const pid_t pid = platform::automation::StartServerProgram(server, {});
    dup2(savedIn, STDIN_FILENO);
    for (int fd : {savedIn, input[0], input[1]}) close(fd);
    ASSERT_GT(pid, 0);
    EXPECT_EQ(getpgid(pid), pid);

    const fs::path log = platform::automation::ServerLogPath(server);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (ReadFile(log).empty() && std::chrono::steady_clock::now() < until) {
        pollfd none{-1, 0, 0};
        poll(&none, 0, 20);
    }
    EXPECT_EQ(ReadFile(log), "nothing\n");
    kill(pid, SIGKILL);
}

}  // namespace
