/*
 * Shows a box with a message, a gauge and a stop button while a script works. Start makes the box
 * and disables the main window, Set updates it, and End enables the main window and destroys the
 * box. The stop button only writes 1 to a variable shared by reference, so the running work has to
 * poll it.
 */
#include "tq/workspace/script_view/script_progress_dlg.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>

#include "platform/wx/wx_text.h"

namespace tq {

CPatentProcessingDlg::CPatentProcessingDlg(wxWindow* parent, int16_t& stopRequested)
    : wxDialog(parent, IDD, wxString::FromUTF8("特許処理"), wxDefaultPosition, wxDefaultSize,
               wxCAPTION),
      stopRequested_(stopRequested) {
    // A stop left over from an earlier run would otherwise end this one at its first poll.
    stopRequested_ = 0;
    message_ = new wxStaticText(this, kIdMessage, "MESSAGE", wxDefaultPosition, wxSize(360, -1),
                                wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE);
    progress_ = new wxGauge(this, kIdProgress, 100, wxDefaultPosition, wxSize(280, -1));
    auto* stop = new wxButton(this, kIdStop, wxString::FromUTF8("中止"));
    stop->SetDefault();
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(message_, 0, wxEXPAND | wxALL, 10);
    top->Add(progress_, 0, wxALIGN_CENTER | wxLEFT | wxRIGHT, 10);
    top->Add(stop, 0, wxALIGN_CENTER | wxALL, 10);
    SetSizerAndFit(top);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnStop(); }, kIdStop);
}

void CPatentProcessingDlg::SetMessage(const CString& text) {
    message_->SetLabel(platform::ToWxText(text.str()));
}

void CPatentProcessingDlg::SetProgress(int position) {
    // Kept inside the gauge's range: 150 shows as 100 and -5 as 0.
    progress_->SetValue(std::clamp(position, 0, 100));
}

int CPatentProcessingDlg::progress() const { return progress_->GetValue(); }

void CPatentProcessingDlg::OnStop() {
    // What waits is handled first, so the work sees the flag at its next poll.
    if (wxTheApp) wxTheApp->ProcessPendingEvents();
    stopRequested_ = 1;
}

bool ProcessingWindow::Start(const CString& text, bool prefilter) {
    if (window_) return false;
    window_ = new CPatentProcessingDlg(main_, stopRequested_);
    if (main_) main_->Disable();
    window_->SetMessage(text);
    window_->SetProgress(0);
    if (prefilter) window_->SetTitle(wxString::FromUTF8("置換して読み込み"));
    window_->CentreOnParent();
    window_->Show();
    return true;
}

void ProcessingWindow::Set(const CString& text, std::optional<int> position) {
    // The weak reference also reads null when the box was destroyed along with its parent.
    if (!window_) return;
    window_->SetMessage(text);
    if (position) window_->SetProgress(*position);
}

void ProcessingWindow::End() {
    if (!window_) return;
    // Enabled before the box goes: with the main window still disabled, Windows could activate
    // another application instead.
    if (main_) main_->Enable();
    window_->Destroy();
    // Destroy may put off the deletion, so the reference is cleared here to let a new Start work
    // at once.
    window_ = nullptr;
}

}  // namespace tq
