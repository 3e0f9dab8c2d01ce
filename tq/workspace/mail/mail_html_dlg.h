// CHtmlMailDlg (499 "処理中..."): builds the mail's body from the translation side as
// soon as it shows, then closes with OK; its cancel button stops the mail.
#pragma once

#include <wx/dialog.h>

#include <string>

namespace tq {

class ViewPane;

class CHtmlMailDlg : public wxDialog {
  public:
    static constexpr int IDD = 499;
    static constexpr int kIdStart = 1095;
    static constexpr int kIdProgress = 1028;  // a CTextProgressCtrl

    CHtmlMailDlg(wxWindow* parent, ViewPane& pane, bool reply, int direction);

    // Command 1095: the body from the texts of the direction's translation side.
    void BuildBody();
    const std::string& body() const { return body_; }

  private:
    ViewPane& pane_;
    bool reply_;
    int direction_;
    bool firstShow_ = true;
    std::string body_;
};

}  // namespace tq
