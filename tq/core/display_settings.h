// Stored forms of the display settings: the default toolbar tables and the profile
// formats of the main window placement.
#pragma once

#include <array>

#include "platform/cstring.h"
#include "tq/core/display_types.h"

namespace tq {

extern const int kDefaultToolbarFlags[29];
extern const int kDefaultToolbarSequence[60];

inline constexpr const char* kDefaultMainWndPlace = "0,1,-1,-1,-1,-1,88,88,775,582";

// "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d"; parsing fills what the text gives and reports
// whether all ten numbers were there.
CString FormatWindowPlacement(const WindowPlacement& placement);
bool ParseWindowPlacement(const CString& text, WindowPlacement& placement);

// Buttons on the bar: the sequence up to its first -1.
int ToolbarSequenceLength(const std::array<int, 60>& sequence);

}  // namespace tq
