// What the three layout strategies share: the editor, document and painter they work
// with, the caret, anchor and selection records, the scratch buffers, the rules of
// painting a column line in runs, measuring a line and copying a selected text, and
// the caret keys. The keys run here once; each layout answers the few questions where
// it differs (its positions, its sides, its lines) through the virtual hooks below.
// The editor still dispatches on its layout word for everything else.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "tq/document/editor/column_position_array.h"
#include "tq/document/editor/layout_types.h"
#include "tq/document/side_text.h"

namespace tq {

class BilingualDocument;
class LinePainter;
class NEdit2;

class LayoutStrategyBase {
  public:
    static constexpr int32_t kInitialBuffer = 1024;
    static constexpr int32_t kSelectedTextLimit = 250;

    virtual ~LayoutStrategyBase() = default;

    CaretPosition caret;
    CaretPosition anchor;
    SelectionRange selection;
    int16_t caretShown = 1;

    // ---- What every layout answers in its own geometry ----
    // Where a position is drawn: its line's start or end, inside it, off the page
    // (kPoint…). The dialog ignores the position: it shows one sentence.
    virtual int16_t PositionToPoint(int32_t position, int32_t offset, int16_t trailing,
                                    int16_t side, int32_t* x, int32_t* y) = 0;
    // The position under a point and the area hit; -1 where nothing is.
    virtual int16_t HitTest(int32_t x, int32_t y, int32_t* position, int32_t* offset,
                            int16_t* trailing, int16_t* area, int16_t* edge) = 0;
    // 1 when the page had to move to show the position.
    virtual int16_t ScrollCaretIntoView(const CaretPosition& at, int16_t force) = 0;
    virtual void ResetState(int16_t flags, int16_t redraw) = 0;
    virtual void ScrollLines(int16_t direction) = 0;
    // The editor whose document this one shows (this editor when it owns it).
    virtual NEdit2* Owner() const { return editor_; }

    // ---- The caret and the keys ----
    // Nothing while the caret is taken away; hides it for show 0, else shows it where
    // the caret's point is (out of sight when off the page or there is no sentence).
    void ShowCaret(int16_t show);
    // The caret moved to `next`: hidden at its old place, shown at the new one. False
    // when it stood there already.
    bool ShowCaretAt(const CaretPosition& next);
    // A typed character (its attribute word) replaces a text selection, clears any
    // other, and goes in at the caret.
    virtual void OnChar(unsigned char byte, uint16_t word, int16_t ctrl);
    // A key code (kKey…) with the modifiers.
    virtual int16_t OnKey(int16_t code, int16_t ctrl, int16_t shift);

    NEdit2* editor() const { return editor_; }
    BilingualDocument* document() const { return document_; }
    LinePainter* painter() const { return painter_; }
    // Grows the scratch buffers to n + 256 when n + 10 exceeds them; 0 or -1000.
    int16_t ReserveBuffers(int32_t n);
    const char* scratchText() const { return text_.data(); }

  protected:
    int16_t InitBase(NEdit2* editor);
    void ReleaseBase();

    // A side of a position (text, attribute words, length, alignment).
    SideView View(int32_t position, int16_t kind, int16_t mode) const;
    int16_t Direction() const;
    int32_t Margin() const;
    int32_t LineHeight() const;
    int32_t CharWidth() const;
    int32_t ClientWidth() const;
    int32_t LinesPerPage() const;
    void Beep() const;

    // Width of the shown bytes [from, to) measured character by character (a filler
    // as a blank).
    int32_t ShownWidth(const SideView& view, int32_t from, int32_t to) const;
    // The character under x (relative to the line's text start) in the line
    // [from, to): its byte index and the trailing count (0 in its left half, its
    // byte length in its right half). Past the line's end: the last character with
    // its length; an empty line or x left of the start gives (from, 0). False when the
    // line shows nothing.
    bool HitInLine(const SideView& view, int32_t from, int32_t to, int32_t x, int32_t* byte,
                   int16_t* trailing) const;
    // Byte length of the character at a byte index (2 for a lead byte with its trail).
    static int16_t CharBytes(const SideView& view, int32_t byte);

    // Where byte `byte` (with a trailing count) of a side stands in the display line
    // [start, end) drawn from `left` at `top`: the line's start (-1), its end (-2, for
    // a trailing count or the text's end), inside it (0), or not in it (1).
    int16_t PointInLine(const SideView& view, int32_t start, int32_t end, int32_t byte,
                        int16_t trailing, int32_t left, int32_t top, int32_t* x, int32_t* y);

    // Paints [from, to) of a side in runs of equal display words; then fills the rest
    // of the column up to `fillRight` with the highlight background (7 for 1, 6 for 2,
    // else 0). Runs of colour 1 on side 0, or of any colour but 5 and 6 on the other
    // sides, take the substitute colour from the alternate palette when `substitute`.
    void DrawTextRuns(int32_t x, int32_t y, const SideView& view, const uint16_t* display,
                      int32_t from, int32_t to, int16_t columnSide, int16_t painterSide,
                      int16_t substitute, int16_t substituteColour, int32_t fillRight,
                      int16_t highlight);

