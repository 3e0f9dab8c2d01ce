/*
 * Edits the font and colours of the settings on a page of swatches and chooser buttons. Construct
 * copies one direction's settings into a FontColorModel; the choosers and the reset change that
 * model first and then the controls. The settings themselves change only through Store, which
 * writes the model to both directions. Model and swatches are both indexed by FontPageColour, so
 * the rows can be listed in any order.
 */
#include "tq/workspace/settings/font_color_page.h"

#include <wx/button.h>
#include <wx/colordlg.h>
#include <wx/dcclient.h>
#include <wx/fontdlg.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <cstdlib>
#include <cstring>

#include "platform/codepage.h"
#include "platform/wx/wx_colour.h"
#include "platform/wx/wx_text.h"
#include "tq/core/app_settings.h"
#include "tq/document/editor/wx/settings_font_dialog.h"

namespace tq {

namespace {

// The page's colours in the settings' per-direction set.
COLORREF& Slot(CAppSettings::DirectionColours& c, int which) {
    // Returning a reference lets one mapping serve both the reading in Construct and the writing
    // in Store. kColourSentenceBreak has no case of its own and takes the default, marker.
    // kColourJEJFont would land there too, so it must not be passed: its colour lives outside the
    // per-direction set.
    switch (which) {
        case kColourLevel1: return c.background1;
        case kColourLevel2: return c.background2;
        case kColourLevel3: return c.alternate1;
        case kColourLevel4: return c.alternate2;
        case kColourHtml: return c.html;
        case kColourNotTranslated: return c.stay;
        case kColourLearning: return c.text;
        case kColourEdited: return c.pane[0];
        case kColourMachine: return c.pane[1];
        case kColourExact: return c.pane[2];
        case kColourPattern: return c.pane[3];
        case kColourSimilar: return c.pane[4];
        default: return c.marker;
    }
}

}  // namespace

void FontColorModel::Construct(const CAppSettings& s, int directionIndex) {
    // Any index other than 0 counts as direction 1.
    const size_t d = directionIndex == 0 ? 0 : 1;
    font = s.fonts[d];
    faceName = CString(font.faceName);
    // Slot needs a set it may modify, and the settings are const here, so it works on a copy.
    auto copy = s.colours[d];
    // The loop stops before kColourJEJFont, which has one value for both directions. This relies
    // on that enumerator being numbered after all those Slot handles.
    for (int i = 0; i < kColourJEJFont; ++i) colours[static_cast<size_t>(i)] = Slot(copy, i);
    colours[kColourJEJFont] = s.backTranslationColour;
}

// Changes the model only; the page has to transfer it to the controls afterwards.
void FontColorModel::Reset(SettingsPalette* palette) {
    if (palette) {
        font = palette->SystemFont();
        // The four level enumerators must be consecutive: level 3, for example, fills
        // kColourLevel1 + 2.
        for (int level = 1; level <= 4; ++level)
            colours[static_cast<size_t>(kColourLevel1 + level - 1)] = palette->DefaultBackgroundColour(level);
        colours[kColourNotTranslated] = palette->DefaultColor(0);
        colours[kColourLearning] = palette->DefaultColor(2);
        colours[kColourHtml] = palette->DefaultColor(3);
        // The position in this list is the alternate colour's index, so kColourExact gets number
        // 2. The order matches that of pane[] in Slot.
        const FontPageColour matches[] = {kColourEdited, kColourMachine, kColourExact, kColourPattern,
                                          kColourSimilar};
        for (int i = 0; i < 5; ++i) colours[matches[i]] = palette->DefaultAlternateColour(i);
        colours[kColourSentenceBreak] = palette->DefaultMarkerColour();
    } else {
        font = LogFont{};
        // Without a palette everything starts white, and the entries below are then set to black.
        colours.fill(0xFFFFFF);
        colours[kColourNotTranslated] = colours[kColourLearning] = colours[kColourHtml] = 0;
        colours[kColourSentenceBreak] = 0;
    }
    faceName = CString(font.faceName);
    // Set after both branches, because the fill above would overwrite it.
    colours[kColourJEJFont] = kJEJGrey;
}

void FontColorModel::Store(CAppSettings& s, int currentDirectionIndex) const {
    const int first = currentDirectionIndex == 0 ? 0 : 1;
    // Both directions receive the same font and colours, the current one first: with index 1 the
    // passes write 1, then 0.
    for (int pass = 0; pass < 2; ++pass) {
        const size_t d = static_cast<size_t>(pass == 0 ? first : 1 - first);
        s.fonts[d] = font;
        for (int i = 0; i < kColourJEJFont; ++i) Slot(s.colours[d], i) = colours[static_cast<size_t>(i)];
        // The shared colour is written once, in whichever pass handles direction 1.
        if (d == 1) s.backTranslationColour = colours[kColourJEJFont];
    }
}

void FontColorModel::TakeFont(const LogFont& chosen) {
    font = chosen;
    // Too large a height of either sign becomes -kMaxFontHeight; in a LOGFONT a negative height
    // means character height rather than cell height. Heights within the limit keep their sign.
    if (std::abs(font.height) > kMaxFontHeight) font.height = -kMaxFontHeight;
    faceName = CString(font.faceName);
}

ColorWin1::ColorWin1(wxWindow* parent, int id, COLORREF colour)
    : wxPanel(parent, id, wxDefaultPosition, wxSize(40, 18), wxBORDER_SIMPLE), colour_(colour) {
    // Tells wx that the paint handler draws the whole background, so it is not erased beforehand.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
        wxPaintDC dc(this);
        dc.SetBackground(wxBrush(platform::ToWxColour(colour_)));
        dc.Clear();
    });
}

