/*
 * Pairs the workspace's message ids with their Japanese texts and hands the pairs to a string
 * table. There are two ways in: one fills whatever table the caller passes, the other fills the
 * process's table and does so once. The second also sets off the registrations of the layers
 * below, so a single call covers their texts along with these.
 */
#include "tq/workspace/base/workspace_messages.h"

#include <mutex>

#include "tq/core/core_message_texts.h"
#include "tq/core/settings_messages.h"
#include "tq/document/bilingual_file.h"
#include "tq/document/document_editor.h"
#include "tq/import/import_messages.h"

namespace tq {

namespace {

// The placeholders are printf style, so a caller's arguments must match them in number, order and
// type. kMsgRunError takes the sentence number and then the error number: 3 and 12 report error 12
// in sentence 3.
constexpr platform::StringTableEntry kTexts[] = {
    {kMsgOleInitFailed,
     "D-Bus のセッションバスに接続できません。デスクトップのセッションから起動したか（DBUS_SESSION_BUS_ADDRESS）確認してください。"},
    {kMsgProductVersion, "トヴァル V6"},
    {kMsgFileTranslationTitle, "ファイル翻訳"},
    {kMsgRunError, "%ld 文目を翻訳中にエラーがありました。エラー番号 = %ld"},
    {kMsgTranslatedOne, "%ld 文目を翻訳しました。"},
    {kMsgTranslatedRange, "%ld 文目から %ld 文目まで翻訳しました。"},
    {kMsgReleaseFailed, "翻訳サーバーの開放に失敗しました。"},
    {kMsgNoEngineClient, "翻訳サーバーとの接続時に異常がありました。\n翻訳が行えません。"},
    {kMsgTranslating, "現在 %ld 文目を翻訳中、残り %ld 文です。"},
    {kMsgStopped, "%ld 文目で翻訳は中止されました。"},
    {kMsgLocked, "ロックされています。"},
    {kMsgErrorBeforeTranslation, "%ld 文目を翻訳前にエラーがありました。エラー番号 = %ld"},
    {kMsgInfoFetchFailed, "%ld 文目の翻訳情報取得時に異常がありました。エラー番号 = %ld"},
    {kMsgFileNotOpened, "ファイルが開けませんでした。"},
    {kMsgUnsupportedFileType, "サポートされていないファイルタイプです。"},
    {kMsgCatalogueMissing, "SGML用のDTD/カタログファイルが見つかりませんでした。\n%s"},
    {kMsgTextAsImage, "TEXTファイルはイメージファイルとして開けません。\n%s"},
    {kMsgOverwrite, "%s は既に存在します。\n上書きしますか？"},
    {kMsgInterpretationFailed, "別解釈時に異常がありました。エラー番号 = %ld"},
    {kMsgNoInterpretation, "別解釈がありませんでした。"},
    {kMsgTranslatedTitle, "%ld 文目をタイトル翻訳しました。"},
    {kMsgTranslatedItem, "%ld 文目を箇条書き翻訳しました。"},
    {kMsgTranslatedClaim, "%ld 文目をクレーム翻訳しました。"},
    {kMsgTranslatedSubject, "%ld 文目を主語を補って翻訳しました。"},
    {kMsgTranslatedPassive, "%ld 文目を受け身にして翻訳しました。"},
    {kMsgTranslatedOmitted, "%ld 文目を主語を省略して翻訳しました。"},
    {kMsgTagPhraseFailed,
     "タグフレーズへの変換時に問題がありました。\n既存フレーズの範囲を確認して下さい。"},
    {kMsgTooManyPhrasesToTranslate, "フレーズの数が多すぎるか異常がありました。翻訳できません。"},
    {kMsgTemplateTagsRemoved, "消去されるテンプレートタグがあります。\n消去しますか？"},
    {kMsgForceStop, "翻訳状態を強制中断します。\n本当によろしいですか？"},
    {kMsgForceStopped, "翻訳状態は強制中断されました。\n保存をした後終了して下さい。"},
    {kMsgKeepPartialResult, "途中までの翻訳結果をクリップボードに保存しますか？"},
    {kMsgOcrTextExists, "OCR済みのテキストファイルがあるようです。\nテキストファイルを削除しますか？"},
    {kMsgSentenceTooLong,
     "１文の文字数が翻訳制限値(1024バイト)を超えています。\n文を分割しますか？"},
    {kMsgBreakFailed, "文の分割に失敗しました。"},
    {kMsgColourTableFull,
     "辞書用表示色テーブルが一杯になりました。\n現在設定されていない辞書の表示色は不定となります。"},
    {kMsgNotTarget, "翻訳対象の文ではありません。"},
    {kMsgEngineNotStarted, "翻訳エンジンが起動できません。"},
    {kMsgSaveAsTitle, "名前を付けて保存"},
    {kMsgAllFilesFilter, "すべてのﾌｧｲﾙ (*.*)"},
    {kMsgModeEJ, "英日モード"},
    {kMsgModeJEJ, "日英日モード"},
    {kMsgNoJapanese, "このファイルには、日本語が含まれていません。英日モードで開きますか？"},
    {kMsgHasJapanese, "このファイルには、日本語が含まれています。日英日モードで開きますか？"},
    {kMsgUnknownLanguage,
     "現在開こうとする対訳ファイルの種別をわからないです。どのモードで開きますか？"},
    {kMsgHelpFileMissing,
     "ヘルプファイルを捜すことができないです。ヘルプファイルがある経路を指定してください。"},
    {kMsgAppTitle, "トヴァル"},
};

}  // namespace

void RegisterWorkspaceMessageTexts(platform::StringTable& table) {
    // The array has static storage, so its entries outlive any table they are registered in.
    table.Register(kTexts);
}

void EnsureWorkspaceMessageTexts() {
    static std::once_flag once;
    // A thread that arrives during the first call waits here, so on return the texts are
    // registered for every caller. If a step throws, the flag stays unset and the next call
    // repeats all the steps. Nothing called inside may come back to this function, or it would
    // wait for itself.
    std::call_once(once, [] {
        EnsureCoreMessageTexts();
        EnsureSettingsMessages();
        EnsureDocumentMessageTexts();
        EnsureBilingualFileMessages();
        imports::EnsureImportMessageTexts();
        RegisterWorkspaceMessageTexts(platform::GetProcessStringTable());
    });
}

}  // namespace tq
