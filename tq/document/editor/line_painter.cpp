/*
 * Draws text runs, marks, the column header, the caret and the scroll bar for the editor's
 * layouts, on one surface shared through surface_. BeginDraw answers 1 to the caller that opened
 * the surface and 0 to a nested one, so that only the opener calls EndDraw; the run, fill and mark
 * methods do nothing while it is closed. Init has to come first, since it supplies the editor and
 * palette and, through SetFont, the font and the cell size that the marks are scaled from. The
 * mark column also needs the sentence table that SetStrategies hands over.
 */
#include "tq/document/editor/line_painter.h"

#include <array>
#include <cstdio>
#include <cstring>

#include "platform/profile.h"
#include "tq/document/attribute_palette.h"
#include "tq/document/bilingual_document.h"
#include "tq/document/editor/ime_placement.h"
#include "tq/document/editor/layout_strategy1.h"
#include "tq/document/editor/nedit2.h"

namespace tq {

namespace {

// Bitmap index of the painter to its resource.
constexpr std::array<int32_t, LinePainter::kBitmapCount> kBitmapResources = {
    kBitmapJpLabel,
    kBitmapEnLabel,
    kBitmapJpLabel,
    kBitmapJpLabelHighlighted,
    kBitmapEnLabelHighlighted,
    kBitmapJpLabelHighlighted,
    kBitmapIconJEJ,
    kBitmapIconJE,
    kBitmapIconEJ};

constexpr COLORREF kLockBodyHighlighted = 8;
constexpr COLORREF kLockBody = 6;

}  // namespace

// SetFont forces the same weight and charSet on whatever it is given, so the height and the face
// name are the values that really act as defaults here.
LogFont DefaultEditorFont() {
    LogFont font;
    font.height = -14;
    font.weight = 400;
    font.charSet = 128;
    std::strncpy(font.faceName, "IPAGothic", sizeof(font.faceName) - 1);
    return font;
}

// Reads the profile on each call; BackTranslationColour keeps the result so that text runs do not
// repeat the lookup. Without an entry the colour is a grey with 0x6d in each channel.
COLORREF ReadBackTranslationColour() {
    return platform::AppProfile::Current().GetProfileInt("COLOR", "JEJ FONT", 0x6d6d6d);
}

LinePainter::LinePainter() = default;

LinePainter::~LinePainter() {
    // An open surface still has font_ selected, so it is released before the font is destroyed.
    // The strategies are only forgotten, not deleted: the painter does not own them.
    EndDraw();
    runningText_ = nullptr;
    sentenceTable_ = nullptr;
    dialog_ = nullptr;
    font_.reset();
}

// Returns -1 and changes nothing if the editor, its window or the palette is missing. editor_ and
// palette_ must be set before the calls below, because DetectGreyShades and SetFont return early
// without them.
int16_t LinePainter::Init(NEdit2* editor, AttributePalette* palette) {
    if (editor == nullptr || palette == nullptr || editor->window() == nullptr) return -1;
    editor_ = editor;
    palette_ = palette;
    for (int i = 0; i < kBitmapCount; ++i) {
        bitmapSizes_[static_cast<size_t>(i)] =
            editor->window()->BitmapSize(kBitmapResources[static_cast<size_t>(i)]);
    }
    DetectGreyShades();
    LogFont font = DefaultEditorFont();
    font.charSet = 128;
    SetFont(font);
    return 0;
}

// The running text and sentence table pair and the dialog layout exclude each other: each setter
// clears what the other one set. A non-null sentenceTable_ is also what enables the mark column
// and the header.
void LinePainter::SetStrategies(LayoutStrategy2* runningText, LayoutStrategy1* sentenceTable) {
    runningText_ = runningText;
    sentenceTable_ = sentenceTable;
    dialog_ = nullptr;
}

void LinePainter::SetDialogStrategy(LayoutStrategy3* dialog) {
    dialog_ = dialog;
    runningText_ = nullptr;
    sentenceTable_ = nullptr;
}

void LinePainter::DetectGreyShades() {
    if (editor_ == nullptr || palette_ == nullptr) return;
    int16_t shades = editor_->window()->DistinguishesGreys() ? 1 : 0;
    // With the mode unchanged the loaded colours still hold, so nothing is reloaded.
    if (shades == palette_->greyShades()) return;
    palette_->SetGreyShades(shades);
    palette_->LoadBackgroundColours();
    palette_->LoadMarkerColour();
}

// Takes the height and face from the caller but overrides the style fields. The new font is
// created before the old one is dropped, so a failure returns -1 with the present font and metrics
// intact. On success the cell size is measured again and the whole editor is laid out and redrawn.
int16_t LinePainter::SetFont(LogFont font) {
    if (editor_ == nullptr) return -1;
    font.charSet = 128;
    font.italic = 0;
    font.underline = 0;
    font.weight = 400;
    std::unique_ptr<EditorFont> created = editor_->window()->CreateFont(font);
    if (!created) return -1;
    font_ = std::move(created);
    logFont_ = font;
    int16_t took = BeginDraw();
    if (took >= 0) {
        surface_->SetFont(*font_);
        // Both metrics are kept at 1 or more, even if the surface measures nothing. The width of
        // "8" becomes the cell width by which numbers are aligned and marks are scaled.
        lineHeight_ = std::max(surface_->FontHeight(), 1);
        charWidth_ = std::max(surface_->TextWidth("8", 1), 1);
        if (took == 1) EndDraw();
    }
    // A negative mode recreates the caret, which is needed here because its height is fixed at
    // creation and has to follow the new lineHeight_.
    PlaceCaret(kHiddenCaret, kHiddenCaret, -1);
    editor_->RecalcLayout(0);
    editor_->Redraw(1, 1, -1, kColumnAll, 1);
    return 0;
}

// Answers 1 when this call acquired the surface, 0 when an outer caller already holds it and -1 on
// failure. A caller that got 0 must not call EndDraw, or the outer caller would lose its surface
// in mid-drawing.
int16_t LinePainter::BeginDraw() {
    if (surface_ != nullptr) return 0;
    if (editor_ == nullptr || editor_->window() == nullptr) return -1;
    EditorWindow* window = editor_->window();
    Surface* acquired = window->AcquireSurface();
    if (acquired == nullptr) return -1;
    // For a window that draws only on paint, invalidating_ stands in front of the acquired
    // surface, and EndDraw gets the real one back from it for the release.
    if (window->DrawsOnPaintOnly()) {
        invalidating_.Begin(acquired, window);
        surface_ = &invalidating_;
    } else {
        surface_ = acquired;
    }
    if (font_) surface_->SetFont(*font_);
    // Makes the colour be read again once per drawing, so a changed profile entry shows at the
    // next one.
    backTranslationRead_ = false;
    return 1;
}

void LinePainter::EndDraw() {
    if (surface_ == nullptr) return;
    Surface* surface = surface_ == &invalidating_ ? invalidating_.End() : surface_;
    // Cleared before the release, so surface_ does not point at a surface already given back.
    surface_ = nullptr;
    editor_->window()->ReleaseSurface(surface);
}

// Opens the surface for the measurement if none is open, so it can be called outside a drawing. A
// failure gives 0, which a caller can't tell from the width of empty text.
int32_t LinePainter::TextWidth(const char* bytes, int32_t count) {
    int16_t took = BeginDraw();
    if (took < 0) return 0;
    int32_t width = surface_->TextWidth(bytes, count);
    if (took == 1) EndDraw();
    return width;
}

COLORREF LinePainter::Slot(int slot) const {
    return palette_ ? palette_->Colour(slot) : 0;
}

COLORREF LinePainter::BackTranslationColour() {
    if (!backTranslationRead_) {
        backTranslation_ = ReadBackTranslationColour();
        backTranslationRead_ = true;
    }
    return backTranslation_;
}

// Indexes without a case of their own, an unknown one included, fall back to a solid pen in the
// window text colour.
SurfacePen LinePainter::Pen(int16_t index) const {
    EditorWindow* window = editor_->window();
    switch (index) {
        case kPenMarker:
            return {Slot(144), false};
        case kPenHighlightText:
        case kPenHighlightMark:
            return {window->SystemColour(SystemColourIndex::HighlightText), false};
        case kPenWhite:
            return {0xffffff, false};
        case kPenMenuText:
            return {window->SystemColour(SystemColourIndex::MenuText), false};
        case kPenDotted:
            return {window->SystemColour(SystemColourIndex::GrayText), true};
        default:
            return {window->SystemColour(SystemColourIndex::WindowText), false};
    }
}

COLORREF LinePainter::Brush(int16_t index) const {
    EditorWindow* window = editor_->window();
    switch (index) {
        case 0:
            return Slot(144);
        case 1:
        case 4:
            return window->SystemColour(SystemColourIndex::HighlightText);
        case 2:
            return 0xffffff;
        default:
            return window->SystemColour(SystemColourIndex::MenuText);
    }
}

// Sets the colours that later TextOut calls use until the next change. With colourCode 2 and
// subKind 3 the text slot is 2, or 139 + 2 = 141 if substitute is set, and the background slot is
// 131.
void LinePainter::SetTextColours(int16_t colourCode, int16_t subKind, int16_t substitute,
                                 int16_t side) {
    if (surface_ == nullptr) return;
    BilingualDocument* document = editor_->document();
    // In a JEJ document the codes 1, 2 and 10 on side 12 take the profile colour, which also wins
    // over substitute. Other codes keep their palette slots there.
    bool backTranslation = document && document->direction() == kDirectionJEJ && side == 12 &&
                           (colourCode == 1 || colourCode == 2 || colourCode == 10);
    if (backTranslation) {
        textColour_ = BackTranslationColour();
    } else {
        textColour_ = Slot(substitute ? 139 + colourCode : colourCode);
    }
    backColour_ = Slot(128 + subKind);
}

void LinePainter::TextOut(int32_t x, int32_t y, const char* bytes, int32_t count) {
    if (surface_ == nullptr || count <= 0) return;
    surface_->DrawTextRun(x, y, bytes, count, textColour_, backColour_);
}

void LinePainter::DrawRun(int32_t x, int32_t y, const char* bytes, int32_t count,
                          int16_t colourCode, int16_t subKind, int16_t substitute, int16_t side) {
    SetTextColours(colourCode, subKind, substitute, side);
    TextOut(x, y, bytes, count);
}

void LinePainter::DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int16_t pen) {
    if (surface_ == nullptr) return;
    surface_->Line(x1, y1, x2, y2, Pen(pen));
}

