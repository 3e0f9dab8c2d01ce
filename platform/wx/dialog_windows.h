// Window helpers of the dialogs: fitting a combo box's list, enabling a window with its
// children, placing one window over another.
#pragma once

class wxWindow;

namespace platform {

// When the box holds items, its list may grow to six times the closed height. Only
// combo controls that draw their own list can be told; others keep theirs.
void FitComboDropHeight(wxWindow* combo);

// Enables or disables the window and every window below it; returns 1.
int EnableWindowTree(wxWindow* window, bool enable);

// Moves `window` onto the rectangle of `reference` (in the reference's parent's
// coordinates) and repaints it.
void AlignWindowTo(wxWindow* reference, wxWindow* window);

}  // namespace platform
