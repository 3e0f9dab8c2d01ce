// CScriptInputDlg (159 "ｽｸﾘﾌﾟﾄ入力"): the prompt of a script's dialog command and the
// field the user answers in.
#pragma once

#include <wx/dialog.h>

#include <string>

class wxTextCtrl;

namespace tq {

class CScriptInputDlg : public wxDialog {
  public:
    static constexpr int IDD = 159;
    static constexpr int kIdPrompt = 1000;
    static constexpr int kIdAnswer = 1036;
    static constexpr size_t kPromptChars = 1024;
    static constexpr size_t kAnswerChars = 16000;

    // Texts are Shift-JIS.
    CScriptInputDlg(wxWindow* parent, const std::string& prompt, const std::string& answer);
    // The answer as the user left it.
    std::string answer() const;

  private:
    wxTextCtrl* answer_ = nullptr;
};

}  // namespace tq
