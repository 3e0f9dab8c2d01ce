/*
 * Exercises a mutex that handles and processes share by name, with a lock file in a folder of the
 * user's own. The fixture points XDG_RUNTIME_DIR at a temporary folder, so its tests do not meet
 * locks in the real one. Forked children either hold the mutex and report through pipes, or try it
 * as another user and report by exit status. A parent must read the child's first byte before it
 * tests for contention, since until then the child may not hold the lock.
 */
#include "platform/named_mutex.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <mutex>

#include "platform/testing/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using platform::NamedMutex;
using tq_testing::ScopedEnv;
using tq_testing::TempDir;

// A byte through a pipe, waited for with a time-out.
bool WaitByte(int fd, int timeoutMs = 10000) {
    // The time-out is what ends the wait when a Holder child dies: the parent keeps its own copy
    // of the write end open, so no end-of-file arrives.
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, timeoutMs) != 1) return false;
    char c;
    return read(fd, &c, 1) == 1;
}
// Only the arrival of the byte counts, not its value.
void SendByte(int fd) {
    char c = 'x';
    (void)!write(fd, &c, 1);
}

// A child process that takes the mutex, reports, and then waits for its orders: a byte
// means release and exit; otherwise it is killed holding the mutex.
struct Holder {
    // Stays -1 if a pipe or the fork fails. The destructor must then skip kill(), as kill(-1, ...)
    // signals every process the caller may signal.
    pid_t pid = -1;
    int toParent[2]{};
    int toChild[2]{};

    explicit Holder(const std::string& name) {
        // The pipes must exist before the fork, so that both processes inherit them.
        if (pipe(toParent) != 0 || pipe(toChild) != 0) return;
        pid = fork();
        if (pid == 0) {
            // Opened after the fork, so the child has a handle of its own and shares none with the
            // parent.
            NamedMutex mutex(name);
            // Leaving without a byte makes the parent's WaitByte() fail. _exit() also skips the
            // exit handlers and static destructors copied from the test process.
            if (!mutex.Lock()) _exit(2);
            SendByte(toParent[1]);
            WaitByte(toChild[0], 60000);
            // The child lives on after this, so a parent that now gets the mutex owes it to
            // Unlock() and not to the end of the process.
            mutex.Unlock();
            SendByte(toParent[1]);
            WaitByte(toChild[0], 60000);  // stays alive until told to go
            _exit(0);
        }
    }
    ~Holder() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        for (int fd : {toParent[0], toParent[1], toChild[0], toChild[1]}) close(fd);
    }
};

class NamedMutexTest : public ::testing::Test {
protected:
    // Must be declared before runtime_, whose initializer reads its path; it is also destroyed
    // after it.
    TempDir dir_;
    ScopedEnv runtime_{"XDG_RUNTIME_DIR", dir_.path().string()};
};

TEST_F(NamedMutexTest, LockFilesLiveInTheRuntimeFolderOneFilePerName) {
    EXPECT_EQ(NamedMutex::LockFolder(), dir_.path());
    EXPECT_EQ(NamedMutex::LockFileFor("TarnelMutex"), dir_ / "orvanta-mutex-TarnelMutex.lock");
    // Separators are percent-escaped, "\" to %5C and "/" to %2F, so "a/../b" stays a single file
    // name and cannot climb out of the folder.
    EXPECT_EQ(NamedMutex::LockFileFor("Global\\a/../b"),
              dir_ / "orvanta-mutex-Global%5Ca%2F..%2Fb.lock");
    EXPECT_NE(NamedMutex::LockFileFor("vuviz"), NamedMutex::LockFileFor("VUVIZ"));
    // Cutting the name short is not enough: the two long names differ only in an added last
    // character and still need different files.
    std::string longName(1000, 'x');
    auto longFile = NamedMutex::LockFileFor(longName);
    EXPECT_LT(longFile.filename().string().size(), 255u);
    EXPECT_NE(longFile, NamedMutex::LockFileFor(longName + "y"));

    // Constructing the handle already creates the file; no lock has been taken here.
    NamedMutex m("VUVIZ");
    ASSERT_TRUE(m.IsValid());
    EXPECT_TRUE(fs::exists(dir_ / "orvanta-mutex-VUVIZ.lock"));
}

