// Registering a word from the view: the registration dialog opens on the word at the
// caret, the word goes to the user dictionary through the engine, and the next
// translation uses it.
#include <wx/choice.h>
#include <wx/textctrl.h>

#include "tq/core/transrv.h"
#include "tq/dictionary_ui/wx/dic_reg_dlg.h"
#include "tq/dictionary_ui/registration_engines.h"
#include "tq/document/editor/pane_menu.h"
#include "tq/workspace/settings/setup_sheet.h"
#include "tq/workspace/tests_gui/window_fixture.h"

namespace tq_testing {
namespace {

TEST_F(WindowTest, AWordRegisteredFromTheViewChangesTheNextTranslation) {
    const std::string text = Write("committee.txt", "The committee tabled the motion.\r\n");
    ASSERT_TRUE(view().OpenFileOfKind(text.c_str(), 0));
    view().pane()->PutCaret(1, 0, 1);
    ASSERT_TRUE(RunUntilIdle(tq::kCmdTranslate));
    const std::string before = Side(12)[0];
    EXPECT_EQ(before.find("棚上げした"), std::string::npos) << before;

    // A writable user dictionary of the test's own for English headwords.
    // The clients the program hands to registration when its engines are up.
    tq::TheRegistrationEngines() = {ej_.get(), je_.get()};
    tq::Transrv* ej = ej_.get();
    const std::string dictionary = (dir / "mine").string();
    ASSERT_EQ(ej->WriteDictName(dictionary.c_str(), "mine"), 0);
    ASSERT_EQ(ej->SetDictName(("\tS01\tW0A" + dictionary).c_str(), 0), 0);
    tq::TheSettings().hasWritableUserDict[0] = 1;

    view().pane()->PutCaret(1, 16, 1);  // in "tabled"
    AnswerNextModalDialog(tq::CDicRegDlg::kIdClose, [](wxDialog& shown) {
        EXPECT_EQ(dynamic_cast<wxTextCtrl*>(shown.FindWindow(tq::CDicRegDlg::kIdHeadword))->GetValue(), "tabled");
        dynamic_cast<wxChoice*>(shown.FindWindow(tq::CDicRegDlg::kIdPos))->SetSelection(1);
        dynamic_cast<wxTextCtrl*>(shown.FindWindow(tq::CDicRegDlg::kIdTranslation))
            ->SetValue(wxString::FromUTF8("棚上げした"));
        wxCommandEvent click(wxEVT_BUTTON, tq::CDicRegDlg::kIdRegister);
        shown.FindWindow(tq::CDicRegDlg::kIdRegister)->ProcessWindowEvent(click);
        SaveWindowScreenshot(&shown, (BinaryDir() / "tests/tq-dicreg-view.png").string());
    });
    EXPECT_TRUE(frame_->DispatchCommand(tq::kCmdDictionaryRegister));
    EXPECT_EQ(AnsweredModalDialogs(), 1);

    view().pane()->PutCaret(1, 0, 1);
    ASSERT_TRUE(RunUntilIdle(tq::kCmdTranslate));
    EXPECT_NE(Side(12)[0].find("棚上げした"), std::string::npos)
        << Side(12)[0];
    tq::TheSettings().hasWritableUserDict[0] = 0;
    tq::TheRegistrationEngines() = {};
}

// A new user has no user dictionary yet: registration says so in words and opens the
// settings on the dictionary page of the word's direction, where one is made.
TEST_F(WindowTest, RegisteringWithoutAUserDictionaryOpensItsPage) {
    const std::string text = Write("committee.txt", "The committee tabled the motion.\r\n");
    ASSERT_TRUE(view().OpenFileOfKind(text.c_str(), 0));
    view().pane()->PutCaret(1, 0, 1);
    ASSERT_TRUE(RunUntilIdle(tq::kCmdTranslate));
    tq::TheSettings().hasWritableUserDict = {0, 0};
    view().pane()->PutCaret(1, 16, 1);  // in "tabled"
    const size_t boxes = messages->boxes.size();
    int page = -1;
    AnswerNextModalDialog(wxID_CANCEL, [&](wxDialog& shown) {
        auto* sheet = dynamic_cast<tq::CSetupSheet*>(&shown);
        ASSERT_NE(sheet, nullptr);
        page = sheet->ActivePage();
        SaveWindowScreenshot(&shown, (BinaryDir() / "tests/tq-register-new-user-settings.png").string());
    });
    EXPECT_TRUE(frame_->DispatchCommand(tq::kCmdDictionaryRegister));
    EXPECT_EQ(AnsweredModalDialogs(), 1);
    EXPECT_EQ(page, tq::CSetupSheet::kPageDictEJ);
    ASSERT_EQ(messages->boxes.size(), boxes + 1);
    EXPECT_EQ(platform::SjisToUtf8Lossy(messages->boxes.back().text), "書き込み可能なユーザ辞書が設定されていません");

    // A dictionary made while the sheet is up: the registration goes on into the dialog,
    // which registers the word.
    tq::TheRegistrationEngines() = {ej_.get(), je_.get()};
    AnswerNextModalDialog(wxID_CANCEL, [&](wxDialog&) {
        const std::string dictionary = (dir / "mine").string();
        ASSERT_EQ(ej_->WriteDictName(dictionary.c_str(), "mine"), 0);
        ASSERT_EQ(ej_->SetDictName(("\tS01\tW0A" + dictionary).c_str(), 0), 0);
        tq::TheSettings().hasWritableUserDict[0] = 1;
    });
    AnswerNextModalDialog(tq::CDicRegDlg::kIdClose, [](wxDialog& shown) {
        dynamic_cast<wxChoice*>(shown.FindWindow(tq::CDicRegDlg::kIdPos))->SetSelection(1);
        dynamic_cast<wxTextCtrl*>(shown.FindWindow(tq::CDicRegDlg::kIdTranslation))
            ->SetValue(wxString::FromUTF8("棚上げした"));
        wxCommandEvent click(wxEVT_BUTTON, tq::CDicRegDlg::kIdRegister);
        shown.FindWindow(tq::CDicRegDlg::kIdRegister)->ProcessWindowEvent(click);
    });
    EXPECT_TRUE(frame_->DispatchCommand(tq::kCmdDictionaryRegister));
    EXPECT_EQ(AnsweredModalDialogs(), 3);
    view().pane()->PutCaret(1, 0, 1);
    ASSERT_TRUE(RunUntilIdle(tq::kCmdTranslate));
    EXPECT_NE(Side(12)[0].find("棚上げした"), std::string::npos) << Side(12)[0];
    tq::TheSettings().hasWritableUserDict[0] = 0;
    tq::TheRegistrationEngines() = {};
}

}  // namespace
}  // namespace tq_testing
