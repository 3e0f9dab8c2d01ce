/*
 * Runs OpenRegularFile against real files in a temporary folder. The first test reads back the
 * descriptor's flags for a regular file, then expects -1 for paths that are something else. The
 * second never writes through a descriptor, so a change in the file's contents can only come from
 * the open itself.
 */
#include "platform/regular_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "platform/testing/temp_dir.h"

namespace platform {
namespace {

std::string Contents(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(OpenRegularFileTest, OpensRegularFilesBlockingAndRefusesTheRestAtOnce) {
    tq_testing::TempDir dir;
    const auto file = dir / "text.txt";
    std::ofstream(file) << "kept";
    const auto fifo = dir / "fifo";
    // A FIFO is the telling case: a plain blocking open for reading would hang here until a writer
    // appeared.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

    int fd = OpenRegularFile(file, O_RDONLY);
    ASSERT_GE(fd, 0);
    // O_NONBLOCK is a file status flag and FD_CLOEXEC a descriptor flag, hence the two different
    // queries.
    EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
    EXPECT_NE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
    ::close(fd);

    // A FIFO without a writer, a folder, a device and a missing file: none waits.
    for (const std::filesystem::path& path : {fifo, dir.path(), std::filesystem::path("/dev/null"),
                                              dir / "missing", std::filesystem::path()}) {
        EXPECT_EQ(OpenRegularFile(path, O_RDONLY), -1) << path;
    }
    // Opened for writing with emptying, a FIFO is refused before anything is cut.
    EXPECT_EQ(OpenRegularFile(fifo, O_WRONLY, true), -1);
}

TEST(OpenRegularFileTest, EmptiesOnlyWhenAsked) {
    tq_testing::TempDir dir;
    const auto file = dir / "text.txt";
    std::ofstream(file) << "old";
    int fd = OpenRegularFile(file, O_WRONLY);
    ASSERT_GE(fd, 0);
    ::close(fd);
    EXPECT_EQ(Contents(file), "old");
    fd = OpenRegularFile(file, O_WRONLY, true);
    ASSERT_GE(fd, 0);
    ::close(fd);
    EXPECT_EQ(Contents(file), "");
    const auto created = dir / "new.txt";
    // O_CREAT needs the mode argument; 0600 gives the owner alone read and write access.
    fd = OpenRegularFile(created, O_WRONLY | O_CREAT, false, 0600);
    ASSERT_GE(fd, 0);
    ::close(fd);
    EXPECT_TRUE(std::filesystem::is_regular_file(created));
}

}  // namespace
}  // namespace platform
