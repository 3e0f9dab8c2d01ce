/*
 * Spawns small real programs and checks the outcome through what they leave behind: a file they
 * wrote, an exit code, a signal number or a collected output string. A spawn yields a pid or an
 * errno value, and the tests then pass that pid to a wait, which reports how the program ended and
 * collects it. Once collected, the pid is spent, so the order of kill, wait and later calls
 * matters. Waits on programs expected to finish mostly carry a 30 second bound, so that a hang
 * shows up as a failed check.
 */
#include "platform/process.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <fstream>
#include <iterator>

#include "platform/testing/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using platform::SpawnProcess;
using platform::WaitProcess;
using platform::WaitStatus;
using tq_testing::TempDir;

// A file that cannot be opened reads as an empty string, so a program that wrote nothing fails the
// comparison instead of throwing.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(ProcessTest, ArgumentsReachTheProgramUntouched) {
    TempDir dir;
    // The path is passed as $0, which "$@" leaves out, so the output file's name is not among the
    // printed arguments.
    const auto out = dir / "args.txt";
    // The shell here is the program under test's stand-in: the arguments after the script
    // are data, and must arrive without any word splitting or expansion.
    auto r = SpawnProcess({"/bin/sh", "-c", "printf '%s|' \"$@\" > \"$0\"", out.string(), "a b",
                           "$HOME;rm -rf x", "'q'", ""});
    ASSERT_TRUE(r.ok()) << r.error;
    auto w = WaitProcess(r.pid, std::chrono::seconds(30));
    EXPECT_EQ(w.status, WaitStatus::Exited);
    EXPECT_EQ(w.code, 0);
    // Four arguments give four bars; the last bar stands alone because the empty argument arrived
    // as an argument and was not dropped.
    EXPECT_EQ(ReadFile(out), "a b|$HOME;rm -rf x|'q'||");
}

TEST(ProcessTest, EnvironmentAndFolderAreTheGivenOnes) {
    TempDir dir;
    platform::SpawnOptions options;
    // The list replaces the inherited environment instead of adding to it: HOME is not in it, so
    // ${HOME-unset} prints "unset".
    options.environment = std::vector<std::string>{"ONLY=one"};
    options.workingDirectory = dir.path();
    auto r = SpawnProcess(
        {"/bin/sh", "-c", "printf '%s %s ' \"$ONLY\" \"${HOME-unset}\" > out; pwd >> out"},
        options);
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(WaitProcess(r.pid, std::chrono::seconds(30)).status, WaitStatus::Exited);
    // The temporary folder may be reached through a symbolic link, while pwd without an inherited
    // PWD prints the resolved path; hence canonical().
    EXPECT_EQ(ReadFile(dir / "out"), "one unset " + fs::canonical(dir.path()).string() + "\n");
}

TEST(ProcessTest, ExitCodesAndProgramSearch) {
    struct Case {
        std::vector<std::string> argv;
        int code;
    } cases[] = {
        {{"/bin/sh", "-c", "exit 7"}, 7},
        {{"true"}, 0},  // found in PATH
        {{"false"}, 1},
    };
    for (const Case& c : cases) {
        auto r = SpawnProcess(c.argv);
        ASSERT_TRUE(r.ok()) << c.argv[0];
        auto w = WaitProcess(r.pid);
        EXPECT_EQ(w.status, WaitStatus::Exited) << c.argv[0];
        EXPECT_EQ(w.code, c.code) << c.argv[0];
    }
}

TEST(ProcessTest, FailuresAreReported) {
    // A program that cannot be started is reported by the spawn itself as an errno value, not
    // later as an exit code.
    EXPECT_EQ(SpawnProcess({"/nonexistent/program"}).error, ENOENT);
    EXPECT_EQ(SpawnProcess({"no-such-program-anywhere"}).error, ENOENT);
    EXPECT_EQ(SpawnProcess({}).error, EINVAL);
    platform::SpawnOptions badFolder;
    badFolder.workingDirectory = "/nonexistent/folder";
    EXPECT_FALSE(SpawnProcess({"true"}, badFolder).ok());
    EXPECT_EQ(WaitProcess(-1).status, WaitStatus::Failed);
    // To kill(2), 0 means the caller's whole process group and -1 every process it may signal, so
    // neither may be passed on as a pid.
    EXPECT_FALSE(platform::KillProcess(0));
    EXPECT_FALSE(platform::KillProcess(-1));
}

TEST(ProcessTest, TimedWaitLeavesTheProcessAndKillEndsIt) {
    auto r = SpawnProcess({"sleep", "60"});
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(WaitProcess(r.pid, std::chrono::milliseconds(30)).status, WaitStatus::TimedOut);
    // A zero timeout is a plain poll: it answers at once and leaves the program running.
    EXPECT_EQ(WaitProcess(r.pid, std::chrono::milliseconds(0)).status, WaitStatus::TimedOut);
    ASSERT_TRUE(platform::KillProcess(r.pid));
    auto w = WaitProcess(r.pid, std::chrono::seconds(30));
    EXPECT_EQ(w.status, WaitStatus::Signalled);
    // For a signalled program the code holds the signal number, not an exit code.
    EXPECT_EQ(w.code, SIGTERM);
    EXPECT_FALSE(platform::KillProcess(r.pid));  // collected: gone
    EXPECT_EQ(WaitProcess(r.pid, std::chrono::milliseconds(10)).status, WaitStatus::Failed);
}

// A program nobody waits for is collected when it ends: it does not stay a zombie.
TEST(ProcessTest, DetachedProgramIsCollectedWhenItEnds) {
    TempDir dir;
    const fs::path ended = dir / "ended";
    auto r = platform::SpawnDetached({"sh", "-c", "touch \"$0\"", ended.string()});
    ASSERT_TRUE(r.ok());
    const fs::path status = "/proc/" + std::to_string(r.pid) + "/status";
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Gone from the process table once collected (a zombie stays listed).
    while (fs::exists(status) && std::chrono::steady_clock::now() < until) {
        // poll ignores a negative descriptor, so this is simply a 10 ms sleep between looks.
        pollfd none{-1, 0, 0};
        poll(&none, 0, 10);
    }
    EXPECT_FALSE(fs::exists(status));
    EXPECT_TRUE(fs::exists(ended));
}

TEST(ProcessTest, ProgramOutputIsReadToItsEnd) {
    // The program receives a backslash and an n, and printf itself turns them into the newline.
    EXPECT_EQ(platform::ReadProgramOutput({"printf", "%s\\n", "thunderbird.desktop"}, std::chrono::seconds(30)),
              "thunderbird.desktop\n");
    EXPECT_EQ(platform::ReadProgramOutput({"sh", "-c", "exit 3"}, std::chrono::seconds(30)), std::nullopt);
    EXPECT_EQ(platform::ReadProgramOutput({"no-such-program-anywhere"}, std::chrono::seconds(30)), std::nullopt);
    // One that outlives the bound is ended, not waited for.
    const auto before = std::chrono::steady_clock::now();
    // The bound is 200 ms and the program would take 60 s, so finishing within 30 s shows that its
    // end was not awaited.
    EXPECT_EQ(platform::ReadProgramOutput({"sleep", "60"}, std::chrono::milliseconds(200)), std::nullopt);
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(30));
}

}  // namespace
