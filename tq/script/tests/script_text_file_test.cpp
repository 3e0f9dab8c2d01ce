// Opening the files a script names: only regular files, never waiting on a FIFO, a
// device or a folder, and never emptying one.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "platform/testing/temp_dir.h"
#include "tq/script/script_text_file.h"
#include "tq/script/tests/script_test_support.h"

namespace tq {
namespace {

using tq_testing::ReadBytes;
using tq_testing::WriteBytes;

// What stands at the path before it is opened.
enum class Kind { kRegular, kMissing, kFifo, kFolder, kDevice };

// One kind of path opened in one mode; `opens` tells whether a stream must come back.
struct OpenCase {
    const char* name;
    Kind kind;
    const char* mode;
    bool opens;
};

class OpenTextFileTest : public ::testing::TestWithParam<OpenCase> {
  protected:
    // Sets up the path for one kind and answers it. A missing file needs no work, and for the
    // device the answer is /dev/null itself and not a path in the test's folder.
    std::string Prepare(Kind kind) {
        const std::string path = (dir_.path() / "file").string();
        switch (kind) {
            case Kind::kRegular: WriteBytes(path, "old\n"); break;
            case Kind::kMissing: break;
            case Kind::kFifo: EXPECT_EQ(mkfifo(path.c_str(), 0600), 0); break;
            case Kind::kFolder: std::filesystem::create_directory(path); break;
            case Kind::kDevice: return "/dev/null";
        }
        return path;
    }
    // Each test case gets a new fixture object and with it a new folder, so the fixed name "file"
    // never meets what an earlier case left.
    tq_testing::TempDir dir_;
};

// No writer and no reader is on the FIFO: an open that waited would never return.
TEST_P(OpenTextFileTest, OpensOnlyRegularFilesAndNeverWaits) {
    const OpenCase& c = GetParam();
    const std::string path = Prepare(c.kind);
    UniqueFile file = OpenTextFile(path, c.mode);
    EXPECT_EQ(file != nullptr, c.opens);
    if (c.kind == Kind::kRegular && !c.opens) {
        EXPECT_EQ(ReadBytes(path), "old\n");
    }
}

// MissingWrite shows that writing may create a file. On Linux a plain open would succeed for
// FifoUpdate, FolderRead and the device rows, so these need a check of the file's type and not
// just an open that does not wait.
INSTANTIATE_TEST_SUITE_P(
    Kinds, OpenTextFileTest,
    ::testing::Values(OpenCase{"RegularRead", Kind::kRegular, "r", true},
                      OpenCase{"RegularWrite", Kind::kRegular, "w", true},
                      OpenCase{"RegularAppend", Kind::kRegular, "a", true},
                      OpenCase{"MissingRead", Kind::kMissing, "r", false},
                      OpenCase{"MissingWrite", Kind::kMissing, "w", true},
                      OpenCase{"FifoRead", Kind::kFifo, "r", false},
                      OpenCase{"FifoWrite", Kind::kFifo, "w", false},
                      OpenCase{"FifoAppend", Kind::kFifo, "a", false},
                      OpenCase{"FifoUpdate", Kind::kFifo, "r+", false},
                      OpenCase{"FolderRead", Kind::kFolder, "r", false},
                      OpenCase{"DeviceRead", Kind::kDevice, "r", false},
                      OpenCase{"DeviceWrite", Kind::kDevice, "w", false}),
    [](const auto& info) { return info.param.name; });

// What each mode does to a regular file's content, read back through the stream.
TEST(OpenTextFileModes, WriteEmptiesAppendKeepsReadWriteUpdates) {
    tq_testing::TempDir dir;
    const std::string path = (dir.path() / "f.txt").string();
    WriteBytes(path, "old\n");
    {
        // The inner block closes the stream and so flushes it; read back earlier, the file might
        // still lack the new text.
        UniqueFile f = OpenTextFile(path, "a");
        ASSERT_TRUE(f);
        std::fputs("more\n", f.get());
    }
    EXPECT_EQ(ReadBytes(path), "old\nmore\n");
    {
        UniqueFile f = OpenTextFile(path, "r+");
        ASSERT_TRUE(f);
        // "r+" starts at the beginning and keeps the content, so three bytes replace "old" and all
        // that follows stays.
        std::fputs("OLD", f.get());
    }
    EXPECT_EQ(ReadBytes(path), "OLD\nmore\n");
    {
        // Nothing is written through this stream: opening with "w" alone empties the file.
        UniqueFile f = OpenTextFile(path, "w");
        ASSERT_TRUE(f);
    }
    EXPECT_EQ(ReadBytes(path), "");
    // The file is empty at this point, and an empty file still counts as readable.
    EXPECT_TRUE(IsReadableFile(path));
    EXPECT_FALSE(IsReadableFile((dir.path() / "none").string()));
}

}  // namespace
}  // namespace tq
