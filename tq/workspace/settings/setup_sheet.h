// CSetupSheet: the settings sheet (command 33009): translation modes of both
// directions, their dictionaries, the English check, fonts and colours. Pages work on
// copies; OK ("設定(&S)") stores the pages the user opened and has the settings save
// them and send the changed modes and dictionary lists to the engines.
#pragma once

#include <wx/propdlg.h>

namespace tq {

class CAppSettings;
class CDicPage;
class CFontColorPage;
class CModePageEJ;
class CModePageJE;
class CSpellPage;
class SettingsPalette;
struct FontColorModel;
struct ModePageEJModel;
struct ModePageJEModel;
struct SpellPageModel;

// The saving and sending steps of OK, in the settings object.
class SetupWriteTarget {
  public:
    virtual ~SetupWriteTarget() = default;
    virtual void SaveFontsColors() = 0;  // both directions
    virtual void SaveSpellLevel() = 0;
    virtual void SaveModeEJ() = 0;
    virtual void SaveModeJE() = 0;
    virtual void ApplyDictLists(int directionIndex) = 0;
};

class SettingsWriteTarget : public SetupWriteTarget {
  public:
    explicit SettingsWriteTarget(CAppSettings& settings) : settings_(settings) {}
    void SaveFontsColors() override;
    void SaveSpellLevel() override;
    void SaveModeEJ() override;
    void SaveModeJE() override;
    void ApplyDictLists(int directionIndex) override;

  private:
    CAppSettings& settings_;
};

// The pages as OK sees them; a page that was never shown has initialised 0.
struct SetupPageModels {
    const FontColorModel* font = nullptr;
    int fontDirection = 0;
    const SpellPageModel* spell = nullptr;
    const ModePageEJModel* modeEJ = nullptr;
    const ModePageJEModel* modeJE = nullptr;
    int dictChanged[2] = {0, 0};
};

// Stores the shown pages into the settings and runs the saving and sending steps:
// fonts and colours, English check, modes, then the dictionary lists of a changed page,
// and a direction's list once more when its learning dictionary or its use changed.
void WriteSetup(const SetupPageModels& pages, CAppSettings& settings, SetupWriteTarget& target);

class CSetupSheet : public wxPropertySheetDialog {
  public:
    enum Page : int { kPageModeEJ, kPageModeJE, kPageDictEJ, kPageDictJE, kPageSpell, kPageFont };
    static constexpr int kIdReset = 12321;
    static constexpr int kCaptionId = 51000;

    // `direction` (0 English to Japanese, 1 Japanese to English) is the one whose font
    // and colours the font page shows; `palette` gives the defaults of the font page's
    // reset (may be null).
    CSetupSheet(wxWindow* parent, CAppSettings& settings, int direction, SettingsPalette* palette);

    // The direction whose font and colours the font page edits; it stores them into
    // both directions, this one first.
    const int g_SettingsDirection;

    // Runs the sheet; after OK the settings are written. 1 (OK) or 2 (cancel).
    int RunModal();
    void OnWrite();
    void OnReset();

    CModePageEJ& modeEJ() { return *modeEJ_; }
    CModePageJE& modeJE() { return *modeJE_; }
    CDicPage& dictEJ() { return *dictEJ_; }
    CDicPage& dictJE() { return *dictJE_; }
    CSpellPage& spell() { return *spell_; }
    CFontColorPage& font() { return *font_; }
    int ActivePage() const;
    void ShowPage(int page);

  private:
    void InitialisePage(int page);
    void OnOk(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);

    CAppSettings& settings_;
    CModePageEJ* modeEJ_ = nullptr;
    CModePageJE* modeJE_ = nullptr;
    CDicPage* dictEJ_ = nullptr;
    CDicPage* dictJE_ = nullptr;
    CSpellPage* spell_ = nullptr;
    CFontColorPage* font_ = nullptr;
};

}  // namespace tq
