// CSpellPage (1542 "英文ﾁｪｯｸ"): what the English check examines (spelling alone, or
// spelling and grammar) and how strict the grammar check is.
#pragma once

#include <wx/panel.h>

#include <array>

class wxRadioButton;

namespace tq {

class CAppSettings;

struct SpellPageModel {
    int SPELL = 0;  // 0 spelling only, 1 spelling and grammar
    int LEVEL = 0;  // 0 casual, 1 standard, 2 formal
    int initialised = 0;

    void Construct(const CAppSettings& settings);
    void Reset() { SPELL = LEVEL = 0; }
    void Store(CAppSettings& settings) const;
    // A level stays chosen while spelling alone is checked; it is only not offered.
    bool LevelsEnabled() const { return SPELL == 1; }
};

class CSpellPage : public wxPanel {
  public:
    static constexpr int IDD = 1542;
    enum : int {
        kIdSpellOnly = 1001,
        kIdSpellGrammar = 1002,
        kIdCasual = 1003,
        kIdStandard = 1006,
        kIdFormal = 1007,
    };

    CSpellPage(wxWindow* parent, const CAppSettings& settings);

    SpellPageModel& model() { return model_; }
    void OnInitDialog();
    void ResetToDefaults();

    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

  private:
    void ApplyEnabling();

    SpellPageModel model_;
    std::array<wxRadioButton*, 2> kind_{};
    std::array<wxRadioButton*, 3> level_{};
};

}  // namespace tq
