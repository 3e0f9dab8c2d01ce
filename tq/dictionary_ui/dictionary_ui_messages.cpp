/*
 * Fills the process's string table with the Japanese texts for the dictionary dialogs on first
 * use, and shows two of them in one box after making sure they are registered.
 */
#include "tq/dictionary_ui/dictionary_ui_messages.h"

#include <mutex>

#include "platform/string_table.h"
#include "tq/core/message_display.h"
#include "tq/core/settings_messages.h"

namespace tq {

void EnsureDictionaryUiMessages() {
    EnsureSettingsMessages();
    static std::once_flag once;
    // Threads that arrive together wait here until the table is filled, and later calls pass
    // straight through.
    std::call_once(once, [] {
        static const platform::StringTableEntry entries[] = {
            {40753, "ファイル名には次の文字は使えません。\n \\ / : , ; * ?  < > |"},
            {40754, "ファイル名を入力してください。"},
            {40755, "ファイル名の先頭にはピリオドは使えません。"},
            {40758, "この辞書は既に使用中です。"},
            {40759, "この辞書は作成出来ません。"},
            {40760, "この辞書は既に存在します!"},
            {40763, "辞書名の変更は出来ません。"},
            {40765, "同じ名前の学習辞書が既に使用中です。"},
        };
        platform::GetProcessStringTable().Register(entries);
    });
}

void ShowMessagePair(int id, int followingId) {
    EnsureDictionaryUiMessages();
    CString text = LoadMessageText(static_cast<UINT>(id)) + "\n" +
                   LoadMessageText(static_cast<UINT>(followingId));
    // The text goes through "%s", so a percent sign in a message is not taken for a format.
    ShowInfoText("%s", text.GetString());
}

}  // namespace tq
