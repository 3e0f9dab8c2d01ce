// The conjugation type of a Japanese verb or adjective being registered: a drop-down
// of the types the headword's ending allows, estimated from the ending rules, which
// gives the dialog the code of the chosen type.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "tq/dictionary_ui/combo_item_binder.h"
#include "tq/dictionary_ui/reg_panel_model.h"

namespace tq {

class RegPageHost;

extern const ComboItemRow g_VerbConjugationTable[];
extern const ComboItemRow g_AdjectiveConjugationTable[];

// Entries 0-5: the codes of the six parts of speech of Japanese headwords; entry 6 + n:
// the code of conjugation type n (1-15 the verb types, 16-20 the adjective types; type 0
// is none).
std::array<int, 27> RegistrationCodeNumbers();

class CConjugationTypePage : public RegPanelModel {
  public:
    enum : int { kIdList = 1018, kIdLabel = 65504 };
    static constexpr int IDD = 2156;

    // subCode: the dialog's code of the chosen conjugation type.
    CConjugationTypePage(RegPageHost* host, const std::array<int, 27>& codeNumbers, int* subCode);

    void SetRole(int role);
    int IndexOfCode(int code) const;
    int Estimate();
    int LoadText(const std::string& text);
    int GetCode(std::string& out);
    void EnableList(bool enable);
    void EnableExtra(bool, int) {}
    void ShowPage(bool show) { visible = show; }
    void OnNotify(int id, PageNotify notify) override;

    int Role() const { return role_; }
    bool EstimateOk() const { return estimateOk_; }

  private:
    std::unique_ptr<CIndexedComboBinder> binder_;
    bool hasCode_ = false;
    std::array<int, 27> codes_;
    int role_ = 0;
    int lastSelection_ = 0;
    bool estimateOk_ = false;
    RegPageHost* host_;
    int* subCode_;
};

}  // namespace tq
