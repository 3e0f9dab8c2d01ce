/*
 * Hosts an NEdit2 in a wx window: wx events become calls on the editor, and the editor's requests
 * for drawing, caret, timers and scrolling come back as calls on the window. The page is kept in a
 * backing bitmap. A change is marked in dirty_ and a paint is asked for, later if a paint interval
 * holds it back; the paint event then has the editor redraw marked rows into the bitmap and copies
 * the bitmap to the screen. Outside a paint the editor gets a surface that serves for measuring.
 * CreateEditor connects the two and gives the editor its size.
 */
#include "tq/document/editor/wx/nedit2_window.h"

#include <dlfcn.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/settings.h>
#include <wx/utils.h>
#include <wx/vlbox.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "platform/codepage.h"
#include "tq/document/editor/line_painter.h"
#include "tq/document/editor/wx/editor_bitmaps.h"
#include "tq/document/editor/wx/pane_menu_wx.h"
#include "tq/document/editor/wx/wx_surface.h"

namespace tq {

namespace {

// The three timers share OnTimerEvent, which tells them apart by these ids, so the ids must
// differ.
constexpr int kBlinkTimer = 1;
constexpr int kAutoScrollTimerId = 2;
constexpr int kHeldPaintTimer = 3;
constexpr int kBlinkMilliseconds = 530;

// GTK reads this through a pointer as its GdkRectangle, four ints in this order, so the fields
// must not be reordered or change type.
struct ImeArea {
    int x;
    int y;
    int width;
    int height;
};

// The input method of a GTK window reads where the caret is from its context. This is
// the one call of GTK the editor makes; GTK is already loaded by wx.
using SetCursorLocation = void (*)(void* context, const ImeArea* area);
SetCursorLocation ImeCursorLocation() {
    // The symbol is looked up once and the answer is kept, a null one included, so the caller has
    // to test it.
    static auto function = reinterpret_cast<SetCursorLocation>(
        dlsym(RTLD_DEFAULT, "gtk_im_context_set_cursor_location"));
    return function;
}

}  // namespace

// The direction list of the header: one icon of the image list per item; a choice
// goes to the callback and closes the list.
class DirectionListBox : public wxVListBox, public ImageListBox {
  public:
    DirectionListBox(wxWindow* parent, int32_t imageResource, int32_t imageWidth)
        : wxVListBox(parent, kDirectionListId, wxDefaultPosition, wxDefaultSize, wxBORDER_SIMPLE),
          imageResource_(imageResource),
          imageWidth_(imageWidth) {
        // The list starts hidden and appears through ShowAt.
        Hide();
        Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { Choose(); });
        // A click elsewhere takes the focus away and so closes the list without a choice.
        Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
            Hide();
            event.Skip();
        });
    }
    int32_t AddItem(int32_t imageIndex, int32_t data) override {
        // An index past the last picture would draw outside the strip.
        const wxSize strip = EditorBitmapSize(imageResource_);
        // A strip of 108 pixels with icons of 36 has pictures 0 to 2, so index 3 is refused with
        // -1. An unknown resource has a width of 0 and takes no items.
        if (strip.x <= 0 || imageIndex < 0 || imageIndex >= strip.x / imageWidth_) return -1;
        items_.push_back({imageIndex, data});
        // The base class stores no items, only their number; it asks for the size and the drawing
        // of each by index.
        SetItemCount(items_.size());
        return static_cast<int32_t>(items_.size()) - 1;
    }
    void ShowAt(const Rect& rect) override {
        SetSize(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
        Show();
        Raise();
        wxVListBox::SetFocus();
    }
    // May be empty, in which case a choice just closes the list. NEdit2Window::SetDirectionChoice
    // fills it.
    std::function<void(int32_t)> choose;

  private:
    struct Item {
        int32_t image;
        int32_t data;
    };
    // The callback gets the data given to AddItem, not the position in the list. The list is
    // hidden before the call, so it is already closed while the callback runs.
    void Choose() {
        int selected = GetSelection();
        Hide();
        if (choose && selected >= 0 && static_cast<size_t>(selected) < items_.size()) {
            choose(items_[static_cast<size_t>(selected)].data);
        }
    }
    void OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const override {
        // Drawn when the list first opens.
        const wxBitmap& images = EditorBitmap(imageResource_);
        int height = images.GetHeight();
        // The picture is cut out by its place in the strip and centred in the row: image 2 at a
        // width of 36 starts at column 72.
        wxBitmap icon =
            images.GetSubBitmap(wxRect(items_[n].image * imageWidth_, 0, imageWidth_, height));
        dc.DrawBitmap(icon, rect.x + (rect.width - imageWidth_) / 2,
                      rect.y + (rect.height - height) / 2);
    }
    // Icons 16 high give rows of 28. The size comes from the table of designs, so measuring does
    // not draw the strip.
    wxCoord OnMeasureItem(size_t) const override { return EditorBitmapSize(imageResource_).y + 12; }

    int32_t imageResource_;
    int32_t imageWidth_;
    std::vector<Item> items_;
};

