// Window helpers of the dialogs: fitting a combo box's list, enabling a window with its
// children, placing one window over another, and the eight placement numbers a dialog
// keeps in the profile (section CORDINATE, key = the dialog's name).
#pragma once

#include <array>
#include <cstdint>

class wxWindow;

namespace tq {

using PlacementRecord = std::array<int32_t, 8>;

// When the box holds items, its list may grow to six times the closed height. Only
// combo controls that draw their own list can be told; others keep theirs.
void FitComboDropHeight(wxWindow* combo);

// Enables or disables the window and every window below it; returns 1.
int EnableWindowTree(wxWindow* window, bool enable);

// An item filter of the dialogs that accepts everything.
inline int AlwaysTrue() {
    return 1;
}

// Moves `window` onto the rectangle of `reference` (in the reference's parent's
// coordinates) and repaints it.
void AlignWindowTo(wxWindow* reference, wxWindow* window);

// An empty or missing value sets the first and fourth numbers to 0 and leaves the
// others; otherwise the numbers the text gives are read.
void LoadWindowPlacement(PlacementRecord& record, const char* name);
void SaveWindowPlacement(const PlacementRecord& record, const char* name);

}  // namespace tq
