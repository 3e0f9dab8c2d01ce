// CSettingsFontDialog: the font dialog of the settings and the view, over the
// editor's LogFont. Bold and italic are not chosen here: the editor draws one weight.
#pragma once

#include "tq/core/display_types.h"

class wxFont;
class wxWindow;

namespace tq {

// The font as a LogFont: its height in pixels as a character height (negative), the
// weight, and the face name in Shift-JIS (at most 31 bytes, never cut inside a
// double-byte character).
LogFont LogFontOf(const wxFont& font);

// Opens the dialog on `initial`; true after OK with the choice in `chosen`.
bool RunSettingsFontDialog(wxWindow* parent, const LogFont& initial, LogFont* chosen);

}  // namespace tq
