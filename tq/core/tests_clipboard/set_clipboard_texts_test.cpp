/*
 * Checks that narrow text in a given code page, or UTF-16 text, reaches the clipboard and reads
 * back as UTF-8. A call that succeeds returns 1, and so does one that stores nothing because its
 * narrow text is empty.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/clipboard.h"
#include "platform/codepage.h"
#include "platform/wx/testing/wx_test_app.h"
#include "tq/core/file_utils.h"

namespace tq {
namespace {

TEST(SetClipboardTextsTest, ShiftJisTextReachesTheClipboardAsUtf8) {
    const std::string sjis = platform::Utf8ToSjis("翻訳 ｶﾀｶﾅ\r\nEnglish");
    ASSERT_EQ(SetClipboardTexts(932, sjis.c_str(), nullptr), 1);
    EXPECT_EQ(platform::GetClipboardText(), "翻訳 ｶﾀｶﾅ\r\nEnglish");
}

TEST(SetClipboardTextsTest, WideTextWinsOverTheNarrowOne) {
    ASSERT_EQ(SetClipboardTexts(932, "narrow", u"wide \u00e9\u30ac"), 1);
    EXPECT_EQ(platform::GetClipboardText(), "wide éガ");
}

TEST(SetClipboardTextsTest, OtherCodePages) {
    ASSERT_EQ(SetClipboardTexts(1252, "caf\xE9", nullptr), 1);
    EXPECT_EQ(platform::GetClipboardText(), "café");
    ASSERT_EQ(SetClipboardTexts(65001, "caf\xC3\xA9", nullptr), 1);
    EXPECT_EQ(platform::GetClipboardText(), "café");
    // Bytes that are not Shift-JIS do not lose the rest of the text.
    ASSERT_EQ(SetClipboardTexts(932,
                                "a\xFF"
                                "b",
                                nullptr),
              1);
    // The byte 0xFF turns into U+FFFD, which is EF BF BD in UTF-8. The literal is split because
    // "b" would otherwise be read as another hex digit.
    EXPECT_EQ(platform::GetClipboardText(),
              "a\xEF\xBF\xBD"
              "b");
}

TEST(SetClipboardTextsTest, EmptyTextLeavesTheClipboardAlone) {
    ASSERT_EQ(SetClipboardTexts(932, "kept", nullptr), 1);
    // The empty narrow text decides here, even though wide text came with it.
    EXPECT_EQ(SetClipboardTexts(932, "", u"ignored"), 1);
    EXPECT_EQ(platform::GetClipboardText(), "kept");
}

}  // namespace
}  // namespace tq
