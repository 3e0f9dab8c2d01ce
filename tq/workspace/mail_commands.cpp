/*
 * Carries out the mail command for a pane: the body dialog comes first, then the recipient is
 * looked up in the settings, and the result goes to the clipboard for a reply or into a mail file
 * for a new mail. Windows and the clock come in as parameters.
 */
#include "tq/workspace/mail_commands.h"

#include <vector>

#include "platform/codepage.h"
#include "tq/core/app_settings.h"
#include "tq/workspace/mail_message.h"
#include "tq/workspace/view_pane.h"
#include "tq/workspace/workspace_state.h"

namespace tq {

namespace {
constexpr const char* kReplyOnClipboard =
    "返信メールの本文をクリップボードにコピーしました。メールソフトの返信ウィンドウに貼り付けてください。";
constexpr const char* kNoMailClient = "メールを開くプログラムが見つかりません。";
}  // namespace

std::string BuildBodyFromPane(ViewPane& pane, bool reply) {
    const int16_t kind = g_TranslationDirection == 0 ? 12 : 1;
    std::vector<std::string> texts;
    pane.CollectSentenceTexts(kind, &texts);
    return BuildMailBody(texts, reply);
}

std::filesystem::path SendMail(ViewPane& pane, int recipientCommand, bool reply, MailWindows& windows,
                               std::time_t now) {
    std::string body;
    // A cancelled dialog returns before the history or the recipient list is touched.
    if (!windows.RunBodyDialog(pane, reply, &body)) return {};
    windows.ShowWaitCursor(true);
    std::string recipient;
    CAppSettings& settings = TheSettings();
    if (recipientCommand > 0) {
        const int n = recipientCommand - kCmdMailRecipientFirst;
        settings.SetMailHistoryValue(n, 1);
        // The address is copied out before the promotion, so a change of order there cannot affect
        // which one is used.
        recipient = settings.GetMailAddress(n).str();
        settings.PromoteMailAddress(n);
        settings.SaveMailHistory();
    }
    // The list is read anew when the popup next opens.
    settings.mailRecipients = nullptr;
    std::filesystem::path written;
    if (reply) {
        if (windows.PutOnClipboard(body)) windows.ShowMessage(platform::Utf8ToSjis(kReplyOnClipboard));
    } else {
        written = WriteMailFile(BuildMailText(recipient, BuildMailDate(now), body));
        // The path is returned even when no program opened the file.
        if (!written.empty() && !windows.OpenMailFile(written))
            windows.ShowMessage(platform::Utf8ToSjis(kNoMailClient));
    }
    windows.ShowWaitCursor(false);
    return written;
}

}  // namespace tq
