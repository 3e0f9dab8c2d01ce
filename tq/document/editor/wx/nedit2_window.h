// The window of an NEdit2 on wxWidgets: implements the editor's host (drawing on paint
// events only: the editor marks what changed, the paint handler has it draw the marked
// area into a backing bitmap and shows that, the caret, capture, timers,
// cursors, the vertical scroll bar, the parent's commands) and forwards wx events to
// the editor's message handlers. Keys become virtual keys; typed characters (IME text
// included) become their Shift-JIS bytes, lead byte then trail byte; a character that
// Shift-JIS cannot hold is refused with a beep.
#pragma once

#include <wx/bitmap.h>
#include <wx/timer.h>
#include <wx/region.h>
#include <wx/window.h>

#include <chrono>
#include <functional>
#include <memory>

#include "tq/document/editor/editor_window.h"
#include "tq/document/editor/nedit2.h"

class wxMemoryDC;

namespace tq {

class WxSurface;
class DirectionListBox;

class NEdit2Window : public wxWindow, public EditorWindow {
  public:
    // The window takes the editor (an NEdit2 or a class derived from it).
    NEdit2Window(wxWindow* parent, wxWindowID id, std::unique_ptr<NEdit2> editor,
                 const wxPoint& position = wxDefaultPosition, const wxSize& size = wxDefaultSize);
    ~NEdit2Window() override;

    // Creates the editor on this window (NEdit2::Create); 0 or its negative code.
    int16_t CreateEditor(int16_t layoutWord, BilingualDocument* document, int32_t margin,
                         const char* programFolder, const char* workFolder, int32_t documentNumber);
    NEdit2& editor() { return *editor_; }

    // What the screen shows of the caret (client coordinates), for tests.
    wxPoint caretPosition() const { return caretPosition_; }
    bool caretVisible() const { return caretShown_ && caretCreated_; }
    // The painted page as the paint handler shows it (without the caret).
    const wxBitmap& backing() const { return backing_; }
    // Paint events handled so far, for tests that wait for the screen.
    int paintCount() const { return paintCount_; }
    // Times the window handed what the editor marked to the toolkit to be painted.
    int showCount() const { return showCount_; }
    // The direction list's choice goes here (the workspace switches the direction).
    void SetDirectionChoice(std::function<void(int32_t)> choose);
    // With an interval above 0, what the editor marks is shown at most once in it: the
    // first change at once, later ones together when the interval has passed. A run
    // changes the page at every step, many times a frame, and each paint costs the run
    // more than its step. Back at 0, what is held is shown at once.
    void SetPaintInterval(int milliseconds);

    // EditorWindow.
    Surface* AcquireSurface() override;
    void ReleaseSurface(Surface* surface) override;
    bool DrawsOnPaintOnly() override { return !inPaint_; }
    void InvalidateRect(const Rect& rect) override;
    bool ScrollBand(int32_t top, int32_t bottom, int32_t dy) override;
    std::unique_ptr<EditorFont> CreateFont(const LogFont& font) override;
    Size BitmapSize(int32_t resourceId) override;
    COLORREF SystemColour(SystemColourIndex index) override;
    bool DistinguishesGreys() override;
    void CreateCaret(int32_t width, int32_t height) override;
    void DestroyCaret() override;
    void SetCaretPos(int32_t x, int32_t y) override;
    void ShowCaret() override;
    void HideCaret() override;
    void SetImePosition(int32_t x, int32_t y, bool defaultPlacement) override;
    void SetImeFont(const EditorFont& font) override;
    bool HasFocus() override;
    void SetFocus() override;
    bool IsVisible() override;
    void CaptureMouse() override;
    void ReleaseMouse() override;
    bool HasCapture() override;
    void StartTimer(int32_t id, int32_t milliseconds) override;
    void KillTimer(int32_t id) override;
    void SetCursor(EditorCursor cursor) override;
    bool IsShiftDown() override { return shiftDown_; }
    bool IsCtrlDown() override { return ctrlDown_; }
    void SetScrollRange(int32_t minimum, int32_t maximum, bool redraw) override;
    void SetScrollPos(int32_t position, bool redraw) override;
    int32_t ScrollBarWidth() override;
    Size ParentClientSize() override;
    void MoveWindow(int32_t x, int32_t y, int32_t width, int32_t height, bool repaint) override;
    void SendParentCommand(int32_t id) override;
    void PostCommand(int32_t id) override;
    void Beep() override;
    void ShowWaitCursor(bool on) override;
    ImageListBox* CreateDirectionList(int32_t imageListResource, int32_t imageWidth,
                                      const Rect& rect) override;
    int32_t ShowPopupMenu(const PaneMenu& menu, int32_t x, int32_t y) override;

