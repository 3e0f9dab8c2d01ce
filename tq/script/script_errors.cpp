/*
 * Turns the script system's result codes into Shift-JIS texts and shows them in warning boxes. The
 * texts are kept as UTF-8 and converted on each use; a table pairs each known code with its
 * message and group. A box is first offered to the workspace and is formatted here only when the
 * workspace does not take it over. The other functions build the sentences that callers place in
 * the status line or in the stop question.
 */
#include "tq/script/script_errors.h"

#include "platform/codepage.h"
#include "tq/core/message_display.h"
#include "tq/script/script_workspace.h"

namespace tq {
namespace {

// An entry without a group holds an empty string and not null, because the lookup converts the
// field without testing it.
struct CodeText {
    int code;
    const char* message;  // UTF-8
    const char* group;
};

constexpr CodeText kCodeTexts[] = {
    {kScriptErrInit, "初期化時のエラーです。", ""},
    {kScriptErrRunning, "既にスクリプトが実行中です。", ""},
    {kScriptErrLineTooLong, "１行の文字数が多すぎます。（1,024バイトまで）", ""},
    {kScriptErrNoMemory, "メモリ確保に失敗しました。", ""},
    {kScriptErrMemory, "メモリ関連のエラーです。", ""},
    {kScriptErrFileNotFound, "ファイルが見つかりません。", ""},
    {kScriptErrSyntax, "書式が異常です。", ""},
    {kScriptErrJump, "飛び先が異常です。", ""},
    {kScriptErrArgument, "関数の引数に誤りがあります。", ""},
    {kScriptErrVariable, "変数が誤りがあります。", ""},
    {kScriptErrServer, "翻訳サーバーが使えません。", ""},
    {kScriptErrDepth, "呼び出し階層または再帰呼び出しが制限を越えました。", ""},
    {kScriptErrOpen, "ファイルが開けません。", "入出力"},
    {kScriptErrMode, "ファイルオープン時のモードに合わない入出力操作をしました。", "入出力"},
    {kScriptErrNotOpen, "ファイルがオープンされていません。", "入出力"},
    {kScriptErrRead, "ファイル読み込み時にエラーがありました。", "入出力"},
    {kScriptErrWrite, "ファイル書き込み時にエラーがありました。", "入出力"},
    {kScriptErrEof, "ファイルEOFです。", "入出力"},
    {kScriptErrIo, "その他の入出力エラーがありました。", "入出力"},
    {kScriptErrTruncated, "変数の最大文字数を超えました。\nオーバーした分は捨てられます。", "変数"},
};

std::string Sjis(const char* utf8) {
    return platform::Utf8ToSjis(utf8);
}

}  // namespace

// Either output may be null when the caller does not need it. A code outside the table, such as
// -530, gives a general message containing the number and clears the group, so no text from an
// earlier call remains.
void ScriptErrorText(std::string* message, std::string* group, int code) {
    for (const CodeText& entry : kCodeTexts) {
        if (entry.code != code) continue;
        if (message) *message = Sjis(entry.message);
        if (group) *group = Sjis(entry.group);
        return;
    }
    if (message) {
        *message = FormatMessageText(Sjis("その他のエラー(%d)がありました。").c_str(), {code}).str();
    }
    if (group) group->clear();
}

std::string ScriptBoxSentence(int kind) {
    switch (kind) {
        case kScriptBoxHeader:
            return Sjis("ヘッダのチェック時にエラーがありました。\nスクリプトとして実行できません。");
        case kScriptBoxNotFound:
            return Sjis("スクリプトファイルが見つかりません。");
        default:
            return {};
    }
}

void ShowScriptError(ScriptWorkspace& workspace, int kind, const std::string& name, int code,
                     int line) {
    // A true result means the workspace has dealt with the error, so no box may follow.
    if (workspace.ReportScriptError(kind, name, code, line)) return;
    std::string message;
    ScriptErrorText(&message, nullptr, code);
    switch (kind) {
        // These two kinds show a fixed sentence in place of the code's message, and neither the
        // code nor the line appears.
        case kScriptBoxHeader:
        case kScriptBoxNotFound:
            ShowWarningText(Sjis("UlmaScriptエラー\n%s\n%s").c_str(), name, ScriptBoxSentence(kind));
            break;
        case kScriptBoxLoad:
            ShowWarningText(
                Sjis("UlmaScriptエラー (%s.usc)\n%d 行目のチェック時にエラーがありました。\n%s").c_str(),
                name, line, message);
            break;
        case kScriptBoxRun:
            ShowWarningText(Sjis("UlmaScriptエラー (%s.usc)\n%d 行目の実行時にエラーがありました。\n%s\n"
                                 "処理を中断します。")
                                .c_str(),
                            name, line, message);
            break;
        // kScriptBoxWarning ends here: it is offered to the workspace but opens no box of its own.
        default:
            break;
    }
}

std::string ScriptStoppedText(const std::string& name) {
    return FormatMessageText(Sjis("UlmaScript(%s.usc)の実行は中断されました。").c_str(), {name}).str();
}

std::string ScriptFinishedText(const std::string& name) {
    return FormatMessageText(Sjis("UlmaScript(%s.usc)の実行を終了しました。").c_str(), {name}).str();
}

std::string ScriptStopQuestionText() {
    return Sjis("UlmaScriptの処理を中断しますか？");
}

}  // namespace tq
