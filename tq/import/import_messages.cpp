/*
 * Holds the Japanese texts of the import's messages and puts them into the process's string table
 * when they are first needed. ShowCodeMessage turns an error code into a message, choosing between
 * the code's own and a fallback. The texts have to be registered before one of these ids is shown,
 * so it calls EnsureImportMessageTexts itself; code that shows an id directly must make that call
 * first.
 */
#include "tq/import/import_messages.h"

#include "tq/core/error_codes.h"
#include "tq/core/message_display.h"

namespace tq::imports {
namespace {

// The placeholders are a contract with the callers, in number, order and type:
// kMsgUnconvertibleChar takes the line, the column and then the path. A changed text must keep
// them in step with the arguments passed.
constexpr platform::StringTableEntry kImportTexts[] = {
    {kMsgInsertFailed, "テキスト読み込み中に異常がありました。"},
    {kMsgFileOpenFailed, "ファイルのオープンに失敗しました。"},
    {kMsgUnknownBilingualForm,
     "対訳テキストの形式が不明です。\n交互に原文と訳文がある形式として読み込みますか？"},
    {kMsgFileReadCancelled, "ファイルの読み込みを中止しました。"},
    {kMsgSentencesRead, "%ld 文読み込みました。"},
    {kMsgBilingualTextSaved, "対訳テキストへ保存しました。"},
    {kMsgNoSentenceRead, "文の読み込みはありませんでした。"},
    {kMsgNonTextRefused, "読み込み中にテキスト以外のデータを発見しました。\n読み込みを中止します。"},
    {kMsgMarkupReadFailed, "SGML/HTMLの読み込み中に失敗しました。\nエラー番号 = %ld"},
    {kMsgTextReadFailed, "テキストの読み込み中に失敗しました。\nエラー番号 = %ld"},
    {kMsgRemoveListNotOpened, "SGML/HTMLの削除指定ファイルが開けませんでした。\n%s"},
    {kMsgTooManyDtds,
     "DTDファイル数が制限数をオーバーしました。\n%s\n以降のDTDファイルは無視されます。"},
    {kMsgCatalogueNotOpened, "DTD/カタログファイルが開けませんでした。\n%s"},
    {kMsgTranslateListNotOpened, "SGML/HTMLの翻訳対象指定ファイルが開けませんでした。\n%s"},
    {kMsgIgnoreListNotOpened, "SGML/HTMLの翻訳対象外指定ファイルが開けませんでした。\n%s"},
    {kMsgCheckingBytes, "%ld バイト目を読み込みチェック中です。"},
    {kMsgAnalysingText, "読み込んだテキストを解析中です。"},
    {kMsgInsertingSentences, "現在 %ld 文目を挿入中、残り %ld 文です。"},
    {kMsgPreparingRead, "読み込み初期化中です。"},
    {kMsgStructureInconsistent, "SGML/HTML文書構造に不整合がありました。"},
    {kMsgNonTextContinue,
     "読み込み中にテキスト以外のデータを発見しました。\n処理を継続しますか？\n%s"},
    {kMsgLongInsertion,
     "このテキスト挿入処理は時間がかかる可能性があります。\n%ld 文に %ld 文を挿入。\n実行しますか？"},
    {kMsgManyNonTextBlocks,
     "読み込み中に多数のテキスト以外のデータを発見しました。\nファイルの内容を確認して下さい。\n"
     "読み込みを中止します。\n%s"},
    {kMsgWorkFileNotCreated, "中間ファイルのオープンに失敗しました。\nworkフォルダを確認して下さい。"},
    {kMsgWritingSentences, "現在 %ld 文目を書き出し中、残り %ld 文です。"},
    {kMsgNothingLoaded, "テキスト読み込みは行われませんでした。"},
    {kMsgNothingInserted, "テキスト挿入は行われませんでした。"},
    {kMsgMarkupProblemsLog, "SGML/HTML構文解析時の問題。ログ=%s"},
    {kMsgWriteFailed,
     "ファイルへの書き込みに失敗した為に処理を中断します。\n"
     "書き込み先ディスクの空き容量などを確認して下さい。\n%s"},
    {kMsgMarkupProblemsContinue,
     "SGML/HTML構文解析時に問題点が見つかりました。\n翻訳時にタグの扱いで不都合が生じる可能性があります。\n"
     "詳細はエラーファイルを参照して下さい。\n%s\n処理を継続しますか？"},
    {kMsgJapaneseReadAsLatin,
     "このファイルには日本語が含まれていますが、日本語の入力が無効なため英文として読み込みます。\n"
     "日本語の文字は記号や英字に置き換えられます。\n%s"},
    {kMsgUnconvertibleChar,
     "ファイルにシフトJISで表せない文字があります（%ld 行 %ld 文字目）。\n読み込みを中止します。\n%s"},
    {kMsgExchangeOpenFailed, "翻訳ファイルのオープン時に異常がありました。\nエラー番号 = %ld"},
    {kMsgExchangeReadFailed, "翻訳ファイルの読み込み時に異常がありました。\nエラー番号 = %ld"},
    {kMsgOldFileReadFailed, "旧翻訳ファイルの読み込み時に異常がありました。"},
    {kMsgTemplateTagCount, "原文と訳文のテンプレートタグ数が合っていません。"},
    {kMsgTemplateTagDuplicate, "テンプレートタグ名が重複しています。"},
    {kMsgTemplateTagUnmatched, "テンプレートタグがうまく対応していません。"},
    {kMsgTemplateTagNameTooLong, "テンプレートタグ名が制限値64バイト以上です。"},
    {kMsgTemplateTagBroken, "テンプレートタグが異常です。"},
    {kMsgSentenceLimit, "最大処理行数を超えています"},
};

}  // namespace

void ShowCodeMessage(int32_t code, unsigned fallbackId) {
    EnsureImportMessageTexts();
    int16_t severity = 0;
    // An id of 0 means that the code has no message of its own; the severity is then not used.
    uint16_t id = ErrorCodeToMessage(code, &severity);
    if (id != 0) {
        ShowMessageBySeverity(id, severity);
    } else {
        // The code is passed as the argument for a %ld in the fallback text, so a code of -7 under
        // kMsgExchangeOpenFailed ends the message with "= -7".
        ShowMessageId(fallbackId, code);
    }
}

// The array has static storage, so its texts outlive whatever table they are registered in.
void RegisterImportMessageTexts(platform::StringTable& table) { table.Register(kImportTexts); }

void EnsureImportMessageTexts() {
    // Checked on every call: tests may put a fresh table in place of the process's.
    platform::StringTable& table = platform::GetStringTable();
    // One id stands for the whole set, which works because the texts are registered together.
    // Registering kMsgFileOpenFailed separately elsewhere would keep the others out of the table.
    if (!table.Contains(kMsgFileOpenFailed)) RegisterImportMessageTexts(table);
}

}  // namespace tq::imports
