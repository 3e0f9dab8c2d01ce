// What the editor draws on: one drawing pass of its window. The painter and the
// layouts only ever talk to this interface; the window system's implementation sits in
// the wx folder and a recording one with fixed metrics serves the tests. Text arrives
// as Shift-JIS runs; the implementation converts each run once.
#pragma once

#include <cstdint>
#include <span>

#include "tq/core/display_types.h"

namespace tq {

struct Size {
    int32_t width = 0;
    int32_t height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

// A font made by the window (opaque to the editor).
class EditorFont {
  public:
    virtual ~EditorFont() = default;
};

struct SurfacePen {
    COLORREF colour = 0;
    bool dotted = false;
};

class Surface {
  public:
    virtual ~Surface() = default;

    virtual void SetFont(const EditorFont& font) = 0;
    // Metrics of the font in use: the width of a Shift-JIS run and the font's height.
    virtual int32_t TextWidth(const char* sjis, int32_t count) = 0;
    virtual int32_t FontHeight() = 0;

    // An opaque run: its background covers the run's width and the font's height.
    virtual void DrawTextRun(int32_t x, int32_t y, const char* sjis, int32_t count, COLORREF text,
                             COLORREF back) = 0;
    virtual void FillRect(int32_t x, int32_t y, int32_t width, int32_t height, COLORREF colour) = 0;
    virtual void Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, SurfacePen pen) = 0;
    virtual void Polygon(std::span<const Point> points, SurfacePen pen, COLORREF fill) = 0;
    // The outline of the ellipse inside the box.
    virtual void Ellipse(const Rect& box, SurfacePen pen) = 0;
    // Part of the ellipse inside the box, counter-clockwise from the ray through
    // `start` to the ray through `end`.
    virtual void Arc(const Rect& box, Point start, Point end, SurfacePen pen) = 0;
    // One of the editor's bitmaps by resource id, top-left at (x, y).
    virtual void DrawBitmap(int32_t resourceId, int32_t x, int32_t y) = 0;
    virtual void DrawPushButton(const Rect& box) = 0;
};

}  // namespace tq
