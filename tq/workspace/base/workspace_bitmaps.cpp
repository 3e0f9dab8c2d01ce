/*
 * Supplies the images of toolbars and menus and the application icon by resource number. A number
 * is looked up in a fixed table that names either an image of the current theme or a character to
 * draw on a coloured, rounded square. Drawing also stands in when the theme has no such image, so
 * an unknown number still yields a picture. Toolbar and menu images are kept after their first
 * use, and menu images fall back on the toolbar ones at 16 pixels.
 */
#include "tq/workspace/base/workspace_bitmaps.h"

#include <wx/artprov.h>
#include <wx/dcmemory.h>
#include <wx/font.h>

#include <map>
#include <utility>

namespace tq {

namespace {

struct Art {
    const char* artId;  // the theme's image, or null
    const char* glyph;  // UTF-8 text drawn otherwise
    unsigned colour;    // 0xRRGGBB of the glyph's disc
};

// Null for a number outside the table. The pointer stays valid because the map is static and is
// not changed once built.
const Art* ArtOf(int resourceId) {
    // Entries with a theme image have an empty glyph and colour 0, so if the theme lacks the image
    // they show a question mark on black.
    static const std::map<int, Art> kArt = {
        {218, {wxART_NEW, "", 0}},          {219, {wxART_NEW, "", 0}},
        {214, {wxART_FILE_OPEN, "", 0}},    {215, {wxART_FILE_OPEN, "", 0}},
        {220, {wxART_FILE_SAVE, "", 0}},    {221, {wxART_FILE_SAVE, "", 0}},
        {184, {wxART_CUT, "", 0}},          {185, {wxART_CUT, "", 0}},
        {179, {wxART_COPY, "", 0}},         {180, {wxART_COPY, "", 0}},
        {192, {wxART_PASTE, "", 0}},        {237, {wxART_PASTE, "", 0}},
        {193, {wxART_PRINT, "", 0}},        {238, {wxART_PRINT, "", 0}},
        {208, {wxART_INFORMATION, "", 0}},  {170, {wxART_INFORMATION, "", 0}},
        {198, {nullptr, "訳", 0x2E7D32}},   {199, {nullptr, "訳", 0x2E7D32}},
        {200, {nullptr, "止", 0xC62828}},   {201, {nullptr, "止", 0xC62828}},
        {211, {nullptr, "句", 0x6A1B9A}},   {173, {nullptr, "句", 0x6A1B9A}},
        {204, {nullptr, "解", 0x6A1B9A}},   {205, {nullptr, "解", 0x6A1B9A}},
        {186, {nullptr, "辞", 0x1565C0}},   {187, {nullptr, "辞", 0x1565C0}},
        {188, {nullptr, "登", 0x1565C0}},   {189, {nullptr, "登", 0x1565C0}},
        {177, {nullptr, "✓", 0x00838F}},    {178, {nullptr, "✓", 0x00838F}},
        {194, {nullptr, "設", 0x455A64}},   {195, {nullptr, "設", 0x455A64}},
        {297, {nullptr, "✉", 0xEF6C00}},    {300, {nullptr, "✉", 0xEF6C00}},
        {257, {nullptr, "英", 0x1565C0}},   {254, {nullptr, "英", 0x1565C0}},
        {256, {nullptr, "日", 0xC62828}},   {259, {nullptr, "日", 0xC62828}},
        {255, {nullptr, "往", 0x6A1B9A}},   {258, {nullptr, "往", 0x6A1B9A}},
    };
    auto it = kArt.find(resourceId);
    return it == kArt.end() ? nullptr : &it->second;
}

wxBitmap Glyph(const char* utf8, unsigned colour, int size) {
    wxBitmap bitmap(size, size, 32);
    bitmap.UseAlpha();
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxTRANSPARENT_BRUSH);
    dc.SetBackground(wxBrush(wxColour(255, 255, 255, 0)));
    dc.Clear();
    // Takes the colour apart byte by byte: 0x2E7D32 becomes red 46, green 125, blue 50.
    wxColour disc((colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF);
    dc.SetBrush(wxBrush(disc));
    // A lightness below 100 darkens, which gives the square an edge in a deeper shade of its fill.
    dc.SetPen(wxPen(disc.ChangeLightness(70)));
    dc.DrawRoundedRectangle(0, 0, size, size, size / 5);
    // The point size follows the image size in whole numbers: 16 gives 16 * 2 / 3 - 1 = 9, and 32
    // gives 20. Another bold font is taken if the named face cannot be made.
    wxFont font(wxFontInfo(size * 2 / 3 - 1).Bold().FaceName("IPAGothic"));
    if (!font.IsOk()) font = wxFont(wxFontInfo(size * 2 / 3 - 1).Bold());
    dc.SetFont(font);
    dc.SetTextForeground(*wxWHITE);
    wxString text = wxString::FromUTF8(utf8);
    wxSize extent = dc.GetTextExtent(text);
    dc.DrawText(text, (size - extent.x) / 2, (size - extent.y) / 2);
    // The bitmap has to be released from the drawing context before it is handed on for use
    // elsewhere.
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

}  // namespace

// The cache key holds the size as well, since one number may be asked for at several sizes. An
// image once made is returned unchanged from then on, even if the theme changes.
wxBitmap ToolbarBitmap(int resourceId, int size) {
    static std::map<std::pair<int, int>, wxBitmap> cache;
    auto key = std::make_pair(resourceId, size);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    wxBitmap bitmap;
    if (const Art* art = ArtOf(resourceId)) {
        if (art->artId) bitmap = wxArtProvider::GetBitmap(art->artId, wxART_TOOLBAR, wxSize(size, size));
        // Reached with an empty bitmap both when the table names no theme image and when the theme
        // could not supply one.
        if (!bitmap.IsOk()) bitmap = Glyph(art->glyph && *art->glyph ? art->glyph : "?", art->colour, size);
    } else {
        bitmap = Glyph("?", 0x757575, size);
    }
    cache[key] = bitmap;
    return bitmap;
}

// The index picks a picture only for strip 299; for other numbers it merely makes a separate cache
// entry with the same image.
wxBitmap MenuStripImage(int resourceId, int index) {
    static std::map<std::pair<int, int>, wxBitmap> cache;
    auto key = std::make_pair(resourceId, index);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    wxBitmap bitmap;
    if (resourceId == 299) {
        bitmap = index == 0 ? Glyph("錠", 0x5D4037, 16) : Glyph("半", 0x8D6E63, 16);
    } else if (resourceId == 298) {
        bitmap = Glyph("返", 0xEF6C00, 16);
    } else {
        bitmap = ToolbarBitmap(resourceId, 16);
    }
    cache[key] = bitmap;
    return bitmap;
}

// Drawn afresh at each call, as no cache is kept here.
wxIcon ApplicationIcon() {
    wxIcon icon;
    icon.CopyFromBitmap(Glyph("訳", 0x1565C0, 32));
    return icon;
}

}  // namespace tq