    // ---- What the caret keys ask of a layout ----
    // How the layout addresses positions: 0 entries with byte offsets, 1 sentences
    // with visible offsets; and how the owner takes them.
    virtual int16_t AddressMode() const = 0;
    virtual int16_t OwnerMode() const { return AddressMode(); }
    // How GetCharAt and GetCharCount count the layout's offsets.
    virtual int16_t OffsetType() const = 0;
    // The positions the caret keys move over.
    virtual int32_t FirstPosition() const { return 1; }
    virtual int32_t LastPosition() const = 0;
    // The side a key acts on at a position while the caret is on `side`.
    virtual int16_t SideAt(int32_t /*position*/, int16_t side) { return side; }
    // A side's length in the layout's offsets.
    virtual int32_t SideLength(int32_t position, int16_t side);
    virtual void PageCaret(int16_t direction) = 0;
    // Where Tab puts the caret; false when the layout has moved it itself.
    virtual bool TabCaret(const CaretPosition& at, CaretPosition* next) = 0;
    // Up or Down from the caret shown at (*x, *y): the point to hit on the line above
    // or below, that line brought onto the page. False, after a beep, when there is
    // no such line.
    virtual bool LineStepPoint(int16_t code, const CaretPosition& at, int32_t* x, int32_t* y) = 0;
    // Right or Left has crossed a wrapped line end to `next` (direction 1 or -1).
    virtual void CrossedLineEnd(const CaretPosition& /*next*/, int16_t /*direction*/) {}
    // Enter that puts a line break into the caret's side rather than breaking the
    // sentence; true when it did.
    virtual bool LineBreakOnEnter(const CaretPosition& /*at*/, int16_t /*shift*/) {
        return false;
    }
    // Whether Backspace and Delete forget the undo record first.
    virtual bool DeletionClearsUndo() const { return false; }
    // Tab, Home, End, Right, Left, Up and Down.
    virtual void MoveCaret(int16_t code, int16_t ctrl, int16_t shift);

    static bool IsTextArea(int16_t area) { return area == 0 || area == 1 || area == 12; }
    // PositionToPoint of a caret position.
    int16_t PointOf(const CaretPosition& at, int32_t* x, int32_t* y) {
        return PositionToPoint(at.sentence, at.offset, at.trailing, at.side, x, y);
    }
    // The attribute word of the character at an offset (0 past the side's end).
    uint16_t CharWordAt(int32_t position, int16_t side, int32_t offset);
    // The caret a vertical move lands on when it hits (x, y); false, after a beep, when
    // that point is off the text or the page.
    bool CaretAtPoint(int32_t x, int32_t y, CaretPosition* next);
    // The display line (from 1) of a caret offset in a wrapped side; a trailing count
    // keeps the caret on the line it ends.
    static int32_t WrapLineOf(const ColumnPositionArray& wrap, const SideView& view,
                              int32_t offset, int16_t trailing);
    // The end of a caret move: the caret set through the owner with extend = Shift;
    // with Shift the selection runs from the anchor, without it a selection is cleared.
    void CommitCaretMove(const CaretPosition& next, int16_t shift);
    // A key that edits meets a selection: an alignment highlight goes, a text selection
    // is deleted, whole sentences or a mark stay. True when the key is spent.
    bool TakeSelectionForKey();
    void DeleteSelectionForKey();
    // Backspace or Delete without a selection.
    void DeleteAtCaret(int16_t code, const CaretPosition& at);

    // ---- What the mouse and the selection of layouts 0 and 1 share ----
    // What a hit test answers for a point.
    struct HitPoint {
        int32_t position = 0;
        int32_t offset = 0;
        int16_t trailing = 0;
        int16_t area = 0;
        int16_t edge = 0;
    };
    // HitTest into one record; false where nothing is.
    bool HitAt(int32_t x, int32_t y, HitPoint* hit) {
        return HitTest(x, y, &hit->position, &hit->offset, &hit->trailing, &hit->area,
                       &hit->edge) >= 0;
    }
    // The hit of a drag: a point above or below the text scrolls a line towards it first.
    bool DragHit(int32_t x, int32_t y, HitPoint* hit);
    // The caret goes where the mouse is: with Shift, or while nothing is selected, the
    // selection runs from the anchor; else the selection goes.
    void CaretToHit(const HitPoint& hit, int16_t shift);
    // A button goes down on the text: the caret hides until it is released.
    void HideCaretForPress() {
        ShowCaret(0);
        caretShown = 0;
    }
    void ShowCaretOnRelease() {
        caretShown = 1;
        ShowCaret(1);
    }
    // Whether the line table holds the page (its lines and one more at each end).
    bool HasPageLines(size_t slots) const;
    // Starts a hit test: the answers cleared, and a point outside the text moved onto
    // the edge it left by (kEdge…), x to `leftX` on the left. False when the line table
    // does not hold the page.
    bool StartHitTest(size_t slots, int32_t leftX, int32_t* x, int32_t* y, int32_t* position,
                      int32_t* offset, int16_t* trailing, int16_t* area, int16_t* edge) const;
    // The selection becomes the whole sentences [first, last]; false when it was so.
    bool SelectWhole(int32_t first, int32_t last);
    // Starts GetSelectedText: the buffer emptied, and a side below 0 or 0x8000 taken as
    // the caret's. False when there is no buffer.
    bool StartSelectedText(char* buffer, int16_t* side) const;
    // The bounds of the word at the caret on `side`, in offsets of `mode`.
    void WordAtCaret(int16_t side, int16_t mode, int32_t* from, int32_t* to) const;
    // A side's text with its marks expanded, in the scratch buffer (its length counted
    // as `countType`, its offsets in `mode`); null when it does not fit.
    const char* ExpandedSideText(int32_t position, int16_t side, int16_t countType,
                                 int16_t mode);

    // Copies the shown bytes whose visible offset lies in [from, to) into `buffer`
    // (fillers as blanks), stopping before a non-trail byte once more than 250 bytes
    // are written; zero-terminated. Answers the bytes written.
    static int32_t CopyShownRange(const SideView& view, int32_t from, int32_t to, char* buffer,
                                  bool fillersAsBlanks);

    NEdit2* editor_ = nullptr;
    BilingualDocument* document_ = nullptr;
    LinePainter* painter_ = nullptr;
    std::vector<char> text_;
    std::vector<uint16_t> words_;
};

}  // namespace tq
