// What the three layout strategies share: the editor, document and painter they work
// with, the caret, anchor and selection records, the scratch buffers, and the rules of
// painting a column line in runs, measuring a line and copying a selected text. The
// strategies have no common interface: the editor dispatches on its layout word.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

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

    CaretPosition caret;
    CaretPosition anchor;
    SelectionRange selection;
    int16_t caretShown = 1;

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

    // The end of a caret move: the caret set through `through` (the editor, or the
    // owner of a dialog's document) with extend = Shift; with Shift the selection runs
    // from the anchor, without it a selection is cleared.
    void CommitCaretMove(NEdit2* through, const CaretPosition& next, int16_t mode, int16_t shift);
    // ShowCaret of every layout: nothing while the caret is taken away, hides it for
    // show 0, else shows it at the point `locate` answers as PositionToPoint does (out
    // of sight when off the page or there was no sentence).
    void ShowCaretWith(int16_t show, const std::function<int16_t(int32_t*, int32_t*)>& locate);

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
