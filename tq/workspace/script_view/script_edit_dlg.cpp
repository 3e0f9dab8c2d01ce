/*
 * Shows the name and statements of one script in two text fields and lets the user check and save
 * them. The model does the file work and the check; the dialog moves text between it and the
 * fields and shows the outcome. Save is enabled by a check that passes and disabled again by the
 * next change, so the text that gets saved is the text that was checked. Leaving with unsaved
 * changes asks the user first.
 */
#include "tq/workspace/script_view/script_edit_dlg.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "platform/codepage.h"
#include "platform/wx/help_book.h"
#include "platform/message_ui.h"
#include "platform/wx/wx_text.h"
#include "tq/core/file_utils.h"
#include "tq/core/message_display.h"
#include "tq/workspace/script_view/script_select_model.h"

namespace tq {

CScriptEditDlg::CScriptEditDlg(wxWindow* parent, ScriptManager& manager, ScriptView* view,
                               const ScriptListEntry& entry, int32_t clientId, ScriptFilePrompt prompt)
    : wxDialog(parent, IDD, wxString::FromUTF8("ｽｸﾘﾌﾟﾄ編集"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      model_(std::make_unique<ScriptEditModel>(manager, view, entry, clientId)),
      prompt_(std::move(prompt)) {
    EnsureScriptDialogMessages();
    auto* label = new wxStaticText(this, wxID_ANY, wxString::FromUTF8("名称(&N)"));
    // wxTE_PROCESS_ENTER is needed for the wxEVT_TEXT_ENTER handler bound below; without the style
    // wx does not send that event.
    name_ = new wxTextCtrl(this, kIdName, platform::ToWxText(entry.name), wxDefaultPosition,
                           ConvertDialogToPixels(wxSize(100, -1)), wxTE_PROCESS_ENTER);
    auto* check = new wxButton(this, kIdCheck, wxString::FromUTF8("ﾁｪｯｸ(&C)"));
    save_ = new wxButton(this, kIdSave, wxString::FromUTF8("保存(&S)..."));
    auto* cancel = new wxButton(this, wxID_CANCEL, wxString::FromUTF8("ｷｬﾝｾﾙ"));
    auto* help = new wxButton(this, wxID_HELP, wxString::FromUTF8("ﾍﾙﾌﾟ(&H)"));
    statements_ = new wxTextCtrl(this, kIdStatements, wxEmptyString, wxDefaultPosition,
                                 ConvertDialogToPixels(wxSize(300, 160)), wxTE_MULTILINE | wxTE_DONTWRAP | wxHSCROLL);
    statements_->SetFont(wxFont(wxFontInfo(10).Family(wxFONTFAMILY_TELETYPE)));
    wxTextAttr tabs;
    wxArrayInt stops;
    // Tab stops every 16 dialog units, in tenths of a millimetre as wx takes them.
    const int stepPixels = ConvertDialogToPixels(wxSize(16, 0)).x;
    // An inch has 254 tenths of a millimetre. At 96 pixels per inch and a step of 32 pixels the
    // stops are 84, 169 and so on. Each stop is multiplied out before it is truncated, so rounding
    // errors do not add up. The lower bound of 1 avoids a division by zero.
    const double tenthsPerPixel = 254.0 / std::max(1, wxGetDisplayPPI().x);
    for (int i = 1; i <= 40; ++i) stops.Add(static_cast<int>(i * stepPixels * tenthsPerPixel));
    tabs.SetTabs(stops);
    // The default style applies to text inserted afterwards, so it has to be set before the
    // statements are filled in.
    statements_->SetDefaultStyle(tabs);

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(label, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    row->Add(name_, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    for (wxButton* b : {check, save_, cancel, help}) row->Add(b, 0, wxLEFT, 4);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(row, 0, wxEXPAND | wxALL, 6);
    top->Add(statements_, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 6);
    // Sets a minimum size of its own, so the call that allows a lower window must come after it.
    SetSizerAndFit(top);
    // The window never gets narrower than at first, nor lower than a third of that.
    SetMinSize(wxSize(GetSize().x, GetSize().y / 3));

    // ChangeValue sends no text event, unlike SetValue, so filling the field does not mark the
    // script as modified.
    statements_->ChangeValue(platform::ToWxText(model_->ReadStatements()));
    statements_->SetInsertionPoint(0);
    save_->Disable();
    CentreOnParent();

    statements_->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnChange(); });
    name_->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnChange(); });
    // Enter in the name field leaves the dialog with wxID_OK but does not save; with changes it
    // asks first, as Cancel does.
    name_->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { OnClose(wxID_OK); });
    platform::BindHelpPage(*this, "dlg_script_edit.htm", wxID_HELP);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCheck(); }, kIdCheck);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSave(); }, kIdSave);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnClose(wxID_CANCEL); }, wxID_CANCEL);
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { OnClose(wxID_CANCEL); });
}

std::string CScriptEditDlg::Statements() const { return platform::FromWxText(statements_->GetValue()); }

std::string CScriptEditDlg::Name() const { return platform::FromWxText(name_->GetValue()); }

void CScriptEditDlg::OnChange() {
    save_->Disable();
    modified_ = true;
}

// Save is disabled before the check, so it stays off unless this check passes.
void CScriptEditDlg::OnCheck() {
    save_->Disable();
    const int result = model_->Check(Name(), Statements());
    // The model has already told the user why the work file could not be written.
    if (result == ScriptEditModel::kCheckNotWritten) return;
    if (result == ScriptEditModel::kCheckPassed) {
        save_->Enable();
        return;
    }
    // The result is a line index from 0. With 10 lines in the field, 3 selects the fourth line,
    // while 10 lies past the end, as an error found at the closing tag does; there is nothing to
    // select then, so the bell sounds.
    if (result >= statements_->GetNumberOfLines()) {
        wxBell();
    } else {
        const long start = statements_->XYToPosition(0, result);
        statements_->SetSelection(start, start + statements_->GetLineLength(result));
    }
    statements_->SetFocus();
}

void CScriptEditDlg::OnSave() {
    CString path(model_->ProposedPath(false));
    // The question is asked just for a script lying in the scripts folder. Yes proposes the user
    // folder instead, and the prompt still lets the user change the path.
    if (model_->InScriptsFolder() && AskYesNo(kMsgScriptInSystemFolder) == kAnswerYes) {
        path = model_->ProposedPath(true);
    }
    if (prompt_(&path, kPromptSave, platform::Utf8ToSjis("ｽｸﾘﾌﾟﾄの保存").c_str(), ScriptFileFilter()) != 1) return;
    // After a cancelled prompt or a failed save the dialog stays open with its text, and the
    // changes still count as unsaved.
    if (!model_->Save(Name(), Statements(), path.str())) return;
    modified_ = false;
    EndModal(wxID_OK);
}

// Unless the user answers Yes, the dialog stays open. OnSave ends the dialog directly and does not
// pass through here.
void CScriptEditDlg::OnClose(int id) {
    if (modified_ && platform::GetMessageUi().ShowMessageBox(
                         LoadMessageText(kMsgScriptEditModified).str(), "", platform::MessageIcon::Warning,
                         platform::MessageButtons::YesNo) != platform::MessageAnswer::Yes) {
        return;
    }
    EndModal(id);
}

}  // namespace tq