void LinePainter::FillBackground(int32_t x, int32_t y, int32_t width, int32_t height,
                                 int16_t subKind) {
    if (surface_ == nullptr || width <= 0 || height <= 0) return;
    // Uses the same slot base as the background in SetTextColours, so a filled gap matches text
    // drawn with the same subKind.
    surface_->FillRect(x, y, width, height, Slot(128 + subKind));
}

void LinePainter::FillFrame(int32_t x, int32_t y, int32_t width, int32_t height, int16_t n) {
    if (surface_ == nullptr || width <= 0 || height <= 0) return;
    surface_->FillRect(x, y, width, height, Slot(139 + n));
}

// A negative mode rebuilds the caret whether or not the editor has the focus. Otherwise nothing
// happens without the focus, mode 0 hides the caret and a positive mode moves and shows it.
void LinePainter::PlaceCaret(int32_t x, int32_t y, int16_t mode) {
    if (editor_ == nullptr || editor_->window() == nullptr) return;
    EditorWindow* window = editor_->window();
    if (editor_->focus()) {
        if (mode == 0) {
            window->HideCaret();
            return;
        }
    } else if (mode >= 0) {
        return;
    }
    if (mode < 0) {
        window->DestroyCaret();
        window->CreateCaret(2, lineHeight_);
    }
    // The input method's composition window and font follow the caret, so that text being composed
    // appears at the insertion point.
    SetImeCompositionWindow(window, x, y);
    if (font_) SetImeCompositionFont(window, font_.get());
    window->SetCaretPos(x, y);
    window->ShowCaret();
}

