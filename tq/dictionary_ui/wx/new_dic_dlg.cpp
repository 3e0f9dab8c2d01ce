/*
 * Collects the name, file name and folder for a new user dictionary. The model holds the values
 * and their rules; the dialog copies the name and file fields into it before each model step and
 * copies the model back afterwards, so changes made by the model become visible. It creates no
 * dictionary itself: after OK the caller takes the values from the model.
 */
#include "tq/dictionary_ui/wx/new_dic_dlg.h"

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cstring>
#include <string>

#include "platform/codepage.h"
#include "platform/wx/file_dialog.h"
#include "platform/wx/wx_text.h"
#include "tq/core/app_settings.h"
#include "tq/core/message_display.h"
#include "tq/dictionary_ui/dic_page_model.h"
#include "tq/dictionary_ui/dictionary_ui_messages.h"
#include "tq/dictionary_ui/wx/dic_name_dlg.h"

namespace tq {

namespace {
wxString T(const char* utf8) { return wxString::FromUTF8(utf8); }
}  // namespace

CNewDicDlg::CNewDicDlg(wxWindow* parent, CAppSettings& settings, int directionIndex)
    : wxDialog(parent, IDD, T("新規辞書作成")), settings_(settings) {
    EnsureDictionaryUiMessages();
    model_.Initialise(settings, directionIndex);
    auto* grid = new wxFlexGridSizer(3, wxSize(8, 8));
    grid->AddGrowableCol(1);
    grid->Add(new wxStaticText(this, wxID_ANY, T("辞書名：")), 0, wxALIGN_CENTER_VERTICAL);
    name_ = new wxTextCtrl(this, kIdName, wxString(), wxDefaultPosition, wxSize(300, -1));
    grid->Add(name_, 1, wxEXPAND);
    grid->AddSpacer(1);
    grid->Add(new wxStaticText(this, wxID_ANY, T("ﾌｧｲﾙ：")), 0, wxALIGN_CENTER_VERTICAL);
    file_ = new wxTextCtrl(this, kIdFile, wxString(), wxDefaultPosition, wxSize(300, -1));
    grid->Add(file_, 1, wxEXPAND);
    grid->Add(new wxButton(this, kIdBrowse, T("参照...")));
    grid->Add(new wxStaticText(this, wxID_ANY, T("場所：")), 0, wxALIGN_CENTER_VERTICAL);
    folder_ = new wxTextCtrl(this, kIdFolder, wxString(), wxDefaultPosition, wxSize(300, -1), wxTE_READONLY);
    grid->Add(folder_, 1, wxEXPAND);
    grid->AddSpacer(1);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* ok = new wxButton(this, kIdOk, "OK");
    ok->SetDefault();
    buttons->Add(ok, 0, wxRIGHT, 8);
    buttons->Add(new wxButton(this, kIdCancel, T("ｷｬﾝｾﾙ")));
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(grid, 1, wxEXPAND | wxALL, 12);
    top->Add(buttons, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 12);
    SetSizerAndFit(top);
    // The cancel button has its own id instead of wxID_CANCEL, which Escape looks for by default.
    SetEscapeId(kIdCancel);

    Bind(wxEVT_BUTTON, &CNewDicDlg::OnOk, this, kIdOk);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(wxID_CANCEL); }, kIdCancel);
    Bind(wxEVT_BUTTON, &CNewDicDlg::OnBrowse, this, kIdBrowse);
    // Leaving the file field lets the model rework the entries at once. Skip passes the event on,
    // as the native control needs it to finish losing the focus.
    file_->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
        e.Skip();
        TransferDataFromWindow();
        model_.OnFileKillFocus();
        TransferDataToWindow();
    });
    name_->Bind(wxEVT_TEXT, [this](wxCommandEvent& e) {
        e.Skip();
        CString text(platform::FromWxText(name_->GetValue()));
        // The limit counts bytes, so a name of two-byte characters reaches it with half as many
        // characters. ChangeValue sends no text event, so cutting the name does not run this
        // handler again.
        if (text.GetLength() <= DicPageModel::kMaxNameBytes) return;
        name_->ChangeValue(platform::ToWxText(DicNameModel::FitName(text).str()));
        name_->SetInsertionPointEnd();
    });
}

bool CNewDicDlg::TransferDataToWindow() {
    name_->ChangeValue(platform::ToWxText(model_.name.str()));
    file_->ChangeValue(platform::ToWxText(model_.file.str()));
    folder_->ChangeValue(platform::ToWxText(model_.folder.str()));
    return true;
}

// The folder is not read back, as its field is read-only and the model alone changes it.
bool CNewDicDlg::TransferDataFromWindow() {
    model_.name = platform::FromWxText(name_->GetValue());
    model_.file = platform::FromWxText(file_->GetValue());
    return true;
}

int CNewDicDlg::DoModal() {
    TransferDataToWindow();
    return ShowModal() == wxID_OK ? kIdOk : kIdCancel;
}

void CNewDicDlg::OnOk(wxCommandEvent&) {
    TransferDataFromWindow();
    const int message = model_.Validate(settings_);
    // Done before the message, so the user sees the fields as the check left them.
    TransferDataToWindow();
    if (message != 0) {
        ShowInfoMessage(static_cast<UINT>(message));
        return;
    }
    EndModal(wxID_OK);
}

void CNewDicDlg::OnBrowse(wxCommandEvent&) {
    // Typed text has to reach the model first, because the transfer after the choice rewrites all
    // three fields and would otherwise drop it.
    TransferDataFromWindow();
    // Direction 0 offers .udc files, the other direction .jdc files.
    const bool ej = model_.direction == 0;
    wxFileDialog dialog(this, T("辞書ファイル作成"), platform::ToWxText(model_.folder.str()),
                        ej ? "*.udc" : "*.jdc",
                        platform::MatchExtensionsInAnyCase(T(ej ? "辞書ﾌｧｲﾙ (*.udc)|*.udc" : "辞書ﾌｧｲﾙ (*.jdc)|*.jdc")),
                        wxFD_SAVE);
    if (dialog.ShowModal() != wxID_OK) return;
    model_.TakeChosenFile(CString(platform::FromWxPath(dialog.GetPath())));
    TransferDataToWindow();
}

}  // namespace tq
