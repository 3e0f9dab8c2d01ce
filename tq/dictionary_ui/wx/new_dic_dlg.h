// CNewDicDlg (155 "新規辞書作成"): the name, file name and folder of a new user
// dictionary of one direction. It checks them and hands the full path and the name
// to the dictionary page, which has the engine create the dictionary.
#pragma once

#include <wx/dialog.h>

#include "tq/dictionary_ui/new_dic_model.h"

class wxTextCtrl;

namespace tq {

class CNewDicDlg : public wxDialog {
  public:
    static constexpr int IDD = 155;
    static constexpr int kIdFolder = 1155;
    static constexpr int kIdName = 1156;
    static constexpr int kIdFile = 1157;
    static constexpr int kIdBrowse = 1067;
    static constexpr int kIdOk = 1;
    static constexpr int kIdCancel = 2;

    CNewDicDlg(wxWindow* parent, CAppSettings& settings, int directionIndex);

    // 1 (OK) or 2 (cancel).
    int DoModal();
    NewDicModel& model() { return model_; }
    CString GetFullPath() const { return model_.GetFullPath(); }

    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

  private:
    void OnOk(wxCommandEvent& event);
    void OnBrowse(wxCommandEvent& event);

    CAppSettings& settings_;
    NewDicModel model_;
    wxTextCtrl* name_ = nullptr;
    wxTextCtrl* file_ = nullptr;
    wxTextCtrl* folder_ = nullptr;
};

}  // namespace tq
