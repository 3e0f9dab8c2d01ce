// The message helpers over the real message boxes.
#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/msgdlg.h>

#include <memory>
#include <string>

#include "platform/codepage.h"
#include "platform/message_ui.h"
#include "platform/wx/testing/wx_test_app.h"
#include "platform/wx/wx_message_ui.h"
#include "tq/core/builtin_messages.h"
#include "tq/core/message_display.h"

namespace tq {
namespace {

class MessageBoxesTest : public testing::Test {
  protected:
    MessageBoxesTest()
        : scope_(std::make_unique<platform::WxMessageUi>(platform::Utf8ToSjis("トヴァル"))) {}
    // Fails a test that queued an answer no box consumed, then drops the leftovers so that they
    // cannot answer a box of the next test.
    void TearDown() override {
        EXPECT_EQ(tq_testing::PendingModalAnswers(), 0);
        tq_testing::ForgetModalAnswers();
    }

    // Must be called before the helper that opens the box, since a modal call returns only once it
    // is answered. The callback copies message, title and style while the dialog still exists; the
    // test compares them afterwards.
    void Answer(int button) {
        tq_testing::AnswerNextModalDialog(button, [this](wxDialog& dialog) {
            auto* box = dynamic_cast<wxMessageDialogBase*>(&dialog);
            ASSERT_NE(box, nullptr);
            message = box->GetMessage().utf8_string();
            title = dialog.GetTitle().utf8_string();
            style = box->GetMessageDialogStyle();
        });
    }

    std::string message, title;
    long style = 0;

  private:
    platform::ScopedMessageUi scope_;
};

TEST_F(MessageBoxesTest, DeleteQuestionOfAnErrorCodeAnswersYes) {
    Answer(wxID_YES);
    const std::string headword = platform::Utf8ToSjis("辞書");
    // The headword goes in as Shift-JIS and is expected in the box's text as UTF-8. Yes comes back
    // as 1, where the No of the next test gives 0.
    EXPECT_EQ(ShowErrorCode(-4820, headword.c_str()), 1);
    EXPECT_EQ(message, "見出し語 “辞書” をユーザ辞書より削除します\nよろしいですか？");
    EXPECT_EQ(title, "トヴァル");
    EXPECT_EQ(style & wxICON_MASK, wxICON_QUESTION);
    EXPECT_TRUE(style & wxYES_NO);
}

TEST_F(MessageBoxesTest, BuiltinQuestionAnswersNo) {
    Answer(wxID_NO);
    EXPECT_EQ(ShowBuiltinMessage(2, kBuiltinTableHeadword, 16), 0);
    EXPECT_EQ(message, "選択中の訳語を削除します。\nよろしいですか？");
}

TEST_F(MessageBoxesTest, ErrorBoxByIdAndYesNoCancel) {
    Answer(wxID_OK);
    EXPECT_EQ(ShowErrorMessage(41003), 1);
    EXPECT_EQ(message, "翻訳エンジンは使用中です。");
    EXPECT_EQ(style & wxICON_MASK, wxICON_ERROR);

    // A second answer is queued after the first box has closed, and its callback overwrites the
    // captured message.
    Answer(wxID_CANCEL);
    EXPECT_EQ(AskYesNoCancelText("%s?", "save"), kAnswerCancel);
    EXPECT_EQ(message, "save?");
}

}  // namespace
}  // namespace tq
