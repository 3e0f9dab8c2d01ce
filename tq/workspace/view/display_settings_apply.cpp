/*
 * Copies one direction's stored font and two background colours from the settings into an editor.
 */
#include "tq/workspace/view/display_settings_apply.h"

#include "tq/core/app_settings.h"
#include "tq/document/editor/nedit2.h"

namespace tq {

void ApplyDisplaySettings(NEdit2& editor, const CAppSettings& settings, int directionIndex) {
    // Index 0 picks slot 0; every other value, negative ones included, picks slot 1.
    const size_t d = directionIndex == 0 ? 0 : 1;
    const LogFont& font = settings.fonts[d];
    // Zero height together with an empty face name means no font is set, and the editor keeps the
    // one it has.
    if (font.height != 0 || font.faceName[0] != 0) editor.SetFont(font);
    editor.SetBackgroundColour(1, settings.colours[d].background1);
    editor.SetBackgroundColour(2, settings.colours[d].background2);
}

}  // namespace tq
