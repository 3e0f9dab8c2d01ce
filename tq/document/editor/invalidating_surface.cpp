/*
 * Turns drawing calls into one bounding rectangle, while font and text measuring go through to a
 * real surface. A pass runs from Begin, which resets the rectangle, to End, which invalidates it
 * on the window and gives the measuring surface back. Measuring and text calls need that surface,
 * so they belong between the two. Mark bypasses the rectangle when there is a window.
 */
#include "tq/document/editor/invalidating_surface.h"

#include <algorithm>
#include <cstdlib>

#include "tq/document/editor/editor_window.h"

namespace tq {

void InvalidatingSurface::Begin(Surface* measuring, EditorWindow* window) {
    measuring_ = measuring;
    window_ = window;
    any_ = false;
    touched_ = {};
}

Surface* InvalidatingSurface::End() {
    if (any_ && window_ != nullptr) window_->InvalidateRect(touched_);
    any_ = false;
    Surface* measuring = measuring_;
    measuring_ = nullptr;
    return measuring;
}

// Keeps the union of what was added: (10, 10) sized 20 by 5, then (50, 0) sized 10 by 10, gives
// left 10, top 0, right 60, bottom 15.
void InvalidatingSurface::Add(int32_t x, int32_t y, int32_t width, int32_t height) {
    if (width <= 0 || height <= 0) return;
    Rect r{x, y, x + width, y + height};
    // The first rectangle replaces the reset one instead of joining it, so the union does not
    // stretch to the reset coordinates.
    if (!any_) {
        touched_ = r;
        any_ = true;
        return;
    }
    touched_.left = std::min(touched_.left, r.left);
    touched_.top = std::min(touched_.top, r.top);
    touched_.right = std::max(touched_.right, r.right);
    touched_.bottom = std::max(touched_.bottom, r.bottom);
}

void InvalidatingSurface::Mark(int32_t x, int32_t y, int32_t width, int32_t height) {
    if (width <= 0 || height <= 0) return;
    if (window_ == nullptr) {
        Add(x, y, width, height);
        return;
    }
    window_->InvalidateRect(Rect{x, y, x + width, y + height});
}

void InvalidatingSurface::SetFont(const EditorFont& font) {
    measuring_->SetFont(font);
}

int32_t InvalidatingSurface::TextWidth(const char* sjis, int32_t count) {
    return measuring_->TextWidth(sjis, count);
}

int32_t InvalidatingSurface::FontHeight() {
    return measuring_->FontHeight();
}

void InvalidatingSurface::DrawTextRun(int32_t x, int32_t y, const char* sjis, int32_t count,
                                      COLORREF, COLORREF) {
    if (count <= 0) return;
    Add(x, y, measuring_->TextWidth(sjis, count), measuring_->FontHeight());
}

void InvalidatingSurface::FillRect(int32_t x, int32_t y, int32_t width, int32_t height, COLORREF) {
    Add(x, y, width, height);
}

// Pens are one pixel wide; a pixel either side covers how the toolkit rounds.
void InvalidatingSurface::Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, SurfacePen) {
    Add(std::min(x1, x2) - 1, std::min(y1, y2) - 1, std::abs(x2 - x1) + 3, std::abs(y2 - y1) + 3);
}

void InvalidatingSurface::Polygon(std::span<const Point> points, SurfacePen pen, COLORREF) {
    // The closing edge needs no call: it joins two points already covered, and the fill lies
    // inside the same bounds.
    for (size_t i = 1; i < points.size(); ++i) {
        Line(points[i - 1].x, points[i - 1].y, points[i].x, points[i].y, pen);
    }
}

void InvalidatingSurface::Ellipse(const Rect& box, SurfacePen) {
    Add(box.left - 1, box.top - 1, box.right - box.left + 2, box.bottom - box.top + 2);
}

// The box of the full ellipse contains the arc whatever its end points are.
void InvalidatingSurface::Arc(const Rect& box, Point, Point, SurfacePen pen) {
    Ellipse(box, pen);
}

void InvalidatingSurface::DrawBitmap(int32_t resourceId, int32_t x, int32_t y) {
    Size size = window_ != nullptr ? window_->BitmapSize(resourceId) : Size{};
    Add(x, y, size.width, size.height);
}

void InvalidatingSurface::DrawPushButton(const Rect& box) {
    Add(box.left, box.top, box.right - box.left + 1, box.bottom - box.top + 1);
}

}  // namespace tq
