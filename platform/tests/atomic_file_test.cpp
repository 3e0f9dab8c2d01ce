#include "platform/atomic_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/testing/faulty_folder.h"
#include "platform/testing/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using tq_testing::FolderFault;
using tq_testing::RunWithFaultyFolder;

// Everything in `folder` but `keep`: a temporary file left behind.
int StrayFiles(const fs::path& folder, const std::string& keep) {
    int n = 0;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename() != keep) ++n;
    return n;
}

TEST(AtomicFileTest, WritesAndReplacesWhole) {
    tq_testing::TempDir dir;
    const fs::path target = dir / "a.txt";
    ASSERT_TRUE(platform::WriteFileAtomically(target, "first").ok());
    ASSERT_TRUE(platform::WriteFileAtomically(target, "second").ok());
    EXPECT_EQ(tq_testing::ReadFileBytes(target), "second");
    EXPECT_EQ(StrayFiles(dir.path(), "a.txt"), 0);
}

TEST(AtomicFileTest, MissingFolderIsACreateFailure) {
    tq_testing::TempDir dir;
    platform::AtomicWriteResult r = platform::WriteFileAtomically(dir / "no" / "a.txt", "x");
    EXPECT_FALSE(r.ok());
    EXPECT_FALSE(r.created);
    EXPECT_EQ(r.error, ENOENT);
}

// A full disk and a read-only folder: the writer fails, says so, keeps the old file
// and leaves no temporary file. Exit codes of the child: bit 0 failure answered, bit 1
// temporary file created (the full disk) or not (read-only), bit 2 old file kept, bit 3
// nothing stray.
TEST(AtomicFileTest, RealWriteFailuresKeepTheOldFileAndLeaveNothing) {
    struct Case {
        FolderFault fault;
        bool created;
    };
    for (const Case& c : {Case{FolderFault::Full, true}, Case{FolderFault::ReadOnly, false}}) {
        tq_testing::TempDir dir;
        const fs::path folder = dir / "disk";
        fs::create_directory(folder);
        tq_testing::FaultMedium medium{};
        int code = RunWithFaultyFolder(
            folder, c.fault,
            [&] {
                const fs::path target = folder / "a.txt";
                // The old file, small enough for the full disk; the read-only folder has none.
                bool hasOld = c.fault == FolderFault::Full;
                if (hasOld && !platform::WriteFileAtomically(target, "old").ok()) return 100;
                platform::AtomicWriteResult r =
                    platform::WriteFileAtomically(target, std::string(4 * tq_testing::kFullDiskBytes, 'x'));
                int bits = 0;
                if (!r.ok() && r.error > 0) bits |= 1;
                if (r.created == c.created) bits |= 2;
                if (!hasOld || tq_testing::ReadFileBytes(target) == "old") bits |= 4;
                if (StrayFiles(folder, "a.txt") == 0) bits |= 8;
                return bits;
            },
            &medium);
        EXPECT_EQ(code, 15) << "fault " << static_cast<int>(c.fault) << " made by medium "
                            << static_cast<int>(medium);
    }
}

// Under `ulimit -f` the write fails with EFBIG instead of the process ending by
// SIGXFSZ, and the temporary file goes. The child starts with the signal's default, as
// a program does.
TEST(AtomicFileTest, FileSizeLimitFailsTheWriteAndLeavesNothing) {
    tq_testing::TempDir dir;
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        signal(SIGXFSZ, SIG_DFL);
        rlimit limit{4096, 4096};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(100);
        platform::AtomicWriteResult r =
            platform::WriteFileAtomically(dir / "big.txt", std::string(64 * 1024, 'x'));
        int bits = r.error == EFBIG ? 1 : 0;
        if (fs::is_empty(dir.path())) bits |= 2;
        _exit(bits);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 3);
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

// A file given in pieces is the pieces in turn; once a write fails no piece more is
// asked for (a caller building them stops there), and nothing is left behind.
TEST(AtomicFileTest, PiecesAreWrittenInTurnAndStopAtAFailure) {
    tq_testing::TempDir dir;
    const std::vector<std::string> pieces = {"first ", "second ", "third"};
    size_t asked = 0;
    ASSERT_TRUE(platform::WriteFileAtomically(dir / "a.txt", [&]() -> std::string_view {
                    return asked < pieces.size() ? std::string_view(pieces[asked++])
                                                 : std::string_view();
                }).ok());
    EXPECT_EQ(tq_testing::ReadFileBytes(dir / "a.txt"), "first second third");
    EXPECT_EQ(asked, pieces.size());

    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // Ignored as the writer arranges.
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{4096, 4096};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(100);
        const std::string block(4096, 'x');
        int calls = 0;
        platform::AtomicWriteResult r = platform::WriteFileAtomically(dir / "big.txt", [&] {
            ++calls;
            return std::string_view(block);
        });
        int bits = r.error == EFBIG ? 1 : 0;
        if (calls == 2) bits |= 2;
        if (!fs::exists(dir / "big.txt") && StrayFiles(dir.path(), "a.txt") == 0) bits |= 4;
        _exit(bits);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 7);
}

}  // namespace
