// The editor's drawing primitives: the editor font and its metrics, one drawing pass
// of the window, text runs in the colours of their attribute words, backgrounds and
// column separators, the sentence number and the glyphs of the mark column, the marks
// of control characters in running text, the header strip, the caret and the scroll
// bar. Colours come from the document's AttributePalette.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "tq/core/display_types.h"
#include "tq/document/editor/invalidating_surface.h"
#include "tq/document/editor/surface.h"

namespace tq {

class AttributePalette;
class LayoutStrategy1;
class LayoutStrategy2;
class LayoutStrategy3;
class NEdit2;

// Bitmap resources of the painter and the header.
inline constexpr int32_t kBitmapJpLabel = 247;
inline constexpr int32_t kBitmapJpLabelHighlighted = 248;
inline constexpr int32_t kBitmapEnLabel = 249;
inline constexpr int32_t kBitmapEnLabelHighlighted = 250;
inline constexpr int32_t kBitmapIconJEJ = 251;
inline constexpr int32_t kBitmapIconEJ = 252;
inline constexpr int32_t kBitmapIconJE = 253;
inline constexpr int32_t kBitmapDirectionList = 261;
// The back-translation column of the JEJ direction: a label of its own, so that it is
// told apart from the source column (both are Japanese).
inline constexpr int32_t kBitmapBackLabel = 262;
inline constexpr int32_t kBitmapBackLabelHighlighted = 263;

// Pens of the palette (width 0).
enum PainterPen : int16_t {
    kPenMarker = 0,
    kPenHighlightText = 1,
    kPenWhite = 2,
    kPenMenuText = 3,
    kPenHighlightMark = 4,
    kPenSeparator = 5,
    kPenDotted = 6,
};

inline constexpr int32_t kHeaderHeight = 23;
inline constexpr int32_t kHiddenCaret = -1000;

class LinePainter {
  public:
    static constexpr int kBitmapCount = 9;
    static constexpr int32_t kScrollLimit = 30000;

    LinePainter();
    ~LinePainter();
    LinePainter(const LinePainter&) = delete;
    LinePainter& operator=(const LinePainter&) = delete;

    int16_t Init(NEdit2* editor, AttributePalette* palette);
    void SetStrategies(LayoutStrategy2* runningText, LayoutStrategy1* sentenceTable);
    void SetDialogStrategy(LayoutStrategy3* dialog);
    void DetectGreyShades();
    // Creates the new font before letting the old one go, so a failure keeps the old
    // font and its metrics; 0, or -1 when the font cannot be created.
    int16_t SetFont(LogFont font);
    const LogFont& logFont() const { return logFont_; }

    // A drawing pass: 1 taken now, 0 already held, -1 no surface. On a window that
    // draws only on its paint events, a pass outside them marks instead of drawing.
    int16_t BeginDraw();
    void EndDraw();
    Surface* surface() const { return surface_; }
    // Whether the pass under way only marks areas for the window's next paint.
    bool Deferring() const { return surface_ == &invalidating_; }
    // Marks an area of a deferring pass without drawing it: rows a page apart stay
    // two areas, not one around the page.
    void Invalidate(int32_t x, int32_t y, int32_t width, int32_t height) {
        invalidating_.Mark(x, y, width, height);
    }

    int32_t TextWidth(const char* bytes, int32_t count);
    void DrawRun(int32_t x, int32_t y, const char* bytes, int32_t count, int16_t colourCode,
                 int16_t subKind, int16_t substitute, int16_t side);
    void SetTextColours(int16_t colourCode, int16_t subKind, int16_t substitute, int16_t side);
    void TextOut(int32_t x, int32_t y, const char* bytes, int32_t count);
    void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int16_t pen);
    void FillBackground(int32_t x, int32_t y, int32_t width, int32_t height, int16_t subKind);
    void FillFrame(int32_t x, int32_t y, int32_t width, int32_t height, int16_t n);
    void PlaceCaret(int32_t x, int32_t y, int16_t mode);
    void SetScrollInfo(int32_t count, int32_t position);

    void DrawSentenceNumber(int32_t y, int32_t number, int16_t status, int16_t highlighted);
    void DrawLockMark(int32_t y, int16_t highlighted, int16_t halfLock);
    void DrawHintMark1(int32_t y, int16_t highlighted);
    void DrawHintMark2(int32_t y, int16_t highlighted);
    void DrawHintMark3(int32_t y, int16_t highlighted);
    void DrawSubjectMark(int32_t y, int16_t number, int16_t highlighted);
    void DrawPassiveMark(int32_t y, int16_t highlighted);
    void DrawTakeMark(int32_t y, int16_t highlighted);
    void DrawLineBreakMark(int32_t x, int32_t y, int16_t colourCode, int16_t subKind);
    void DrawSentenceMark(int32_t x, int32_t y, int16_t colourCode, int16_t subKind);
    void DrawTabMark(int32_t x, int32_t y, int32_t width, int16_t colourCode, int16_t subKind);
    void DrawHeader();

    int32_t charWidth() const { return charWidth_; }
    int32_t lineHeight() const { return lineHeight_; }
    int16_t scrollScale() const { return scrollScale_; }
    AttributePalette* palette() const { return palette_; }
    const EditorFont* font() const { return font_.get(); }
    // The palette's attribute colour codes, for the bilingual file writer.
    const AttributePalette* GetPaletteCodes() const { return palette_; }

  private:
    COLORREF Slot(int slot) const;
    SurfacePen Pen(int16_t index) const;
    COLORREF Brush(int16_t index) const;
    COLORREF BackTranslationColour();
    bool HasMarkColumn() const;
    int32_t MarkX() const;

    std::array<Size, kBitmapCount> bitmapSizes_{};
    AttributePalette* palette_ = nullptr;
    NEdit2* editor_ = nullptr;
    LayoutStrategy2* runningText_ = nullptr;
    LayoutStrategy1* sentenceTable_ = nullptr;
    LayoutStrategy3* dialog_ = nullptr;
    Surface* surface_ = nullptr;
    InvalidatingSurface invalidating_;
    std::unique_ptr<EditorFont> font_;
    LogFont logFont_;
    int32_t charWidth_ = 8;
    int32_t lineHeight_ = 16;
    int16_t scrollScale_ = 1;
    // Text colours chosen by SetTextColours for the next TextOut.
    COLORREF textColour_ = 0;
    COLORREF backColour_ = 0xffffff;
    // The back-translation colour, read once per drawing pass.
    COLORREF backTranslation_ = 0;
    bool backTranslationRead_ = false;
};

// The font the editor starts with: the Japanese gothic face of the desktop.
LogFont DefaultEditorFont();
// The profile's back-translation colour ("COLOR" / "JEJ FONT", default 0x6d6d6d).
COLORREF ReadBackTranslationColour();

}  // namespace tq