void LinePainter::SetScrollInfo(int32_t count, int32_t position) {
    if (editor_ == nullptr || editor_->window() == nullptr) return;
    EditorWindow* window = editor_->window();
    // A negative position sets only the range; the scale and the thumb stay as they were.
    if (position < 0) {
        window->SetScrollRange(1, count, true);
        return;
    }
    // One item would make a range from 1 to 1, which has no travel.
    if (count == 1) count = 2;
    // Scales long documents down so that the range stays below kScrollLimit. A count under the
    // limit gives scale 1 and passes unchanged; twice the limit gives 3, and the position is
    // divided by 3 too. Code that turns a thumb position back into a line has to multiply by this
    // scale.
    scrollScale_ = static_cast<int16_t>(count / kScrollLimit + 1);
    window->SetScrollRange(1, count / scrollScale_, false);
    window->SetScrollPos(position / scrollScale_, true);
}

// Gate of the number and mark methods: they draw only on an open surface and with the sentence
// table set, so in the dialog layout they do nothing.
bool LinePainter::HasMarkColumn() const {
    return surface_ != nullptr && sentenceTable_ != nullptr;
}

int32_t LinePainter::MarkX() const {
    return sentenceTable_ ? sentenceTable_->halfMargin() : 0;
}

void LinePainter::DrawSentenceNumber(int32_t y, int32_t number, int16_t status,
                                     int16_t highlighted) {
    if (!HasMarkColumn()) return;
    COLORREF text;
    COLORREF back;
    if (highlighted == 1) {
        text = Slot(147);
        back = Slot(148);
    } else {
        // Status 0 to 4 picks slots 139 to 143; other values take slot 145. A highlighted number
        // ignores its status.
        text = status >= 0 && status <= 4 ? Slot(139 + status) : Slot(145);
        back = Slot(146);
    }
    char digits[16];
    int length = std::snprintf(digits, sizeof(digits), "%ld", static_cast<long>(number));
    // Right-aligns the number, counting each digit as charWidth_. With a mark width of 20, a
    // number width of 50, a margin of 4 and cells of 8, end is 66 and "123" starts at 66 - 24 + 1
    // = 43.
    int32_t end = sentenceTable_->markWidth() + sentenceTable_->numberWidth() - editor_->margin();
    int32_t x = end - length * charWidth_ + 1;
    surface_->DrawTextRun(x, y, digits, length, text, back);
}

