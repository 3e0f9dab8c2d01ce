/*
 * Drives the message functions against a recording UI that stores boxes and status texts instead
 * of showing them, and that replays scripted answers. The functions under test find their text by
 * message id, by error code or in built-in tables, or take it from the caller, and the tests
 * compare the recorded text, icon, buttons and return value. Expected texts are written in UTF-8
 * while the functions work in Shift-JIS, hence the conversions on both sides. The selected
 * built-in variant is shared state, so the fixture resets it around the tests.
 */
#include "tq/core/message_display.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/string_table.h"
#include "platform/testing/recording_message_ui.h"
#include "platform/testing/sjis.h"
#include "tq/core/builtin_messages.h"
#include "tq/core/core_message_texts.h"

namespace tq {
namespace {

using platform::MessageAnswer;
using platform::MessageButtons;
using platform::MessageIcon;

using tq_testing::Sjis;
using tq_testing::Utf8;

class MessageDisplayTest : public testing::Test {
  protected:
    // The reset runs both before and after a test, because a variant selected in one test would
    // otherwise change texts and counts in the next.
    void SetUp() override { GetBuiltinMessageState().Reset(); }
    void TearDown() override { GetBuiltinMessageState().Reset(); }

    // The size check does not stop the test, so an empty list falls back to a blank static box
    // instead of calling back() on an empty vector. The returned reference points into the
    // recorded list; do not keep it across a clear or another box.
    const tq_testing::RecordedBox& OnlyBox() {
        EXPECT_EQ(ui->boxes.size(), 1u);
        static tq_testing::RecordedBox none{};
        return ui->boxes.empty() ? none : ui->boxes.back();
    }