TEST_F(NamedMutexTest, WithoutRuntimeFolderUsesAPrivateFolderInTmp) {
    ScopedEnv none("XDG_RUNTIME_DIR", "");
    fs::path folder = NamedMutex::LockFolder();
    EXPECT_EQ(folder, fs::path("/tmp/orvanta-" + std::to_string(getuid())));
    // This file is in the real /tmp, so the process id keeps parallel runs apart and the test
    // removes the file itself.
    NamedMutex m("tq-test-private-" + std::to_string(getpid()));
    ASSERT_TRUE(m.TryLock());
    m.Unlock();
    fs::remove(m.LockFile());
}

TEST_F(NamedMutexTest, TwoHandlesInOneProcessExcludeEachOther) {
    NamedMutex a("Shared"), b("Shared"), other("Other");
    ASSERT_TRUE(a.TryLock());
    EXPECT_TRUE(a.TryLock());  // already held through this handle
    EXPECT_FALSE(b.TryLock());
    EXPECT_FALSE(b.TimedLock(std::chrono::milliseconds(30)));
    EXPECT_TRUE(other.TryLock());
    // One Unlock() frees the mutex although TryLock() succeeded twice: taking it again through the
    // same handle is not counted.
    a.Unlock();
    EXPECT_FALSE(a.IsHeld());
    EXPECT_TRUE(b.TryLock());
    b.Unlock();
    {
        std::lock_guard guard(a);
        EXPECT_FALSE(b.TryLock());
    }
    {
        platform::NamedMutexLock guard(b);
        EXPECT_TRUE(guard.held());
        EXPECT_FALSE(a.TryLock());
    }
    EXPECT_TRUE(a.TryLock());
}

TEST_F(NamedMutexTest, AnotherProcessWaitsUntilReleased) {
    Holder holder("TarnelMutex");
    ASSERT_GT(holder.pid, 0);
    ASSERT_TRUE(WaitByte(holder.toParent[0]));
    NamedMutex mine("TarnelMutex");
    EXPECT_FALSE(mine.TryLock());
    EXPECT_FALSE(mine.TimedLock(std::chrono::milliseconds(50)));
    SendByte(holder.toChild[1]);  // release
    // The 20 seconds are only an upper limit; the child may need a moment to wake and release.
    EXPECT_TRUE(mine.TimedLock(std::chrono::seconds(20)));
    ASSERT_TRUE(WaitByte(holder.toParent[0]));
}

TEST_F(NamedMutexTest, DeathOfTheHolderReleases) {
    Holder holder("TarnelMutex");
    ASSERT_GT(holder.pid, 0);
    ASSERT_TRUE(WaitByte(holder.toParent[0]));
    NamedMutex mine("TarnelMutex");
    EXPECT_FALSE(mine.TryLock());
    kill(holder.pid, SIGKILL);
    ASSERT_EQ(waitpid(holder.pid, nullptr, 0), holder.pid);
    // The child has been reaped and its number may be used again, so the destructor must not
    // signal it.
    holder.pid = -1;
    EXPECT_TRUE(mine.Lock());
}

TEST(NamedMutexFolderTest, UnusableFolderFailsEveryTake) {
    TempDir dir;
    // A lock file that cannot be opened (here: a folder in its place) fails cleanly.
    ScopedEnv runtime("XDG_RUNTIME_DIR", dir.path().string());
    fs::create_directory(dir / "orvanta-mutex-Blocked.lock");
    NamedMutex m("Blocked");
    EXPECT_FALSE(m.IsValid());
    EXPECT_FALSE(m.Lock());
    EXPECT_FALSE(m.TryLock());
    EXPECT_FALSE(m.TimedLock(std::chrono::milliseconds(5)));
}

