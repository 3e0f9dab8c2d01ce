// CModePageJE (1539 "日英翻訳"): how the Japanese-to-English engine translates: the
// subject and object it supplies, negation, tense, learning. The page works on copies
// of the settings' Mode_JE values; the setup sheet stores them.
#pragma once

#include <wx/panel.h>

#include <array>
#include <vector>

#include "platform/cstring.h"

class wxCheckBox;
class wxComboBox;
class wxRadioButton;

namespace tq {

class CAppSettings;

struct ModePageJEModel {
    enum SubjectChoice : int { kSupplySubject = 0, kPassive = 1, kOmitSubject = 2 };

    int subjectChoice = kSupplySubject;
    int personNumber = 0;  // 0-3, with the subject omitted
    CString subjectText;
    CString sSyugo;  // the custom subject the combo lists first
    int YakuMokuteki = 1;
    CString objectText;
    CString sMokuteki;
    int NotShort = 0;
    int tense = 0;  // YakuSiteiru - 1
    int UseLearn = 1;
    int JEJClipMode = 0;
    int EJRetran = 1;
    int romanise = 0;
    CString learningDict;
    // The hidden group "訳文生成方法(優先順)" (1049, 1052, 1051, 1053): never stored.
    std::array<int, 4> generation{1, 0, 0, 1};

    int initialised = 0;
    int learningDictChanged = 0;

    static const std::vector<const char*>& Subjects();
    static const std::vector<const char*>& Objects();
    // The combo's entries: the custom text, then the list.
    std::vector<CString> SubjectEntries() const;
    std::vector<CString> ObjectEntries() const;

    void Construct(const CAppSettings& settings);
    void Reset(const CString& userFolder);
    void Store(CAppSettings& settings) const;

    bool SubjectComboEnabled() const { return subjectChoice == kSupplySubject; }
    bool PersonComboEnabled() const { return subjectChoice == kOmitSubject; }
    bool ObjectComboEnabled() const { return YakuMokuteki != 0; }
};

class CModePageJE : public wxPanel {
  public:
    static constexpr int IDD = 1539;
    enum : int {
        kIdSupplySubject = 1057,
        kIdPassive = 1060,
        kIdOmitSubject = 1063,
        kIdSubject = 1050,
        kIdPersonNumber = 1054,
        kIdSupplyObject = 1055,
        kIdObject = 1041,
        kIdNotLong = 1074,
        kIdNotShort = 1012,
        kIdPresent = 1066,
        kIdProgressive = 1069,
        kIdPerfect = 1071,
        kIdUseLearn = 1129,
        kIdJEJClipMode = 1217,
        kIdRetranslate = 1046,
        kIdRomanise = 1044,
        kIdLearningDict = 1077,
    };

    CModePageJE(wxWindow* parent, const CAppSettings& settings);

    ModePageJEModel& model() { return model_; }
    void OnInitDialog();
    void ResetToDefaults(const CString& userFolder);

    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

  private:
    void FillCombos();
    void ApplyEnabling();

    ModePageJEModel model_;
    std::array<wxRadioButton*, 3> subject_{};
    std::array<wxRadioButton*, 2> negation_{};
    std::array<wxRadioButton*, 3> tense_{};
    wxComboBox* subjectCombo_ = nullptr;
    wxComboBox* personCombo_ = nullptr;
    wxComboBox* objectCombo_ = nullptr;
    wxCheckBox* supplyObject_ = nullptr;
    wxCheckBox* useLearn_ = nullptr;
    wxCheckBox* clipMode_ = nullptr;
    wxCheckBox* retranslate_ = nullptr;
    wxCheckBox* romanise_ = nullptr;
};

}  // namespace tq
