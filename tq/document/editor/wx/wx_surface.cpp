/*
 * Draws the editor's Shift-JIS text, shapes and pictures on a wxDC. Text passes through caches
 * held by the font rather than the surface: a run is looked up as one finished bitmap, a missing
 * run is put together from glyph bitmaps, and a missing glyph is painted in a cell as wide as its
 * cached character width. SetFont has to come before any text call, since the widths are measured
 * with the font selected in the context; with no font set, TextWidth gives 0 and DrawTextRun draws
 * nothing.
 */
#include "tq/document/editor/wx/wx_surface.h"

#include <wx/dcmemory.h>
#include <wx/settings.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "platform/codepage.h"
#include "platform/wx/wx_text.h"
#include "tq/core/sjis_chars.h"
#include "tq/document/editor/wx/editor_bitmaps.h"

namespace tq {

namespace {

// The count is in bytes, not characters, so the text needs no terminator.
wxString ToWxText(const char* sjis, int32_t count) {
    return platform::ToWxText(std::string_view(sjis, static_cast<size_t>(count)));
}

}  // namespace

// -1 marks a width not measured yet. The double-byte table has a slot for every two-byte value, so
// looking up a pair needs no range check.
WxEditorFont::WxEditorFont(const wxFont& font) : font_(font), doubles_(65536, -1) {
    singles_.fill(-1);
}

// Measures a character once and answers from the table afterwards. The context must already have
// this font selected, or a wrong width stays cached. The pair 82 A0 uses slot 0x82A0 of doubles_;
// a single byte is its own index in singles_.
int32_t WxEditorFont::CharWidth(wxDC& dc, const char* sjis, int32_t bytes) {
    auto lead = static_cast<unsigned char>(sjis[0]);
    int16_t* cell;
    if (bytes == 2) {
        cell = &doubles_[static_cast<size_t>(lead) << 8 | static_cast<unsigned char>(sjis[1])];
    } else {
        cell = &singles_[lead];
    }
    if (*cell < 0) {
        wxCoord width = 0;
        wxCoord height = 0;
        dc.GetTextExtent(ToWxText(sjis, bytes), &width, &height);
        *cell = static_cast<int16_t>(width);
    }
    return *cell;
}

// The reference points into the cache and lasts only until a later call empties it, so use it
// before asking for another glyph.
const wxBitmap& WxEditorFont::Glyph(wxDC& dc, const char* sjis, int32_t bytes, COLORREF text,
                                    COLORREF back) {
    constexpr size_t kMostGlyphs = 16384;
    uint64_t code = static_cast<unsigned char>(sjis[0]);
    if (bytes == 2) code = code << 8 | static_cast<unsigned char>(sjis[1]);
    // The code takes the top 16 bits, the text colour the middle 24 and the background the low 24:
    // 82 A0 in 0x000000 on 0xFFFFFF gives 0x82A0000000FFFFFF. The cast to 64 bits comes before the
    // shift, which would otherwise lose the upper colour bits.
    uint64_t key = code << 48 | static_cast<uint64_t>(text & 0xFFFFFF) << 24 | (back & 0xFFFFFF);
    auto found = glyphs_.find(key);
    if (found != glyphs_.end()) return found->second;
    // A full cache is dropped whole, with no record of use; glyphs still needed are painted again
    // on demand.
    if (glyphs_.size() >= kMostGlyphs) glyphs_.clear();
    int32_t width = std::max(CharWidth(dc, sjis, bytes), 1);
    wxBitmap glyph(width, std::max(Height(dc), 1), 24);
    {
        // The inner scope ends the memory context, and so releases the bitmap, before the bitmap
        // is stored and drawn elsewhere.
        wxMemoryDC paint(glyph);
        paint.SetBackground(wxBrush(ToWxColour(back)));
        paint.Clear();
        paint.SetFont(font_);
        paint.SetTextForeground(ToWxColour(text));
        paint.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
        paint.DrawText(ToWxText(sjis, bytes), 0, 0);
    }
    return glyphs_.emplace(key, glyph).first->second;
}

const wxBitmap& WxEditorFont::Run(wxDC& dc, const char* sjis, int32_t count, COLORREF text,
                                  COLORREF back) {
    constexpr size_t kMostRuns = 2048;
    // The key is the run's bytes followed by three bytes for each colour, so a 4-byte run has a
    // 10-byte key. The fixed-length tail keeps runs of different text apart.
    std::string key(sjis, static_cast<size_t>(count));
    for (COLORREF colour : {text, back}) {
        for (int shift = 0; shift < 24; shift += 8) key += static_cast<char>((colour >> shift) & 0xFF);
    }
    auto found = runs_.find(key);
    if (found != runs_.end()) return found->second;
    if (runs_.size() >= kMostRuns) runs_.clear();
    int32_t width = 0;
    // This pass must split the bytes exactly as the drawing pass below does, or the bitmap would
    // not fit its glyphs. A lead byte at the very end counts as a single: 82 A0 82 is one pair and
    // one single.
    for (int32_t i = 0; i < count;) {
        int32_t bytes =
            IsSjisLeadByte(static_cast<unsigned char>(sjis[i])) && i + 1 < count ? 2 : 1;
        width += std::max(CharWidth(dc, sjis + i, bytes), 1);
        i += bytes;
    }
    wxBitmap run(std::max(width, 1), std::max(Height(dc), 1), 24);
    {
        wxMemoryDC paint(run);
        int32_t x = 0;
        for (int32_t i = 0; i < count;) {
            int32_t bytes =
                IsSjisLeadByte(static_cast<unsigned char>(sjis[i])) && i + 1 < count ? 2 : 1;
            // The glyph is measured through dc, which has the font; the run's own context is never
            // given one.
            const wxBitmap& glyph = Glyph(dc, sjis + i, bytes, text, back);
            paint.DrawBitmap(glyph, x, 0, false);
            x += glyph.GetWidth();
            i += bytes;
        }
    }
    return runs_.emplace(std::move(key), run).first->second;
}

// Measured once, from the first context that asks, which must have this font selected.
int32_t WxEditorFont::Height(wxDC& dc) {
    if (height_ < 0) {
        wxFontMetrics metrics = dc.GetFontMetrics();
        height_ = metrics.height > 0 ? metrics.height : dc.GetCharHeight();
    }
    return height_;
}

WxSurface::WxSurface(wxDC& dc) : dc_(dc) {}

void WxSurface::SetFont(const EditorFont& font) {
    // The cast relies on every font handed in being a WxEditorFont; const is dropped because
    // measuring and drawing fill its caches. Only the pointer is kept, so the font must outlive
    // its use here.
    auto* next = const_cast<WxEditorFont*>(static_cast<const WxEditorFont*>(&font));
    // A context kept between passes keeps its font; setting it again costs a font.
    if (next == font_ && dc_.GetFont() == next->font()) return;
    font_ = next;
    dc_.SetFont(font_->font());
}

int32_t WxSurface::TextWidth(const char* sjis, int32_t count) {
    if (font_ == nullptr || sjis == nullptr) return 0;
    int32_t width = 0;
    for (int32_t i = 0; i < count; ++i) {
        bool pair = IsSjisLeadByte(static_cast<unsigned char>(sjis[i])) && i + 1 < count;
        width += font_->CharWidth(dc_, sjis + i, pair ? 2 : 1);
        if (pair) ++i;
    }
    return width;
}

int32_t WxSurface::FontHeight() {
    return font_ ? font_->Height(dc_) : dc_.GetCharHeight();
}

void WxSurface::DrawTextRun(int32_t x, int32_t y, const char* sjis, int32_t count, COLORREF text,
                            COLORREF back) {
    if (count <= 0 || font_ == nullptr) return;
    // The run's bitmap already holds the background colour and is drawn without a mask, so it
    // covers whatever was beneath it.
    dc_.DrawBitmap(font_->Run(dc_, sjis, count, text, back), x, y, false);
}

void WxSurface::FillRect(int32_t x, int32_t y, int32_t width, int32_t height, COLORREF colour) {
    if (width <= 0 || height <= 0) return;
    wxColour c = ToWxColour(colour);
    // Without a pen the rectangle has no outline, and the fill alone covers the given width and
    // height.
    dc_.SetPen(*wxTRANSPARENT_PEN);
    dc_.SetBrush(wxBrush(c));
    dc_.DrawRectangle(x, y, width, height);
}

void WxSurface::Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, SurfacePen pen) {
    dc_.SetPen(wxPen(ToWxColour(pen.colour), 1, pen.dotted ? wxPENSTYLE_DOT : wxPENSTYLE_SOLID));
    dc_.DrawLine(x1, y1, x2, y2);
}

