/*
 * Keeps an editable copy of the English-to-Japanese translation options and shows it as a column
 * of check boxes. The constructor copies the settings into the model and builds the controls, but
 * leaves them unfilled until OnInitDialog marks the model initialised. TransferDataFromWindow does
 * nothing before that mark is set. Settings change only when Store is called on the model, and two
 * tables of member pointers drive the traffic between boxes and fields.
 */
#include "tq/workspace/settings/mode_page_ej.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

#include <iterator>

#include "platform/codepage.h"
#include "platform/wx/wx_text.h"
#include "tq/core/app_settings.h"
#include "tq/core/sjis_text.h"

namespace tq {

// Slot 0 of useLearn and learningDict belongs to this direction; the Japanese-to-English model
// uses slot 1.
void ModePageEJModel::Construct(const CAppSettings& s) {
    Up = s.Up;
    Long = s.Long;
    Meirei = s.Meirei;
    Desumasu = s.Desumasu;
    Nakaguro = s.Nakaguro;
    UseLearn = s.useLearn[0];
    TranAuto = 1;
    EJRetran = s.EJRetran;
    learningDict = s.learningDict[0];
}

// Leaves initialised alone, so resetting a page that was never shown does not make it count as
// shown.
void ModePageEJModel::Reset(const CString& userFolder) {
    Up = 1;
    Long = 0;
    Meirei = 0;
    Desumasu = 1;
    Nakaguro = 1;
    UseLearn = 1;
    TranAuto = 1;
    EJRetran = 1;
    exactSearch = similarSearch = patternSearch = 0;
    learningDict = userFolder + SjisText("ej/学習");
    // Set even if the path comes out the same; WriteSetup then applies the dictionary lists
    // although useLearn may not have changed.
    learningDictChanged = 1;
}

void ModePageEJModel::Store(CAppSettings& s) const {
    s.Up = Up;
    s.Long = Long;
    s.Meirei = Meirei;
    s.Desumasu = Desumasu;
    s.Nakaguro = Nakaguro;
    s.useLearn[0] = UseLearn;
    s.TranAuto = TranAuto;
    s.learningDict[0] = learningDict;
    // EJRetran has no control on this page, so it returns as Construct read it unless Reset put 1
    // there.
    s.EJRetran = EJRetran;
}

namespace {

wxString T(const char* utf8) { return wxString::FromUTF8(utf8); }

// The member pointer ties a control to its model field, so one loop can serve every row in either
// direction.
struct CheckRow {
    int id;
    const char* text;
    int ModePageEJModel::*value;
};

// Row order is also the index into visible_, which holds seven boxes. The constructor hides index
// 6, the TranAuto row, by number, so a row inserted above it would hide the wrong box.
constexpr CheckRow kVisible[] = {
    {CModePageEJ::kIdUp, "大文字を小文字にして訳す(&U)", &ModePageEJModel::Up},
    {CModePageEJ::kIdLong, "長い文章を節・句ごとに区切って訳す(&L)", &ModePageEJModel::Long},
    {CModePageEJ::kIdMeirei, "命令文を平叙文として訳す(&I)", &ModePageEJModel::Meirei},
    {CModePageEJ::kIdDesumasu, "ですます調で訳す(&T)", &ModePageEJModel::Desumasu},
    {CModePageEJ::kIdNakaguro, "カタカナを「・」でつなぐ(&K)", &ModePageEJModel::Nakaguro},
    {CModePageEJ::kIdUseLearn, "訳語を学習する", &ModePageEJModel::UseLearn},
    {CModePageEJ::kIdTranAuto, "機械翻訳", &ModePageEJModel::TranAuto},
};

constexpr CheckRow kHiddenGroup[] = {
    {CModePageEJ::kIdExact, "完全一致文検索", &ModePageEJModel::exactSearch},
    {CModePageEJ::kIdSimilar, "類似文検索", &ModePageEJModel::similarSearch},
    {CModePageEJ::kIdPattern, "文型一致文検索", &ModePageEJModel::patternSearch},
};

}  // namespace

CModePageEJ::CModePageEJ(wxWindow* parent, const CAppSettings& settings)
    : wxPanel(parent, IDD) {
    model_.Construct(settings);
    auto* column = new wxBoxSizer(wxVERTICAL);
    for (size_t i = 0; i < std::size(kVisible); ++i) {
        visible_[i] = new wxCheckBox(this, kVisible[i].id, T(kVisible[i].text));
        column->Add(visible_[i], 0, wxALL, 6);
    }
    // The machine-translation switch and the search group are kept but not offered.
    visible_[6]->Hide();
    auto* group = new wxStaticBoxSizer(wxVERTICAL, this, T("訳文生成方法(優先順)"));
    for (const CheckRow& row : kHiddenGroup) {
        auto* box = new wxCheckBox(group->GetStaticBox(), row.id, T(row.text));
        box->Disable();
        group->Add(box, 0, wxALL, 4);
    }
    group->GetStaticBox()->Disable();
    column->Add(group, 0, wxALL, 6);
    // Comes after the boxes are added, because ShowItems acts on what the sizer holds at that
    // moment.
    group->ShowItems(false);
    auto* path = new wxTextCtrl(this, kIdLearningDict, wxString());
    path->Hide();
    column->Add(path);
    SetSizer(column);
    for (wxCheckBox* box : visible_)
        box->Bind(wxEVT_CHECKBOX, [this, box](wxCommandEvent&) {
            // Only UseLearn reaches the model at the click; the other boxes are read in
            // TransferDataFromWindow.
            if (box->GetId() == kIdUseLearn) model_.UseLearn = box->GetValue() ? 1 : 0;
        });
}

void CModePageEJ::OnInitDialog() {
    model_.initialised = 1;
    TransferDataToWindow();
}

void CModePageEJ::ResetToDefaults(const CString& userFolder) {
    model_.Reset(userFolder);
    // Before the first showing only the model changes; OnInitDialog fills the controls from it
    // later.
    if (model_.initialised) TransferDataToWindow();
}

bool CModePageEJ::TransferDataToWindow() {
    for (size_t i = 0; i < std::size(kVisible); ++i) visible_[i]->SetValue(model_.*kVisible[i].value != 0);
    for (const CheckRow& row : kHiddenGroup)
        if (auto* box = dynamic_cast<wxCheckBox*>(FindWindow(row.id))) box->SetValue(model_.*row.value != 0);
    if (auto* path = dynamic_cast<wxTextCtrl*>(FindWindow(kIdLearningDict)))
        path->ChangeValue(platform::ToWxText(model_.learningDict.str()));
    return true;
}

bool CModePageEJ::TransferDataFromWindow() {
    // The boxes of a page never shown are still unticked, and reading them would turn a stored 1,
    // such as Desumasu, into 0.
    if (!model_.initialised) return true;
    for (size_t i = 0; i < std::size(kVisible); ++i) model_.*kVisible[i].value = visible_[i]->GetValue() ? 1 : 0;
    return true;
}

}  // namespace tq
