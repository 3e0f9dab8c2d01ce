// The dictionary-name dialog (2158 "辞書名入力"): asks for the display name of one
// dictionary and shows where it lies. The caller sets name and location before
// DoModal and reads name afterwards.
#pragma once

#include <wx/dialog.h>

#include "tq/dictionary_ui/dic_name_model.h"

class wxTextCtrl;

namespace tq {

class CDicNameDlg : public wxDialog {
  public:
    static constexpr int IDD = 2158;
    static constexpr int kIdName = 1156;
    static constexpr int kIdLocation = 1155;
    static constexpr int kIdOk = 1;
    static constexpr int kIdCancel = 2;

    explicit CDicNameDlg(wxWindow* parent);

    // Shows the dialog; 1 (OK) or 2 (cancel), as the callers expect.
    int DoModal();

    CString& name() { return model_.name; }
    CString& location() { return model_.location; }

  private:
    bool TransferDataToWindow() override;
    void OnOk(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void OnNameText(wxCommandEvent& event);

    DicNameModel model_;
    wxTextCtrl* nameCtrl_ = nullptr;
    wxTextCtrl* locationCtrl_ = nullptr;
    bool fitting_ = false;
};

}  // namespace tq
