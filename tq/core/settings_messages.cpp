/*
 * Holds the settings' message texts by id, puts them into the process string table, and tells
 * which ids are shown as warnings. ProfileSettingsHost calls EnsureSettingsMessages before it
 * shows a message by id.
 */
#include "tq/core/settings_messages.h"

#include <mutex>

namespace tq {

void RegisterSettingsMessages(platform::StringTable& table) {
    static const platform::StringTableEntry entries[] = {
        {1147, "ロードに失敗しました。"},
        {1148, "翻訳エンジンは使用中です。"},
        {40400, "基本辞書が開けません。"},
        {40401, "辞書(%s)が開けません。\n再設定します。"},
        {40402, "辞書設定は変更されました。"},
        {40412, "有効な辞書ではありません"},
        {40413, "ユーザ辞書(%s)は見つかりません。作成しますか？"},
        {40420, "設定が異常です。"},
        {40460, "翻訳設定の読み込みに失敗しました。\n設定は変更されません。"},
        {40610,
         "スペルチェックの辞書ファイルが見つかりません。\nスペルチェックの機能が使えません。"},
        {40750, "既に指定されています。"},
        {40751, "辞書名の書込みに失敗しました。"},
        {40752, "辞書名を入力してください。"},
        {40756, "システム辞書の選択は出来ません。"},
    };
    table.Register(entries);
}

void EnsureSettingsMessages() {
    // Repeated calls cost little and register nothing again; threads that arrive during the first
    // call wait until the texts are in the table.
    static std::once_flag once;
    std::call_once(once, [] { RegisterSettingsMessages(platform::GetProcessStringTable()); });
}

platform::MessageIcon SettingsMessageIcon(int messageId) {
    switch (messageId) {
        case 40400:
        case 40420:
            return platform::MessageIcon::Warning;
        // An id not named above, even an unknown one, counts as information.
        default:
            return platform::MessageIcon::Information;
    }
}

}  // namespace tq
