// CModePageEJ (285 "英日翻訳"): how the English-to-Japanese engine translates. The page
// works on copies of the settings' Mode_EJ values; the setup sheet stores them.
#pragma once

#include <wx/panel.h>

#include <array>

#include "platform/cstring.h"

class wxCheckBox;

namespace tq {

class CAppSettings;

struct ModePageEJModel {
    int Up = 1;
    int Long = 0;
    int Meirei = 0;
    int Desumasu = 1;
    int Nakaguro = 1;
    int UseLearn = 1;
    int TranAuto = 1;
    int EJRetran = 1;
    CString learningDict;
    // The hidden group "訳文生成方法(優先順)": shown as it was, never stored.
    int exactSearch = 0;
    int similarSearch = 0;
    int patternSearch = 0;

    int initialised = 0;
    int learningDictChanged = 0;

    // TranAuto is always 1 here, whatever the profile held.
    void Construct(const CAppSettings& settings);
    void Reset(const CString& userFolder);
    void Store(CAppSettings& settings) const;
};

class CModePageEJ : public wxPanel {
  public:
    static constexpr int IDD = 285;
    enum : int {
        kIdUp = 1044,
        kIdLong = 1048,
        kIdMeirei = 1052,
        kIdDesumasu = 1119,
        kIdNakaguro = 1045,
        kIdUseLearn = 1129,
        kIdTranAuto = 1053,
        kIdExact = 1049,
        kIdSimilar = 1051,
        kIdPattern = 1055,
        kIdLearningDict = 1205,
    };

    CModePageEJ(wxWindow* parent, const CAppSettings& settings);

    ModePageEJModel& model() { return model_; }
    // The first showing: marks the page initialised and shows the values.
    void OnInitDialog();
    void ResetToDefaults(const CString& userFolder);

    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

  private:
    ModePageEJModel model_;
    std::array<wxCheckBox*, 7> visible_{};
};

}  // namespace tq
