// A window whose rectangle the program keeps in its profile, as the settings see it:
// they read and set the rectangle through this port and never touch the window system
// (platform/wx/wx_placed_window.h is the wx side).
#pragma once

namespace platform {

struct WindowRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

struct DisplaySize {
    int width = 0;
    int height = 0;
};

class PlacedWindow {
  public:
    virtual ~PlacedWindow() = default;
    // In the coordinates SetRect takes (the parent's, or the screen's for a top window).
    virtual WindowRect GetRect() const = 0;
    virtual void SetRect(const WindowRect& rect) = 0;
    virtual DisplaySize GetDisplaySize() const = 0;
};

}  // namespace platform
