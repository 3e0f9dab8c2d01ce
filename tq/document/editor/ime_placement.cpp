/*
 * Hands the caret point and the editor font to the window for its input method; a null window or
 * font does nothing, and the caret counts as hidden only when both coordinates equal kHiddenCaret.
 */
#include "tq/document/editor/ime_placement.h"

#include "tq/document/editor/editor_window.h"
#include "tq/document/editor/line_painter.h"

namespace tq {

void SetImeCompositionWindow(EditorWindow* window, int32_t x, int32_t y) {
    if (window == nullptr) return;
    bool hidden = x == kHiddenCaret && y == kHiddenCaret;
    window->SetImePosition(x, y, hidden);
}

void SetImeCompositionFont(EditorWindow* window, const EditorFont* font) {
    if (window == nullptr || font == nullptr) return;
    window->SetImeFont(*font);
}

}  // namespace tq
