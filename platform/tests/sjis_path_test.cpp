#include "platform/sjis_path.h"

#include <gtest/gtest.h>

#include "platform/codepage.h"

namespace platform {
namespace {

TEST(SjisPathTest, ConvertsBothWays) {
    const std::string sjis = Utf8ToSjis("/tmp/翻訳/ｶﾀﾛｸﾞ.txt");
    EXPECT_EQ(SjisToPath(sjis).native(), "/tmp/翻訳/ｶﾀﾛｸﾞ.txt");
    std::string back;
    ASSERT_TRUE(PathToSjis(std::filesystem::path("/tmp/翻訳/ｶﾀﾛｸﾞ.txt"), back));
    EXPECT_EQ(back, sjis);
}

TEST(SjisPathTest, NonShiftJisBytesPassUnchangedAndForeignNamesAreRefused) {
    // 0xFF is never Shift-JIS: the bytes are used as they are.
    EXPECT_EQ(SjisToPath("/tmp/\xFF.txt").native(), "/tmp/\xFF.txt");
    std::string out = "kept";
    EXPECT_FALSE(PathToSjis(std::filesystem::path("/tmp/\xF0\x9F\x98\x80.txt"), out));
}

}  // namespace
}  // namespace platform