// A half lock is a filled triangle pointing right, in the back-translation colour whether
// highlighted or not. A full lock is a body with a ring above it. With h = 16 the body covers y +
// 6 to y + 14 and the ring y + 2 to y + 8, so they overlap and the ring is drawn last.
void LinePainter::DrawLockMark(int32_t y, int16_t highlighted, int16_t halfLock) {
    if (!HasMarkColumn()) return;
    const int32_t x0 = MarkX();
    const int32_t c = charWidth_;
    const int32_t h = lineHeight_;
    if (halfLock) {
        COLORREF colour = ReadBackTranslationColour();
        const Point triangle[] = {{x0, y + 3}, {x0, y + h - 3}, {x0 + c - 2, y + h / 2}};
        surface_->Polygon(triangle, {colour, false}, colour);
        return;
    }
    surface_->FillRect(x0, y + h / 2 - h / 8, c, h / 2,
                       highlighted ? kLockBodyHighlighted : kLockBody);
    surface_->Ellipse(Rect{x0 + 1, y + h / 8, x0 + c - 1, y + h - h / 2},
                      Pen(highlighted ? kPenHighlightMark : kPenMenuText));
}

// Draws a T: a bar across the cell at a quarter of its height and a stem down from the middle.
void LinePainter::DrawHintMark1(int32_t y, int16_t highlighted) {
    if (!HasMarkColumn()) return;
    const int32_t x0 = MarkX();
    const int32_t c = charWidth_;
    const int32_t h = lineHeight_;
    SurfacePen pen = Pen(highlighted ? kPenHighlightMark : kPenMenuText);
    surface_->Line(x0, y + h / 4, x0 + c, y + h / 4, pen);
    surface_->Line(x0 + c / 2, y + h / 4, x0 + c / 2, y + h - h / 4, pen);
}

