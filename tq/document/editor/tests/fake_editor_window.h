// A recording host window for the editor: hands out one recording surface, remembers
// the caret, timers, cursor, scroll bar, commands and beeps, and answers focus,
// visibility and the modifier keys as the test sets them.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "tq/document/editor/editor_window.h"
#include "tq/document/editor/tests/recording_surface.h"

namespace tq {

// Keeps the image and data of each accepted item and the places where the list was shown. The
// index returned is the item's position in items.
class FakeImageListBox : public ImageListBox {
  public:
    std::vector<std::pair<int32_t, int32_t>> items;
    std::vector<Rect> shownAt;
    int32_t AddItem(int32_t imageIndex, int32_t data) override {
        // Image indexes above 2 are refused with -1 and leave no entry, so later items still get
        // consecutive indexes.
        if (imageIndex > 2) return -1;
        items.push_back({imageIndex, data});
        return static_cast<int32_t>(items.size()) - 1;
    }
    void ShowAt(const Rect& rect) override { shownAt.push_back(rect); }
};

// The test sets the input fields directly and reads the recorded ones. Lists and counters keep
// growing until the test clears them or compares with an earlier value. The editor receives a
// plain pointer to this object, so declare the window before the editor that uses it.
class FakeEditorWindow : public EditorWindow {
  public:
    RecordingSurface surface;
    // The default leaves 640 pixels for text once ScrollBarWidth has taken its 16.
    Size parent{656, 480};
    bool focus = true;
    bool visible = true;
    bool shift = false;
    bool ctrl = false;
    bool capture = false;
    // Counts the surfaces now held, so it must be back at 0 after any operation; acquisitions only
    // goes up.
    int acquired = 0;
    int acquisitions = 0;
    bool failSurface = false;
    Point caret{-1, -1};
    bool caretShown = false;
    int caretsCreated = 0;
    Point ime{0, 0};
    bool imeDefault = false;
    std::map<int32_t, int32_t> timers;
    EditorCursor cursor = EditorCursor::Arrow;
    int32_t scrollMin = 0;
    int32_t scrollMax = 0;
    int32_t scrollPos = 0;
    std::vector<int32_t> parentCommands;
    std::vector<int32_t> postedCommands;
    int beeps = 0;
    int waitCursor = 0;
    std::vector<Rect> moves;
    std::unique_ptr<FakeImageListBox> directionList;
    int fontsMade = 0;
    bool failFont = false;
    // Drawing on paint events only, as the real window does; `painting` stands for
    // the paint event under way.
    bool drawsOnPaintOnly = false;
    bool painting = false;
    std::vector<Rect> invalidated;

    // Rows moved by ScrollBand (top, bottom, dy); refused unless `movesRows`.
    bool movesRows = false;
    struct BandMove {
        int32_t top, bottom, dy;
    };
    std::vector<BandMove> bandMoves;

    // During a paint the answer is false even in this mode, which is what lets the editor draw
    // then.
    bool DrawsOnPaintOnly() override { return drawsOnPaintOnly && !painting; }
    void InvalidateRect(const Rect& rect) override { invalidated.push_back(rect); }
    bool ScrollBand(int32_t top, int32_t bottom, int32_t dy) override {
        // A refusal is not recorded, so bandMoves lists only the moves that were granted.
        if (!movesRows || painting) return false;
        bandMoves.push_back({top, bottom, dy});
        return true;
    }

    Surface* AcquireSurface() override {
        // The failure comes before the counters, so a refused request does not have to be
        // released.
        if (failSurface) return nullptr;
        ++acquired;
        ++acquisitions;
        return &surface;
    }
    void ReleaseSurface(Surface*) override { --acquired; }
    // The recording font knows only its height; the other LogFont fields are not looked at.
    std::unique_ptr<EditorFont> CreateFont(const LogFont& font) override {
        if (failFont) return nullptr;
        ++fontsMade;
        return std::make_unique<RecordingFont>(font.height);
    }
    Size BitmapSize(int32_t id) override {
        if (id >= 247 && id <= 250) return {15, 15};
        return {36, 16};
    }
    COLORREF SystemColour(SystemColourIndex index) override {
        switch (index) {
            case SystemColourIndex::WindowText:
            case SystemColourIndex::MenuText:
                return 0x000000;
            case SystemColourIndex::GrayText:
                return 0x808080;
            case SystemColourIndex::HighlightText:
                return 0xffffff;
            case SystemColourIndex::Window:
                // One step off pure white, so a test can tell the window background from
                // HighlightText.
                return 0xfffffe;
            case SystemColourIndex::Highlight:
                return 0xd77800;
            case SystemColourIndex::Menu:
                return 0xf0f0f0;
            case SystemColourIndex::ActiveCaption:
                return 0x99b4d1;
        }
        // Reached for an index the switch does not list, which therefore reads as black.
        return 0;
    }
    bool DistinguishesGreys() override { return true; }
    // Creating a caret does not show it; caretShown changes only through ShowCaret, HideCaret and
    // DestroyCaret. It is a plain flag, so one HideCaret undoes several ShowCaret calls.
    void CreateCaret(int32_t, int32_t) override { ++caretsCreated; }
    void DestroyCaret() override { caretShown = false; }
    void SetCaretPos(int32_t x, int32_t y) override { caret = {x, y}; }
    void ShowCaret() override { caretShown = true; }
    void HideCaret() override { caretShown = false; }
    void SetImePosition(int32_t x, int32_t y, bool defaultPlacement) override {
        ime = {x, y};
        imeDefault = defaultPlacement;
    }
    void SetImeFont(const EditorFont&) override {}
    bool HasFocus() override { return focus; }
    // Sets the flag only. No focus event reaches the editor, so tests call OnSetFocus themselves.
    void SetFocus() override { focus = true; }
    bool IsVisible() override { return visible; }
    void CaptureMouse() override { capture = true; }
    void ReleaseMouse() override { capture = false; }
    bool HasCapture() override { return capture; }
    // Starting a timer that already runs replaces its interval, so an id is present at most once.
    void StartTimer(int32_t id, int32_t milliseconds) override { timers[id] = milliseconds; }
    void KillTimer(int32_t id) override { timers.erase(id); }
    void SetCursor(EditorCursor c) override { cursor = c; }
    bool IsShiftDown() override { return shift; }
    bool IsCtrlDown() override { return ctrl; }
    void SetScrollRange(int32_t minimum, int32_t maximum, bool) override {
        scrollMin = minimum;
        scrollMax = maximum;
    }
    void SetScrollPos(int32_t position, bool) override { scrollPos = position; }
    int32_t ScrollBarWidth() override { return 16; }
    Size ParentClientSize() override { return parent; }
    // Stored as edges, not as a size: x 10 with width 100 gives a right edge of 110.
    void MoveWindow(int32_t x, int32_t y, int32_t width, int32_t height, bool) override {
        moves.push_back({x, y, x + width, y + height});
    }
    void SendParentCommand(int32_t id) override { parentCommands.push_back(id); }
    void PostCommand(int32_t id) override { postedCommands.push_back(id); }
    void Beep() override { ++beeps; }
    // Calls are counted as pairs: 0 means each wait cursor shown was also taken away.
    void ShowWaitCursor(bool on) override { waitCursor += on ? 1 : -1; }
    // The window owns the list and returns a plain pointer. A second call destroys the first list,
    // so the older pointer must not be used after it.
    ImageListBox* CreateDirectionList(int32_t, int32_t, const Rect&) override {
        directionList = std::make_unique<FakeImageListBox>();
        return directionList.get();
    }
};

}  // namespace tq
