#include "tq/workspace/settings/spell_page.h"

#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

#include "tq/core/app_settings.h"

namespace tq {

void SpellPageModel::Construct(const CAppSettings& s) {
    SPELL = s.SPELL ? 1 : 0;
    LEVEL = s.LEVEL >= 0 && s.LEVEL <= 2 ? s.LEVEL : 0;
}

void SpellPageModel::Store(CAppSettings& s) const {
    s.SPELL = SPELL;
    s.LEVEL = LEVEL;
}

namespace {
wxString T(const char* utf8) { return wxString::FromUTF8(utf8); }
}  // namespace

CSpellPage::CSpellPage(wxWindow* parent, const CAppSettings& settings) : wxPanel(parent, IDD) {
    model_.Construct(settings);
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* kindBox = new wxStaticBoxSizer(wxVERTICAL, this, wxString());
    kind_[0] = new wxRadioButton(kindBox->GetStaticBox(), kIdSpellOnly, T("ｽﾍﾟﾙのみﾁｪｯｸ"),
                                 wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    kind_[1] = new wxRadioButton(kindBox->GetStaticBox(), kIdSpellGrammar, T("ｽﾍﾟﾙ+文法ﾁｪｯｸ"));
    for (wxRadioButton* radio : kind_) kindBox->Add(radio, 0, wxALL, 4);
    column->Add(kindBox, 0, wxEXPAND | wxALL, 8);

    auto* levelBox = new wxStaticBoxSizer(wxVERTICAL, this, wxString());
    const int ids[] = {kIdCasual, kIdStandard, kIdFormal};
    const char* texts[] = {"ｶｼﾞｭｱﾙ (ﾌﾟﾗｲﾍﾞｰﾄな文書)", "標準 (一般的に使用される書類など)",
                           "ﾌｫｰﾏﾙ (契約/ﾋﾞｼﾞﾈｽの正式書類など)"};
    for (size_t i = 0; i < 3; ++i) {
        level_[i] = new wxRadioButton(levelBox->GetStaticBox(), ids[i], T(texts[i]), wxDefaultPosition,
                                      wxDefaultSize, i == 0 ? wxRB_GROUP : 0);
        levelBox->Add(level_[i], 0, wxALL, 4);
    }
    column->Add(levelBox, 0, wxEXPAND | wxALL, 8);
    SetSizer(column);

    for (int i = 0; i < 2; ++i)
        kind_[static_cast<size_t>(i)]->Bind(wxEVT_RADIOBUTTON, [this, i](wxCommandEvent&) {
            model_.SPELL = i;
            ApplyEnabling();
        });
}

void CSpellPage::ApplyEnabling() {
    for (wxRadioButton* radio : level_) radio->Enable(model_.LevelsEnabled());
}

void CSpellPage::OnInitDialog() {
    model_.initialised = 1;
    TransferDataToWindow();
}

void CSpellPage::ResetToDefaults() {
    model_.Reset();
    if (model_.initialised) TransferDataToWindow();
}

bool CSpellPage::TransferDataToWindow() {
    kind_[static_cast<size_t>(model_.SPELL)]->SetValue(true);
    level_[static_cast<size_t>(model_.LEVEL)]->SetValue(true);
    ApplyEnabling();
    return true;
}

bool CSpellPage::TransferDataFromWindow() {
    if (!model_.initialised) return true;
    model_.SPELL = kind_[1]->GetValue() ? 1 : 0;
    for (int i = 0; i < 3; ++i)
        if (level_[static_cast<size_t>(i)]->GetValue()) model_.LEVEL = i;
    return true;
}

}  // namespace tq
