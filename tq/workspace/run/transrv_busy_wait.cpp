#include "tq/workspace/run/transrv_busy_wait.h"

#include <wx/app.h>
#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/timer.h>

#include "platform/codepage.h"
#include "tq/core/message_display.h"
#include "tq/workspace/base/modal_dialogs.h"

namespace tq {

namespace {

// "翻訳エンジンは使用中です。"
constexpr unsigned kEngineBusyMessage = 41003;

class EngineBusyDialog : public wxDialog {
  public:
    EngineBusyDialog(wxWindow* parent, std::function<bool()> answered)
        : wxDialog(parent, wxID_ANY, wxTheApp ? wxTheApp->GetAppDisplayName() : wxString()),
          answered_(std::move(answered)),
          poll_(this) {
        auto* top = new wxBoxSizer(wxVERTICAL);
        auto* message = new wxBoxSizer(wxHORIZONTAL);
        message->Add(new wxStaticBitmap(this, wxID_ANY,
                                        wxArtProvider::GetBitmap(wxART_WARNING, wxART_MESSAGE_BOX)),
                     0, wxRIGHT, 12);
        wxString text = wxString::FromUTF8(
            platform::SjisToUtf8Lossy(LoadMessageText(kEngineBusyMessage).str()));
        message->Add(new wxStaticText(this, wxID_ANY, text), 1, wxALIGN_CENTER_VERTICAL);
        top->Add(message, 1, wxEXPAND | wxALL, 12);
        auto* buttons = new wxBoxSizer(wxHORIZONTAL);
        auto* retry = new wxButton(this, wxID_RETRY, wxString::FromUTF8("再試行(&R)"));
        buttons->Add(retry, 0, wxRIGHT, 8);
        buttons->Add(new wxButton(this, wxID_ABORT, wxString::FromUTF8("中止")));
        top->Add(buttons, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 12);
        SetSizerAndFit(top);
        CentreOnParent();
        retry->SetDefault();
        retry->SetFocus();
        SetAffirmativeId(wxID_RETRY);
        SetEscapeId(wxID_ABORT);
        // The engine may answer while the user thinks: then there is nothing to ask.
        Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            if (IsModal() && answered_()) EndModal(wxID_RETRY);
        });
        poll_.Start(100);
    }

  private:
    std::function<bool()> answered_;
    wxTimer poll_;
};

}  // namespace

void TransrvBusyWaiter::WhileWaiting() {
    if (!wxTheApp) return;
    ScopedNestedDispatch nested;
    // A call made before the program's loop runs (at start-up) still paints.
    wxEventLoopGuarantor loop;
    // Painting and timers; input and queued commands stay queued for later.
    wxEventLoopBase::GetActive()->YieldFor(wxEVT_CATEGORY_UI | wxEVT_CATEGORY_TIMER);
}

bool TransrvBusyWaiter::KeepWaiting(const std::string&, const std::function<bool()>& answered) {
    if (!wxTheApp) return false;
    return AskWhetherToWaitForEngine(wxTheApp->GetTopWindow(), answered);
}

bool AskWhetherToWaitForEngine(wxWindow* parent, const std::function<bool()>& answered) {
    EngineBusyDialog dialog(parent, answered);
    // Closed any other way, the dialog gives up as its give-up button does.
    return dialog.ShowModal() == wxID_RETRY;
}

}  // namespace tq
