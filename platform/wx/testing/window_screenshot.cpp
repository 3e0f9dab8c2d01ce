#include "platform/wx/testing/window_screenshot.h"

#include <wx/app.h>
#include <wx/utils.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <bit>
#include <memory>

#include "platform/wx/testing/wx_test_app.h"

namespace tq_testing {
namespace {

struct ImageDeleter {
    void operator()(XImage* image) const { XDestroyImage(image); }
};

// One 8-bit channel of a pixel under the visual's mask.
unsigned char Channel(unsigned long pixel, unsigned long mask) {
    if (mask == 0) return 0;
    const int shift = std::countr_zero(mask);
    const unsigned long max = mask >> shift;
    return static_cast<unsigned char>(((pixel & mask) >> shift) * 255 / max);
}

}  // namespace

// The screen is read with XGetImage on the root window over GTK's own connection: the
// request follows everything GTK has sent, and it returns what the server shows now.
// A wxScreenDC blit goes through the root window's cairo surface, which GTK keeps for
// the process: after the first capture it answers with that first picture again.
wxImage CaptureScreen(const wxRect& rect) {
    if (wxGetDisplayInfo().type != wxDisplayX11 || rect.IsEmpty()) return wxImage();
    Display* display = wxGetX11Display();
    const int screen = DefaultScreen(display);
    const wxRect onScreen =
        rect.Intersect(wxRect(0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen)));
    wxImage result(rect.GetSize(), /*clear=*/true);
    if (onScreen.IsEmpty()) return result;
    std::unique_ptr<XImage, ImageDeleter> image(XGetImage(display, RootWindow(display, screen), onScreen.x,
                                                          onScreen.y, onScreen.width, onScreen.height,
                                                          AllPlanes, ZPixmap));
    if (!image) return wxImage();
    const Visual* visual = DefaultVisual(display, screen);
    unsigned char* rgb = result.GetData();
    for (int y = 0; y < onScreen.height; ++y) {
        for (int x = 0; x < onScreen.width; ++x) {
            const unsigned long pixel = XGetPixel(image.get(), x, y);
            unsigned char* out =
                rgb + 3 * ((onScreen.y - rect.y + y) * rect.width + (onScreen.x - rect.x + x));
            out[0] = Channel(pixel, visual->red_mask);
            out[1] = Channel(pixel, visual->green_mask);
            out[2] = Channel(pixel, visual->blue_mask);
        }
    }
    return result;
}

int DifferingPixels(const wxImage& a, const wxImage& b, const std::function<bool(int x, int y)>& leftOut,
                    wxRect* where) {
    int differing = 0;
    for (int y = 0; y < b.GetHeight(); ++y) {
        for (int x = 0; x < b.GetWidth(); ++x) {
            if (leftOut && leftOut(x, y)) continue;
            if (a.GetRed(x, y) == b.GetRed(x, y) && a.GetGreen(x, y) == b.GetGreen(x, y) &&
                a.GetBlue(x, y) == b.GetBlue(x, y))
                continue;
            ++differing;
            if (where) where->Union(wxRect(x, y, 1, 1));
        }
    }
    return differing;
}

wxImage CaptureWindowAsShown(wxWindow* window) {
    window->Update();
    return CaptureScreen(window->GetScreenRect());
}

void SaveWindowAsShown(wxWindow* window, const std::string& file) {
    const wxImage image = CaptureWindowAsShown(window);
    if (!image.IsOk()) return;
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    image.SaveFile(wxString::FromUTF8(file), wxBITMAP_TYPE_PNG);
}

bool WaitUntilShownAndPainted(wxWindow& window) {
    int paints = 0;
    auto counter = [&paints](wxPaintEvent& event) {
        ++paints;
        event.Skip();
    };
    window.Bind(wxEVT_PAINT, counter);
    window.Raise();
    window.Refresh();
    window.Update();
    bool ok = PumpEventsUntil([&] { return window.IsShownOnScreen() && paints > 0; });
    window.Unbind(wxEVT_PAINT, counter);
    // Native controls may draw in later frames: settled once the screen has not changed
    // over several rounds of events.
    constexpr int kQuietRounds = 5;
    wxImage last = CaptureWindowAsShown(&window);
    int quiet = -1;  // the first look comes before any event is handled
    ok = PumpEventsUntil([&] {
             wxImage now = CaptureWindowAsShown(&window);
             const bool same = now.IsOk() && last.IsOk() && now.GetSize() == last.GetSize() &&
                               std::equal(now.GetData(), now.GetData() + 3 * now.GetWidth() * now.GetHeight(),
                                          last.GetData());
             quiet = same ? quiet + 1 : 0;
             last = std::move(now);
             return quiet >= kQuietRounds;
         }) && ok;
    return ok;
}

void SaveScreenshot(wxWindow& window, const std::string& file) {
    WaitUntilShownAndPainted(window);
    SaveWindowAsShown(&window, file);
}

}  // namespace tq_testing
