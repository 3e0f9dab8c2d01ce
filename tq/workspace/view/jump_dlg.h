// CJumpDlg (149 "ｼﾞｬﾝﾌﾟ"): asks for the sentence number the view jumps to. The caller
// sets the number, runs the dialog and reads it back after OK; it clamps it to the
// sentences there are.
#pragma once

#include <wx/dialog.h>

#include <cstdint>
#include <string>

class wxTextCtrl;

namespace tq {

class CJumpDlg : public wxDialog {
  public:
    static constexpr int IDD = 149;
    static constexpr int kIdNumber = 1118;
    static constexpr int kIdOk = 1;
    static constexpr int kIdCancel = 2;

    explicit CJumpDlg(wxWindow* parent);

    // The field's text as the number: false for anything but 0 .. 2147483647.
    static bool ParseNumber(const std::string& text, int32_t* number);

    int32_t number = 0;
    // 1 (OK) or 2 (cancel).
    int DoModal();

  private:
    void OnOk(wxCommandEvent& event);
    wxTextCtrl* edit_ = nullptr;
};

}  // namespace tq