// wxWANTS_CHARS lets keys such as Tab and Enter reach the editor instead of moving between
// controls.
NEdit2Window::NEdit2Window(wxWindow* parent, wxWindowID id, std::unique_ptr<NEdit2> editor,
                           const wxPoint& position, const wxSize& size)
    : wxWindow(parent, id, position, size, wxWANTS_CHARS | wxVSCROLL | wxFULL_REPAINT_ON_RESIZE),
      editor_(std::move(editor)),
      blinkTimer_(this, kBlinkTimer),
      autoScrollTimer_(this, kAutoScrollTimerId),
      heldTimer_(this, kHeldPaintTimer) {
    // OnPaintEvent covers the window from the backing bitmap, so the toolkit need not erase the
    // background first, which would flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // A font and colours of its own: every paint's context asks the window for them,
    // and a window without its own asks the theme each time.
    SetOwnFont(GetFont());
    SetOwnForegroundColour(GetForegroundColour());
    SetOwnBackgroundColour(GetBackgroundColour());
    Bind(wxEVT_PAINT, &NEdit2Window::OnPaintEvent, this);
    Bind(wxEVT_SIZE, &NEdit2Window::OnSizeEvent, this);
    Bind(wxEVT_KEY_DOWN, &NEdit2Window::OnKeyDownEvent, this);
    Bind(wxEVT_CHAR, &NEdit2Window::OnCharEvent, this);
    Bind(wxEVT_LEFT_DOWN, &NEdit2Window::OnMouseEvent, this);
    Bind(wxEVT_LEFT_UP, &NEdit2Window::OnMouseEvent, this);
    Bind(wxEVT_LEFT_DCLICK, &NEdit2Window::OnMouseEvent, this);
    Bind(wxEVT_RIGHT_DOWN, &NEdit2Window::OnMouseEvent, this);
    Bind(wxEVT_RIGHT_UP, &NEdit2Window::OnMouseEvent, this);
    Bind(wxEVT_MOTION, &NEdit2Window::OnMouseEvent, this);
    Bind(wxEVT_MOUSEWHEEL, &NEdit2Window::OnWheelEvent, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &NEdit2Window::OnCaptureLost, this);
    Bind(wxEVT_SET_FOCUS, &NEdit2Window::OnFocusEvent, this);
    Bind(wxEVT_KILL_FOCUS, &NEdit2Window::OnFocusEvent, this);
    Bind(wxEVT_TIMER, &NEdit2Window::OnTimerEvent, this);
    for (auto type : {wxEVT_SCROLLWIN_TOP, wxEVT_SCROLLWIN_BOTTOM, wxEVT_SCROLLWIN_LINEUP,
                      wxEVT_SCROLLWIN_LINEDOWN, wxEVT_SCROLLWIN_PAGEUP, wxEVT_SCROLLWIN_PAGEDOWN,
                      wxEVT_SCROLLWIN_THUMBTRACK, wxEVT_SCROLLWIN_THUMBRELEASE}) {
        Bind(type, &NEdit2Window::OnScrollEvent, this);
    }
}

// The order matters. The timers stop first so that no tick reaches an editor being destroyed, and
// the editor is destroyed while the window and its surfaces still exist. Each surface goes before
// the context it was made on, and a bitmap is taken out of its context before that context goes.
NEdit2Window::~NEdit2Window() {
    blinkTimer_.Stop();
    autoScrollTimer_.Stop();
    heldTimer_.Stop();
    if (editor_) editor_->Destroy();
    surface_.reset();
    if (memory_) memory_->SelectObject(wxNullBitmap);
    memory_.reset();
    measureSurface_.reset();
    if (measureDc_) measureDc_->SelectObject(wxNullBitmap);
    measureDc_.reset();
}

// A negative status of the editor is passed on unchanged; anything else becomes 0.
int16_t NEdit2Window::CreateEditor(int16_t layoutWord, BilingualDocument* document, int32_t margin,
                                   const char* programFolder, const char* workFolder,
                                   int32_t documentNumber) {
    int16_t status = editor_->Create(this, layoutWord, document, margin, programFolder, workFolder,
                                     documentNumber);
    if (status < 0) return status;
    wxSize client = GetClientSize();
    // Sizes that arrived before the editor had a strategy were not passed on by OnSizeEvent, so
    // the present one is given here.
    editor_->OnSize(client.GetWidth(), client.GetHeight());
    return 0;
}

void NEdit2Window::SetDirectionChoice(std::function<void(int32_t)> choose) {
    // The list must exist already: before CreateDirectionList has run, the callback is dropped.
    if (directionList_) directionList_->choose = std::move(choose);
}

// ---- Drawing ------------------------------------------------------------------------------

bool NEdit2Window::EnsureBacking() {
    // Makes the backing bitmap match the client area. It answers false when there is no area to
    // draw on, and leaves a bitmap of the right size alone with its page.
    wxSize client = GetClientSize();
    if (client.GetWidth() <= 0 || client.GetHeight() <= 0) return false;
    if (backing_.IsOk() && backing_.GetSize() == client) return true;
    // If a context holds the old bitmap, it lets go of it before the replacement and then takes
    // the new one.
    if (memory_) memory_->SelectObject(wxNullBitmap);
    backing_ = wxBitmap(client, 24);
    // The new bitmap has no page in it yet, so the next paint must draw all of it.
    backingPainted_ = false;
    if (memory_) memory_->SelectObject(backing_);
    return backing_.IsOk();
}

