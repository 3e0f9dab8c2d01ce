// Helpers of the dialogs that need no window: the item filter that accepts everything
// and the eight placement numbers a dialog keeps in the profile (section CORDINATE,
// key = the dialog's name). The window helpers are platform/wx/dialog_windows.h.
#pragma once

#include <array>
#include <cstdint>

namespace tq {

using PlacementRecord = std::array<int32_t, 8>;

// An item filter of the dialogs that accepts everything.
inline int AlwaysTrue() {
    return 1;
}

// An empty or missing value sets the first and fourth numbers to 0 and leaves the
// others; otherwise the numbers the text gives are read.
void LoadWindowPlacement(PlacementRecord& record, const char* name);
void SaveWindowPlacement(const PlacementRecord& record, const char* name);

}  // namespace tq
