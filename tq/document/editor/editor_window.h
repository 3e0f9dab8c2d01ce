// What the editor asks of the window that hosts it: drawing passes, fonts, the caret
// and the input method's placement, focus, mouse capture, the auto-scroll timer,
// cursors, the vertical scroll bar, the parent window and the direction list of the
// header. The editor's logic calls only this; the wx window implements it and the
// tests use a recording fake.
#pragma once

#include <cstdint>
#include <memory>

#include "tq/core/display_types.h"
#include "tq/document/editor/surface.h"

namespace tq {

class PaneMenu;

enum class EditorCursor { Arrow, IBeam, Hand, Key };

enum class SystemColourIndex {
    WindowText,
    GrayText,
    HighlightText,
    Window,
    Highlight,
    MenuText,
    Menu,
    ActiveCaption,
};

// The owner-drawn list of images that drops down below the header strip (one icon per
// item). The window owns it; the editor fills and places it.
class ImageListBox {
  public:
    virtual ~ImageListBox() = default;
    // -1 when the image index is beyond the images; else the new item's index.
    virtual int32_t AddItem(int32_t imageIndex, int32_t data) = 0;
    // Shows the list at the rectangle (its drop-down size) and lets the user choose.
    virtual void ShowAt(const Rect& rect) = 0;
    int32_t dropDownWidth = 0;
    int32_t dropDownHeight = 0;
};

class EditorWindow {
  public:
    virtual ~EditorWindow() = default;

    // Drawing. A surface stands for the window's device context during one pass;
    // null when none can be had.
    virtual Surface* AcquireSurface() = 0;
    virtual void ReleaseSurface(Surface* surface) = 0;
    // Drawing on the window's own paint events. A window that answers true draws
    // nothing between them: a drawing pass then only marks what it would have drawn
    // (InvalidateRect, client coordinates) and the window calls NEdit2::OnPaintBand for
    // the marked area at its next paint, once for any number of changes. Surfaces
    // acquired meanwhile serve for measuring. A window answering false (the default)
    // takes every drawing pass at once.
    virtual bool DrawsOnPaintOnly() { return false; }
    virtual void InvalidateRect(const Rect& /*rect*/) {}
    // Such a window moves what it shows of the rows from y `top` to y `bottom` by `dy`
    // at its next paint (with what is marked there), so that a scrolled page draws
    // only the rows that came into it. False when it cannot: the caller marks all.
    virtual bool ScrollBand(int32_t /*top*/, int32_t /*bottom*/, int32_t /*dy*/) { return false; }
    virtual std::unique_ptr<EditorFont> CreateFont(const LogFont& font) = 0;
    virtual Size BitmapSize(int32_t resourceId) = 0;
    virtual COLORREF SystemColour(SystemColourIndex index) = 0;
    // False on a display that cannot show four distinct light greys.
    virtual bool DistinguishesGreys() = 0;

    // The caret (one per window, created on focus) and where the input method
    // composes: `defaultPlacement` lets the input method choose.
    virtual void CreateCaret(int32_t width, int32_t height) = 0;
    virtual void DestroyCaret() = 0;
    virtual void SetCaretPos(int32_t x, int32_t y) = 0;
    virtual void ShowCaret() = 0;
    virtual void HideCaret() = 0;
    virtual void SetImePosition(int32_t x, int32_t y, bool defaultPlacement) = 0;
    virtual void SetImeFont(const EditorFont& font) = 0;

    virtual bool HasFocus() = 0;
    virtual void SetFocus() = 0;
    virtual bool IsVisible() = 0;

    virtual void CaptureMouse() = 0;
    virtual void ReleaseMouse() = 0;
    virtual bool HasCapture() = 0;
    virtual void StartTimer(int32_t id, int32_t milliseconds) = 0;
    virtual void KillTimer(int32_t id) = 0;
    virtual void SetCursor(EditorCursor cursor) = 0;
    virtual bool IsShiftDown() = 0;
    virtual bool IsCtrlDown() = 0;

    // The vertical scroll bar, in the scroll bar's own units.
    virtual void SetScrollRange(int32_t minimum, int32_t maximum, bool redraw) = 0;
    virtual void SetScrollPos(int32_t position, bool redraw) = 0;
    virtual int32_t ScrollBarWidth() = 0;

    virtual Size ParentClientSize() = 0;
    virtual void MoveWindow(int32_t x, int32_t y, int32_t width, int32_t height, bool repaint) = 0;
    // A command to the parent window (OK, Cancel and the dialog notices), sent at once.
    virtual void SendParentCommand(int32_t id) = 0;
    // A command to this editor itself, handled later on the GUI thread (the find and
    // replace dialogs post theirs this way).
    virtual void PostCommand(int32_t id) = 0;
    virtual void Beep() = 0;
    virtual void ShowWaitCursor(bool on) = 0;

    // The header's direction list (child id 100), made hidden; null when the window
    // has none. The window owns it.
    virtual ImageListBox* CreateDirectionList(int32_t imageListResource, int32_t imageWidth,
                                              const Rect& rect) = 0;
    // Shows a context menu at a client point and answers the chosen command (0 for
    // none). A window without menus answers 0.
    virtual int32_t ShowPopupMenu(const PaneMenu& /*menu*/, int32_t /*x*/, int32_t /*y*/) {
        return 0;
    }
};

}  // namespace tq