// Hands out one surface at a time and counts nested requests, so each successful call needs its
// own ReleaseSurface. During a paint the surface draws into the backing bitmap; at other times it
// is a 1 x 1 bitmap kept for measuring, and drawing on it shows nothing.
Surface* NEdit2Window::AcquireSurface() {
    if (surfaceDepth_ > 0) {
        ++surfaceDepth_;
        return current_;
    }
    if (!inPaint_) {
        // Outside a paint the editor only measures: one small context serves every
        // pass, with the font it last set.
        if (!measureSurface_) {
            measureBitmap_ = wxBitmap(1, 1, 24);
            measureDc_ = std::make_unique<wxMemoryDC>(measureBitmap_);
            measureSurface_ = std::make_unique<WxSurface>(*measureDc_);
        }
        current_ = measureSurface_.get();
        surfaceDepth_ = 1;
        return current_;
    }
    // A null answer leaves the depth at 0, so there is nothing to release.
    if (!EnsureBacking()) return nullptr;
    memory_ = std::make_unique<wxMemoryDC>(backing_);
    // Drawing is limited to the rows being painted, so what the editor draws beyond them cannot
    // disturb the rest of the kept page.
    if (!paintClip_.IsEmpty()) memory_->SetDeviceClippingRegion(paintClip_);
    surface_ = std::make_unique<WxSurface>(*memory_);
    current_ = surface_.get();
    surfaceDepth_ = 1;
    return current_;
}

void NEdit2Window::ReleaseSurface(Surface*) {
    // An inner release just lowers the count, and one without a matching request does nothing.
    if (surfaceDepth_ == 0 || --surfaceDepth_ > 0) return;
    current_ = nullptr;
    // The measuring surface is not held in surface_, so it survives for the next pass.
    if (!surface_) return;
    surface_.reset();
    // The backing bitmap must be free again, because OnPaintEvent draws it onto the window
    // afterwards.
    memory_->SelectObject(wxNullBitmap);
    memory_.reset();
}

