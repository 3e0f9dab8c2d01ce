// The task-bar block: this user's own name, and only a block of this user's alone is
// read; another user's, one others may read or write, or a link are refused.
#include "tq/workspace/base/taskbar_request.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/testing/temp_dir.h"

namespace tq {
namespace {

enum class Block { kPrivate, kReadableByOthers, kWritableByGroup, kOtherUsers, kLink, kShort, kMissing, kUnendedPath };

struct BlockCase {
    const char* name;
    Block block;
    bool read;
};

class TaskBarBlockTest : public ::testing::TestWithParam<BlockCase> {
  protected:
    // A name of this test's own, so that runs side by side never meet.
    TaskBarBlockTest() : name_("/tq-taskbar-test-" + std::to_string(getpid())) {}
    ~TaskBarBlockTest() override { shm_unlink(name_.c_str()); }

    // Writes a block with the two paths into a shared-memory object or a file.
    static bool Fill(int fd, size_t bytes, bool unended = false) {
        std::vector<char> block(kTaskBarBlockBytes, 0);
        std::strcpy(block.data() + kTaskBarInputOffset, "/in/ファイル.txt");
        // A path as long as its field: no byte is left for its end.
        if (unended) std::memset(block.data() + kTaskBarInputOffset, 'p', kTaskBarOutputOffset - kTaskBarInputOffset);
        std::strcpy(block.data() + kTaskBarOutputOffset, "/out/file.EDR");
        return write(fd, block.data(), bytes) == static_cast<ssize_t>(bytes);
    }
    bool Make(Block kind) {
        if (kind == Block::kMissing) return true;
        if (kind == Block::kLink) {
            // A link in /dev/shm to a block that would pass every other check.
            target_ = (dir_.path() / "block").string();
            int fd = open(target_.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
            bool ok = fd >= 0 && Fill(fd, kTaskBarBlockBytes);
            if (fd >= 0) close(fd);
            return ok && symlink(target_.c_str(), ("/dev/shm" + name_).c_str()) == 0;
        }
        int fd = shm_open(name_.c_str(), O_CREAT | O_RDWR | O_TRUNC, 0600);
        if (fd < 0) return false;
        bool ok = Fill(fd, kind == Block::kShort ? kTaskBarBlockBytes / 2 : kTaskBarBlockBytes,
                       kind == Block::kUnendedPath);
        if (kind == Block::kReadableByOthers) ok = ok && fchmod(fd, 0644) == 0;
        if (kind == Block::kWritableByGroup) ok = ok && fchmod(fd, 0620) == 0;
        if (kind == Block::kOtherUsers) ok = ok && fchown(fd, geteuid() + 1000, static_cast<gid_t>(-1)) == 0;
        close(fd);
        return ok;
    }

    std::string name_;
    std::string target_;
    tq_testing::TempDir dir_;
};

TEST_P(TaskBarBlockTest, ReadsOnlyThisUsersPrivateBlock) {
    const BlockCase& c = GetParam();
    if (c.block == Block::kOtherUsers && geteuid() != 0) GTEST_SKIP() << "giving a block away needs root";
    ASSERT_TRUE(Make(c.block)) << std::strerror(errno);
    CString input("kept"), output("kept");
    EXPECT_EQ(ReadTaskBarBlock(name_, &input, &output), c.read ? 0 : -1);
    EXPECT_EQ(std::string(input), c.read ? "/in/ファイル.txt" : "kept");
    EXPECT_EQ(std::string(output), c.read ? "/out/file.EDR" : "kept");
}

INSTANTIATE_TEST_SUITE_P(Blocks, TaskBarBlockTest,
                         ::testing::Values(BlockCase{"Private", Block::kPrivate, true},
                                           BlockCase{"ReadableByOthers", Block::kReadableByOthers, false},
                                           BlockCase{"WritableByGroup", Block::kWritableByGroup, false},
                                           BlockCase{"OtherUsers", Block::kOtherUsers, false},
                                           BlockCase{"Link", Block::kLink, false},
                                           BlockCase{"Short", Block::kShort, false},
                                           BlockCase{"Missing", Block::kMissing, false},
                                           BlockCase{"UnendedPath", Block::kUnendedPath, false}),
                         [](const auto& info) { return info.param.name; });

TEST(TaskBarBlockName, IsTheBlocksNameWithTheUsersId) {
    EXPECT_EQ(TaskBarBlockName(), "/Ulma TaskBar 1999.-" + std::to_string(geteuid()));
}

}  // namespace
}  // namespace tq
