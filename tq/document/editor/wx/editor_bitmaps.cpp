/*
 * Draws the editor's small pictures and two cursors in memory and keeps them after their first
 * use. One table of designs decides both what is drawn and how large it is, so a size can be told
 * without making a font or a bitmap and still agrees with the picture. A request for a bitmap
 * looks in the cache, then in the table, and goes on to the label or the icon strip drawing. The
 * cursors come from rows of characters instead.
 */
#include "tq/document/editor/wx/editor_bitmaps.h"

#include <wx/dcmemory.h>
#include <wx/image.h>

#include <map>
#include <vector>

#include "tq/document/editor/line_painter.h"

namespace tq {

namespace {

// The labels' and the icons' fonts, made once: a font given in pixels is found by
// measuring one candidate size after another, which cost more than drawing the bitmaps.
const wxFont& LabelFont() {
    // A width of 0 leaves the character width to the toolkit; the height of 9 pixels has to fit
    // inside the 15-pixel label.
    static const wxFont font(wxFontInfo(wxSize(0, 9)).Family(wxFONTFAMILY_SWISS));
    return font;
}

const wxFont& IconFont() {
    static const wxFont font(wxFontInfo(wxSize(0, 10)).Family(wxFONTFAMILY_SWISS).Bold());
    return font;
}

// These sizes are used both for drawing and by EditorBitmapSize, which answers without looking at
// a bitmap.
constexpr int kLabelHeight = 15;
constexpr int kIconWidth = 36;
constexpr int kIconHeight = 16;

// The rectangle is filled with the face colour and outlined in the ink, so a highlighted label is
// the same picture with black and white exchanged. The text is centred by its measured size: 11 x
// 9 pixels in a 15 x 15 label start at (2, 3).
wxBitmap Label(const char* text, bool highlighted, int width) {
    wxBitmap bitmap(width, kLabelHeight, 24);
    wxMemoryDC dc(bitmap);
    wxColour face = highlighted ? *wxBLACK : *wxWHITE;
    wxColour ink = highlighted ? *wxWHITE : *wxBLACK;
    dc.SetBrush(wxBrush(face));
    dc.SetPen(wxPen(ink));
    dc.DrawRectangle(0, 0, width, kLabelHeight);
    dc.SetFont(LabelFont());
    dc.SetTextForeground(ink);
    wxSize extent = dc.GetTextExtent(text);
    dc.DrawText(text, (width - extent.GetWidth()) / 2, (kLabelHeight - extent.GetHeight()) / 2);
    // The bitmap is taken out of the context before it is handed out, since wx allows a bitmap in
    // one context at a time.
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

// A direction icon: the direction's letters and a drop-down arrow on the right.
void DrawIcon(wxDC& dc, int x, const char* text) {
    // x is the left edge of this icon within the strip, and all drawing is relative to it.
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.SetPen(*wxGREY_PEN);
    dc.DrawRectangle(x, 0, kIconWidth, kIconHeight);
    dc.SetFont(IconFont());
    dc.SetTextForeground(wxColour(0, 0, 128));
    wxSize extent = dc.GetTextExtent(text);
    // The text is centred in the left 27 pixels, which keeps the rest of the 36 free for the
    // arrow.
    dc.DrawText(text, x + (27 - extent.GetWidth()) / 2, (kIconHeight - extent.GetHeight()) / 2);
    dc.SetBrush(*wxBLACK_BRUSH);
    dc.SetPen(*wxBLACK_PEN);
    // A triangle pointing down: for the second icon of a strip, x is 36, so it runs from 64 to 70
    // with its tip at (67, 10).
    const wxPoint arrow[] = {{x + 28, 6}, {x + 34, 6}, {x + 31, 10}};
    dc.DrawPolygon(3, arrow);
}

// One bitmap holds the icons side by side without gaps: three texts give 108 x 16, with icons at
// 0, 36 and 72. DirectionListBox cuts them out again by the same width.
wxBitmap Icons(const std::vector<const char*>& texts) {
    wxBitmap bitmap(kIconWidth * static_cast<int>(texts.size()), kIconHeight, 24);
    wxMemoryDC dc(bitmap);
    int x = 0;
    for (const char* text : texts) {
        DrawIcon(dc, x, text);
        x += kIconWidth;
    }
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

// A 16 x 16 cursor from rows of '#' (black), '.' (white) and ' ' (clear).
wxCursor CursorOf(const char* const rows[16], int hotX, int hotY) {
    wxImage image(16, 16);
    // The mask colour must be exactly the green written for clear pixels below, and neither black
    // nor white, or the wrong pixels become transparent.
    image.SetMaskColour(0, 255, 0);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            // Each row must hold 16 characters, because its length is not checked here.
            char c = rows[y][x];
            if (c == '#') {
                image.SetRGB(x, y, 0, 0, 0);
            } else if (c == '.') {
                image.SetRGB(x, y, 255, 255, 255);
            } else {
                image.SetRGB(x, y, 0, 255, 0);
            }
        }
    }
    // The hot spot travels as options of the image and is read when the cursor is made from it, so
    // it is set first.
    image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_X, hotX);
    image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_Y, hotY);
    return wxCursor(image);
}