void ColorWin1::SetColour(COLORREF colour) {
    colour_ = colour;
    Refresh();
    // Refresh only marks the panel for painting; Update paints it at once.
    Update();
}

namespace {
wxString T(const char* utf8) { return wxString::FromUTF8(utf8); }
}  // namespace

const std::array<CFontColorPage::ColourRow, kFontPageColourCount>& CFontColorPage::Rows() {
    // Rows fill the grid in this order, with the visible ones first. A swatch id of 0 means the
    // row has no swatch, and the constructor then disables its label and button.
    static const std::array<ColourRow, kFontPageColourCount> kRows = {{
        {kColourLevel1, 1110, "ﾚﾍﾞﾙ1", 1098, "色選択(&1)", true},
        {kColourLevel2, 1112, "ﾚﾍﾞﾙ2", 1100, "色選択(&2)", true},
        {kColourNotTranslated, 1114, "翻訳しない", 1102, "色選択(&O)", true},
        {kColourJEJFont, 1124, "日英日モードで右側日本語フォント", 1125, "色選択(&R)", true},
        {kColourLevel3, 1111, "ﾚﾍﾞﾙ3", 1099, "色選択(&3)", false},
        {kColourLevel4, 1113, "ﾚﾍﾞﾙ4", 1101, "色選択(&4)", false},
        {kColourHtml, 1116, "HTMLﾀｸﾞ", 1104, "色選択(&5)", false},
        {kColourLearning, 1121, "学習辞書", 1109, "色選択", false},
        {kColourEdited, 1115, "編集", 1103, "色選択", false},
        {kColourMachine, 1118, "機械翻訳", 1106, "色選択", false},
        {kColourSentenceBreak, 1122, "文切りｺｰﾄﾞ", 1123, "色選択", false},
        {kColourExact, 0, "完全一致", 1105, "色選択", false},
        {kColourPattern, 0, "文型一致", 1107, "色選択", false},
        {kColourSimilar, 0, "類似文", 1108, "色選択", false},
    }};
    return kRows;
}

