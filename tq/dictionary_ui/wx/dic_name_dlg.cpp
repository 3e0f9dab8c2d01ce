/*
 * Asks for a dictionary's name and shows its location. ShowModal leads to TransferDataToWindow,
 * which copies the caller's values into the fields; OnOk copies them back once the name passes its
 * checks. Cancelling leaves the caller's name as it was.
 */
#include "tq/dictionary_ui/wx/dic_name_dlg.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "platform/codepage.h"
#include "platform/wx/wx_text.h"
#include "tq/core/message_display.h"
#include "tq/core/settings_messages.h"
#include "tq/dictionary_ui/wx/detail/wx_sjis.h"

namespace tq {
namespace {

using detail::ToSjis;

wxString Utf8(const char* text) {
    return wxString::FromUTF8(text);
}

}  // namespace

CDicNameDlg::CDicNameDlg(wxWindow* parent) : wxDialog(parent, IDD, Utf8("辞書名入力")) {
    auto* grid = new wxFlexGridSizer(2, wxSize(8, 8));
    grid->AddGrowableCol(1);
    grid->Add(new wxStaticText(this, wxID_ANY, Utf8("辞書名：")), 0, wxALIGN_CENTER_VERTICAL);
    nameCtrl_ = new wxTextCtrl(this, kIdName, wxString(), wxDefaultPosition, wxSize(280, -1));
    grid->Add(nameCtrl_, 1, wxEXPAND);
    grid->Add(new wxStaticText(this, wxID_ANY, Utf8("場   所：")), 0, wxALIGN_CENTER_VERTICAL);
    locationCtrl_ = new wxTextCtrl(this, kIdLocation, wxString(), wxDefaultPosition,
                                   wxSize(280, -1), wxTE_READONLY);
    grid->Add(locationCtrl_, 1, wxEXPAND);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* ok = new wxButton(this, kIdOk, "OK");
    ok->SetDefault();
    buttons->Add(ok, 0, wxRIGHT, 8);
    buttons->Add(new wxButton(this, kIdCancel, Utf8("ｷｬﾝｾﾙ")));

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(grid, 1, wxEXPAND | wxALL, 12);
    top->Add(buttons, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 12);
    SetSizerAndFit(top);

    Bind(wxEVT_BUTTON, &CDicNameDlg::OnOk, this, kIdOk);
    Bind(wxEVT_BUTTON, &CDicNameDlg::OnCancel, this, kIdCancel);
    nameCtrl_->Bind(wxEVT_TEXT, &CDicNameDlg::OnNameText, this);
    // The cancel button's id is 2, not wxID_CANCEL, so wx has to be told which button Escape
    // presses.
    SetEscapeId(kIdCancel);
}

// wx calls this as the dialog is shown, so values the caller sets after construction still appear.
// The fitting_ flag makes OnNameText ignore changes the dialog makes itself.
bool CDicNameDlg::TransferDataToWindow() {
    fitting_ = true;
    nameCtrl_->ChangeValue(platform::ToWxText(DicNameModel::FitName(model_.name).str()));
    locationCtrl_->ChangeValue(platform::ToWxText(model_.location.str()));
    fitting_ = false;
    return true;
}

int CDicNameDlg::DoModal() {
    try {
        return ShowModal() == wxID_OK ? kIdOk : kIdCancel;
    } catch (...) {
        // An exception while the dialog is up counts as a cancel.
        return kIdCancel;
    }
}

// The name holds at most 63 bytes of Shift-JIS: what goes beyond is not taken.
void CDicNameDlg::OnNameText(wxCommandEvent& event) {
    event.Skip();
    if (fitting_) return;
    CString text = ToSjis(nameCtrl_->GetValue());
    // The length is in Shift-JIS bytes, not characters: 31 two-byte characters take 62 bytes and
    // stay, 32 take 64 and are cut. Text with a character Shift-JIS lacks converts to an empty
    // string and passes here; OnOk reports it.
    if (text.GetLength() <= DicNameModel::kMaxNameBytes) return;
    fitting_ = true;
    long insertion = nameCtrl_->GetInsertionPoint();
    nameCtrl_->ChangeValue(platform::ToWxText(DicNameModel::FitName(text).str()));
    // Replacing the text moves the caret, so its old position is restored, held to the end of the
    // shorter text.
    nameCtrl_->SetInsertionPoint(std::min(insertion, nameCtrl_->GetLastPosition()));
    fitting_ = false;
}

void CDicNameDlg::OnOk(wxCommandEvent&) {
    try {
        CString entered;
        model_.location = ToSjis(locationCtrl_->GetValue());
        // Reads the field as UTF-8 rather than through ToSjis, which would turn an unsupported
        // character into an empty name and bring up the wrong message.
        if (!DicNameModel::ToName(nameCtrl_->GetValue().utf8_string(), &entered)) {
            ShowInfoText("%s", DicNameModel::UnsupportedCharacterMessage().GetString());
            nameCtrl_->SetFocus();
            return;
        }
        if (!DicNameModel::AcceptsName(entered)) {
            EnsureSettingsMessages();
            ShowInfoMessage(DicNameModel::kMsgNameMissing);
            nameCtrl_->SetFocus();
            return;
        }
        model_.name = entered;
        EndModal(wxID_OK);
    } catch (...) {
        // Nothing may leave an event handler; the dialog stays open.
    }
}

void CDicNameDlg::OnCancel(wxCommandEvent&) {
    EndModal(wxID_CANCEL);
}

}  // namespace tq