void LinePainter::DrawHintMark2(int32_t y, int16_t highlighted) {
    if (!HasMarkColumn()) return;
    const int32_t x0 = MarkX();
    const int32_t c = charWidth_;
    const int32_t h = lineHeight_;
    SurfacePen pen = Pen(highlighted ? kPenHighlightMark : kPenMenuText);
    // The fill is the opposite of the outline colour, so the box reads as a frame. The arrowhead
    // of DrawPassiveMark swaps the two brush numbers to come out solid.
    COLORREF fill = Brush(highlighted ? 3 : 4);
    const Point box[] = {{x0 + c / 8, y + h / 3},
                         {x0 + c - c / 8, y + h / 3},
                         {x0 + c - c / 8, y + h - h / 3},
                         {x0 + c / 8, y + h - h / 3}};
    surface_->Polygon(box, pen, fill);
}

void LinePainter::DrawHintMark3(int32_t y, int16_t highlighted) {
    if (!HasMarkColumn()) return;
    const int32_t x0 = MarkX();
    const int32_t c = charWidth_;
    const int32_t h = lineHeight_;
    // The two points on the right edge bound the arc; with h = 16 they lie at y + 6 and y + 10.
    // Their order matters, since swapping them selects the other part of the ellipse.
    surface_->Arc(Rect{x0, y + h / 4, x0 + c, y + h - h / 4}, Point{x0 + c, y + h / 4 + h / 8},
                  Point{x0 + c, y + h - h / 4 - h / 8},
                  Pen(highlighted ? kPenHighlightMark : kPenMenuText));
}

void LinePainter::DrawSubjectMark(int32_t y, int16_t number, int16_t highlighted) {
    if (!HasMarkColumn()) return;
    char digits[8];
    // An int16_t needs at most six characters, as in "-32768", so it fits with its terminator.
    int length = std::snprintf(digits, sizeof(digits), "%d", number);
    surface_->DrawTextRun(MarkX(), y, digits, length, Slot(highlighted ? 147 : 145),
                          Slot(highlighted ? 148 : 146));
}

// Draws a slanted arrow from the upper right to the lower left of the cell. The head is a
// right-angled triangle whose corner is the lower end of the line.
void LinePainter::DrawPassiveMark(int32_t y, int16_t highlighted) {
    if (!HasMarkColumn()) return;
    const int32_t x0 = MarkX();
    const int32_t c = charWidth_;
    const int32_t h = lineHeight_;
    SurfacePen pen = Pen(highlighted ? kPenHighlightMark : kPenMenuText);
    surface_->Line(x0 + c - c / 8, y + h / 3, x0 + c / 8, y + h - h / 3, pen);
    const Point head[] = {
        {x0 + c / 8, y + h / 2}, {x0 + c / 8, y + h - h / 3}, {x0 + c / 2, y + h - h / 3}};
    surface_->Polygon(head, pen, Brush(highlighted ? 4 : 3));
}

