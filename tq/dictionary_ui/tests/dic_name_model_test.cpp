/*
 * Tests the rules for dictionary names: at most 63 bytes, not empty, and made of characters that
 * Shift_JIS has.
 */
#include "tq/dictionary_ui/dic_name_model.h"

#include <gtest/gtest.h>

#include <string>

#include "tq/core/sjis_text.h"

namespace tq {
namespace {

TEST(DicNameModel, NameFitsSixtyThreeBytesOnCharacterBoundaries) {
    EXPECT_EQ(DicNameModel::FitName(CString(std::string(64, 'a'))).GetLength(), 63);
    EXPECT_EQ(DicNameModel::FitName(CString(std::string(63, 'a'))).GetLength(), 63);
    CString japanese = SjisText("辞書");
    std::string many;
    for (int i = 0; i < 20; ++i) many += japanese.str();  // 80 bytes
    // The two kanji take 4 bytes, so 20 repeats make 80. Cutting at 63 would split a character, so
    // 62 remain.
    EXPECT_EQ(DicNameModel::FitName(CString(many)).GetLength(), 62);
    EXPECT_FALSE(DicNameModel::AcceptsName(""));
    EXPECT_TRUE(DicNameModel::AcceptsName("x"));
}

TEST(DicNameModel, NameWithoutAShiftJisFormIsRefused) {
    CString name = "before";
    EXPECT_FALSE(DicNameModel::ToName("辞書\xF0\x9F\x98\x80", &name));  // an emoji
    EXPECT_FALSE(DicNameModel::ToName("\xE2\x82\xAC", &name));          // the euro sign
    // A refused name leaves the output untouched.
    EXPECT_EQ(name.str(), "before");
    ASSERT_TRUE(DicNameModel::ToName("専門辞書", &name));
    EXPECT_EQ(name, SjisText("専門辞書"));
}

}  // namespace
}  // namespace tq
