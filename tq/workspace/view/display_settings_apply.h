// The settings' font and colours of a direction, applied to the bilingual editor.
#pragma once

namespace tq {

class CAppSettings;
class NEdit2;

// The font (when one is set) and the phrase colours of levels 1 and 2, the colours
// the profile keeps; the editor redraws with them.
void ApplyDisplaySettings(NEdit2& editor, const CAppSettings& settings, int directionIndex);

}  // namespace tq
