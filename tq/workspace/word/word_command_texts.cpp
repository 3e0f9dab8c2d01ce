/*
 * Holds the Japanese wording of the word, phrase and lock commands as rows of id and text, and
 * adds them to the string table of the process. The rows do nothing until EnsureWordCommandTexts
 * has run, so a command has to call it before it shows a message by id.
 */
#include "tq/workspace/word/word_command_texts.h"

#include <mutex>

#include "tq/core/core_message_texts.h"

namespace tq {

namespace {

// A text with %s needs one string argument and one with %ld needs a long, so a changed placeholder
// means changing the callers that pass the argument too.
constexpr platform::StringTableEntry kTexts[] = {
    {kMsgNoTranslationInfo, "翻訳情報がありません。先に機械翻訳をしてください。"},
    {kMsgInfoMismatch, "翻訳情報が一致しません。再翻訳をしてください。"},
    {kMsgPhraseMismatch, "フレーズ情報が一致しません。再翻訳をしてください。"},
    {kMsgCorrespondedJE, "日⇔英対応を行いました。"},
    {kMsgNoCorrespondingWord, "対応する単語がありません。"},
    {kMsgCorrespondingJE, "日⇔英対応中です。"},
    {kMsgCorrespondedJEPos, "日⇔英対応を行いました。品詞は %s です。"},
    {kMsgChangeTranslationError, "訳語変更中にエラーがありました。エラー番号 = %ld"},
    {kMsgLearningReset, "学習を解除しました。再翻訳で反映されます。"},
    {kMsgLearningResetError, "学習解除時にエラーがありました。エラー番号 = %ld"},
    {kMsgNoPosChange, "この単語の品詞変更はできません。"},
    {kMsgAlternativesError, "訳語変更情報取得時に異常がありました。エラー番号 = %ld"},
    {kMsgPosAlternativesError, "品詞変更情報取得時に異常がありました。エラー番号 = %ld"},
    {kMsgNoTranslationChange, "この単語の訳語変更はできません。"},
    {kMsgFlagSet, "%s をセットしました。"},
    {kMsgWordNotChangeable, "この単語の訳語変更は行えません。"},
    {kMsgNoRelatedInfo, "翻訳関連情報を得ることが出来ませんでした。"},
    {kMsgCorrespondingEJ, "英⇔日対応中です。"},
    {kMsgCorrespondedEJPos, "英⇔日対応を行いました。品詞は %s です。"},
    {kMsgCorrespondedEJ, "英⇔日対応を行いました。"},
    {kMsgCorrespondingJEJ, "日⇔英⇔日対応中です。"},
    {kMsgCorrespondedJEJPos, "日⇔英⇔日対応を行いました。品詞は %s です。"},
    {kMsgCorrespondedJEJParts, "日⇔英⇔日対応を行いました。品詞は、%s"},
    {kStrLock, "翻訳ロック"},
    {kStrUnlock, "翻訳ロック解除"},
    {kStrHalfLock, "翻訳半ロック"},
    {kStrHalfUnlock, "翻訳半ロック解除"},
    {kStrInclude, "翻訳対象にする"},
    {kStrExclude, "翻訳対象にしない"},
    {kStrToggleLock, "翻訳ロック反転"},
    {kStrToggleRefused, "翻訳ロックの反転は出来ません。"},
};

}  // namespace

void EnsureWordCommandTexts() {
    static std::once_flag once;
    // The flag lets the registration run a single time even when several threads arrive together;
    // later calls return at once.
    std::call_once(once, [] {
        EnsureCoreMessageTexts();
        platform::GetProcessStringTable().Register(kTexts);
    });
}

}  // namespace tq