void NEdit2Window::InvalidateRect(const Rect& rect) {
    wxRect area(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    area.Intersect(wxRect(GetClientSize()));
    // An area already marked in full has had its paint asked for, so it is not asked for twice.
    if (area.IsEmpty() || dirty_.Contains(area) == wxInRegion) return;
    // A region, not one rectangle around all: the row a run finished and the line above
    // the page are a page apart.
    dirty_.Union(area);
    Invalidate(area);
}

// Decides whether something may be shown now or must wait for the paint interval. A false answer
// with an interval set also starts the next interval, so ask once for each thing shown. With an
// interval of 100 ms and the last show 30 ms ago, the answer is true and the timer is set for 70
// ms.
bool NEdit2Window::Held() {
    if (paintInterval_.count() == 0) return false;
    const auto now = std::chrono::steady_clock::now();
    // While the timer runs, everything is held even if the interval has just passed, so that what
    // was collected comes out together in ReleaseHeld.
    if (!heldTimer_.IsRunning() && now - lastShown_ >= paintInterval_) {
        lastShown_ = now;
        return false;
    }
    if (!heldTimer_.IsRunning()) {
        const auto wait =
            std::chrono::duration_cast<std::chrono::milliseconds>(paintInterval_ - (now - lastShown_));
        // The conversion cuts off fractions, so a wait of 0.4 ms would become 0; it is raised to 1
        // ms.
        heldTimer_.StartOnce(std::max<int>(1, static_cast<int>(wait.count())));
    }
    return true;
}

// Asks for a paint or adds the area to held_ for later. It does not touch dirty_: the caller marks
// there what the editor must draw anew.
void NEdit2Window::Invalidate(const wxRect& area) {
    if (Held()) {
        held_.Union(area);
        return;
    }
    ++showCount_;
    RefreshRect(area, false);
}

// Shows all that was held back, as one show however many rectangles it has. Setting lastShown_
// makes the next interval count from here.
void NEdit2Window::ReleaseHeld() {
    heldTimer_.Stop();
    lastShown_ = std::chrono::steady_clock::now();
    if (!held_.IsEmpty()) ++showCount_;
    for (wxRegionIterator it(held_); it; ++it) RefreshRect(it.GetRect(), false);
    held_.Clear();
    if (scrollBarHeld_) {
        scrollBarHeld_ = false;
        // Called directly, since ApplyScrollBar would ask Held, which would hold the bar back
        // again right after lastShown_ was set.
        SetToolkitScrollBar(true);
    }
}

void NEdit2Window::SetPaintInterval(int milliseconds) {
    // A negative interval counts as 0, which means no holding back; whatever is waiting is then
    // shown at once.
    paintInterval_ = std::chrono::milliseconds(std::max(milliseconds, 0));
    if (paintInterval_.count() == 0) ReleaseHeld();
}

// Notes that the rows from top to bottom move by dy, negative being up; the pixels move later, in
// ApplyScroll. On false nothing was noted, and the caller has to have the rows drawn another way.
// Moves of the same band add up: -20 and -20 wait as one move of -40.
bool NEdit2Window::ScrollBand(int32_t top, int32_t bottom, int32_t dy) {
    const wxSize client = GetClientSize();
    top = std::max(top, 0);
    bottom = std::min(bottom, client.GetHeight());
    if (inPaint_ || !backingPainted_ || dy == 0 || bottom <= top) return false;
    // One band can be pending at a time, as there is a single shift to remember.
    if (scrollShift_ != 0 && (scrollTop_ != top || scrollBottom_ != bottom)) return false;
    // A total shift as large as the band leaves no row worth keeping.
    if (std::abs(scrollShift_ + dy) >= bottom - top) return false;
    const wxRect band(0, top, client.GetWidth(), bottom - top);
    // What is marked in the band moves with it (it is stale where it lands), and the
    // rows the move uncovers are marked too.
    wxRegion moved = dirty_;
    moved.Intersect(band);
    if (!moved.IsEmpty()) {
        moved.Offset(0, dy);
        moved.Intersect(band);
        // The old places stay marked as well, which may draw a row needlessly but misses none.
        dirty_.Union(moved);
    }
    // For a band from 100 to 500, a dy of -20 uncovers the 20 rows from 480, and a dy of 20 the 20
    // rows from 100.
    dirty_.Union(dy < 0 ? wxRect(0, bottom + dy, band.width, -dy) : wxRect(0, top, band.width, dy));
    scrollTop_ = top;
    scrollBottom_ = bottom;
    scrollShift_ += dy;
    // The whole band changes on the screen, though the editor draws just the marked part of it.
    Invalidate(band);
    return true;
}

// Carries out the noted move inside the backing bitmap. The shift is cleared first, so it is
// applied once or dropped, never repeated. It must run before the marked rows are drawn, because
// the marks already stand where the rows land.
void NEdit2Window::ApplyScroll() {
    const int32_t shift = scrollShift_;
    scrollShift_ = 0;
    if (shift == 0 || !backingPainted_) return;
    const int32_t height = scrollBottom_ - scrollTop_ - std::abs(shift);
    if (height <= 0 || scrollBottom_ > backing_.GetHeight()) return;
    // A copy of the rows that stay: a bitmap drawn onto itself where it overlaps is not
    // defined for every toolkit's backend.
    const wxRect source(0, shift < 0 ? scrollTop_ - shift : scrollTop_, backing_.GetWidth(), height);
    const wxBitmap rows = backing_.GetSubBitmap(source);
    wxMemoryDC dc(backing_);
    dc.DrawBitmap(rows, 0, shift < 0 ? scrollTop_ : scrollTop_ + shift, false);
}

// The backing bitmap keeps the page between paints: exposure shows it again, and only
// what the editor marked since is drawn anew, once however often it changed.
void NEdit2Window::OnPaintEvent(wxPaintEvent&) {
    // wx requires a paint handler to make this context even if it then draws nothing.
    wxPaintDC dc(this);
    ++paintCount_;
    if (EnsureBacking()) {
        if (!backingPainted_) {
            // A move still pending refers to rows the bitmap does not hold, so it is dropped and
            // the whole page is marked.
            scrollShift_ = 0;
            wxMemoryDC clear(backing_);
            clear.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW)));
            clear.Clear();
            dirty_ = wxRegion(wxRect(backing_.GetSize()));
        }
        // The toolkit also paints for reasons of its own (the scroll bar's fading, many
        // times a second): such a paint draws only marked rows it shows that are not
        // held back by the paint interval; the others stay marked for the paint that
        // shows them. A scroll held back waits with all it moves: until the interval
        // ends the page stays as it was shown.
        const bool scrollHeld =
            backingPainted_ && scrollShift_ != 0 &&
            held_.Contains(wxRect(0, scrollTop_, backing_.GetWidth(), scrollBottom_ - scrollTop_)) != wxOutRegion;
        wxRegion shown;
        if (!scrollHeld) {
            ApplyScroll();
            shown = dirty_;
            // A first page is drawn in full, even where the toolkit asked for less or the interval
            // holds rows back, as the bitmap counts as painted afterwards.
            if (backingPainted_) {
                shown.Intersect(GetUpdateRegion());
                shown.Subtract(held_);
            }
        }
        if (!shown.IsEmpty()) {
            // From here AcquireSurface gives the backing bitmap instead of the measuring surface,
            // and ScrollBand refuses to move rows.
            inPaint_ = true;
            paintClip_ = shown;
            // Unmarked before the editor draws, so that rows it marks while drawing stay marked
            // for the next paint.
            dirty_.Subtract(shown);
            // The marked rows, a band of overlapping rectangles at a time.
            std::vector<std::pair<int32_t, int32_t>> bands;
            for (wxRegionIterator it(paintClip_); it; ++it) bands.emplace_back(it.GetY(), it.GetY() + it.GetH());
            // Sorting by the top edge lets one pass merge bands that overlap or touch: 0-20, 10-30
            // and 50-60 become 0-30 and 50-60, so a row is not drawn twice.
            std::sort(bands.begin(), bands.end());
            for (size_t i = 0; i < bands.size();) {
                int32_t top = bands[i].first;
                int32_t bottom = bands[i].second;
                for (++i; i < bands.size() && bands[i].first <= bottom; ++i) bottom = std::max(bottom, bands[i].second);
                editor_->OnPaintBand(top, bottom);
            }
            paintClip_.Clear();
            inPaint_ = false;
            backingPainted_ = true;
        }
    }
    if (backing_.IsOk()) dc.DrawBitmap(backing_, 0, 0, false);
    // The caret is drawn on the window and not into the bitmap, so copying the bitmap again is
    // enough to remove it.
    if (caretCreated_ && caretShown_ && blinkOn_ && wxWindow::HasFocus()) {
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(*wxBLACK_BRUSH);
        dc.DrawRectangle(caretPosition_, caretSize_);
    }
}

