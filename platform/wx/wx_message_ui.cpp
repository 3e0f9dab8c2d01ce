#include "platform/wx/wx_message_ui.h"

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/msgdlg.h>
#include <wx/statusbr.h>

// Needs the declarations of <wx/msgdlg.h> first.
#include <wx/generic/msgdlgg.h>

#include "platform/wx/wx_locale.h"
#include "platform/wx/wx_text.h"

namespace platform {
namespace {

long StyleOf(MessageIcon icon, MessageButtons buttons) {
    long style = 0;
    switch (buttons) {
        case MessageButtons::Ok:
            style = wxOK;
            break;
        case MessageButtons::OkCancel:
            style = wxOK | wxCANCEL;
            break;
        case MessageButtons::YesNo:
            style = wxYES_NO;
            break;
        case MessageButtons::YesNoCancel:
            style = wxYES_NO | wxCANCEL;
            break;
    }
    switch (icon) {
        case MessageIcon::None:
            style |= wxICON_NONE;
            break;
        case MessageIcon::Information:
            style |= wxICON_INFORMATION;
            break;
        case MessageIcon::Warning:
            style |= wxICON_WARNING;
            break;
        case MessageIcon::Error:
            style |= wxICON_ERROR;
            break;
        case MessageIcon::Question:
            style |= wxICON_QUESTION;
            break;
    }
    return style;
}

MessageAnswer AnswerOf(int id, MessageButtons buttons) {
    switch (id) {
        case wxID_YES:
            return MessageAnswer::Yes;
        case wxID_NO:
            return MessageAnswer::No;
        case wxID_OK:
            return MessageAnswer::Ok;
        default:
            break;
    }
    // Closed without a button: the answer that changes nothing.
    return UnattendedAnswer(buttons);
}

}  // namespace

wxFrame* GetMainFrame() {
    if (!wxTheApp) return nullptr;
    return dynamic_cast<wxFrame*>(wxTheApp->GetTopWindow());
}

WxMessageUi::WxMessageUi(std::string defaultCaption) : defaultCaption_(std::move(defaultCaption)) {}

MessageAnswer WxMessageUi::ShowMessageBox(std::string_view text, std::string_view caption,
                                          MessageIcon icon, MessageButtons buttons) {
    // A box during start-up speaks the language its buttons will have ever after.
    AwaitLocale();
    wxString title;
    if (!caption.empty()) {
        title = ToWxText(caption);
    } else if (!defaultCaption_.empty()) {
        title = ToWxText(defaultCaption_);
    } else if (wxTheApp) {
        title = wxTheApp->GetAppDisplayName();
    }
    wxWindow* owner = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    // The generic dialog is a wxDialog of ours on every port, so its buttons can be
    // driven by id like those of every other dialog.
    wxGenericMessageDialog dialog(owner, ToWxText(text), title, StyleOf(icon, buttons));
    return AnswerOf(dialog.ShowModal(), buttons);
}

bool WxMessageUi::HasMainWindow() const {
    return wxTheApp && wxTheApp->GetTopWindow() != nullptr;
}

bool WxMessageUi::SetStatusText(std::string_view text) {
    wxFrame* frame = GetMainFrame();
    wxStatusBar* bar = frame ? frame->GetStatusBar() : nullptr;
    if (!bar) return false;
    // The bar paints it: at once, or with the window's next frame (paced_status_bar.h).
    bar->SetStatusText(ToWxText(text), 0);
    return true;
}

}  // namespace platform
