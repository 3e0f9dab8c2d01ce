/*
 * Holds the Japanese status texts of the document messages and registers them in a string table,
 * either one the caller passes or, once per process, the shared one.
 */
#include <mutex>

#include "tq/document/document_editor.h"

namespace tq {
namespace {

constexpr platform::StringTableEntry kDocumentTexts[] = {
    {kMsgPhraseDeleted, "フレーズが削除されました。元に戻す を実行すると復活可能です。"},
    {kMsgNoPhraseHere, "ここにはフレーズ指定は行えません。"},
    {kMsgUndoDone, "元に戻す を実行しました。"},
    {kMsgUndoFailed, "元に戻す に失敗しました。"},
    {kMsgPhraseOverlaps, "指定範囲が別レベルのフレーズにまたがっています。"},
    {kMsgPhraseDuplicate, "既に指定範囲と同じ範囲が指定されたフレーズが存在しています。"},
    {kMsgPhraseInsideNoTranslate, "翻訳しないフレーズの中に更にフレーズを設定しようとしました。"},
    {kMsgPhraseRemoved, "フレーズを解除しました。"},
    {kMsgTagPhraseRemoved, "タグフレーズを解除して展開しました。"},
    {kMsgTooManyPhrases, "フレーズ数は32個までです。"},
};

}  // namespace

void RegisterDocumentMessageTexts(platform::StringTable& table) {
    table.Register(kDocumentTexts);
}

void EnsureDocumentMessageTexts() {
    // call_once makes callers that arrive together wait until the texts are registered.
    static std::once_flag once;
    std::call_once(once, [] { RegisterDocumentMessageTexts(platform::GetProcessStringTable()); });
}

}  // namespace tq