void NEdit2Window::OnSizeEvent(wxSizeEvent& event) {
    wxSize client = GetClientSize();
    EnsureBacking();
    // A size event can come before CreateEditor, when there is no strategy to lay out.
    if (editor_->HasStrategy()) editor_->OnSize(client.GetWidth(), client.GetHeight());
    // Set after the editor has its new size, so the page is drawn in full even where the bitmap
    // kept its size. The refresh goes past the paint interval.
    backingPainted_ = false;
    Refresh(false);
    event.Skip();
}

std::unique_ptr<EditorFont> NEdit2Window::CreateFont(const LogFont& font) {
    wxFont made = MakeEditorFont(font);
    // No usable font gives nullptr, which the caller must expect.
    if (!made.IsOk()) return nullptr;
    return std::make_unique<WxEditorFont>(made);
}

Size NEdit2Window::BitmapSize(int32_t resourceId) {
    const wxSize size = EditorBitmapSize(resourceId);
    return {size.x, size.y};
}

COLORREF NEdit2Window::SystemColour(SystemColourIndex index) {
    // The colour for an index without a case below.
    wxSystemColour colour = wxSYS_COLOUR_WINDOWTEXT;
    switch (index) {
        case SystemColourIndex::WindowText:
            colour = wxSYS_COLOUR_WINDOWTEXT;
            break;
        case SystemColourIndex::GrayText:
            colour = wxSYS_COLOUR_GRAYTEXT;
            break;
        case SystemColourIndex::HighlightText:
            colour = wxSYS_COLOUR_HIGHLIGHTTEXT;
            break;
        case SystemColourIndex::Window:
            colour = wxSYS_COLOUR_WINDOW;
            break;
        case SystemColourIndex::Highlight:
            colour = wxSYS_COLOUR_HIGHLIGHT;
            break;
        case SystemColourIndex::MenuText:
            colour = wxSYS_COLOUR_MENUTEXT;
            break;
        case SystemColourIndex::Menu:
            colour = wxSYS_COLOUR_MENU;
            break;
        case SystemColourIndex::ActiveCaption:
            colour = wxSYS_COLOUR_ACTIVECAPTION;
            break;
    }
    // Read from the system at each call, so a changed theme is followed.
    return ToColorRef(wxSystemSettings::GetColour(colour));
}

bool NEdit2Window::DistinguishesGreys() {
    // A display with fewer than 15 bits per pixel counts as unable to tell the greys apart.
    return wxDisplayDepth() >= 15;
}

// ---- Caret and input method ------------------------------------------------------------------

void NEdit2Window::RefreshCaret() {
    // Asks for a paint without marking dirty_, because the page under the caret is unchanged in
    // the bitmap. The extra pixel on each side covers the caret's edges.
    Invalidate(wxRect(caretPosition_, caretSize_).Inflate(1));
}

// A new caret stays hidden until ShowCaret, though its blinking already runs.
void NEdit2Window::CreateCaret(int32_t width, int32_t height) {
    caretCreated_ = true;
    caretShown_ = false;
    caretSize_ = wxSize(width, height);
    blinkOn_ = true;
    blinkTimer_.Start(kBlinkMilliseconds);
}

void NEdit2Window::DestroyCaret() {
    // This only asks for a paint; by the time it comes the flags below are cleared, and the caret
    // is gone from the screen.
    RefreshCaret();
    caretCreated_ = false;
    caretShown_ = false;
    blinkTimer_.Stop();
}

void NEdit2Window::SetCaretPos(int32_t x, int32_t y) {
    // Both places need a paint: the old one to remove the caret, the new one to show it.
    RefreshCaret();
    caretPosition_ = wxPoint(x, y);
    // The caret is visible right after a move, whatever phase the blinking was in.
    blinkOn_ = true;
    RefreshCaret();
}

void NEdit2Window::ShowCaret() {
    caretShown_ = true;
    RefreshCaret();
}

void NEdit2Window::HideCaret() {
    caretShown_ = false;
    RefreshCaret();
}

