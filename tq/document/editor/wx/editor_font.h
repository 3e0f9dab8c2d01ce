// The wx font of the editor's LogFont, for the editor's windows, the font dialog and
// printing.
#pragma once

#include <wx/font.h>

#include "tq/core/display_types.h"

namespace tq {

// The font the editor's LogFont asks for: its height in pixels (negative: character
// height), weight and face; an empty face takes the Japanese gothic face.
wxFont MakeEditorFont(const LogFont& font);

}  // namespace tq
