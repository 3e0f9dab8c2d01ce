/*
 * Tries the dialog window helpers on real controls. Each test gets a new frame, shown on the
 * display, with one panel; the test's controls live below that panel, so they go with the frame
 * and need no deleting.
 */
#include "platform/wx/dialog_windows.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/odcombo.h>
#include <wx/panel.h>

#include "platform/wx/testing/wx_test_app.h"

namespace platform {
namespace {

class DialogWindowsTest : public ::testing::Test {
  protected:
    DialogWindowsTest() {
        frame_ = new wxFrame(nullptr, wxID_ANY, "test", wxPoint(10, 10), wxSize(400, 300));
        panel_ = new wxPanel(frame_);
        frame_->Show();
    }
    // Top-level windows are ended with Destroy, which may put the deletion off until pending
    // events are handled.
    ~DialogWindowsTest() override { frame_->Destroy(); }
    wxFrame* frame_;
    wxPanel* panel_;
};

TEST_F(DialogWindowsTest, EnableWindowTreeReachesGrandchildren) {
    auto* inner = new wxPanel(panel_);
    auto* button = new wxButton(inner, wxID_ANY, "b");
    EXPECT_EQ(EnableWindowTree(panel_, false), 1);
    // IsThisEnabled reads the window's own flag; IsEnabled would also be false under a disabled
    // parent and so would not show that the call reached this button.
    EXPECT_FALSE(button->IsThisEnabled());
    EXPECT_FALSE(inner->IsThisEnabled());
    EnableWindowTree(panel_, true);
    EXPECT_TRUE(button->IsThisEnabled());
}

TEST_F(DialogWindowsTest, AlignAndComboHeight) {
    auto* reference = new wxButton(panel_, wxID_ANY, "r", wxPoint(20, 30), wxSize(80, 25));
    auto* moved = new wxButton(panel_, wxID_ANY, "m", wxPoint(200, 100), wxSize(30, 20));
    AlignWindowTo(reference, moved);
    EXPECT_EQ(moved->GetRect(), reference->GetRect());

    auto* combo = new wxOwnerDrawnComboBox(panel_, wxID_ANY);
    FitComboDropHeight(combo);  // empty: nothing to fit
    combo->Append("one");
    FitComboDropHeight(combo);
}

}  // namespace
}  // namespace platform