// Gives the input method the caret's place and size, so that it can put its windows beside the
// text. Without a context, without the GTK function, or for default placement, nothing is changed.
void NEdit2Window::SetImePosition(int32_t x, int32_t y, bool defaultPlacement) {
    if (m_imContext == nullptr || defaultPlacement) return;
    SetCursorLocation setLocation = ImeCursorLocation();
    if (setLocation == nullptr) return;
    ImeArea area{x, y, caretSize_.GetWidth(), caretSize_.GetHeight()};
    setLocation(m_imContext, &area);
}

void NEdit2Window::SetImeFont(const EditorFont&) {
    // GTK input methods draw their composition in their own font.
}

bool NEdit2Window::HasFocus() {
    return wxWindow::HasFocus();
}
void NEdit2Window::SetFocus() {
    wxWindow::SetFocus();
}
bool NEdit2Window::IsVisible() {
    return IsShown();
}

// ---- Mouse, timers, cursor -------------------------------------------------------------------

void NEdit2Window::CaptureMouse() {
    // wx wants each capture paired with one release, so a request while the mouse is already
    // captured is dropped.
    if (!wxWindow::HasCapture()) wxWindow::CaptureMouse();
}

void NEdit2Window::ReleaseMouse() {
    // Releasing a mouse this window has not captured is an error in wx, hence the test.
    if (wxWindow::HasCapture()) wxWindow::ReleaseMouse();
}

bool NEdit2Window::HasCapture() {
    return wxWindow::HasCapture();
}

// The id is ignored, as the editor's timer requests all use the one auto-scroll timer; starting it
// again replaces the interval.
void NEdit2Window::StartTimer(int32_t, int32_t milliseconds) {
    autoScrollTimer_.Start(milliseconds);
}

void NEdit2Window::KillTimer(int32_t) {
    autoScrollTimer_.Stop();
}

void NEdit2Window::SetCursor(EditorCursor cursor) {
    switch (cursor) {
        case EditorCursor::IBeam:
            wxWindow::SetCursor(wxCursor(wxCURSOR_IBEAM));
            break;
        case EditorCursor::Hand:
            wxWindow::SetCursor(HandCursor());
            break;
        case EditorCursor::Key:
            wxWindow::SetCursor(KeyCursor());
            break;
        default:
            wxWindow::SetCursor(*wxSTANDARD_CURSOR);
            break;
    }
}

void NEdit2Window::OnTimerEvent(wxTimerEvent& event) {
    if (event.GetId() == kBlinkTimer) {
        blinkOn_ = !blinkOn_;
        // The phase changes even while the caret is hidden, but a paint is asked for only when
        // there is something to see.
        if (caretShown_) RefreshCaret();
        return;
    }
    if (event.GetId() == kHeldPaintTimer) {
        ReleaseHeld();
        return;
    }
    // The editor gets its own timer id here, not the wx id kAutoScrollTimerId.
    editor_->OnTimer(kAutoScrollTimer);
}

// Keeps the state of Shift and Ctrl as of the last mouse or key event passed here.
void NEdit2Window::TrackModifiers(bool shift, bool ctrl) {
    shiftDown_ = shift;
    ctrlDown_ = ctrl;
}

void NEdit2Window::OnMouseEvent(wxMouseEvent& event) {
    TrackModifiers(event.ShiftDown(), event.ControlDown());
    int x = event.GetX();
    int y = event.GetY();
    wxEventType type = event.GetEventType();
    if (type == wxEVT_LEFT_DOWN) {
        if (!wxWindow::HasFocus()) wxWindow::SetFocus();
        editor_->OnLButtonDown(x, y, event.ShiftDown());
    } else if (type == wxEVT_LEFT_UP) {
        editor_->OnLButtonUp(x, y);
    } else if (type == wxEVT_LEFT_DCLICK) {
        editor_->OnLButtonDblClk(x, y);
    } else if (type == wxEVT_RIGHT_DOWN) {
        editor_->OnRButtonDown(x, y);
    } else if (type == wxEVT_RIGHT_UP) {
        editor_->OnRButtonUp(x, y);
    } else if (type == wxEVT_MOTION) {
        editor_->OnMouseMove(x, y, event.LeftIsDown());
        // Chosen after the move has been handled, so the cursor fits the new position.
        editor_->OnSetCursor(true);
    }
    // Skipping lets wx do its own handling of the click or move too.
    event.Skip();
}

void NEdit2Window::OnWheelEvent(wxMouseEvent& event) {
    // Scales the rotation to 120 for one notch, whatever the device reports: 120 at a delta of 240
    // gives 60. Multiplying first keeps parts of a notch, and a delta of 0 is taken as 1 to avoid
    // dividing by it.
    int delta = event.GetWheelRotation() * 120 / std::max(event.GetWheelDelta(), 1);
    editor_->OnMouseWheel(delta, event.ControlDown(), event.ShiftDown());
}

void NEdit2Window::OnCaptureLost(wxMouseCaptureLostEvent&) {
    // The capture is already gone, so it is not released here; the auto-scroll that may go with a
    // drag has to end.
    autoScrollTimer_.Stop();
}

