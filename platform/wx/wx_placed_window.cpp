/*
 * Translates between rectangles held as four edges and wx's position and size.
 */
#include "platform/wx/wx_placed_window.h"

#include <wx/gdicmn.h>
#include <wx/window.h>

namespace platform {

WindowRect WxPlacedWindow::GetRect() const {
    wxRect rect = window_->GetRect();
    // Left plus width, since wxRect::GetRight() names the last column inside: left 10, width 100
    // gives 110, not 109.
    return {rect.GetLeft(), rect.GetTop(), rect.GetLeft() + rect.GetWidth(),
            rect.GetTop() + rect.GetHeight()};
}

void WxPlacedWindow::SetRect(const WindowRect& r) {
    window_->SetSize(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

DisplaySize WxPlacedWindow::GetDisplaySize() const {
    wxSize screen = wxGetDisplaySize();
    return {screen.GetWidth(), screen.GetHeight()};
}

}  // namespace platform
