// Screenshots read from the X server itself: under Xvfb a screen DC kept showing the
// first window it read when a test took several shots.
#include "tq/workspace/tests_gui/x_screen.h"

#include <wx/image.h>
#include <wx/utils.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace tq_testing {

bool SaveScreenArea(int x, int y, int width, int height, const std::string& file) {
    // The toolkit's own connection: the tests' private HOME hides the X authority.
    Display* display = wxGetX11Display();
    if (!display || width <= 0 || height <= 0) return false;
    XSync(display, False);
    XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (!image) return false;
    wxImage out(width, height);
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            unsigned long pixel = XGetPixel(image, column, row);
            out.SetRGB(column, row, (pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
        }
    }
    XDestroyImage(image);
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    return out.SaveFile(file, wxBITMAP_TYPE_PNG);
}

}  // namespace tq_testing
