/*
 * Shows a wx save dialog again and again until the user cancels or picks a name that
 * CheckSaveFileName accepts. The chosen path is checked and handed back in Shift-JIS. A nonzero
 * refusal code doubles as the message id, so it goes straight to ShowMessage before the next
 * showing.
 */
#include "tq/writing/wx/save_file_chooser.h"

#include <wx/filedlg.h>

#include "platform/codepage.h"
#include "platform/message_ui.h"
#include "platform/wx/file_dialog.h"
#include "platform/wx/wx_text.h"

namespace tq {

namespace {

const char* MessageText(int id) {
    switch (id) {
        case kMsgBadExtension: return "不正な拡張子です。";
        case kMsgWriteProtected: return "ファイルが書込み禁止です";
        case kMsgCannotOpenFile: return "ファイルが開けないか見つかりませんでした。";
        default: return "";
    }
}

// "text |pattern|" pairs as the file dialog wants them: "text|pattern|...".
wxString WxFilter(const std::string& filter) {
    // Trailing bars go first, since wx reads the bars as separators between text and pattern: "A
    // (*.a) |*.a|" becomes "A (*.a)|*.a".
    wxString text = platform::ToWxText(filter);
    while (text.EndsWith("|")) text.RemoveLast();
    text.Replace(" |", "|");
    return text;
}

}  // namespace

bool CheckedFileDialog::ChooseSavePath(const std::string& filter, const std::string& defaultName,
                                       const std::string& title, const std::string& initialFolder,
                                       std::string* path) {
    wxFileDialog dialog(parent_, platform::ToWxText(title), platform::ToWxText(initialFolder),
                        platform::ToWxText(defaultName),
                        platform::MatchExtensionsInAnyCase(WxFilter(filter)), wxFD_SAVE);
    // *path is written only on acceptance, so a cancel leaves the caller's string as it was.
    while (dialog.ShowModal() == wxID_OK) {
        std::string chosen = platform::Utf8ToSjis(dialog.GetPath().ToStdString(wxConvUTF8));
        int refusal = CheckSaveFileName(chosen);
        if (refusal == 0) {
            *path = chosen;
            return true;
        }
        ShowMessage(refusal);
    }
    return false;
}

void CheckedFileDialog::ShowMessage(int messageId) {
    // An id that MessageText does not know gives a box with empty text and the warning icon.
    auto icon = messageId == kMsgWriteProtected ? platform::MessageIcon::Error : platform::MessageIcon::Warning;
    platform::GetMessageUi().ShowMessageBox(platform::Utf8ToSjis(MessageText(messageId)), "", icon,
                                            platform::MessageButtons::Ok);
}

}  // namespace tq
