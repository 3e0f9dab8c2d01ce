// CThesaurusDlg: dialog 1021 "ｼｿｰﾗｽ" over the thesaurus model.
#pragma once

#include <string>

#include <wx/dialog.h>

#include "tq/writing/thesaurus_model.h"

class wxComboBox;
class wxListBox;
class wxTextCtrl;

namespace tq {

class CThesaurusDlg : public wxDialog {
  public:
    // searchWord is Shift-JIS; programFolder ends with "/".
    CThesaurusDlg(wxWindow* parent, const std::string& searchWord, const std::string& programFolder);
    // wxID_OK or wxID_CANCEL; false from Open means the data file did not open.
    int RunModal();
    const std::string& SearchWord() const { return model_.searchWord; }
    ThesaurusModel& model() { return model_; }

  private:
    void Sync();
    void OnSearch();
    std::string ComboText() const;

    ThesaurusModel model_;
    std::string programFolder_;
    wxComboBox* combo_ = nullptr;
    wxListBox* meanings_ = nullptr;
    wxListBox* related_ = nullptr;
    wxTextCtrl* message_ = nullptr;
};

}  // namespace tq
