// The editor's surface over a wxDC. Text widths come from the real font and are kept
// per character, so that wrapping and hit testing (which measure character by
// character) cost a table look-up. Text is drawn from images of its characters in
// their colours, each drawn once by the font (shaping a page of text through the
// toolkit for every paint costs several times a page's time budget); the editor
// places text character by character anyway.
#pragma once

#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/font.h>

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/wx/wx_colour.h"
#include "tq/document/editor/surface.h"
#include "tq/document/editor/wx/editor_font.h"

namespace tq {

class WxEditorFont : public EditorFont {
  public:
    explicit WxEditorFont(const wxFont& font);
    const wxFont& font() const { return font_; }
    // Width of one character (a byte, or a lead and trail byte) measured on `dc`
    // with this font selected; measured once.
    int32_t CharWidth(wxDC& dc, const char* sjis, int32_t bytes);
    int32_t Height(wxDC& dc);
    // The image of one character in a text and a background colour.
    const wxBitmap& Glyph(wxDC& dc, const char* sjis, int32_t bytes, COLORREF text, COLORREF back);
    // The image of a run of characters, put together from their images once: a page
    // mostly shows again the runs it showed before (scrolling, a run of translations).
    const wxBitmap& Run(wxDC& dc, const char* sjis, int32_t count, COLORREF text, COLORREF back);

  private:
    wxFont font_;
    std::unordered_map<uint64_t, wxBitmap> glyphs_;
    std::unordered_map<std::string, wxBitmap> runs_;
    std::array<int16_t, 256> singles_;
    std::vector<int16_t> doubles_;
    int32_t height_ = -1;
};

class WxSurface : public Surface {
  public:
    explicit WxSurface(wxDC& dc);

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

    wxDC& dc() { return dc_; }

  private:
    wxDC& dc_;
    WxEditorFont* font_ = nullptr;
};

// The editor's windows name these unqualified.
using platform::ToColorRef;
using platform::ToWxColour;

}  // namespace tq
