#include "platform/wx/wx_clipboard.h"

#include <gtest/gtest.h>
#include <wx/clipbrd.h>

#include <optional>
#include <string>

#include "platform/clipboard.h"
#include "platform/wx/testing/clipboard_owner.h"
#include "platform/wx/testing/wx_test_app.h"

namespace {

// While the clipboard is open, as it is during wxGTK's wait for another program's
// answer (bus calls and engine notices are served inside that wait), a copy is made
// once it is closed, the latest copy winning; a look gives the last answer and a read
// finds nothing. Nothing opens it a second time.
TEST(WxClipboardTest, CallsWhileTheClipboardIsOpenWaitForItOrAnswerWithoutOpeningItAgain) {
    ASSERT_TRUE(platform::PutClipboardText("before"));
    ASSERT_EQ(platform::GetClipboardText(), std::optional<std::string>("before"));
    platform::WxClipboard clipboard;
    ASSERT_TRUE(clipboard.HasText());

    ASSERT_TRUE(wxTheClipboard->Open());
    EXPECT_TRUE(clipboard.Put("first", std::nullopt));
    EXPECT_TRUE(clipboard.Put("second", int16_t{3}));
    EXPECT_TRUE(clipboard.HasText());
    EXPECT_FALSE(clipboard.Get(nullptr).has_value());
    EXPECT_TRUE(wxTheClipboard->IsOpened());
    wxTheClipboard->Close();

    std::optional<platform::ClipboardContent> got;
    EXPECT_TRUE(tq_testing::PumpEventsUntil([&] {
        got = clipboard.Get(nullptr);
        return got && got->text == "second";
    }));
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->contentCode, std::optional<int16_t>(3));
}

// A look follows other programs taking the clipboard, and between their changes it keeps
// its answer instead of asking the owner again (a command-state refresh after each
// translation of a script's loop used to ask it twice each time).
TEST(WxClipboardTest, ALookFollowsOtherProgramsTakingTheClipboardAndAsksOnlyAfterAChange) {
    platform::WxClipboard clipboard;
    ASSERT_TRUE(clipboard.Put("ours", std::nullopt));
    EXPECT_TRUE(clipboard.HasText());

    tq_testing::ClipboardOwner image = tq_testing::ClipboardOwner::Image();
    ASSERT_TRUE(image.Owns());
    EXPECT_TRUE(tq_testing::PumpEventsUntil([&] { return !clipboard.HasText(); }));
    const int asked = image.Requests();
    EXPECT_GT(asked, 0);
    for (int i = 0; i < 10; ++i) EXPECT_FALSE(clipboard.HasText());
    EXPECT_EQ(image.Requests(), asked);
    {
        tq_testing::ClipboardOwner text = tq_testing::ClipboardOwner::Text("theirs");
        ASSERT_TRUE(text.Owns());
        EXPECT_TRUE(tq_testing::PumpEventsUntil([&] { return clipboard.HasText(); }));
        EXPECT_EQ(platform::GetClipboardText(), std::optional<std::string>("theirs"));
    }
    // The owner gone, the clipboard holds nothing.
    EXPECT_TRUE(tq_testing::PumpEventsUntil([&] { return !clipboard.HasText(); }));
}

}  // namespace