// Draws a long upright bar over a short one, like an exclamation mark. With h = 16 they run from y
// + 4 to y + 9 and from y + 11 to y + 12. The outline pen is the same in both states; only the
// fill follows highlighted.
void LinePainter::DrawTakeMark(int32_t y, int16_t highlighted) {
    if (!HasMarkColumn()) return;
    const int32_t m = MarkX() + charWidth_ / 2;
    const int32_t h = lineHeight_;
    SurfacePen pen = Pen(kPenSeparator);
    COLORREF fill = Brush(highlighted ? 4 : 3);
    const Point upper[] = {{m - 1, y + h / 2 + h / 8 - 1},
                           {m + 1, y + h / 2 + h / 8 - 1},
                           {m + 1, y + h / 4},
                           {m - 1, y + h / 4}};
    const Point lower[] = {{m - 1, y + h / 2 + h / 8 + 1},
                           {m + 1, y + h / 2 + h / 8 + 1},
                           {m + 1, y + h - h / 4},
                           {m - 1, y + h - h / 4}};
    surface_->Polygon(upper, pen, fill);
    surface_->Polygon(lower, pen, fill);
}

namespace {

int16_t GlyphPenOf(int16_t colourCode) {
    return colourCode == 6 ? kPenHighlightText : colourCode == 5 ? kPenWhite : kPenMarker;
}

// Has to stay in step with GlyphPenOf: Brush turns 1, 2 and 0 into the same colours as the
// highlight, white and marker pens, which makes the glyph heads solid.
int16_t GlyphBrushOf(int16_t colourCode) {
    return colourCode == 6 ? 1 : colourCode == 5 ? 2 : 0;
}

}  // namespace

// Draws a return arrow over a cleared cell. With c = 8 and h = 16 the line drops from y + 4 to y +
// 8 at x + 7 and runs left to x, where the head spans y + 5 to y + 11.
void LinePainter::DrawLineBreakMark(int32_t x, int32_t y, int16_t colourCode, int16_t subKind) {
    if (surface_ == nullptr) return;
    const int32_t c = charWidth_;
    const int32_t h = lineHeight_;
    FillBackground(x, y, c, h, subKind);
    SurfacePen pen = Pen(GlyphPenOf(colourCode));
    surface_->Line(x + c - 1, y + h / 4, x + c - 1, y + h / 2, pen);
    surface_->Line(x + c - 1, y + h / 2, x, y + h / 2, pen);
    const Point head[] = {
        {x, y + h / 2}, {x + c / 2 - 1, y + h / 3}, {x + c / 2 - 1, y + h - h / 3}};
    surface_->Polygon(head, pen, Brush(GlyphBrushOf(colourCode)));
}

// Draws a small triangle pointing down in the upper third of the cell, after clearing the whole
// cell to the background of subKind.
void LinePainter::DrawSentenceMark(int32_t x, int32_t y, int16_t colourCode, int16_t subKind) {
    if (surface_ == nullptr) return;
    const int32_t c = charWidth_;
    const int32_t h = lineHeight_;
    FillBackground(x, y, c, h, subKind);
    const Point mark[] = {
        {x + c / 4, y + h / 8}, {x + c - c / 4, y + h / 8}, {x + c / 2, y + h / 3}};
    surface_->Polygon(mark, Pen(GlyphPenOf(colourCode)), Brush(GlyphBrushOf(colourCode)));
}

void LinePainter::DrawTabMark(int32_t x, int32_t y, int32_t width, int16_t colourCode,
                              int16_t subKind) {
    if (surface_ == nullptr) return;
    const int32_t h = lineHeight_;
    FillBackground(x, y, width, h, subKind);
    // The background is filled even for a narrow tab, but under three pixels there is no room for
    // the arrow, whose head starts at width - 3.
    if (width < 3) return;
    SurfacePen pen = Pen(GlyphPenOf(colourCode));
    surface_->Line(x + 1, y + h / 2, x + width - 2, y + h / 2, pen);
    const Point head[] = {
        {x + width - 2, y + h / 2}, {x + width - 3, y + h / 2 - 1}, {x + width - 3, y + h / 2 + 1}};
    surface_->Polygon(head, pen, Brush(GlyphBrushOf(colourCode)));
}

