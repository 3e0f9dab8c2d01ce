#include "tq/dictionary_ui/wx/dic_name_dlg.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/textctrl.h>

#include "platform/codepage.h"
#include "platform/testing/recording_message_ui.h"
#include "platform/wx/testing/wx_test_app.h"
#include "tq/core/sjis_text.h"
#include "tq/dictionary_ui/wx/dictionary_name_services.h"

namespace tq {
namespace {

// Gives null both for a missing id and for a control of another type, so callers that test the
// result check the type as well.
wxTextCtrl* Text(wxDialog& dialog, int id) {
    return dynamic_cast<wxTextCtrl*>(dialog.FindWindow(id));
}

// The event is processed before this returns, so its effects can be checked on the next line. The
// id must exist in the dialog, as the window is used unchecked.
void Press(wxDialog& dialog, int id) {
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(dialog.FindWindow(id));
    dialog.FindWindow(id)->ProcessWindowEvent(click);
}

class DicNameDlgTest : public ::testing::Test {
  protected:
    // The plain pointer is taken before ownership moves into the scoped object, and it stays
    // usable as long as the fixture holds that object.
    DicNameDlgTest() {
        auto ui = std::make_unique<tq_testing::RecordingMessageUi>();
        messages = ui.get();
        scoped = std::make_unique<platform::ScopedMessageUi>(std::move(ui));
    }
    // An answer still queued means an expected dialog never opened. The queue is emptied even
    // then, so the leftover cannot answer a dialog of the next test.
    void TearDown() override {
        EXPECT_EQ(tq_testing::PendingModalAnswers(), 0);
        tq_testing::ForgetModalAnswers();
    }
    tq_testing::RecordingMessageUi* messages = nullptr;
    std::unique_ptr<platform::ScopedMessageUi> scoped;
};

TEST_F(DicNameDlgTest, ShowsProposedNameAndLocationAndReturnsTypedName) {
    CDicNameDlg dialog(nullptr);
    dialog.name() = SjisText("ユーザ辞書");
    dialog.location() = "/home/u/Orvanta/tova1/ej/user";
    tq_testing::AnswerNextModalDialog(CDicNameDlg::kIdOk, [](wxDialog& shown) {
        EXPECT_EQ(shown.GetId(), CDicNameDlg::IDD);
        EXPECT_EQ(shown.GetTitle().utf8_string(), "辞書名入力");
        ASSERT_NE(Text(shown, CDicNameDlg::kIdName), nullptr);
        ASSERT_NE(Text(shown, CDicNameDlg::kIdLocation), nullptr);
        EXPECT_EQ(Text(shown, CDicNameDlg::kIdName)->GetValue().utf8_string(), "ユーザ辞書");
        EXPECT_EQ(Text(shown, CDicNameDlg::kIdLocation)->GetValue().utf8_string(),
                  "/home/u/Orvanta/tova1/ej/user");
        EXPECT_FALSE(Text(shown, CDicNameDlg::kIdLocation)->IsEditable());
        auto* cancel = dynamic_cast<wxButton*>(shown.FindWindow(CDicNameDlg::kIdCancel));
        ASSERT_NE(cancel, nullptr);
        EXPECT_EQ(cancel->GetLabel().utf8_string(), "ｷｬﾝｾﾙ");
        // Typed last, so the queued OK that follows the callback returns this name in place of the
        // proposed one.
        Text(shown, CDicNameDlg::kIdName)->SetValue(wxString::FromUTF8("専門辞書"));
    });
    EXPECT_EQ(dialog.DoModal(), CDicNameDlg::kIdOk);
    EXPECT_EQ(dialog.name(), SjisText("専門辞書"));
}

// OK is used twice: pressed by hand on the empty name, which must leave the dialog modal, then by
// the queued answer on a name that is accepted.
TEST_F(DicNameDlgTest, EmptyNameKeepsDialogOpenWithMessage) {
    CDicNameDlg dialog(nullptr);
    dialog.name() = "proposed";
    tq_testing::AnswerNextModalDialog(CDicNameDlg::kIdOk, [this](wxDialog& shown) {
        Text(shown, CDicNameDlg::kIdName)->SetValue("");
        Press(shown, CDicNameDlg::kIdOk);
        EXPECT_TRUE(shown.IsModal());
        ASSERT_EQ(messages->boxes.size(), 1u);
        EXPECT_EQ(platform::SjisToUtf8(messages->boxes[0].text), "辞書名を入力してください。");
        // A 64th byte cannot be typed.
        Text(shown, CDicNameDlg::kIdName)->SetValue(wxString(std::string(64, 'n')));
        EXPECT_EQ(Text(shown, CDicNameDlg::kIdName)->GetValue().length(), 63u);
    });
    EXPECT_EQ(dialog.DoModal(), CDicNameDlg::kIdOk);
    EXPECT_EQ(dialog.name().str(), std::string(63, 'n'));
}

// A character Shift-JIS cannot hold is named as the fault, not as a missing name.
TEST_F(DicNameDlgTest, NameWithUnsupportedCharacterKeepsDialogOpenWithItsOwnMessage) {
    CDicNameDlg dialog(nullptr);
    dialog.name() = "proposed";
    tq_testing::AnswerNextModalDialog(CDicNameDlg::kIdOk, [this](wxDialog& shown) {
        // The four bytes are one character outside the Basic Multilingual Plane, which Shift-JIS
        // has no code for. The two characters before it are valid, so the refusal is due to this
        // one alone.
        Text(shown, CDicNameDlg::kIdName)->SetValue(wxString::FromUTF8("辞書\xF0\x9F\x98\x80"));
        Press(shown, CDicNameDlg::kIdOk);
        EXPECT_TRUE(shown.IsModal());
        ASSERT_EQ(messages->boxes.size(), 1u);
        EXPECT_EQ(platform::SjisToUtf8(messages->boxes[0].text),
                  "辞書名に使用できない文字が含まれています。");
        // The name is mended here because the queued OK would be refused again otherwise, and
        // DoModal would not return.
        Text(shown, CDicNameDlg::kIdName)->SetValue(wxString::FromUTF8("辞書"));
    });
    EXPECT_EQ(dialog.DoModal(), CDicNameDlg::kIdOk);
    EXPECT_EQ(dialog.name(), SjisText("辞書"));
}

// Cancel must leave the caller's string alone although the field was changed. The second call
// shows that OK on an untouched proposal counts as an answer: it returns true with the same name.
TEST_F(DicNameDlgTest, CancelKeepsCallersNameAndServicesReportIt) {
    DictionaryNameServices services;
    CString name = "kept";
    tq_testing::AnswerNextModalDialog(CDicNameDlg::kIdCancel, [](wxDialog& shown) {
        Text(shown, CDicNameDlg::kIdName)->SetValue("changed");
    });
    EXPECT_FALSE(services.AskDictName(name, "/d/x"));
    EXPECT_EQ(name.str(), "kept");

    tq_testing::AnswerNextModalDialog(CDicNameDlg::kIdOk);
    EXPECT_TRUE(services.AskDictName(name, "/d/x"));
    EXPECT_EQ(name.str(), "kept");
}

}  // namespace
}  // namespace tq
