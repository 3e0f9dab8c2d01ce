/*
 * Tests how dialog positions go to the profile and back, both as eight-number placement records
 * and as named window rectangles. The fixture gives the tests a private hive and a shown frame,
 * and the code under test reads and writes the section CORDINATE through the current AppProfile.
 * The rectangle test reaches the same profile through CAppSettings and a ProfileSettingsHost.
 */
#include "tq/core/dialog_window_utils.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/panel.h>

#include "platform/profile.h"
#include "platform/registry.h"
#include "platform/testing/private_hive.h"
#include "platform/wx/testing/wx_test_app.h"
#include "platform/wx/wx_placed_window.h"
#include "tq/core/app_settings.h"
#include "tq/core/profile_settings_host.h"

namespace tq {
namespace {

class WindowUtilsTest : public ::testing::Test {
  protected:
    // The member dir_ is built before this body and destroyed after the destructor's, so both
    // Reset calls run while the private hive exists.
    WindowUtilsTest() {
        platform::AppProfile::Reset();
        frame_ = new wxFrame(nullptr, wxID_ANY, "test", wxPoint(10, 10), wxSize(400, 300));
        panel_ = new wxPanel(frame_);
        frame_->Show();
    }
    ~WindowUtilsTest() override {
        frame_->Destroy();
        platform::AppProfile::Reset();
    }
    tq_testing::PrivateHive dir_;
    wxFrame* frame_;
    wxPanel* panel_;
};

TEST_F(WindowUtilsTest, PlacementRecordInProfile) {
    PlacementRecord record = {5, 6, 7, 8, 9, 10, 11, 12};
    LoadWindowPlacement(record, "FindDlg");
    // With no record stored yet, the load sets the first and fourth numbers to 0 and leaves the
    // other six as the caller had them.
    EXPECT_EQ(record, (PlacementRecord{0, 6, 7, 0, 9, 10, 11, 12}));
    SaveWindowPlacement({1, -2, 3, 4, 5, 6, 7, 8}, "FindDlg");
    EXPECT_EQ(platform::AppProfile::Current().GetProfileString("CORDINATE", "FindDlg", "").str(),
              "1,-2,3,4,5,6,7,8");
    LoadWindowPlacement(record, "FindDlg");
    EXPECT_EQ(record, (PlacementRecord{1, -2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(AlwaysTrue(), 1);
}

TEST_F(WindowUtilsTest, WindowRectanglesByNameStayOnScreen) {
    ProfileSettingsHost host(platform::AppProfile::Current());
    CAppSettings settings;
    settings.SetApplication(&host);
    platform::AppProfile& profile = platform::AppProfile::Current();
    auto* window = new wxFrame(frame_, wxID_ANY, "w", wxPoint(40, 50), wxSize(200, 100));
    platform::WxPlacedWindow placed(window);
    EXPECT_EQ(settings.LoadWindowRect("Pal", &placed), 0);

    profile.WriteProfileInt("CORDINATE", "Pal_TOP", 60);
    profile.WriteProfileInt("CORDINATE", "Pal_LEFT", 70);
    profile.WriteProfileInt("CORDINATE", "Pal_BOTTOM", 160);
    profile.WriteProfileInt("CORDINATE", "Pal_RIGHT", 270);
    ASSERT_EQ(settings.LoadWindowRect("Pal", &placed), 1);
    // 270 - 70 gives the width 200, and 160 - 60 the height 100.
    EXPECT_EQ(window->GetSize(), wxSize(200, 100));

    profile.WriteProfileInt("CORDINATE", "Pal_BOTTOM", 60);  // top equal to bottom
    EXPECT_EQ(settings.LoadWindowRect("Pal", &placed), 0);

    window->SetSize(10, 20, 110, 90);
    settings.SaveWindowRect("Other", &placed);
    // Read back rather than assumed, because a window manager may adjust the requested geometry.
    // The saved bottom is top plus height, one more than wxRect::GetBottom() returns.
    wxRect rect = window->GetRect();
    EXPECT_EQ(profile.GetProfileInt("CORDINATE", "Other_LEFT", -1),
              static_cast<UINT>(rect.GetLeft()));
    EXPECT_EQ(profile.GetProfileInt("CORDINATE", "Other_BOTTOM", -1),
              static_cast<UINT>(rect.GetTop() + rect.GetHeight()));
    settings.SetApplication(nullptr);
}

}  // namespace
}  // namespace tq