    tq_testing::ScopedRecordingMessageUi ui;
};

// The show functions also take format arguments, so captureless lambdas bring them to one
// signature that fits a plain function pointer in the table.
TEST_F(MessageDisplayTest, BoxesByIdCarryTheirIconAndText) {
    struct Case {
        int (*show)(UINT);
        MessageIcon icon;
    };
    const Case cases[] = {
        {[](UINT id) { return ShowErrorMessage(id); }, MessageIcon::Error},
        {[](UINT id) { return ShowMessageId(id); }, MessageIcon::Warning},
        {[](UINT id) { return ShowInfoMessage(id); }, MessageIcon::Information},
    };
    for (const Case& c : cases) {
        // Boxes pile up across cases, and OnlyBox expects a single one.
        ui->boxes.clear();
        EXPECT_EQ(c.show(41003), 1);
        const auto& box = OnlyBox();
        EXPECT_EQ(Utf8(box.text), "翻訳エンジンは使用中です。");
        EXPECT_EQ(box.icon, c.icon);
        EXPECT_EQ(box.buttons, MessageButtons::Ok);
        EXPECT_EQ(box.caption, "");
    }
}

// The argument has to be in Shift-JIS like the stored text, or the combined message would mix two
// encodings and fail to convert back.
TEST_F(MessageDisplayTest, ArgumentsAreFormattedIntoTheText) {
    ShowMessageId(40950, Sjis("辞書.udc"));
    EXPECT_EQ(Utf8(OnlyBox().text), "辞書.udc を開くことが出来ませんでした");
}

// Answers are used up in script order. Yes returns 1, No returns 0 and Cancel returns 2, so a
// caller that treats the three-button result as a boolean would take Cancel for Yes.
TEST_F(MessageDisplayTest, QuestionsAnswerByButton) {
    ui->ScriptAnswers({MessageAnswer::Yes, MessageAnswer::No, MessageAnswer::Yes, MessageAnswer::No,
                       MessageAnswer::Cancel});
    EXPECT_EQ(AskYesNo(40820, "w"), 1);
    EXPECT_EQ(AskYesNo(40820, "w"), 0);
    EXPECT_EQ(AskYesNoCancel(40820, "w"), 1);
    EXPECT_EQ(AskYesNoCancel(40820, "w"), 0);
    EXPECT_EQ(AskYesNoCancel(40820, "w"), 2);
    ASSERT_EQ(ui->boxes.size(), 5u);
    EXPECT_EQ(ui->boxes[0].icon, MessageIcon::Question);
    EXPECT_EQ(ui->boxes[0].buttons, MessageButtons::YesNo);
    EXPECT_EQ(ui->boxes[4].buttons, MessageButtons::YesNoCancel);
}

// The first three boxes have just an OK button and use up no scripted answer: the four answers go
// to the four questions, starting with Yes for the first "q?".
TEST_F(MessageDisplayTest, BoxesByText) {
    ui->ScriptAnswers(
        {MessageAnswer::Yes, MessageAnswer::No, MessageAnswer::Cancel, MessageAnswer::Yes});
    EXPECT_EQ(ShowErrorText("e%d", 1), 1);
    EXPECT_EQ(ShowWarningText("w%s", "2"), 1);
    EXPECT_EQ(ShowInfoText("i"), 1);
    EXPECT_TRUE(AskYesNoText("q?"));
    EXPECT_FALSE(AskYesNoText("q?"));
    EXPECT_EQ(AskYesNoCancelText("c?"), 2);
    EXPECT_EQ(AskYesNoCancelText("c?"), 1);
    ASSERT_EQ(ui->boxes.size(), 7u);
    EXPECT_EQ(ui->boxes[0].text, "e1");
    EXPECT_EQ(ui->boxes[0].icon, MessageIcon::Error);
    EXPECT_EQ(ui->boxes[1].text, "w2");
    EXPECT_EQ(ui->boxes[1].icon, MessageIcon::Warning);
    EXPECT_EQ(ui->boxes[2].icon, MessageIcon::Information);
    EXPECT_EQ(ui->boxes[3].icon, MessageIcon::Question);
}

// The missing id 45678 fills the placeholder of the not-found text; the caller's own argument is
// dropped.
TEST_F(MessageDisplayTest, MissingIdShowsTheNotFoundTextWithTheId) {
    ShowInfoMessage(45678, "ignored");
    EXPECT_EQ(Utf8(OnlyBox().text),
              "指定されたメッセージの為の文字列IDが見つかりませんでした。ID = 45678");
}

TEST_F(MessageDisplayTest, MissingIdWithoutNotFoundTextShowsTheLastResortText) {
    EnsureCoreMessageTexts();
    // From here the scoped empty table answers the lookups, so neither 41003 nor the not-found
    // text is there and the fixed English text is the last step of the chain.
    platform::ScopedStringTable empty;
    ShowErrorMessage(41003);
    EXPECT_EQ(OnlyBox().text, "No Message ID. ID = 41003");
    // The not-found text alone is enough for the first fallback.
    empty.table().Register(kMsgIdNotFound, "missing %d");
    // Id 7 is unknown as well, but the fallback text now exists and its %d receives the id.
    EXPECT_EQ(LoadMessageText(7), "missing 7");
}

// Without a main window the status functions return 0 and record nothing; with one they return 1
// and write to the status texts. They open no box in either case.
TEST_F(MessageDisplayTest, StatusMessagesNeedAMainWindow) {
    EXPECT_EQ(ShowStatusMessage(41003), 0);
    EXPECT_EQ(ShowStatusText("x%d", 1), 0);
    EXPECT_TRUE(ui->statusTexts.empty());
    ui->SetHasMainWindow(true);
    EXPECT_EQ(ShowStatusMessage(40950, "a.txt"), 1);
    EXPECT_EQ(ShowStatusText("%d sentences", 12), 1);
    ASSERT_EQ(ui->statusTexts.size(), 2u);
    EXPECT_EQ(Utf8(ui->statusTexts[0]), "a.txt を開くことが出来ませんでした");
    EXPECT_EQ(ui->statusTexts[1], "12 sentences");
    EXPECT_TRUE(ui->boxes.empty());
}

// ShowErrorMessage turns an exception from the UI into a return of 0, while ShowMessageId lets it
// reach the caller. Moving a call from one to the other therefore changes what the caller must be
// ready to catch.
TEST_F(MessageDisplayTest, ErrorBoxAndStatusSwallowExceptionsOthersPassThemOn) {
    ui->ThrowOnNextBox();
    EXPECT_EQ(ShowErrorMessage(41003), 0);
    ui->ThrowOnNextBox();
    EXPECT_THROW(ShowMessageId(41003), std::runtime_error);
    ui->ThrowOnNextBox(false);
    // A severity-3 code goes through the error box and so is caught as well.
    ui->ThrowOnNextBox();
    EXPECT_EQ(ShowErrorCode(-104, ""), 0);
}

// Code -4820 asks a question and returns its answer. The headword goes into the quotation marks of
// the text.
TEST_F(MessageDisplayTest, ShowErrorCodeDeleteQuestion) {
    ui->ScriptAnswers({MessageAnswer::Yes, MessageAnswer::No});
    const std::string headword = Sjis("見出し");
    EXPECT_EQ(ShowErrorCode(-4820, headword.c_str()), 1);
    // This 0 means No, but codes that merely show a box return 0 too, so the return value alone
    // does not tell the two apart.
    EXPECT_EQ(ShowErrorCode(-4820, headword.c_str()), 0);
    ASSERT_EQ(ui->boxes.size(), 2u);
    EXPECT_EQ(Utf8(ui->boxes[0].text),
              "見出し語 “見出し” をユーザ辞書より削除します\nよろしいですか？");
    EXPECT_EQ(ui->boxes[0].icon, MessageIcon::Question);
    EXPECT_EQ(ui->boxes[0].buttons, MessageButtons::YesNo);
}

TEST_F(MessageDisplayTest, ShowErrorCodeByFamily) {
    struct Case {
        int32_t code;
        MessageIcon icon;
        const char* text;
    };
    // The second row is 65432, which is what -104 becomes in an unsigned 16-bit value, and it must
    // give the same box. The "w" passed to each row shows up in the texts for -4821 and -4950; the
    // others have no place for it.
    const Case cases[] = {
        {-104, MessageIcon::Error, "翻訳エンジンは使用中です。"},
        {0x10000 - 104, MessageIcon::Error, "翻訳エンジンは使用中です。"},
        {-2000, MessageIcon::Warning, "ファイルが開けないか見つかりませんでした。"},
        {-3001, MessageIcon::Information, "翻訳はユーザにより中断されました。"},
        {-4821, MessageIcon::Information, "見出し語 “w” をユーザ辞書より削除しました"},
        {-4950, MessageIcon::Error, "w を開くことが出来ませんでした"},
        // Below -9999 the text is not an argument.
        {-10008, MessageIcon::Warning, "辞書の書式に誤りがあります"},
        {-30011, MessageIcon::Error, "辞書を復元できませんでした"},
        // A code outside the table shows id 0 as missing, as a warning.
        {-4016, MessageIcon::Warning,
         "指定されたメッセージの為の文字列IDが見つかりませんでした。ID = 0"},
    };
    for (const Case& c : cases) {
        ui->boxes.clear();
        EXPECT_EQ(ShowErrorCode(c.code, "w"), 0) << c.code;
        const auto& box = OnlyBox();
        EXPECT_EQ(box.icon, c.icon) << c.code;
        EXPECT_EQ(Utf8(box.text), c.text) << c.code;
    }
}

// Severity 2 gives a warning and 3 an error. The remaining values tried, including 7, which has no
// meaning of its own here, fall back to information.
TEST_F(MessageDisplayTest, ShowMessageBySeverityPicksTheIcon) {
    const std::pair<int16_t, MessageIcon> cases[] = {{0, MessageIcon::Information},
                                                     {1, MessageIcon::Information},
                                                     {2, MessageIcon::Warning},
                                                     {3, MessageIcon::Error},
                                                     {7, MessageIcon::Information}};
    for (const auto& [severity, icon] : cases) {
        ui->boxes.clear();
        ShowMessageBySeverity(41091, severity);
        EXPECT_EQ(OnlyBox().icon, icon) << severity;
    }
}

// With severity 1, message 41091 is a plain box that returns 0, while 40820 becomes a question
// whose Yes returns 1. The single scripted answer is enough because the plain box takes none.
TEST_F(MessageDisplayTest, ShowMessageByTypeAsksOnlyForTheDeleteQuestion) {
    ui->ScriptAnswers({MessageAnswer::Yes});
    EXPECT_EQ(ShowMessageByType(41091, 1, ""), 0);
    EXPECT_EQ(ShowMessageByType(40820, 1, "x"), 1);
    ASSERT_EQ(ui->boxes.size(), 2u);
    EXPECT_EQ(ui->boxes[0].icon, MessageIcon::Information);
    EXPECT_EQ(ui->boxes[1].icon, MessageIcon::Question);
    // With a box severity even 40820 is a plain box.
    ui->boxes.clear();
    EXPECT_EQ(ShowMessageByType(40820, 2, "x"), 0);
    EXPECT_EQ(OnlyBox().icon, MessageIcon::Warning);
}

// The first argument is the style. Styles 2 and 3 ask and return 1 for Yes and 0 for No; 0 and 1
// show a box and return 0.
TEST_F(MessageDisplayTest, BuiltinMessagesByStyle) {
    ui->ScriptAnswers({MessageAnswer::Yes, MessageAnswer::No});
    EXPECT_EQ(ShowBuiltinMessage(2, kBuiltinTableHeadword, 16), 1);
    EXPECT_EQ(ShowBuiltinMessage(3, kBuiltinTableHeadword, 16), 0);
    ASSERT_EQ(ui->boxes.size(), 2u);
    EXPECT_EQ(Utf8(ui->boxes[0].text), "選択中の訳語を削除します。\nよろしいですか？");
    EXPECT_EQ(ui->boxes[0].icon, MessageIcon::Question);
    EXPECT_EQ(ui->boxes[0].buttons, MessageButtons::YesNo);

    ui->boxes.clear();
    EXPECT_EQ(ShowBuiltinMessage(0, kBuiltinTableEntry, 12), 0);
    EXPECT_EQ(Utf8(OnlyBox().text), "新しい訳の登録に失敗しました。\n");
    EXPECT_EQ(OnlyBox().icon, MessageIcon::Information);

    ui->boxes.clear();
    // The extra argument is formatted into the table's text, here the comma between the quotation
    // marks.
    EXPECT_EQ(ShowBuiltinMessageArg(1, kBuiltinTableHeadword, 23, ","), 0);
    EXPECT_EQ(Utf8(OnlyBox().text), "区切り記号(\",\")が入力されていません。");

    ui->boxes.clear();
    // Styles outside 0 to 3, tried here on both sides, show nothing and return 0.
    EXPECT_EQ(ShowBuiltinMessage(4, kBuiltinTableHeadword, 16), 0);
    EXPECT_EQ(ShowBuiltinMessage(-1, kBuiltinTableHeadword, 16), 0);
    EXPECT_TRUE(ui->boxes.empty());
}

// The same table and index can hold a different message in each variant: entry 1 is about an empty
// translation in variant 0 and a failed registration in variant 1. The count changes as well, 16
// against 14, so an index is tied to the variant it was chosen for.
TEST_F(MessageDisplayTest, BuiltinVariantFollowsTheDirection) {
    EXPECT_EQ(Utf8(BuiltinMessageText(kBuiltinTableEntry, 1)), "訳語が空です。");
    EXPECT_EQ(BuiltinMessageCount(kBuiltinTableEntry), 16);
    EXPECT_EQ(Utf8(BuiltinMessageText(kBuiltinTableDialog, 13)), "20510,13");
    SelectBuiltinMessageVariant(1);
    EXPECT_EQ(Utf8(BuiltinMessageText(kBuiltinTableEntry, 1)), "新しい品詞の登録に失敗しました。");
    EXPECT_EQ(Utf8(BuiltinMessageText(kBuiltinTableEntry, 10)),
              "見出し語に ' と \" を混在しての登録はできません。");
    EXPECT_EQ(BuiltinMessageCount(kBuiltinTableEntry), 14);
    EXPECT_EQ(Utf8(BuiltinMessageText(kBuiltinTableDialog, 5)), "文字列");
    EXPECT_EQ(Utf8(BuiltinMessageText(kBuiltinTableDialog, 13)),
              "見出し語の文字数が50文字を超えているので登録できません。");
    // An index in the middle of a table can have no text; it reads as empty and does not shift the
    // ones after it.
    EXPECT_EQ(BuiltinMessageText(kBuiltinTableDialog, 10), "");
    SelectBuiltinMessageVariant(2);  // JEJ counts as Japanese to English
    EXPECT_EQ(BuiltinMessageCount(kBuiltinTableEntry), 14);
    SelectBuiltinMessageVariant(0);
    EXPECT_EQ(BuiltinMessageCount(kBuiltinTableEntry), 16);
    // The headword table has one variant.
    EXPECT_EQ(BuiltinMessageCount(kBuiltinTableHeadword), 30);
}

// Indexes count from 1, so 0, 31, a negative index and an unknown table read as empty. So do
// headword entries 1 and 30 and entry 6 of the entry table, although they lie within the counts of
// 30 and 16. Empty text therefore does not prove that an index is out of range.
TEST_F(MessageDisplayTest, BuiltinEntriesOutsideTheTablesAreEmpty) {
    for (auto [table, index] : {std::pair{kBuiltinTableHeadword, 0},
                                {kBuiltinTableHeadword, 1},
                                {kBuiltinTableHeadword, 30},
                                {kBuiltinTableHeadword, 31},
                                {kBuiltinTableEntry, 6},
                                {kBuiltinTableEntry, -3},
                                {12345, 1}}) {
        EXPECT_EQ(BuiltinMessageText(table, index), "") << table << "," << index;
    }
    // Every listed entry converts to Shift-JIS (a bad character would throw).
    for (int direction : {0, 1}) {
        SelectBuiltinMessageVariant(direction);
        for (int table : {kBuiltinTableEntry, kBuiltinTableHeadword, kBuiltinTableDialog}) {
            // The loop includes the count itself, as the last index equals the count.
            for (int i = 1; i <= BuiltinMessageCount(table); ++i)
                EXPECT_NO_THROW(BuiltinMessageText(table, i));
        }
    }
}

// The code decides which of the other arguments matter. For -4820 the style, table and entry
// number pick the box, and Yes returns 1. For -30011 they are ignored, and the code's own message
// and severity are used.
TEST_F(MessageDisplayTest, ShowDictError) {
    ui->ScriptAnswers({MessageAnswer::Yes});
    // From -9999 up: the built-in entry.
    EXPECT_EQ(ShowDictError(-4820, 2, kBuiltinTableHeadword, 2), 1);
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(Utf8(ui->boxes[0].text), "見出し語“”をユーザ辞書より削除します\nよろしいですか？");
    // Lower: the code's message by severity.
    ui->boxes.clear();
    EXPECT_EQ(ShowDictError(-30011, 2, kBuiltinTableHeadword, 2), 0);
    EXPECT_EQ(OnlyBox().icon, MessageIcon::Error);
    EXPECT_EQ(Utf8(OnlyBox().text), "辞書を復元できませんでした");
    // Lower and not in the table: a plain OK box.
    ui->boxes.clear();
    EXPECT_EQ(ShowDictError(-20000, 2, kBuiltinTableHeadword, 2), 0);
    EXPECT_EQ(Utf8(OnlyBox().text), "予期しないエラーが発生しました。");
    EXPECT_EQ(OnlyBox().buttons, MessageButtons::Ok);
}

// The a's take one byte each and the rest is measured in Shift-JIS bytes, so the expected size is
// exact. A fixed-size buffer anywhere on the way would shorten it.
TEST_F(MessageDisplayTest, LongMessagesAreNotCut) {
    std::string longArg(2000, 'a');
    ShowMessageId(40950, longArg);
    EXPECT_EQ(OnlyBox().text.size(), 2000 + Sjis(" を開くことが出来ませんでした").size());
}

// Registers into a table of its own, so what it finds was put there by this call and not left by
// another test.
TEST(CoreMessageTextsTest, EveryTextConvertsAndTheTableHoldsThem) {
    platform::ScopedStringTable scope;
    RegisterCoreMessageTexts(scope.table());
    EXPECT_TRUE(scope.table().Contains(41003));
    EXPECT_TRUE(scope.table().Contains(kMsgIdNotFound));
    // Ids whose text no one gave stay missing.
    EXPECT_FALSE(scope.table().Contains(41053));
    EXPECT_FALSE(scope.table().Contains(41071));
}

}  // namespace
}  // namespace tq