    // The virtual key of a wx key code (0 for keys the editor does not know).
    static int32_t VirtualKeyOf(int wxKeyCode);
    // Alt with a key (but not Ctrl+Alt, which is AltGr on Windows layouts) belongs to the
    // menu bar's mnemonics, as Windows' system keys do: the editor sees neither the key
    // nor its character, so the frame can open the menu.
    static bool IsMenuKey(const wxKeyboardState& keys);

  private:
    void OnPaintEvent(wxPaintEvent& event);
    void OnSizeEvent(wxSizeEvent& event);
    void OnKeyDownEvent(wxKeyEvent& event);
    void OnCharEvent(wxKeyEvent& event);
    void OnMouseEvent(wxMouseEvent& event);
    void OnWheelEvent(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnFocusEvent(wxFocusEvent& event);
    void OnScrollEvent(wxScrollWinEvent& event);
    void OnTimerEvent(wxTimerEvent& event);
    void TrackModifiers(bool shift, bool ctrl);
    bool EnsureBacking();
    void ApplyScroll();
    void RefreshCaret();
    void ApplyScrollBar(bool redraw);
    void SetToolkitScrollBar(bool redraw);
    // Whether a change waits for the end of the paint interval (its timer started).
    bool Held();
    // The toolkit's RefreshRect, or held for the end of the paint interval.
    void Invalidate(const wxRect& area);
    void ReleaseHeld();

    std::unique_ptr<NEdit2> editor_;
    wxBitmap backing_;
    std::unique_ptr<wxMemoryDC> memory_;
    std::unique_ptr<WxSurface> surface_;
    wxBitmap measureBitmap_;
    std::unique_ptr<wxMemoryDC> measureDc_;
    std::unique_ptr<WxSurface> measureSurface_;
    Surface* current_ = nullptr;
    int surfaceDepth_ = 0;
    bool inPaint_ = false;
    int paintCount_ = 0;
    int showCount_ = 0;
    bool backingPainted_ = false;
    // What the editor marked since the last paint, and the clip of the paint under way.
    wxRegion dirty_;
    wxRegion paintClip_;
    // A move of the rows from y scrollTop_ to y scrollBottom_ by scrollShift_, made on
    // the backing at the next paint (several between two paints add up).
    int32_t scrollTop_ = 0;
    int32_t scrollBottom_ = 0;
    int32_t scrollShift_ = 0;
    bool shiftDown_ = false;
    bool ctrlDown_ = false;
    wxPoint caretPosition_{-1000, -1000};
    wxSize caretSize_{2, 16};
    bool caretCreated_ = false;
    bool caretShown_ = false;
    bool blinkOn_ = true;
    wxTimer blinkTimer_;
    wxTimer autoScrollTimer_;
    // The paint interval, the area held back until it passes and when the toolkit was
    // last given an area.
    std::chrono::milliseconds paintInterval_{0};
    wxTimer heldTimer_;
    wxRegion held_;
    bool scrollBarHeld_ = false;
    std::chrono::steady_clock::time_point lastShown_{};
    int32_t scrollMin_ = 1;
    int32_t scrollMax_ = 0;
    int32_t scrollPos_ = 1;
    DirectionListBox* directionList_ = nullptr;
};

}  // namespace tq