// What a resource shows: a label (one text) or a strip of direction icons.
struct Design {
    // True has Icons draw all the texts as a strip; false has Label draw the first text alone,
    // using highlighted and width.
    bool icons;
    bool highlighted;
    int width;  // a label's; an icon strip is kIconWidth per icon
    std::vector<const char*> texts;
};

// The pointer leads into a static table, so it stays valid and must not be deleted; an unknown id
// gives nullptr.
const Design* DesignOf(int32_t resourceId) {
    static const std::map<int32_t, Design> kDesigns = {
        {kBitmapJpLabel, {false, false, 15, {"Jp"}}},
        {kBitmapJpLabelHighlighted, {false, true, 15, {"Jp"}}},
        {kBitmapEnLabel, {false, false, 15, {"En"}}},
        {kBitmapEnLabelHighlighted, {false, true, 15, {"En"}}},
        {kBitmapBackLabel, {false, false, 19, {"JEJ"}}},
        {kBitmapBackLabelHighlighted, {false, true, 19, {"JEJ"}}},
        {kBitmapIconJEJ, {true, false, 0, {"JEJ"}}},
        {kBitmapIconEJ, {true, false, 0, {"EJ"}}},
        {kBitmapIconJE, {true, false, 0, {"JE"}}},
        {kBitmapDirectionList, {true, false, 0, {"EJ", "JE", "JEJ"}}},
    };
    auto found = kDesigns.find(resourceId);
    return found == kDesigns.end() ? nullptr : &found->second;
}

}  // namespace

wxSize EditorBitmapSize(int32_t resourceId) {
    const Design* design = DesignOf(resourceId);
    if (design == nullptr) return {0, 0};
    // The direction list has three texts, so its strip is 108 x 16.
    if (design->icons) return {kIconWidth * static_cast<int>(design->texts.size()), kIconHeight};
    return {design->width, kLabelHeight};
}

// The returned reference stays valid while other ids are added, as a std::map does not move its
// elements.
const wxBitmap& EditorBitmap(int32_t resourceId) {
    static std::map<int32_t, wxBitmap> bitmaps;
    auto found = bitmaps.find(resourceId);
    if (found != bitmaps.end()) return found->second;
    wxBitmap made;
    if (const Design* design = DesignOf(resourceId)) {
        made = design->icons ? Icons(design->texts) : Label(design->texts.front(), design->highlighted, design->width);
    }
    // An unknown id is stored too, as an invalid bitmap, so asking again does not search the
    // designs.
    return bitmaps.emplace(resourceId, made).first->second;
}

const wxCursor& HandCursor() {
    static const char* const kRows[16] = {
        "     ##         ", "    #..#        ", "    #..#        ", "    #..#        ",
        "    #..###      ", "    #..#..###   ", "    #..#..#..## ", " ## #..#..#..#.#",
        "#..##........#.#", "#...#..........#", " #.............#", "  #............#",
        "  #...........# ", "   #..........# ", "    #........#  ", "    ##########  "};
    // The hot spot (5, 0) is the tip of the raised finger, the first '#' of the top row.
    static const wxCursor cursor = CursorOf(kRows, 5, 0);
    return cursor;
}

const wxCursor& KeyCursor() {
    static const char* const kRows[16] = {
        "   ####         ", "  #....#        ", " #..##..#       ", " #.#  #.#       ",
        " #..##..#       ", "  #....#        ", "   #..#         ", "   #..#         ",
        "   #..###       ", "   #....#       ", "   #..###       ", "   #..#         ",
        "   #....#       ", "   #..###       ", "   #..#         ", "    ##          "};
    // The hot spot (4, 1) lies in the upper edge of the key's round head.
    static const wxCursor cursor = CursorOf(kRows, 4, 1);
    return cursor;
}

}  // namespace tq