void NEdit2Window::OnFocusEvent(wxFocusEvent& event) {
    if (event.GetEventType() == wxEVT_SET_FOCUS) {
        editor_->OnSetFocus();
    } else {
        editor_->OnKillFocus();
    }
    // wx needs focus events to be skipped for its own focus handling.
    event.Skip();
}

// ---- Keyboard --------------------------------------------------------------------------------

int32_t NEdit2Window::VirtualKeyOf(int code) {
    // Keys of the number pad give the same result as their twins on the main keyboard. Small
    // letters become capitals, so 'c' gives 'C', and digits keep their code. 0 means the editor
    // has no key for it, and OnKeyDownEvent then leaves the key to the character event.
    switch (code) {
        case WXK_BACK:
            return kVkBack;
        case WXK_TAB:
        case WXK_NUMPAD_TAB:
            return kVkTab;
        case WXK_RETURN:
        case WXK_NUMPAD_ENTER:
            return kVkReturn;
        case WXK_ESCAPE:
            return kVkEscape;
        case WXK_PAGEUP:
        case WXK_NUMPAD_PAGEUP:
            return kVkPrior;
        case WXK_PAGEDOWN:
        case WXK_NUMPAD_PAGEDOWN:
            return kVkNext;
        case WXK_END:
        case WXK_NUMPAD_END:
            return kVkEnd;
        case WXK_HOME:
        case WXK_NUMPAD_HOME:
            return kVkHome;
        case WXK_LEFT:
        case WXK_NUMPAD_LEFT:
            return kVkLeft;
        case WXK_UP:
        case WXK_NUMPAD_UP:
            return kVkUp;
        case WXK_RIGHT:
        case WXK_NUMPAD_RIGHT:
            return kVkRight;
        case WXK_DOWN:
        case WXK_NUMPAD_DOWN:
            return kVkDown;
        case WXK_DELETE:
        case WXK_NUMPAD_DELETE:
            return kVkDelete;
        case WXK_WINDOWS_MENU:
            return kVkApps;
        default:
            break;
    }
    if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9')) return code;
    if (code >= 'a' && code <= 'z') return code - 'a' + 'A';
    return 0;
}

bool NEdit2Window::IsMenuKey(const wxKeyboardState& keys) {
    // Alt alone belongs to the menus; Ctrl and Alt together still go to the editor.
    return keys.AltDown() && !keys.ControlDown();
}

void NEdit2Window::OnKeyDownEvent(wxKeyEvent& event) {
    TrackModifiers(event.ShiftDown(), event.ControlDown());
    if (IsMenuKey(event)) {
        event.Skip();
        return;
    }
    int32_t key = VirtualKeyOf(event.GetKeyCode());
    if (key != 0) {
        // A key taken here is not skipped, so no character event follows it.
        if (editor_->PreTranslateKeyDown(key)) return;
        editor_->OnKeyDown(key);
    }
    // As with the window system the editor was made for, the character of the key
    // still arrives (the editor ignores those it handled as keys).
    event.Skip();
}

void NEdit2Window::OnCharEvent(wxKeyEvent& event) {
    TrackModifiers(event.ShiftDown(), event.ControlDown());
    if (IsMenuKey(event)) {
        event.Skip();
        return;
    }
    wxChar character = event.GetUnicodeKey();
    // Keys without a character are left to wx, and Delete has already reached the editor as a key.
    if (character == WXK_NONE || character == WXK_DELETE) {
        event.Skip();
        return;
    }
    // Control characters such as Enter and Backspace go in as they are, without conversion; one
    // the editor does not take is skipped.
    if (character < 0x20) {
        if (!editor_->OnChar(static_cast<unsigned char>(character))) event.Skip();
        return;
    }
    std::u16string utf16;
    auto code = static_cast<uint32_t>(character);
    if (code >= 0x10000) {
        // Characters above U+FFFF need two UTF-16 units: U+20000 leaves 0x10000 here and becomes
        // D840 DC00.
        code -= 0x10000;
        utf16.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
        utf16.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
    } else {
        utf16.push_back(static_cast<char16_t>(code));
    }
    std::string sjis;
    if (!platform::TryUtf16ToSjis(utf16, sjis) || sjis.empty()) {
        // A character Shift-JIS cannot hold is refused, never stored as "?".
        Beep();
        return;
    }
    // The editor takes text a byte at a time, so a two-byte character arrives as two calls, lead
    // byte first: U+3042 comes as 82 and then A0. The cast keeps bytes above 7F from turning
    // negative.
    for (char byte : sjis) editor_->OnChar(static_cast<unsigned char>(byte));
}

// ---- Scroll bar ------------------------------------------------------------------------------

void NEdit2Window::ApplyScrollBar(bool redraw) {
    // A scroll bar changed in the toolkit has the whole window painted again.
    if (Held()) {
        // A flag is enough: range and position stay in the scroll fields, and ReleaseHeld passes
        // on the values they have by then.
        scrollBarHeld_ = true;
        return;
    }
    SetToolkitScrollBar(redraw);
}