CFontColorPage::CFontColorPage(wxWindow* parent, const CAppSettings& settings, int directionIndex,
                               SettingsPalette* palette)
    : wxPanel(parent, IDD), palette_(palette) {
    model_.Construct(settings, directionIndex);
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* fontRow = new wxBoxSizer(wxHORIZONTAL);
    faceName_ = new wxStaticText(this, kIdFaceName, wxString(), wxDefaultPosition, wxSize(220, -1),
                                 wxST_NO_AUTORESIZE | wxBORDER_SUNKEN);
    fontRow->Add(faceName_, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    auto* fontButton = new wxButton(this, kIdFontButton, T("ﾌｫﾝﾄ選択(&F)"));
    fontRow->Add(fontButton, 0, wxALIGN_CENTER_VERTICAL);
    column->Add(fontRow, 0, wxEXPAND | wxALL, 10);

    auto* grid = new wxFlexGridSizer(3, wxSize(10, 6));
    grid->AddGrowableCol(0);
    for (const ColourRow& row : Rows()) {
        auto* label = new wxStaticText(this, wxID_ANY, T(row.label));
        ColorWin1* swatch = row.swatch ? new ColorWin1(this, row.swatch, model_.colours[row.colour]) : nullptr;
        auto* button = new wxButton(this, row.button, T(row.buttonText));
        grid->Add(label, 0, wxALIGN_CENTER_VERTICAL);
        if (swatch) {
            grid->Add(swatch, 0, wxALIGN_CENTER_VERTICAL);
        } else {
            // The grid fills its three columns cell by cell, so a missing swatch needs a
            // placeholder to keep the button in the third.
            grid->AddSpacer(1);
        }
        grid->Add(button, 0, wxALIGN_CENTER_VERTICAL);
        // Rows without a swatch store null here, which is why later uses test the pointer.
        swatches_[row.colour] = swatch;
        // Hidden rows are still created, so their swatches follow the model like the others.
        if (!row.visible) {
            label->Hide();
            if (swatch) swatch->Hide();
            button->Hide();
        }
        if (!row.swatch) {
            label->Disable();
            button->Disable();
        }
        // The handler captures this value, so each button keeps its own colour index.
        const FontPageColour colour = row.colour;
        button->Bind(wxEVT_BUTTON, [this, colour](wxCommandEvent&) { OnColourButton(colour); });
    }
    column->Add(grid, 0, wxEXPAND | wxALL, 10);
    SetSizer(column);
    fontButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnFontButton(); });
}

void CFontColorPage::OnInitDialog() {
    model_.initialised = 1;
    TransferDataToWindow();
}

void CFontColorPage::ResetToDefaults() {
    model_.Reset(palette_);
    TransferDataToWindow();
}

bool CFontColorPage::TransferDataToWindow() {
    faceName_->SetLabel(platform::ToWxText(model_.faceName.str()));
    for (size_t i = 0; i < swatches_.size(); ++i)
        if (swatches_[i]) swatches_[i]->SetColour(model_.colours[i]);
    return true;
}

void CFontColorPage::ChooseColour(FontPageColour colour, COLORREF chosen) {
    // The model takes the colour even where there is no swatch to show it.
    model_.colours[colour] = chosen;
    if (swatches_[colour]) swatches_[colour]->SetColour(chosen);
}

void CFontColorPage::ChooseFont(const LogFont& chosen) {
    model_.TakeFont(chosen);
    // The label shows the name from the model, after TakeFont has updated it.
    faceName_->SetLabel(platform::ToWxText(model_.faceName.str()));
}

void CFontColorPage::OnColourButton(FontPageColour colour) {
    // The chooser opens at the colour the page holds, not at black.
    wxColourData data;
    data.SetColour(platform::ToWxColour(model_.colours[colour]));
    wxColourDialog dialog(this, &data);
    // Cancelling leaves both the model and the swatch as they were.
    if (dialog.ShowModal() != wxID_OK) return;
    ChooseColour(colour, platform::ToColorRef(dialog.GetColourData().GetColour()));
}

void CFontColorPage::OnFontButton() {
    LogFont chosen;
    if (RunSettingsFontDialog(this, model_.font, &chosen)) ChooseFont(chosen);
}

}  // namespace tq
