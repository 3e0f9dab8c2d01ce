#include "platform/wx/wx_clipboard.h"

#include <gtest/gtest.h>
#include <wx/clipbrd.h>

#include <optional>
#include <string>

#include "platform/clipboard.h"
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

}  // namespace