// Other users must neither hold nor block our locks.
TEST(NamedMutexPrivacyTest, RuntimeFolderOthersMayEnterIsNotUsed) {
    TempDir dir;
    chmod(dir.path().c_str(), 0777);
    ScopedEnv runtime("XDG_RUNTIME_DIR", dir.path().string());
    EXPECT_EQ(NamedMutex::LockFolder(), fs::path("/tmp/orvanta-" + std::to_string(geteuid())));
    TempDir own;
    // The link's target is a folder of our own, so it is the link itself that gets the folder
    // refused.
    fs::create_directory_symlink(own.path(), dir / "link");
    ScopedEnv linked("XDG_RUNTIME_DIR", (dir / "link").string());
    EXPECT_EQ(NamedMutex::LockFolder(), fs::path("/tmp/orvanta-" + std::to_string(geteuid())));
}

TEST(NamedMutexPrivacyTest, LinkOrAnotherUsersFileInPlaceOfTheLockIsRefused) {
    TempDir dir;
    ScopedEnv runtime("XDG_RUNTIME_DIR", dir.path().string());
    // The link's target does not exist. An open that followed the link would create "elsewhere",
    // which the check below rules out.
    fs::create_symlink(dir / "elsewhere", NamedMutex::LockFileFor("Planted"));
    NamedMutex planted("Planted");
    EXPECT_FALSE(planted.IsValid());
    EXPECT_FALSE(fs::exists(dir / "elsewhere"));
    if (geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
    const fs::path theirs = NamedMutex::LockFileFor("Theirs");
    { std::ofstream(theirs.string()); }
    // Root may open this file whatever its mode, so the refusal has to come from its owner, not
    // from a failed open.
    ASSERT_EQ(chown(theirs.c_str(), 65534, 65534), 0);
    NamedMutex mutex("Theirs");
    EXPECT_FALSE(mutex.IsValid());
    EXPECT_FALSE(mutex.TryLock());
}

// Runs `body` in a child as a user of its own with no runtime folder; answers its exit
// status. Root only: the child becomes another user.
int AsUserWithoutRuntimeFolder(uid_t uid, const std::function<int()>& body) {
    pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        unsetenv("XDG_RUNTIME_DIR");
        // The group goes first: once setuid() has given up root, setgid() to this group would be
        // refused. Status 90 marks a failed switch and 99 below an abnormal end, both apart from
        // the bodies' 0 to 3.
        if (setgid(uid) != 0 || setuid(uid) != 0) _exit(90);
        _exit(body());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 99;
}

TEST(NamedMutexPrivacyTest, PrivateTmpFolderSomeoneElsePreparedIsRefused) {
    if (geteuid() != 0) GTEST_SKIP() << "only root can prepare another user's folder";
    // Gives an id from 40000 to 59999; process 70001, for example, gives 50001.
    const uid_t uid = 40000 + static_cast<uid_t>(getpid() % 20000);
    const fs::path folder = "/tmp/orvanta-" + std::to_string(uid);
    // A folder left by an earlier run would make mkdir() fail.
    fs::remove_all(folder);
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);  // root's, not the user's
    EXPECT_EQ(AsUserWithoutRuntimeFolder(uid, [] {
                  if (!NamedMutex::LockFolder().empty()) return 1;
                  return NamedMutex("X").IsValid() ? 2 : 0;
              }),
              0);
    // Root's folder must go first, or the child could not make one of its own under that name.
    fs::remove_all(folder);
    // Made by the user: used, and the user's alone.
    EXPECT_EQ(AsUserWithoutRuntimeFolder(uid, [&] {
                  if (NamedMutex::LockFolder() != folder) return 1;
                  NamedMutex mutex("X");
                  if (!mutex.TryLock()) return 2;
                  struct stat st {};
                  if (stat(folder.c_str(), &st) != 0 || (st.st_mode & 0777) != 0700) return 3;
                  return 0;
              }),
              0);
    fs::remove_all(folder);
}

}  // namespace
