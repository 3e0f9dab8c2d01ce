/*
 * Checks the outcome of taking a lock on a file or on a folder under each starting condition in a
 * table. Each case prepares the target, asks for the lock with a time bound, and compares the
 * outcome, the errno and the time spent. Held locks are then tested against a second handle, and
 * timed-out ones are tried again once the other process lets go.
 */
#include "platform/file_lock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>

#include "platform/testing/held_by_child.h"
#include "platform/testing/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using platform::FileLock;
using platform::LockOutcome;
using std::chrono::milliseconds;
using tq_testing::TempDir;

enum class On { File, Folder };
enum class Before {
    Nothing,
    HeldByAnotherProcess,
    PlantedLink,       // a symbolic link where the lock file goes
    AnotherUsersFile,  // root only
    FolderInItsPlace,
};

struct Case {
    const char* name;
    On on;
    Before before;
    // Longest wait for a held lock; zero means a single try.
    milliseconds bound;
    LockOutcome expected;
    int error;  // the errno a refused open gives; 0: none
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

const Case kCases[] = {
    {"FreeLockFileIsTaken", On::File, Before::Nothing, milliseconds(50), LockOutcome::Held, 0},
    {"FreeFolderIsTaken", On::Folder, Before::Nothing, milliseconds(50), LockOutcome::Held, 0},
    {"HeldLockFileTimesOut", On::File, Before::HeldByAnotherProcess, milliseconds(80),
     LockOutcome::TimedOut, 0},
    {"HeldFolderTimesOut", On::Folder, Before::HeldByAnotherProcess, milliseconds(80),
     LockOutcome::TimedOut, 0},
    {"HeldLockIsTriedOnceWithoutABound", On::File, Before::HeldByAnotherProcess, milliseconds(0),
     LockOutcome::TimedOut, 0},
    {"PlantedLinkIsRefused", On::File, Before::PlantedLink, milliseconds(50),
     LockOutcome::CannotOpen, ELOOP},
    {"AnotherUsersFileIsRefused", On::File, Before::AnotherUsersFile, milliseconds(50),
     LockOutcome::CannotOpen, EPERM},
    {"FolderInPlaceOfTheFileIsRefused", On::File, Before::FolderInItsPlace, milliseconds(50),
     LockOutcome::CannotOpen, EISDIR},
};

class FileLockTest : public ::testing::TestWithParam<Case> {
  protected:
    TempDir dir_;
};

TEST_P(FileLockTest, TakesOrSaysWhyNot) {
    const Case& c = GetParam();
    const fs::path target = c.on == On::File ? dir_ / "x.lock" : dir_ / "folder";
    if (c.on == On::Folder) fs::create_directory(target);
    // Declared outside the switch so that the other process still holds its lock when Lock is
    // called below.
    std::unique_ptr<tq_testing::HeldByChild> holder;
    switch (c.before) {
        case Before::Nothing:
            break;
        case Before::HeldByAnotherProcess:
            holder = std::make_unique<tq_testing::HeldByChild>([&] {
                // A lock file may have to be created first, while the folder already exists and is
                // opened as a directory.
                int flags = c.on == On::File ? O_RDONLY | O_CREAT : O_RDONLY | O_DIRECTORY;
                int fd = open(target.c_str(), flags | O_CLOEXEC, 0600);
                // The descriptor stays open on purpose: flock's lock goes away when the last
                // descriptor of that open file is closed.
                return fd >= 0 && flock(fd, LOCK_EX) == 0;
            });
            ASSERT_TRUE(holder->held());
            break;
        case Before::PlantedLink:
            // The link points at a name that does not exist. An open that followed it with O_CREAT
            // would create "elsewhere", which the check further down would notice.
            fs::create_symlink(dir_ / "elsewhere", target);
            break;
        case Before::AnotherUsersFile:
            if (geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
            { std::ofstream(target.string()); }
            ASSERT_EQ(chown(target.c_str(), 65534, 65534), 0);
            break;
        case Before::FolderInItsPlace:
            fs::create_directory(target);
            break;
    }

    FileLock lock = c.on == On::File ? FileLock::OnFile(target) : FileLock::OnFolder(target);
    // A steady clock, so a change of the system time cannot disturb the measured wait.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(lock.Lock(c.bound), c.expected);
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(lock.IsHeld(), c.expected == LockOutcome::Held);
    if (c.error != 0) {
        EXPECT_EQ(lock.error(), c.error);
    }
    if (c.expected == LockOutcome::TimedOut) {
        // With a bound of 80 ms an answer after 10 ms would mean the lock gave up early. The five
        // seconds on top leave room for a loaded machine.
        EXPECT_GE(waited, c.bound);
        EXPECT_LT(waited, c.bound + std::chrono::seconds(5));  // bounded, not stuck
    }
    // Nothing is ever created through a planted link.
    EXPECT_FALSE(fs::exists(dir_ / "elsewhere"));
    if (c.on == On::File && c.expected == LockOutcome::Held) {
        // lstat looks at the name itself and does not follow a link. The mask 07777 takes in the
        // set-id and sticky bits, so the mode must be exactly 0600.
        struct stat st {};
        ASSERT_EQ(lstat(target.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0600u);
        // Another handle is kept out until this one lets go.
        FileLock other = FileLock::OnFile(target);
        // Both handles are in this process and still exclude each other: the lock belongs to the
        // handle, not to the process.
        EXPECT_EQ(other.Lock(milliseconds(0)), LockOutcome::TimedOut);
        lock.Unlock();
        EXPECT_EQ(other.Lock(milliseconds(0)), LockOutcome::Held);
    }
    if (holder) {
        // The holder's release frees the lock for this handle at once.
        EXPECT_TRUE(holder->Release());
        // The handle that timed out is used again, so a failed attempt must leave it able to lock
        // later.
        EXPECT_EQ(lock.Lock(milliseconds(0)), LockOutcome::Held);
    }
}

// The case name becomes part of the test name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, FileLockTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
