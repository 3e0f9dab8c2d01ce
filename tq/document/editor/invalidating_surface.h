// A drawing pass on a window that draws only on its paint events: measuring goes to
// the window's real surface, drawing only widens the rectangle that the pass would
// have touched, which is marked for the next paint when the pass ends.
#pragma once

#include "tq/document/editor/surface.h"

namespace tq {

class EditorWindow;

class InvalidatingSurface : public Surface {
  public:
    void Begin(Surface* measuring, EditorWindow* window);
    // Marks what the pass touched and answers the measuring surface to release.
    Surface* End();
    // Widens the marked area by a rectangle given by its corner and size.
    void Add(int32_t x, int32_t y, int32_t width, int32_t height);
    // Marks a rectangle on its own at once (a whole row), not widening the area.
    void Mark(int32_t x, int32_t y, int32_t width, int32_t height);

    void SetFont(const EditorFont& font) override;
    int32_t TextWidth(const char* sjis, int32_t count) override;
    int32_t FontHeight() override;
    void DrawTextRun(int32_t x, int32_t y, const char* sjis, int32_t count, COLORREF text,
                     COLORREF back) override;
    void FillRect(int32_t x, int32_t y, int32_t width, int32_t height, COLORREF colour) override;
    void Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, SurfacePen pen) override;
    void Polygon(std::span<const Point> points, SurfacePen pen, COLORREF fill) override;
    void Ellipse(const Rect& box, SurfacePen pen) override;
    void Arc(const Rect& box, Point start, Point end, SurfacePen pen) override;
    void DrawBitmap(int32_t resourceId, int32_t x, int32_t y) override;
    void DrawPushButton(const Rect& box) override;

  private:
    Surface* measuring_ = nullptr;
    EditorWindow* window_ = nullptr;
    Rect touched_;
    bool any_ = false;
};

}  // namespace tq
