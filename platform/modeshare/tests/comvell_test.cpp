// The mode-sharing library as programs use it, with its lock file where other users can
// neither hold the mode for us nor redirect it.
#include "platform/modeshare/comvell.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/testing/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using tq_testing::ScopedEnv;
using tq_testing::TempDir;

class ComvellTest : public ::testing::Test {
  protected:
    void TearDown() override { releaseTMode(); }
    TempDir runtime_;
    ScopedEnv noLock_{"ORVANTA_MODE_LOCK", ""};
    ScopedEnv runtimeEnv_{"XDG_RUNTIME_DIR", runtime_.path().string()};
};

TEST_F(ComvellTest, TheModeLivesInTheRuntimeFolder) {
    EXPECT_EQ(getTMode(), -1);
    ASSERT_EQ(setTMode(1), 1);
    EXPECT_EQ(getTMode(), 1);
    const fs::path lock = runtime_ / "orvanta-comvell.lock";
    ASSERT_TRUE(fs::exists(lock));
    struct stat st {};
    ASSERT_EQ(stat(lock.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(ComvellTest, PlantedLinkIsNeverFollowed) {
    fs::create_symlink(runtime_ / "elsewhere", runtime_ / "orvanta-comvell.lock");
    EXPECT_EQ(setTMode(1), 0);
    EXPECT_EQ(getTMode(), -1);
    EXPECT_FALSE(fs::exists(runtime_ / "elsewhere"));
}

TEST_F(ComvellTest, LockFileOfAnotherUserIsRefused) {
    if (geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
    const fs::path lock = runtime_ / "orvanta-comvell.lock";
    { std::ofstream(lock.string()); }
    ASSERT_EQ(chown(lock.c_str(), 65534, 65534), 0);
    EXPECT_EQ(setTMode(2), 0);
}

// Descriptors of this process open on `file`.
int OpenCount(const fs::path& file) {
    int count = 0;
    for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        if (fs::read_symlink(entry.path(), error) == file) ++count;
    }
    return count;
}

// A run asks for the mode, takes it and gives it up at every sentence a script
// translates: the lock file is opened once, not at each step.
TEST_F(ComvellTest, TheLockFileStaysOpenFromRunToRun) {
    const fs::path lock = runtime_ / "orvanta-comvell.lock";
    for (int run = 0; run < 3; ++run) {
        setCheck();
        ASSERT_EQ(getTMode(), -1);
        ASSERT_EQ(setTMode(run % 3), 1);
        releaseTMode();
        EXPECT_EQ(OpenCount(lock), 1) << "run " << run;
    }
}

// The kept descriptor never outlives the file: a lock file removed between runs is
// made again, and the next run's lock is on the file other programs open.
TEST_F(ComvellTest, ALockFileRemovedBetweenRunsIsMadeAgain) {
    const fs::path lock = runtime_ / "orvanta-comvell.lock";
    ASSERT_EQ(setTMode(1), 1);
    releaseTMode();
    fs::remove(lock);
    ASSERT_EQ(setTMode(2), 1);
    EXPECT_TRUE(fs::exists(lock));
    EXPECT_EQ(OpenCount(lock), 1);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) _exit(getTMode() == 2 && setTMode(0) == 0 ? 0 : 1);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// A child forked after the parent opened the lock file takes the mode on a description
// of its own: the parent sees it held, and free again when the child ends.
TEST_F(ComvellTest, AForkedChildHoldsTheModeAgainstItsParent) {
    ASSERT_EQ(getTMode(), -1);
    int held[2], done[2];
    ASSERT_EQ(pipe(held), 0);
    ASSERT_EQ(pipe(done), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        char c = setTMode(2) == 1 ? 'y' : 'n';
        if (write(held[1], &c, 1) != 1 || read(done[0], &c, 1) != 1) _exit(3);
        _exit(0);
    }
    char c = 0;
    ASSERT_EQ(read(held[0], &c, 1), 1);
    EXPECT_EQ(c, 'y');
    EXPECT_EQ(getTMode(), 2);
    EXPECT_EQ(setTMode(1), 0);
    ASSERT_EQ(write(done[1], "d", 1), 1);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_EQ(getTMode(), -1);
    for (int fd : {held[0], held[1], done[0], done[1]}) close(fd);
}

// Without a runtime folder the lock goes into the user's private folder below /tmp,
// never into /tmp itself where any user may create it first.
TEST(ComvellTmpTest, WithoutRuntimeFolderTheLockIsInThePrivateFolder) {
    if (geteuid() != 0) GTEST_SKIP() << "needs a user of its own, which only root can become";
    const uid_t uid = 40000 + static_cast<uid_t>((getpid() + 7) % 20000);
    const fs::path folder = "/tmp/orvanta-" + std::to_string(uid);
    fs::remove_all(folder);
    // What another user could prepare under the old name: never used.
    const fs::path old = "/tmp/orvanta-comvell-" + std::to_string(uid) + ".lock";
    { std::ofstream(old.string()); }
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        unsetenv("XDG_RUNTIME_DIR");
        unsetenv("ORVANTA_MODE_LOCK");
        if (setgid(uid) != 0 || setuid(uid) != 0) _exit(90);
        if (setTMode(1) != 1) _exit(1);
        struct stat st {};
        if (stat((folder / "orvanta-comvell.lock").c_str(), &st) != 0) _exit(2);
        if (st.st_uid != uid || (st.st_mode & 0777) != 0600) _exit(3);
        releaseTMode();
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    fs::remove_all(folder);
    fs::remove(old);
}

}  // namespace
