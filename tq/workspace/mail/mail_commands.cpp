/*
 * Turns the texts of the pane's translation side into a mail, and reaches dialogs, clipboard and
 * mail program only through MailWindows. SendMail fixes the direction, lets the body dialog run,
 * updates the recipient history, then either copies a reply to the clipboard or writes a mail file
 * and has it opened. The dialog's body and the plain text part both read the pane through
 * TranslationSideTexts.
 */
#include "tq/workspace/mail/mail_commands.h"

#include <vector>

#include "platform/codepage.h"
#include "platform/paths.h"
#include "tq/core/app_settings.h"
#include "tq/workspace/mail/mail_message.h"
#include "tq/workspace/base/view_pane.h"
#include "tq/workspace/base/workspace_state.h"

namespace tq {

namespace {
constexpr const char* kReplyOnClipboard =
    "返信メールの本文をクリップボードにコピーしました。メールソフトの返信ウィンドウに貼り付けてください。";
constexpr const char* kNoMailClient = "メールを開くプログラムが見つかりません。";
constexpr const char* kNoMailProgram =
    "メールファイル (.eml) を開くメールプログラムが設定されていません。メールは次のファイルに書きました:\n";

std::vector<std::string> TranslationSideTexts(ViewPane& pane, int direction) {
    std::vector<std::string> texts;
    pane.CollectSentenceTexts(direction == 0 ? 12 : 1, &texts);
    return texts;
}
}  // namespace

std::string BuildBodyFromPane(ViewPane& pane, bool reply, int direction) {
    return BuildMailBody(TranslationSideTexts(pane, direction), reply);
}

std::filesystem::path SendMail(ViewPane& pane, int recipientCommand, bool reply, MailWindows& windows,
                               std::time_t now, const std::string& title) {
    // Asked once and used for both the dialog's body and the plain text part, so the two come from
    // the same side.
    const int direction = windows.TranslationDirection();
    std::string body;
    // Cancelling leaves before the wait cursor is shown and before the recipient history changes,
    // so nothing has to be undone.
    if (!windows.RunBodyDialog(pane, reply, direction, &body)) return {};
    windows.ShowWaitCursor(true);
    MailHeaders headers;
    CAppSettings& settings = TheSettings();
    if (recipientCommand > 0) {
        // Command 10003 gives entry 3. An index outside the list skips the lookup, and the mail
        // goes on without a recipient from it.
        const int n = recipientCommand - kCmdMailRecipientFirst;
        settings.SetMailHistoryValue(n, 1);
        if (settings.mailRecipients && n >= 0 && n < settings.mailRecipients->GetCount()) {
            const MailRecipient* entry = settings.mailRecipients->GetAt(n);
            // The recipient is formatted into the headers here, before the list is dropped below.
            headers.to = FormatMailRecipient(entry->name.str(), entry->address.str());
        }
        settings.PromoteMailAddress(n);
        settings.SaveMailHistory();
    }
    // The list is read anew when the popup next opens.
    settings.mailRecipients = nullptr;
    std::filesystem::path written;
    if (reply) {
        if (windows.PutOnClipboard(body)) windows.ShowMessage(platform::Utf8ToSjis(kReplyOnClipboard));
    } else {
        headers.subject = EncodeMailHeaderText(platform::SjisToUtf8Lossy(title));
        headers.from = MailSenderFromEnvironment();
        written = WriteMailFile(BuildMailText(headers, BuildMailDate(now), body,
                                              BuildMailPlainText(TranslationSideTexts(pane, direction))));
        if (!written.empty()) {
            // Checked before opening, so that without a mail program the user is told where the
            // file lies instead.
            if (!windows.HasMailProgram())
                windows.ShowMessage(platform::Utf8ToSjis(kNoMailProgram) +
                                    platform::NativeToSjisPath(written));
            else if (!windows.OpenMailFile(written))
                windows.ShowMessage(platform::Utf8ToSjis(kNoMailClient));
        }
    }
    windows.ShowWaitCursor(false);
    // A path that isn't empty means the file was written, not that a program opened it.
    return written;
}

}  // namespace tq
