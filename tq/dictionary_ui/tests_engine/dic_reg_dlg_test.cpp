// The registration dialog's real window under the test display, with the stand-in
// servers behind it: a word typed in, looked up and registered through the buttons.
#include "tq/dictionary_ui/dic_reg_dlg.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/image.h>
#include <wx/listbox.h>
#include <wx/textctrl.h>

#include "lookup_engine_fixture.h"
#include "platform/wx/testing/wx_test_app.h"
#include "tq/core/app_settings.h"
#include "tq/dictionary_ui/dict_entry_cursor.h"
#include "tq/dictionary_ui/reg_line_buffer.h"
#include "tq/dictionary_ui/registration_entry.h"

namespace tq {
namespace {

using testing_support::U;

// The click goes straight into the button's event processing, so its handlers have finished when
// this returns. The id must belong to a child of the dialog, since the pointer found is used
// unchecked.
void Press(wxWindow& dialog, int id) {
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(dialog.FindWindow(id));
    dialog.FindWindow(id)->ProcessWindowEvent(click);
}

// SetValue, unlike ChangeValue, also sends the text-changed event, so the dialog hears of the new
// text as it would of typing.
void Type(wxWindow& dialog, int id, const char* utf8) {
    dynamic_cast<wxTextCtrl*>(dialog.FindWindow(id))->SetValue(wxString::FromUTF8(utf8));
}

void SaveScreenshot(wxWindow& window, const std::string& file) {
    window.Raise();
    window.Refresh();
    window.Update();
    tq_testing::PumpEventsUntil([&] { return window.IsShownOnScreen(); });
    // The condition is never true, so this pumps events for the full 800 ms and gives the controls
    // time to paint.
    tq_testing::PumpEventsUntil([] { return false; }, std::chrono::milliseconds(800));
    // The pixels are copied from the screen, not from the window, so whatever covers the window
    // would be in the picture; hence the Raise above.
    wxScreenDC source;
    const wxRect rect = window.GetScreenRect();
    wxBitmap bitmap(rect.GetSize());
    wxMemoryDC target(bitmap);
    target.Blit(0, 0, rect.width, rect.height, &source, rect.x, rect.y);
    // The bitmap must be out of the memory DC before it is converted to an image.
    target.SelectObject(wxNullBitmap);
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    bitmap.ConvertToImage().SaveFile(file, wxBITMAP_TYPE_PNG);
}

class DicRegDlgTest : public tq_testing::LookupEngineFixture {
  protected:
    void SetUp() override {
        LookupEngineFixture::SetUp();
        TheSettings().hasWritableUserDict = {1, 1};
        // The registered pointer refers to a member of this fixture, so TearDown has to take it
        // back before the fixture is destroyed.
        SetRegistrationCursor(&cursor_);
    }
    void TearDown() override {
        SetRegistrationCursor(nullptr);
        // The line buffer is shared by the whole process; lines left in it would reach the next
        // test.
        TheRegLineBuffer().Clear();
        TheSettings().hasWritableUserDict = {0, 0};
        // An answer still pending means a modal dialog the test expected never opened. It is
        // reported first and then dropped, so that it cannot answer a dialog of a later test.
        EXPECT_EQ(tq_testing::PendingModalAnswers(), 0);
        tq_testing::ForgetModalAnswers();
        LookupEngineFixture::TearDown();
    }
    CDictEntryCursor cursor_;
};

TEST_F(DicRegDlgTest, AWordTypedInIsLookedUpAndRegisteredThroughTheButtons) {
    CDicRegDlg dialog(nullptr, 0);
    dialog.SetEngines(je_.get(), ej_.get());
    dialog.SetHeadword("tabled");
    const std::string shots = (std::filesystem::path(TQ_DEFAULT_BINARY_DIR) / "tests").string();
    // The callback is queued before DoModal, because DoModal blocks: everything inside runs while
    // the dialog is up, and kIdClose then ends it. A failing ASSERT leaves only the callback, not
    // the test.
    tq_testing::AnswerNextModalDialog(CDicRegDlg::kIdClose, [&](wxDialog& shown) {
        // rfind with start position 0 can match only at the beginning, so this is a prefix test;
        // the rest of the title is left open.
        EXPECT_EQ(shown.GetTitle().utf8_string().rfind("辞書登録", 0), 0u);
        auto* list = dynamic_cast<wxListBox*>(shown.FindWindow(CDicRegDlg::kIdList));
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->GetCount(), 1u);
        EXPECT_EQ(list->GetString(0).utf8_string(), "見出し語 tabled はユーザ辞書に登録されていません");
        auto* pos = dynamic_cast<wxChoice*>(shown.FindWindow(CDicRegDlg::kIdPos));
        EXPECT_EQ(pos->GetCount(), 4u);
        // Choice 1 is what puts the "v" into the content line checked below, "tabled(v,*):棚上げした".
        pos->SetSelection(1);
        Type(shown, CDicRegDlg::kIdTranslation, "棚上げした");
        dialog.RefreshState();
        EXPECT_TRUE(shown.FindWindow(CDicRegDlg::kIdRegister)->IsEnabled());
        EXPECT_FALSE(shown.FindWindow(CDicRegDlg::kIdLookUp)->IsEnabled());
        EXPECT_EQ(dynamic_cast<wxTextCtrl*>(shown.FindWindow(CDicRegDlg::kIdContent))->GetValue().utf8_string(),
                  "tabled(v,*):棚上げした");
        SaveScreenshot(shown, shots + "/tq-dicreg-ej.png");
        Press(shown, CDicRegDlg::kIdRegister);
        ASSERT_EQ(list->GetCount(), 1u);
        EXPECT_NE(list->GetString(0).utf8_string().find("棚上げした"), std::string::npos);
        // Another headword writes the first one's lines.
        Type(shown, CDicRegDlg::kIdHeadword, "motion");
        Press(shown, CDicRegDlg::kIdLookUp);
        // The translation comes from the engine, not from the dialog's list, so finding the word
        // proves that the entry reached the user dictionary.
        EXPECT_NE(Translate(*ej_, "The committee tabled the motion.").find("棚上げした"), std::string::npos);
    });
    EXPECT_EQ(dialog.DoModal(), 2);
}

TEST_F(DicRegDlgTest, AJapaneseWordIsRegisteredOnTheOtherTab) {
    CDicRegDlg dialog(nullptr, 1);
    dialog.SetEngines(je_.get(), ej_.get());
    // The headword is handed over in Shift-JIS, while Type takes UTF-8 and converts it for the
    // control.
    dialog.SetHeadword(Sjis("ゾルプ"));
    const std::string shots = (std::filesystem::path(TQ_DEFAULT_BINARY_DIR) / "tests").string();
    tq_testing::AnswerNextModalDialog(CDicRegDlg::kIdClose, [&](wxDialog& shown) {
        auto* pos = dynamic_cast<wxChoice*>(shown.FindWindow(CDicRegDlg::kIdPos));
        EXPECT_EQ(pos->GetCount(), 6u);
        Type(shown, CDicRegDlg::kIdTranslation, "zorp");
        dialog.RefreshState();
        SaveScreenshot(shown, shots + "/tq-dicreg-je.png");
        Press(shown, CDicRegDlg::kIdRegister);
        // No other headword is looked up first, unlike in the test above: on this tab the engine
        // already knows the entry once Register has been pressed.
        EXPECT_NE(Translate(*je_, Sjis("ゾルプは本を読む")).find("zorp"), std::string::npos);
        auto* list = dynamic_cast<wxListBox*>(shown.FindWindow(CDicRegDlg::kIdList));
        EXPECT_GE(list->GetCount(), 2u);
        // The Yes has to be queued before the press, because the message box is answered while
        // Press is still running.
        messages_->ScriptAnswers({platform::MessageAnswer::Yes});
        Press(shown, CDicRegDlg::kIdDelete);
        EXPECT_EQ(Translate(*je_, Sjis("ゾルプは本を読む")).find("zorp"), std::string::npos);
    });
    EXPECT_EQ(dialog.DoModal(), 2);
}

}  // namespace
}  // namespace tq
