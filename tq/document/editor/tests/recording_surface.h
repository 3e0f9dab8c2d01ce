// A surface that records what is drawn, with fixed metrics: 8 pixels per single-byte
// character, 16 per double-byte character, 16 pixels of line height.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "tq/core/sjis_chars.h"
#include "tq/document/editor/surface.h"

namespace tq {

// Stands in for a real drawing surface so that tests can check painting and wrapping by plain
// arithmetic. Drawing calls append to four lists in call order, and TextAt and RunContaining
// search the recorded runs. The lists grow until Clear, so a test that repaints without clearing
// finds old and new runs together: "ab" painted twice at one place reads as "abab".
class RecordingFont : public EditorFont {
  public:
    explicit RecordingFont(int32_t h) : height(h) {}
    int32_t height;
};

class RecordingSurface : public Surface {
  public:
    static constexpr int32_t kCharWidth = 8;
    static constexpr int32_t kLineHeight = 16;

    struct Run {
        int32_t x;
        int32_t y;
        std::string text;
        COLORREF fore;
        COLORREF back;
    };
    struct Fill {
        int32_t x;
        int32_t y;
        int32_t width;
        int32_t height;
        COLORREF colour;
    };
    struct Shape {
        char kind;  // 'l' line, 'p' polygon, 'e' ellipse, 'a' arc, 'b' button
        int32_t x;
        int32_t y;
    };

    std::vector<Run> runs;
    std::vector<Fill> fills;
    std::vector<Shape> shapes;
    std::vector<std::pair<int32_t, Point>> bitmaps;

    // Leaves measured and wideLetter alone, so a test of measuring cost compares the counter
    // before and after.
    void Clear() {
        runs.clear();
        fills.clear();
        shapes.clear();
        bitmaps.clear();
    }

    static int32_t Width(const char* sjis, int32_t count) {
        int32_t width = 0;
        for (int32_t i = 0; i < count; ++i) {
            // A lead byte takes its trail byte along only if that lies within count. One letter
            // and one double-byte character are 8 + 16 = 24 pixels for 3 bytes, but 16 when count
            // stops at 2.
            if (IsSjisLeadByte(static_cast<unsigned char>(sjis[i])) && i + 1 < count) {
                width += 2 * kCharWidth;
                ++i;
            } else {
                width += kCharWidth;
            }
        }
        return width;
    }

    // The font is ignored, so widths and line height stay the same whichever font is set.
    void SetFont(const EditorFont&) override {}
    int32_t TextWidth(const char* sjis, int32_t count) override {
        ++measured;
        // Only a letter measured by itself is widened: "W" gives 24, while "aW" in one call gives
        // 16.
        if (count == 1 && wideLetter != 0 && sjis[0] == wideLetter) return 3 * kCharWidth;
        return Width(sjis, count);
    }
    // TextWidth calls so far: what wrapping a side costs.
    int64_t measured = 0;
    // A letter measured three characters wide (none when 0).
    char wideLetter = 0;
    int32_t FontHeight() override { return kLineHeight; }
    void DrawTextRun(int32_t x, int32_t y, const char* sjis, int32_t count, COLORREF text,
                     COLORREF back) override {
        // The bytes are copied, so the record does not depend on the caller's buffer.
        runs.push_back({x, y, std::string(sjis, static_cast<size_t>(count)), text, back});
    }
    void FillRect(int32_t x, int32_t y, int32_t width, int32_t height, COLORREF colour) override {
        fills.push_back({x, y, width, height, colour});
    }
    void Line(int32_t x1, int32_t y1, int32_t, int32_t, SurfacePen) override {
        shapes.push_back({'l', x1, y1});
    }
    void Polygon(std::span<const Point> points, SurfacePen, COLORREF) override {
        // A polygon without points is recorded at 0, 0 instead of reading points[0].
        shapes.push_back({'p', points.empty() ? 0 : points[0].x, points.empty() ? 0 : points[0].y});
    }
    void Ellipse(const Rect& box, SurfacePen) override {
        shapes.push_back({'e', box.left, box.top});
    }
    void Arc(const Rect& box, Point, Point, SurfacePen) override {
        shapes.push_back({'a', box.left, box.top});
    }
    void DrawBitmap(int32_t resourceId, int32_t x, int32_t y) override {
        bitmaps.push_back({resourceId, Point{x, y}});
    }
    void DrawPushButton(const Rect& box) override { shapes.push_back({'b', box.left, box.top}); }

    // The runs drawn on a line at y with x in [left, right), joined from left to right.
    std::string TextAt(int32_t y, int32_t left = INT32_MIN, int32_t right = INT32_MAX) const {
        std::vector<const Run*> line;
        for (const Run& run : runs) {
            // A run is taken or left whole by where it starts: one that begins before left is
            // skipped even if it reaches into the range.
            if (run.y == y && run.x >= left && run.x < right) line.push_back(&run);
        }
        std::sort(line.begin(), line.end(), [](const Run* a, const Run* b) { return a->x < b->x; });
        std::string text;
        for (const Run* run : line) text += run->text;
        return text;
    }
    const Run* RunContaining(const std::string& text) const {
        // The earliest match wins. The pointer leads into runs, so it is valid only until the next
        // text is drawn or Clear is called.
        for (const Run& run : runs) {
            if (run.text.find(text) != std::string::npos) return &run;
        }
        return nullptr;
    }
};

}  // namespace tq