void WxSurface::Polygon(std::span<const Point> points, SurfacePen pen, COLORREF fill) {
    std::vector<wxPoint> corners;
    corners.reserve(points.size());
    for (const Point& p : points) corners.emplace_back(p.x, p.y);
    dc_.SetPen(wxPen(ToWxColour(pen.colour), 1, pen.dotted ? wxPENSTYLE_DOT : wxPENSTYLE_SOLID));
    dc_.SetBrush(wxBrush(ToWxColour(fill)));
    dc_.DrawPolygon(static_cast<int>(corners.size()), corners.data());
}

void WxSurface::Ellipse(const Rect& box, SurfacePen pen) {
    dc_.SetPen(wxPen(ToWxColour(pen.colour)));
    dc_.SetBrush(*wxTRANSPARENT_BRUSH);
    dc_.DrawEllipse(box.left, box.top, box.right - box.left, box.bottom - box.top);
}

// Start and end only give directions from the box's centre and need not lie on the ellipse. In a
// box from (0,0) to (20,10) the centre is (10,5): start (20,5) gives 0 degrees and end (10,0)
// gives 90, the upper right quarter.
void WxSurface::Arc(const Rect& box, Point start, Point end, SurfacePen pen) {
    double cx = (box.left + box.right) / 2.0;
    double cy = (box.top + box.bottom) / 2.0;
    // Angles counter-clockwise from the x axis, y pointing up.
    double from = std::atan2(cy - start.y, start.x - cx) * 180.0 / M_PI;
    double to = std::atan2(cy - end.y, end.x - cx) * 180.0 / M_PI;
    dc_.SetPen(wxPen(ToWxColour(pen.colour)));
    dc_.SetBrush(*wxTRANSPARENT_BRUSH);
    dc_.DrawEllipticArc(box.left, box.top, box.right - box.left, box.bottom - box.top, from, to);
}

