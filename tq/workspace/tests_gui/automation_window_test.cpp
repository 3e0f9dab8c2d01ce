// The automation document over the real main window: the caller's return item in the
// menu bar, and a closing caller cancelling the program's modal dialog.
#include <gtest/gtest.h>

#include <wx/dialog.h>
#include <wx/menu.h>
#include <wx/timer.h>

#include <memory>
#include <string>
#include <vector>

#include "tq/workspace/app/automation_windows_wx.h"
#include "tq/workspace/tests_gui/window_fixture.h"
#include "tq/workspace/base/wx_menu_ids.h"

namespace tq_testing {
namespace {

class AutomationWindowTest : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        windows_ = tq::MakeFrameAutomationWindows(*frame_);
        document().SetAutomationWindows(windows_.get());
    }
    void TearDown() override {
        document().SetAutomationWindows(nullptr);
        WindowTest::TearDown();
    }
    std::unique_ptr<tq::AutomationWindows> windows_;
};

TEST_F(AutomationWindowTest, ReturnItemComesAndGoesWithTheCallersStarts) {
    wxMenuBar* bar = frame_->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    const size_t menus = bar->GetMenuCount();
    ASSERT_EQ(document().TranOpen(1, 5, platform::Utf8ToSjis("呼び出し元へ")), 0);
    ASSERT_EQ(document().TranStart(0, "One.", 1, 0, 0), 0);
    ASSERT_EQ(bar->GetMenuCount(), menus + 1);
    EXPECT_EQ(bar->GetMenuLabelText(4).utf8_string(), "呼び出し元へ");
    EXPECT_NE(bar->GetMenu(4)->FindItem(tq::MenuItemId(tq::kCmdReturnToCaller)), nullptr);
    SaveScreenshot((dir / "return_item.png").string());

    // A start without an item takes it away; so does the caller's close.
    ASSERT_EQ(document().TranStart(0, "Two.", 0, 0, 0), 0);
    EXPECT_EQ(bar->GetMenuCount(), menus);
    ASSERT_EQ(document().TranStart(0, "Three.", 1, 0, 0), 0);
    EXPECT_EQ(bar->GetMenuCount(), menus + 1);
    document().TranClose();
    EXPECT_EQ(bar->GetMenuCount(), menus);
}

TEST_F(AutomationWindowTest, CloseCancelsTheProgramsModalDialog) {
    ASSERT_EQ(document().TranOpen(1, 1, "x"), 0);
    wxDialog dialog(frame_, wxID_ANY, "modal");
    // Should the cancel not arrive, the dialog ends by itself and the test fails.
    wxTimer guard;
    guard.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { dialog.EndModal(9999); });
    guard.StartOnce(20000);
    wxTheApp->CallAfter([this] { document().TranClose(); });
    EXPECT_EQ(dialog.ShowModal(), wxID_CANCEL);
    guard.Stop();
    EXPECT_FALSE(document().automationOpen());
}

// The window shows an empty document as one empty sentence: a caller's text takes its
// place, with or without the caller's reset.
TEST_F(AutomationWindowTest, StartIntoTheEmptyWindowHoldsOnlyTheCallersText) {
    ASSERT_EQ(document().TranOpen(1, 1, "x"), 0);
    for (int32_t clear : {0, 1}) {
        view().ResetDocument();
        ASSERT_TRUE(PumpEventsUntil([this] { return doc().GetSentenceCount() == 1; })) << clear;
        ASSERT_EQ(Side(1), std::vector<std::string>{""}) << clear;
        ASSERT_EQ(document().TranStart(0, "The first. The second.", 1, clear, 0), 0) << clear;
        PumpEventsUntil([] { return false; }, std::chrono::milliseconds(100));
        EXPECT_EQ(Side(1), (std::vector<std::string>{"The first.", "The second."})) << clear;
    }
}

}  // namespace
}  // namespace tq_testing
