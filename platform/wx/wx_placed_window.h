// A wx window as the settings' placed window.
#pragma once

#include "platform/placed_window.h"

class wxWindow;

namespace platform {

class WxPlacedWindow : public PlacedWindow {
  public:
    explicit WxPlacedWindow(wxWindow* window) : window_(window) {}
    WindowRect GetRect() const override;
    void SetRect(const WindowRect& rect) override;
    DisplaySize GetDisplaySize() const override;

  private:
    wxWindow* window_;
};

}  // namespace platform
