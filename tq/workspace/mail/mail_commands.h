// The view's mail commands: a new mail (without a recipient or to one of the address
// book's), and a reply. The body dialog builds the body from the translation side; a
// new mail becomes a MIME file that the desktop's mail client opens as an unsent mail,
// a reply goes to the clipboard for the user to paste into the reply being written.
#pragma once

#include <ctime>
#include <filesystem>
#include <string>

#include "tq/workspace/base/workspace_ids.h"

namespace tq {

class ViewPane;

inline constexpr int kCmdMailRecipientFirst = 10000;
inline constexpr int kCmdMailRecipientLast = 10100;

// What sending a mail needs of the windows it is sent from.
class MailWindows {
  public:
    virtual ~MailWindows() = default;
    // The translation direction the mail is sent in (0 English to Japanese).
    virtual int TranslationDirection() = 0;
    // The body dialog (CHtmlMailDlg) for the direction: false when it was cancelled.
    virtual bool RunBodyDialog(ViewPane& pane, bool reply, int direction, std::string* body) = 0;
    // Whether the desktop names a program for mail files; without one its opener would
    // hand the file to a web browser.
    virtual bool HasMailProgram() = 0;
    // Hands the mail file to the desktop's mail client; false when nothing took it.
    virtual bool OpenMailFile(const std::filesystem::path& path) = 0;
    virtual bool PutOnClipboard(const std::string& sjis) = 0;
    virtual void ShowWaitCursor(bool on) = 0;
    virtual void ShowMessage(const std::string& sjis) = 0;
};

// The body as the dialog builds it: the texts of the translation side of the direction
// (kind 12 from English, else kind 1).
std::string BuildBodyFromPane(ViewPane& pane, bool reply, int direction);

// Sends the translation: recipientCommand 0 for none, else 10000 + the entry of the
// recipient list; the document's title (Shift-JIS) is the subject and the direction is
// the windows'. The path of the mail
// file written (empty for a reply or a failure).
std::filesystem::path SendMail(ViewPane& pane, int recipientCommand, bool reply,
                               MailWindows& windows, std::time_t now, const std::string& title = {});

}  // namespace tq
