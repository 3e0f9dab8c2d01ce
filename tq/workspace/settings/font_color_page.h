// CFontColorPage (1541 "ﾌｫﾝﾄと配色"): the display font of the bilingual text and the
// colours of its marks. One font and one colour set serve both directions: the page
// reads the set of the sheet's direction and stores into both.
#pragma once

#include <wx/panel.h>

#include <array>

#include "platform/cstring.h"
#include "tq/core/display_types.h"

class wxStaticText;

namespace tq {

class CAppSettings;
class SettingsPalette;

// The page's colours, in the order of its fields.
enum FontPageColour : int {
    kColourLevel1,
    kColourLevel2,
    kColourLevel3,
    kColourLevel4,
    kColourHtml,
    kColourNotTranslated,
    kColourLearning,
    kColourEdited,
    kColourExact,
    kColourPattern,
    kColourSimilar,
    kColourMachine,
    kColourSentenceBreak,
    kColourJEJFont,
    kFontPageColourCount
};

struct FontColorModel {
    static constexpr int kMaxFontHeight = 144;
    static constexpr COLORREF kJEJGrey = 0x6D6D6D;  // 109, 109, 109

    LogFont font;
    CString faceName;
    std::array<COLORREF, kFontPageColourCount> colours{};
    int initialised = 0;

    // directionIndex: 0 English to Japanese, 1 Japanese to English.
    void Construct(const CAppSettings& settings, int directionIndex);
    // The system font and the editor's default colours; without a palette, the
    // plain window colours.
    void Reset(SettingsPalette* palette);
    // Both directions, the current one first; the back-translation colour once.
    void Store(CAppSettings& settings, int currentDirectionIndex) const;
    // A chosen font: a height beyond 144 in either sign becomes -144.
    void TakeFont(const LogFont& chosen);
};

// ColorWin1: a swatch over its static control that fills itself with its colour.
class ColorWin1 : public wxPanel {
  public:
    ColorWin1(wxWindow* parent, int id, COLORREF colour);
    COLORREF colour() const { return colour_; }
    // Stores the colour and redraws at once.
    void SetColour(COLORREF colour);

  private:
    COLORREF colour_;
};

class CFontColorPage : public wxPanel {
  public:
    static constexpr int IDD = 1541;
    static constexpr int kIdFaceName = 1091;
    static constexpr int kIdFontButton = 1095;

    struct ColourRow {
        FontPageColour colour;
        int swatch;  // 0: none
        const char* label;
        int button;
        const char* buttonText;
        bool visible;
    };
    static const std::array<ColourRow, kFontPageColourCount>& Rows();

    CFontColorPage(wxWindow* parent, const CAppSettings& settings, int directionIndex,
                   SettingsPalette* palette);

    FontColorModel& model() { return model_; }
    void OnInitDialog();
    void ResetToDefaults();
    // What the colour and font buttons do with a choice; the buttons run the dialogs.
    void ChooseColour(FontPageColour colour, COLORREF chosen);
    void ChooseFont(const LogFont& chosen);

    bool TransferDataToWindow() override;

  private:
    void OnColourButton(FontPageColour colour);
    void OnFontButton();

    FontColorModel model_;
    SettingsPalette* palette_;
    std::array<ColorWin1*, kFontPageColourCount> swatches_{};
    wxStaticText* faceName_ = nullptr;
};

}  // namespace tq
