/*
 * Checks the path helpers and the CSV reader and writer. Paths are plain strings tried in a table
 * of cases, and directories are made in a temporary folder. The CSV part works at two levels: a
 * whole file written and read back, and single lines split and joined without a file.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "ieoltrex/csv_file.h"
#include "ieoltrex/path_utils.h"
#include "platform/testing/temp_dir.h"

namespace ieoltrex {
namespace {

TEST(PathUtilsTest, ParentPath) {
    struct Case {
        const char* path;
        int levels;
        const char* parent;
    };
    // A trailing separator is no level of its own, so "/a/b/" gives "/a". Going up stops at the
    // root, as five levels above "/a/b" do, while the relative "a" runs out to "".
    const Case cases[] = {
        {"/a/b", 1, "/a"},   {"/a/b/", 1, "/a"}, {"/a", 1, "/"},      {"/", 1, "/"},       {"a", 1, ""},
        {"/a/b/c", 2, "/a"}, {"/a/b", 5, "/"},   {"/a/b", 0, "/a"},   {"a/b", 1, "a"},     {"", 1, ""},
        {"/ディレクトリ/ファイル", 1, "/ディレクトリ"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParentPath(c.path, c.levels), c.parent) << c.path << " " << c.levels;
    }
    EXPECT_EQ(RemoveTrailingSeparator("/a/"), "/a");
    EXPECT_EQ(RemoveTrailingSeparator("/"), "/");
    EXPECT_TRUE(IsRoot("/"));
    EXPECT_FALSE(IsRoot("/a"));
    EXPECT_EQ(SplitFolder("/a/b.csv"), "/a/");
    EXPECT_EQ(SplitFolder("b.csv"), "");
}

TEST(PathUtilsTest, MakeDirRecursiveCreatesMissingParents) {
    tq_testing::TempDir dir;
    const std::string deep = (dir / "x/y/z").string();
    // MakeDir makes one level: 1 means that the parent is missing, 0 that the directory stands,
    // and -1 that something else, here a file, has the name.
    EXPECT_EQ(MakeDir(deep), 1);
    EXPECT_TRUE(MakeDirRecursive(deep));
    EXPECT_EQ(MakeDir(deep), 0);
    std::ofstream((dir / "file").string()) << "x";
    EXPECT_EQ(MakeDir((dir / "file").string()), -1);
    EXPECT_FALSE(MakeDirRecursive((dir / "file/sub").string()));
}

TEST(CsvFileTest, FieldsRoundTripWhateverTheyHold) {
    const std::vector<std::vector<std::string>> lines = {
        {"EJ", "English, to Japanese", "tq", "0x00000C01"},
        {"a", "", "b"},
        {"quote \"inside\"", "\"", ",", "line\nbreak"},
        {""},
        {"英日", "日本語"},
    };
    tq_testing::TempDir dir;
    // The folder "sub" does not exist yet; opening for writing has to make it.
    const std::string path = (dir / "sub/list.csv").string();
    {
        CsvFile file = OpenCsvForWrite(path);
        ASSERT_TRUE(file);
        for (const auto& fields : lines) ASSERT_TRUE(WriteCsvLine(file.get(), fields));
        // An empty line reads as one empty field, so a line with no fields could not be told from
        // {""} and is refused.
        EXPECT_FALSE(WriteCsvLine(file.get(), {}));
    }
    CsvFile file = OpenCsvForRead(path);
    ASSERT_TRUE(file);
    for (const auto& expected : lines) {
        std::vector<std::string> fields;
        ASSERT_TRUE(ReadCsvLine(file.get(), fields));
        EXPECT_EQ(fields, expected);
    }
    std::vector<std::string> fields;
    EXPECT_FALSE(ReadCsvLine(file.get(), fields));
}

TEST(CsvFileTest, SplitsPlainLines) {
    struct Case {
        const char* line;
        std::vector<std::string> fields;
        bool ok;
    };
    const Case cases[] = {
        {"a,,b", {"a", "", "b"}, true},
        {"a", {"a"}, true},
        {"", {""}, true},
        {"\"a,b\",c", {"a,b", "c"}, true},
        {"\"a\"\"b\"", {"a\"b"}, true},
        {"\"open", {}, false},
    };
    for (const Case& c : cases) {
        std::vector<std::string> fields;
        EXPECT_EQ(SplitCsvLine(c.line, fields), c.ok) << c.line;
        // After a failure the content of fields is left open.
        if (c.ok) {
            EXPECT_EQ(fields, c.fields) << c.line;
        }
    }
    EXPECT_EQ(JoinCsvFields({"a", "b,c", "d\"e"}), "a,\"b,c\",\"d\"\"e\"");
}

}  // namespace
}  // namespace ieoltrex
