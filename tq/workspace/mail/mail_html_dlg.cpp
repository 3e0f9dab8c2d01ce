/*
 * Runs the building of a mail body inside a modal dialog and keeps the result for the caller to
 * read through body(). The first show event posts a start command to the dialog itself, whose
 * handler builds the body and ends the dialog with OK.
 */
#include "tq/workspace/mail/mail_html_dlg.h"

#include <wx/button.h>
#include <wx/sizer.h>

#include "tq/workspace/mail/mail_commands.h"
#include "tq/workspace/mail/text_progress_ctrl.h"

namespace tq {

CHtmlMailDlg::CHtmlMailDlg(wxWindow* parent, ViewPane& pane, bool reply, int direction)
    : wxDialog(parent, IDD, wxString::FromUTF8("処理中...")), pane_(pane), reply_(reply), direction_(direction) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* progress = new CTextProgressCtrl(this);
    progress->SetMinSize(wxSize(240, -1));
    top->Add(progress, 0, wxEXPAND | wxALL, 10);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* start = new wxButton(this, kIdStart, "start");
    start->Hide();
    buttons->Add(start);
    buttons->Add(new wxButton(this, wxID_CANCEL, wxString::FromUTF8("ｷｬﾝｾﾙ")));
    top->Add(buttons, 0, wxALIGN_CENTER | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(top);
    Centre();
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (!IsModal()) return;  // the posted start after the dialog ended
        BuildBody();
        EndModal(wxID_OK);
    }, kIdStart);
    Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        event.Skip();
        // The show event also comes when the window hides, and firstShow_ keeps a later show from
        // posting a second start.
        if (!event.IsShown() || !firstShow_) return;
        firstShow_ = false;
        // Built once the window shows, as a posted command.
        wxCommandEvent start(wxEVT_BUTTON, kIdStart);
        // wxPostEvent queues a copy, so the local event may go out of scope, and the build starts
        // only after this handler has returned.
        wxPostEvent(this, start);
    });
}

void CHtmlMailDlg::BuildBody() {
    body_ = BuildBodyFromPane(pane_, reply_, direction_);
}

}  // namespace tq