void WxSurface::DrawBitmap(int32_t resourceId, int32_t x, int32_t y) {
    const wxBitmap& bitmap = EditorBitmap(resourceId);
    // An id without a picture gives a bitmap that is not OK, and nothing is drawn.
    if (bitmap.IsOk()) dc_.DrawBitmap(bitmap, x, y, true);
}

void WxSurface::DrawPushButton(const Rect& box) {
    wxRect rect(box.left, box.top, box.right - box.left, box.bottom - box.top);
    // The renderer needs a window; the header is plain: a face with a light and a
    // dark edge, as a push button is drawn.
    dc_.SetPen(*wxTRANSPARENT_PEN);
    dc_.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
    dc_.DrawRectangle(rect);
    dc_.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNHIGHLIGHT)));
    // wx leaves a line's end point undrawn, so each edge's missing corner is filled by the edge
    // that starts there.
    dc_.DrawLine(rect.GetLeft(), rect.GetBottom(), rect.GetLeft(), rect.GetTop());
    dc_.DrawLine(rect.GetLeft(), rect.GetTop(), rect.GetRight(), rect.GetTop());
    dc_.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)));
    dc_.DrawLine(rect.GetRight(), rect.GetTop(), rect.GetRight(), rect.GetBottom());
    // The + 1 brings in the bottom right corner: in a box 10 wide at 0, GetRight() is 9 and the
    // line to 10 still paints pixel 9. Drawn last, it also turns the bottom left corner dark.
    dc_.DrawLine(rect.GetLeft(), rect.GetBottom(), rect.GetRight() + 1, rect.GetBottom());
}

}  // namespace tq