void NEdit2Window::SetToolkitScrollBar(bool redraw) {
    // The editor's range includes both ends and may start anywhere, while the toolkit counts from
    // 0. From 1 to 10 with position 3 becomes a range of 10 and position 2; an empty range becomes
    // 1, so the clamp below stays valid.
    int range = std::max(scrollMax_ - scrollMin_ + 1, 1);
    int position = std::clamp(scrollPos_ - scrollMin_, 0, range - 1);
    // Every redraw reports the scroll bar; the toolkit hears only of changes.
    if (position == GetScrollPos(wxVERTICAL) && range == GetScrollRange(wxVERTICAL) &&
        GetScrollThumb(wxVERTICAL) == 1) {
        return;
    }
    SetScrollbar(wxVERTICAL, position, 1, range, redraw);
}

void NEdit2Window::SetScrollRange(int32_t minimum, int32_t maximum, bool redraw) {
    scrollMin_ = minimum;
    scrollMax_ = maximum;
    ApplyScrollBar(redraw);
}

void NEdit2Window::SetScrollPos(int32_t position, bool redraw) {
    scrollPos_ = position;
    ApplyScrollBar(redraw);
}

int32_t NEdit2Window::ScrollBarWidth() {
    // The difference holds the scroll bar and any border. With no difference, as when the bar
    // takes no room of its own, the system's usual width is given.
    int width = GetSize().GetWidth() - GetClientSize().GetWidth();
    return width > 0 ? width : wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this);
}

void NEdit2Window::OnScrollEvent(wxScrollWinEvent& event) {
    if (event.GetOrientation() != wxVERTICAL) {
        editor_->OnHScroll();
        return;
    }
    wxEventType type = event.GetEventType();
    // Undoes the shift made in SetToolkitScrollBar: with a minimum of 1, the toolkit's position 2
    // is the editor's 3. Just the two thumb events use it.
    int32_t position = event.GetPosition() + scrollMin_;
    if (type == wxEVT_SCROLLWIN_LINEUP) {
        editor_->OnVScroll(kSbLineUp, 0);
    } else if (type == wxEVT_SCROLLWIN_LINEDOWN) {
        editor_->OnVScroll(kSbLineDown, 0);
    } else if (type == wxEVT_SCROLLWIN_PAGEUP) {
        editor_->OnVScroll(kSbPageUp, 0);
    } else if (type == wxEVT_SCROLLWIN_PAGEDOWN) {
        editor_->OnVScroll(kSbPageDown, 0);
    } else if (type == wxEVT_SCROLLWIN_THUMBTRACK) {
        editor_->OnVScroll(kSbThumbTrack, position);
    } else if (type == wxEVT_SCROLLWIN_THUMBRELEASE) {
        editor_->OnVScroll(kSbThumbPosition, position);
    } else if (type == wxEVT_SCROLLWIN_TOP) {
        editor_->OnVScroll(kSbTop, 0);
    } else if (type == wxEVT_SCROLLWIN_BOTTOM) {
        editor_->OnVScroll(kSbBottom, 0);
    }
}

// ---- Parent, application, direction list ---------------------------------------------------

Size NEdit2Window::ParentClientSize() {
    // A window without a parent answers with its own size.
    wxSize size = GetParent() ? GetParent()->GetClientSize() : GetSize();
    return {size.GetWidth(), size.GetHeight()};
}

void NEdit2Window::MoveWindow(int32_t x, int32_t y, int32_t width, int32_t height, bool repaint) {
    SetSize(x, y, width, height);
    if (repaint) Refresh(false);
}

void NEdit2Window::SendParentCommand(int32_t id) {
    wxWindow* parent = GetParent();
    if (parent == nullptr) return;
    wxCommandEvent command(wxEVT_MENU, id);
    command.SetEventObject(this);
    // The parent handles the command before this returns, unlike PostCommand, which leaves it for
    // later.
    parent->GetEventHandler()->ProcessEvent(command);
}

void NEdit2Window::PostCommand(int32_t id) {
    // The command runs from the event loop, after the present handler has finished.
    CallAfter([this, id]() { editor_->OnCommand(id); });
}

void NEdit2Window::Beep() {
    wxBell();
}

void NEdit2Window::ShowWaitCursor(bool on) {
    if (on) {
        wxBeginBusyCursor();
    } else if (wxIsBusy()) {
        wxEndBusyCursor();
    }
}

ImageListBox* NEdit2Window::CreateDirectionList(int32_t imageListResource, int32_t imageWidth,
                                                const Rect&) {
    // The list is made once and belongs to this window as its child; later calls return the same
    // one and ignore their arguments. Its place is set by ShowAt.
    if (directionList_ == nullptr) {
        directionList_ = new DirectionListBox(this, imageListResource, imageWidth);
    }
    return directionList_;
}

int32_t NEdit2Window::ShowPopupMenu(const PaneMenu& menu, int32_t x, int32_t y) {
    std::unique_ptr<wxMenu> popup = MakeWxMenu(menu);
    // Waits until the menu closes. The wx id chosen is turned back into the editor's command, and
    // 0 means nothing was chosen.
    int chosen = GetPopupMenuSelectionFromUser(*popup, wxPoint(x, y));
    return chosen == wxID_NONE ? 0 : CommandOfWxMenuId(menu, chosen);
}

}  // namespace tq
