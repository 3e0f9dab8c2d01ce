/*
 * Serves the mail commands: it keeps the popup's recipient items current and hands a chosen
 * command to SendMail. SendMail is given a MailWindows object, which here shows the body dialog,
 * starts xdg-open and fills the clipboard. Both the popup's update and the commands give way to an
 * active translation run.
 */
#include "tq/workspace/app/frame_mail_menu.h"

#include <wx/app.h>
#include <wx/menu.h>
#include <wx/utils.h>

#include <ctime>

#include "platform/clipboard.h"
#include "platform/codepage.h"
#include "platform/message_ui.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/wx/wx_text.h"
#include "tq/core/app_settings.h"
#include "tq/document/editor/wx/pane_menu_wx.h"
#include "tq/workspace/mail/mail_html_dlg.h"
#include "tq/workspace/mail/mail_commands.h"
#include "tq/workspace/app/main_frame.h"
#include "tq/workspace/app/main_menu.h"
#include "tq/workspace/view/wemble_doc.h"
#include "tq/workspace/view/wemble_view.h"
#include "tq/workspace/base/wx_menu_ids.h"

namespace tq {

namespace {

constexpr const char* kMailPopupTitle = "メール送信";  // string 1138
// The items at positions 0 and 1 survive a rebuild; everything after them is taken for a recipient
// item.
constexpr int kFixedMailItems = 2;

wxString U(const char* utf8) {
    return wxString::FromUTF8(utf8);
}

class WxMailWindows : public MailWindows {
  public:
    explicit WxMailWindows(CMainFrame& frame) : frame_(frame) {}
    int TranslationDirection() override { return frame_.view().TranslationDirection(); }
    bool RunBodyDialog(ViewPane& pane, bool reply, int direction, std::string* body) override {
        CHtmlMailDlg dialog(nullptr, pane, reply, direction);
        // The body is written only on OK, so a cancelled dialog leaves the caller's text as it
        // was.
        if (dialog.ShowModal() != wxID_OK) return false;
        *body = dialog.body();
        return true;
    }
    bool HasMailProgram() override {
        const auto handler =
            platform::ReadProgramOutput({"xdg-mime", "query", "default", "message/rfc822"}, std::chrono::seconds(10));
        // Without an answer the desktop's opener is left to try.
        if (!handler) return true;
        // An answer of nothing but blanks and line ends means that no program is registered for
        // mail files.
        return handler->find_first_not_of(" \t\r\n") != std::string::npos;
    }
    bool OpenMailFile(const std::filesystem::path& path) override {
        return frame_.StartProgram({"xdg-open", platform::NativeToSjisPath(path)});
    }
    bool PutOnClipboard(const std::string& sjis) override {
        return platform::PutClipboardText(platform::SjisToUtf8Lossy(sjis));
    }
    void ShowWaitCursor(bool on) override {
        // Ending is guarded by wxIsBusy, so an off without a matching on is ignored.
        if (on) wxBeginBusyCursor();
        else if (wxIsBusy()) wxEndBusyCursor();
    }
    void ShowMessage(const std::string& sjis) override {
        platform::GetMessageUi().ShowMessageBox(sjis, platform::Utf8ToSjis("トヴァル"), platform::MessageIcon::Information,
                                                platform::MessageButtons::Ok);
    }

  private:
    CMainFrame& frame_;
};

// Finds the popup by its label, compared without mnemonic marks; null when the bar is missing or
// too short, or when no submenu bears the title.
wxMenu* FindMailPopup(CMainFrame& frame) {
    wxMenuBar* bar = frame.GetMenuBar();
    if (bar == nullptr || bar->GetMenuCount() <= static_cast<size_t>(kToolsMenuPosition)) return nullptr;
    wxMenu* tools = bar->GetMenu(kToolsMenuPosition);
    for (wxMenuItem* item : tools->GetMenuItems())
        if (item->IsSubMenu() && item->GetItemLabelText() == U(kMailPopupTitle)) return item->GetSubMenu();
    return nullptr;
}

}  // namespace

bool OnUpdateReplyMail(CMainFrame& frame) {
    if (frame.view().runActive()) return false;
    // The address book is read again each time the popup opens.
    TheSettings().mailRecipients = nullptr;
    wxMenu* popup = FindMailPopup(frame);
    // The reply's state depends on the run alone, so a popup that is not found still answers true.
    if (popup == nullptr) return true;
    // Items go from the end, so the positions before them stay valid: with five items, 4, 3 and 2
    // are removed.
    while (popup->GetMenuItemCount() > static_cast<size_t>(kFixedMailItems))
        popup->Destroy(popup->FindItemByPosition(popup->GetMenuItemCount() - 1));
    AppendRecipientMenuItems(popup);
    return true;
}

bool DispatchMailCommand(CMainFrame& frame, int command, bool* enabled) {
    const bool recipient = command >= kCmdMailRecipientFirst && command <= kCmdMailRecipientLast;
    if (command != kCmdMailNoRecipient && command != kCmdReplyMail && !recipient) return false;
    CWembleView& view = frame.view();
    // A query runs nothing. Recipient items answer enabled even during a run, but choosing one
    // then ends below without a mail.
    if (enabled) {
        *enabled = recipient || !view.runActive();
        return true;
    }
    ViewPane* pane = view.pane();
    if (pane == nullptr || view.runActive()) return true;
    WxMailWindows windows(frame);
    const CWembleDoc* document = view.document();
    // A recipient goes along as its command number; the other two commands pass 0 and differ only
    // in the reply flag.
    SendMail(*pane, recipient ? command : 0, command == kCmdReplyMail, windows, std::time(nullptr),
             document ? document->GetTitle().str() : std::string());
    return true;
}

}  // namespace tq