// Draws the button over the mark and number columns, then one button per text column with its
// language label. The label of the column holding the caret is highlighted, so a move of the caret
// to another side calls for a new header.
void LinePainter::DrawHeader() {
    if (sentenceTable_ == nullptr || editor_ == nullptr) return;
    int16_t took = BeginDraw();
    if (took < 0) return;
    // While drawing is deferred the header band is only marked for repainting, and a surface
    // opened here is still closed before returning.
    if (Deferring()) {
        Invalidate(0, 0, editor_->textWidth() + 1, kHeaderHeight + 1);
        if (took == 1) EndDraw();
        return;
    }
    BilingualDocument* document = editor_->document();
    int16_t direction = document ? document->direction() : kDirectionEJ;
    const int columns = direction == kDirectionJEJ ? 3 : 2;
    const int32_t width = sentenceTable_->textColumnWidth();
    const int32_t x1 = sentenceTable_->markWidth() + sentenceTable_->numberWidth();
    const int32_t clientWidth = editor_->textWidth();
    const int32_t top = 0;
    const int32_t bottom = kHeaderHeight;
    int16_t side = editor_->GetCaretSide();
    // Turns the caret's side into an index: side 1 gives 1, side 12 gives 2 and other values give
    // 0.
    int active = side == 1 ? 1 : side == 12 ? 2 : 0;
    surface_->DrawPushButton(Rect{0, top, x1 + 1, bottom});
    COLORREF caption = editor_->window()->SystemColour(SystemColourIndex::ActiveCaption);
    for (int i = 0; i < columns; ++i) {
        int32_t left = x1 + i * width + 1;
        // The last column runs to the client edge, so it takes up whatever the equal widths leave
        // over.
        int32_t right = i == columns - 1 ? clientWidth : left + width;
        surface_->DrawPushButton(Rect{left, top, right, bottom});
        surface_->FillRect(left + 3, top + 3, right - 4 - (left + 3), bottom - 4 - (top + 3),
                           caption);
        int bitmap;
        if (direction == kDirectionEJ) {
            // An EJ document shows sides 1 and 12, so column 0 is active at 1 and column 1 at 2.
            // With the caret on side 12 the labels are 1, the plain English one, and 5, the
            // highlighted Japanese one.
            bitmap = i == 0 ? (active == 1 ? 4 : 1) : (active == 2 ? 5 : 2);
        } else {
            // Here columns and sides run in the same order, and the highlighted labels lie three
            // places after the plain ones.
            bitmap = i == active ? i + 3 : i;
        }
        int32_t resource = kBitmapResources[static_cast<size_t>(bitmap)];
        // The back-translation is Japanese as the source is: a second "Jp" would not say
        // which column is which.
        if (direction == kDirectionJEJ && i == 2)
            resource = bitmap == 5 ? kBitmapBackLabelHighlighted : kBitmapBackLabel;
        surface_->DrawBitmap(resource, right - 20, top + 4);
    }
    int icon = direction == kDirectionEJ ? 8 : direction == kDirectionJE ? 7 : 6;
    int32_t iconWidth = bitmapSizes_[static_cast<size_t>(icon)].width;
    // Uses the width that Init measured to right-align the direction icon in the first button,
    // three pixels short of x1 + 1.
    surface_->DrawBitmap(kBitmapResources[static_cast<size_t>(icon)], x1 + 1 - iconWidth - 3,
                         top + 3);
    if (took == 1) EndDraw();
}

}  // namespace tq
