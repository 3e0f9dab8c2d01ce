#include "platform/process.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/testing/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using platform::SpawnProcess;
using platform::WaitProcess;
using platform::WaitStatus;
using tq_testing::TempDir;

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(ProcessTest, ArgumentsReachTheProgramUntouched) {
    TempDir dir;
    const auto out = dir / "args.txt";
    // The shell here is the program under test's stand-in: the arguments after the script
    // are data, and must arrive without any word splitting or expansion.
    auto r = SpawnProcess({"/bin/sh", "-c", "printf '%s|' \"$@\" > \"$0\"", out.string(), "a b",
                           "$HOME;rm -rf x", "'q'", ""});
    ASSERT_TRUE(r.ok()) << r.error;
    auto w = WaitProcess(r.pid, std::chrono::seconds(30));
    EXPECT_EQ(w.status, WaitStatus::Exited);
    EXPECT_EQ(w.code, 0);
    EXPECT_EQ(ReadFile(out), "a b|$HOME;rm -rf x|'q'||");
}

TEST(ProcessTest, EnvironmentAndFolderAreTheGivenOnes) {
    TempDir dir;
    platform::SpawnOptions options;
    options.environment = std::vector<std::string>{"ONLY=one"};
    options.workingDirectory = dir.path();
    auto r = SpawnProcess(
        {"/bin/sh", "-c", "printf '%s %s ' \"$ONLY\" \"${HOME-unset}\" > out; pwd >> out"},
        options);
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(WaitProcess(r.pid, std::chrono::seconds(30)).status, WaitStatus::Exited);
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
    EXPECT_EQ(SpawnProcess({"/nonexistent/program"}).error, ENOENT);
    EXPECT_EQ(SpawnProcess({"no-such-program-anywhere"}).error, ENOENT);
    EXPECT_EQ(SpawnProcess({}).error, EINVAL);
    platform::SpawnOptions badFolder;
    badFolder.workingDirectory = "/nonexistent/folder";
    EXPECT_FALSE(SpawnProcess({"true"}, badFolder).ok());
    EXPECT_EQ(WaitProcess(-1).status, WaitStatus::Failed);
    EXPECT_FALSE(platform::KillProcess(0));
    EXPECT_FALSE(platform::KillProcess(-1));
}

TEST(ProcessTest, TimedWaitLeavesTheProcessAndKillEndsIt) {
    auto r = SpawnProcess({"sleep", "60"});
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(WaitProcess(r.pid, std::chrono::milliseconds(30)).status, WaitStatus::TimedOut);
    EXPECT_EQ(WaitProcess(r.pid, std::chrono::milliseconds(0)).status, WaitStatus::TimedOut);
    ASSERT_TRUE(platform::KillProcess(r.pid));
    auto w = WaitProcess(r.pid, std::chrono::seconds(30));
    EXPECT_EQ(w.status, WaitStatus::Signalled);
    EXPECT_EQ(w.code, SIGTERM);
    EXPECT_FALSE(platform::KillProcess(r.pid));  // collected: gone
    EXPECT_EQ(WaitProcess(r.pid, std::chrono::milliseconds(10)).status, WaitStatus::Failed);
}

}  // namespace
