// Finding another program's window by its title and asking it to close, over a real
// frame on the test display.
#include <gtest/gtest.h>

#include <wx/frame.h>

#include "platform/wx/testing/wx_test_app.h"
#include "platform/wx/top_level_windows.h"

namespace {

TEST(TopLevelWindows, FoundByTitleAndClosedByRequest) {
    const std::string title = "ファイル翻訳";
    EXPECT_FALSE(platform::FindTopLevelWindowByTitle(title).has_value());

    auto* frame = new wxFrame(nullptr, wxID_ANY, wxString::FromUTF8(title));
    bool closeAsked = false;
    frame->Bind(wxEVT_CLOSE_WINDOW, [&](wxCloseEvent&) {
        closeAsked = true;
        frame->Destroy();
    });
    frame->Show();
    std::optional<uint64_t> found;
    ASSERT_TRUE(tq_testing::PumpEventsUntil([&] {
        found = platform::FindTopLevelWindowByTitle(title);
        return found.has_value();
    }));
    // Another title, or a part of it, finds nothing.
    EXPECT_FALSE(platform::FindTopLevelWindowByTitle("ファイル").has_value());
    EXPECT_FALSE(platform::FindTopLevelWindowByTitle("").has_value());

    ASSERT_TRUE(platform::CloseTopLevelWindow(*found));
    EXPECT_TRUE(tq_testing::PumpEventsUntil([&] { return closeAsked; }));
    EXPECT_TRUE(tq_testing::PumpEventsUntil([&] { return !platform::FindTopLevelWindowByTitle(title); }));
}

}  // namespace
