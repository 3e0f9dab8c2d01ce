// Screen captures of real windows on the test display, several in one process: each
// picture shows the window on screen at the time, not one shown before it.
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/panel.h>

#include <string>

#include "platform/testing/temp_dir.h"
#include "platform/wx/testing/window_screenshot.h"
#include "platform/wx/testing/wx_test_app.h"

namespace {

// Colours as "#RRGGBB", so that a failure shows them.
std::string Html(const wxColour& colour) {
    return colour.GetAsString(wxC2S_HTML_SYNTAX).utf8_string();
}
std::string PixelAt(const wxImage& image, int x, int y) {
    return Html(wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)));
}

// A frame filled with one colour, at the same place each time so that a stale picture
// of an earlier one would look right in size and place.
class ColouredFrame {
  public:
    explicit ColouredFrame(const wxColour& colour)
        : frame_(new wxFrame(nullptr, wxID_ANY, "capture", wxPoint(40, 40), wxSize(320, 200))) {
        auto* panel = new wxPanel(frame_);
        panel->SetBackgroundColour(colour);
        frame_->Show();
    }
    ~ColouredFrame() {
        frame_->Destroy();
        tq_testing::PumpEventsUntil([] { return wxTopLevelWindows.IsEmpty(); });
    }
    wxFrame& frame() { return *frame_; }

  private:
    wxFrame* frame_;
};

TEST(WindowScreenshot, EachWindowShownInTurnIsCapturedAsItLooks) {
    tq_testing::TempDir dir;
    const wxColour colours[] = {wxColour(220, 30, 30), wxColour(30, 40, 210), wxColour(20, 180, 60)};
    int index = 0;
    for (const wxColour& colour : colours) {
        SCOPED_TRACE(Html(colour));
        const std::string file = (dir / ("shot" + std::to_string(index++) + ".png")).string();
        {
            ColouredFrame shown(colour);
            ASSERT_TRUE(tq_testing::WaitUntilShownAndPainted(shown.frame()));
            const wxImage image = tq_testing::CaptureWindowAsShown(&shown.frame());
            ASSERT_TRUE(image.IsOk());
            EXPECT_EQ(image.GetSize(), shown.frame().GetScreenRect().GetSize());
            const wxPoint centre = shown.frame().ClientToScreen(wxPoint(shown.frame().GetClientSize().x / 2,
                                                                        shown.frame().GetClientSize().y / 2)) -
                                   shown.frame().GetScreenPosition();
            EXPECT_EQ(PixelAt(image, centre.x, centre.y), Html(colour));
            tq_testing::SaveScreenshot(shown.frame(), file);
        }
        // The saved picture reads back with the same colour.
        wxImage saved;
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
        ASSERT_TRUE(saved.LoadFile(wxString::FromUTF8(file), wxBITMAP_TYPE_PNG));
        EXPECT_EQ(PixelAt(saved, saved.GetWidth() / 2, saved.GetHeight() / 2), Html(colour));
    }
}

TEST(WindowScreenshot, PartsOffTheScreenAreBlack) {
    ColouredFrame shown(wxColour(250, 250, 20));
    ASSERT_TRUE(tq_testing::WaitUntilShownAndPainted(shown.frame()));
    // From left of the screen's edge to inside the window's client area.
    const wxPoint client = shown.frame().ClientToScreen(wxPoint(0, shown.frame().GetClientSize().y / 2));
    const wxImage image = tq_testing::CaptureScreen(wxRect(-30, client.y, 30 + client.x + 10, 1));
    ASSERT_TRUE(image.IsOk());
    EXPECT_EQ(PixelAt(image, 0, 0), "#000000");
    EXPECT_EQ(PixelAt(image, 29, 0), "#000000");
    EXPECT_EQ(PixelAt(image, image.GetWidth() - 1, 0), "#FAFA14");
}

}  // namespace
