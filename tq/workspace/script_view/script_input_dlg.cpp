/*
 * Lays out a small dialog with a prompt above a single-line text field and the OK and Cancel
 * buttons. The constructor converts the caller's texts to wxString, and answer() converts the
 * field's text back. It reads the live control, so it has to be called while the dialog still
 * exists.
 */
#include "tq/workspace/script_view/script_input_dlg.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "platform/wx/wx_text.h"

namespace tq {

CScriptInputDlg::CScriptInputDlg(wxWindow* parent, const std::string& prompt, const std::string& answer)
    : wxDialog(parent, IDD, wxString::FromUTF8("ｽｸﾘﾌﾟﾄ入力")) {
    wxString promptText = platform::ToWxText(prompt);
    // Cut after the conversion, so the limit counts wxString units and not the bytes of the
    // caller's text.
    if (promptText.length() > kPromptChars) promptText.Truncate(kPromptChars);
    auto* label = new wxStaticText(this, kIdPrompt, promptText);
    label->Wrap(ConvertDialogToPixels(wxSize(220, 0)).x);
    answer_ = new wxTextCtrl(this, kIdAnswer, platform::ToWxText(answer), wxDefaultPosition,
                             ConvertDialogToPixels(wxSize(220, -1)));
    answer_->SetMaxLength(kAnswerChars);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(label, 0, wxALL | wxEXPAND, 10);
    top->Add(answer_, 0, wxLEFT | wxRIGHT | wxEXPAND, 10);
    top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxALL | wxALIGN_RIGHT, 10);
    SetSizerAndFit(top);
    answer_->SetFocus();
    CentreOnParent();
}

std::string CScriptInputDlg::answer() const {
    return platform::FromWxText(answer_->GetValue());
}

}  // namespace tq
