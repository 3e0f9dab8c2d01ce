// Where the input method composes: at the editor's caret, in the editor's font, so
// that Japanese input is composed where it will land. The point (-1000, -1000), used
// while the caret is out of sight, lets the input method choose the place itself.
#pragma once

#include <cstdint>

namespace tq {

class EditorFont;
class EditorWindow;

void SetImeCompositionWindow(EditorWindow* window, int32_t x, int32_t y);
void SetImeCompositionFont(EditorWindow* window, const EditorFont* font);

}  // namespace tq
