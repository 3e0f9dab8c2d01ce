/*
 * Checks how a line of delimited text is split into size-limited fields, how texts are joined into
 * a comma or tab row, and how such rows are written to a C stream. Split owns the result strings
 * and passes SplitFields a pointer and a capacity for each. The join and write tests call their
 * functions directly and compare both the text and the returned count.
 */
#include "tq/dictionary/delimited_rows.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "platform/testing/temp_dir.h"
#include "tq/dictionary/tests/entry_test_support.h"

namespace tq {
namespace {
using namespace testing_support;

std::vector<std::string> Split(const std::string& line, char delimiter, size_t fields, size_t capacity = 64,
                               int* filled = nullptr) {
    std::vector<std::string> out(fields);
    std::vector<FieldBuffer> buffers;
    // The buffers hold pointers into `out`, so it gets its full size first and must not grow
    // before SplitFields returns.
    for (auto& f : out) buffers.push_back({&f, capacity});
    const int n = SplitFields(line, delimiter, buffers);
    if (filled) *filled = n;
    return out;
}

TEST(DelimitedRowsTest, SplitsFieldsWithOptionalQuotes) {
    int filled = 0;
    auto f = Split("a\tb\tc", '\t', 2, 64, &filled);
    EXPECT_EQ(filled, 2);
    EXPECT_EQ(f[1], "b");
    f = Split("\"x, y\" , z", ',', 2, 64, &filled);
    EXPECT_EQ(filled, 2);
    EXPECT_EQ(f[0], "x, y");
    EXPECT_EQ(f[1], "z");
    f = Split("\"say \"\"hi\"\"\",b", ',', 2);
    EXPECT_EQ(f[0], "say \"hi\"");
    f = Split("  inner  blank  ,b", ',', 2);
    EXPECT_EQ(f[0], "inner  blank");
    // Text after the closing quote still belongs to the field, up to the delimiter.
    f = Split("\"ab\"cd,e", ',', 2);
    EXPECT_EQ(f[0], "abcd");
    f = Split("one\r\ntwo", ',', 2, 64, &filled);
    EXPECT_EQ(filled, 1);
    EXPECT_EQ(f[0], "one");
    f = Split("\tb", '\t', 2, 64, &filled);
    EXPECT_EQ(filled, 2);
    EXPECT_EQ(f[0], "");
    EXPECT_EQ(f[1], "b");
    // Capacity 4 leaves room for three bytes. The rest of the field is skipped, so the next one
    // still starts after the comma.
    f = Split("abcdef,g", ',', 2, 4);
    EXPECT_EQ(f[0], "abc");
    EXPECT_EQ(f[1], "g");
    // Each kana takes two bytes in Shift-JIS. Three usable bytes would split the second one, so
    // only the first is kept.
    f = Split(Sjis("ああ,b"), ',', 2, 4);
    EXPECT_EQ(Utf8(f[0]), "あ");
    f = Split("abc", ',', 1, 0);
    EXPECT_EQ(f[0], "");
}

TEST(DelimitedRowsTest, JoinsOnlyWholeTexts) {
    std::string out;
    const std::string_view two[] = {"a\"b", "c"};
    EXPECT_EQ(JoinCommaFields(out, 64, two), 2);
    EXPECT_EQ(out, "\"a\"\"b\",\"c\"");
    EXPECT_EQ(JoinTabFields(out, 64, two), 2);
    EXPECT_EQ(out, "a\"b\tc");
    const std::string_view longer[] = {"abc", "defgh"};
    // Both texts with their tab need 9 bytes. Room 6 drops the second text whole instead of
    // cutting it.
    EXPECT_EQ(JoinTabFields(out, 6, longer), 1);
    EXPECT_EQ(out, "abc");
    // A text that fills the room exactly counts; its delimiter is never written.
    EXPECT_EQ(JoinTabFields(out, 10, longer), 2);
    EXPECT_EQ(out, "abc\tdefgh");
    // One byte of the room is held back: "abc" does not fit in 3, while 9 bytes fit in 10 above.
    EXPECT_EQ(JoinTabFields(out, 3, longer), 0);
    EXPECT_EQ(out, "");
    EXPECT_EQ(JoinTabFields(out, 0, longer), 0);
    EXPECT_EQ(JoinTabFields(out, 10, {}), 0);
}

TEST(DelimitedRowsTest, WritesRowsAndReportsWriteErrors) {
    tq_testing::TempDir dir;
    const std::string path = (dir / "rows.txt").string();
    std::FILE* f = std::fopen(path.c_str(), "w+");
    const std::string_view texts[] = {"a", "b\"c"};
    EXPECT_EQ(WriteCommaRow(f, texts), 2);
    EXPECT_EQ(WriteTabRow(f, texts), 2);
    std::rewind(f);
    char buffer[64] = {};
    std::fread(buffer, 1, sizeof buffer - 1, f);
    std::fclose(f);
    EXPECT_STREQ(buffer, "\"a\",\"b\"\"c\"\na\tb\"c\n");
    std::FILE* full = std::fopen("/dev/full", "w");
    if (full) {
        // Without buffering the error appears inside WriteTabRow; otherwise it could stay hidden
        // until fclose.
        std::setvbuf(full, nullptr, _IONBF, 0);
        EXPECT_EQ(WriteTabRow(full, texts), -1);
        std::fclose(full);
    }
}

}  // namespace
}  // namespace tq
