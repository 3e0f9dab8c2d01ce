// The look-up window's real window under the test display, with the stand-in servers
// behind it: words looked up in both tabs, the list of words, and a registration asked
// for from the window.
#include "tq/dictionary_ui/wx/dic_lookup_dlg.h"

#include <gtest/gtest.h>
#include <wx/combobox.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/textctrl.h>

#include "platform/wx/menu_edit.h"
#include "platform/wx/testing/window_screenshot.h"
#include "platform/wx/testing/wx_test_app.h"
#include "tq/dictionary_ui/registration_engines.h"
#include "tq/dictionary_ui/tests_engine/lookup_engine_fixture.h"

namespace tq {
namespace {

using tq_testing::SaveScreenshot;
using tq_testing::Sjis;

// Sends the click straight to the button and runs its handlers before returning, so no event loop
// is needed between a press and the check after it.
void Press(wxWindow& dialog, int id) {
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(dialog.FindWindow(id));
    dialog.FindWindow(id)->ProcessWindowEvent(click);
}


// Gives the shared registration engines the fixture's two servers. They are set after the base
// SetUp, which provides them, and cleared before the base TearDown, so the shared pointers never
// outlast what the fixture holds.
class DicLookupDlgTest : public tq_testing::LookupEngineFixture {
  protected:
    void SetUp() override {
        LookupEngineFixture::SetUp();
        TheRegistrationEngines() = {ej_.get(), je_.get()};
    }
    void TearDown() override {
        TheRegistrationEngines() = {};
        LookupEngineFixture::TearDown();
    }
    std::string Result(wxWindow& dialog) {
        return dynamic_cast<wxTextCtrl*>(dialog.FindWindow(CDicLookupDlg::kIdResult))->GetValue().utf8_string();
    }
    wxComboBox& Word(wxWindow& dialog) { return *dynamic_cast<wxComboBox*>(dialog.FindWindow(CDicLookupDlg::kIdWord)); }
};

// One long run over a single window, since each step depends on the state left by the one before:
// the history, the word and result kept for each tab, and the look-up after a registration.
TEST_F(DicLookupDlgTest, WordsAreLookedUpInBothTabsAndTheListIsKeptForTheView) {
    RegisterJapanese("ゾルプ", "*ゾルプ/N/\n+\n= zorp/N\n");
    // The view's history is one string with a newline after each word. The window is given its
    // address and the finished list is read from it at the end.
    std::string viewWords = "apple\n";
    bool destroyed = false;
    std::vector<std::pair<int, std::string>> registrations;
    CDicLookupDlg::Hooks hooks;
    hooks.destroyed = [&] { destroyed = true; };
    hooks.registerWord = [&](int direction, const std::string& word) { registrations.emplace_back(direction, word); };
    // Allocated with new and not deleted here, because the modeless window destroys itself after
    // Close. The hooks and viewWords refer to locals, so the test must wait for the destroyed hook
    // before it ends.
    auto* dialog = new CDicLookupDlg(nullptr, 0, &viewWords, hooks);
    dialog->Open(nullptr);
    EXPECT_EQ(dialog->GetTitle().utf8_string(), "辞書参照");

    // The blanks and the tab around the word are dropped: the field and the history both get plain
    // "cat".
    dialog->LookupWord("  cat\t");
    EXPECT_NE(Result(*dialog).find("cat"), std::string::npos) << Result(*dialog);
    EXPECT_EQ(Word(*dialog).GetValue(), "cat");
    // The new word goes in front of the view's old one, giving "cat" then "apple".
    ASSERT_EQ(Word(*dialog).GetCount(), 2u);
    EXPECT_EQ(Word(*dialog).GetString(0), "cat");
    EXPECT_EQ(Word(*dialog).GetString(1), "apple");
    const std::string catEntry = Result(*dialog);
    SaveScreenshot(*dialog, (std::filesystem::path(TQ_DEFAULT_BINARY_DIR) / "tests/tq-diclookup-ej.png").string());

    // An empty word, then an unknown one, each a message in the result field.
    Word(*dialog).SetValue("");
    Press(*dialog, CDicLookupDlg::kIdLookUp);
    EXPECT_EQ(Result(*dialog), "見出し語を入力して下さい");
    Word(*dialog).SetValue(wxString::FromUTF8("ｶﾀｶﾅ"));
    Press(*dialog, CDicLookupDlg::kIdLookUp);
    EXPECT_EQ(Result(*dialog), "半角カナは見出し語に使用できません");
    // Puts a good result back after the two messages, so that the first tab has an entry to
    // restore when it is chosen again.
    Word(*dialog).SetValue("cat");
    Press(*dialog, CDicLookupDlg::kIdLookUp);

    // The other tab: its own word and result; back again restores the first.
    auto* tabs = dynamic_cast<wxNotebook*>(dialog->FindWindow(CDicLookupDlg::kIdTab));
    tabs->SetSelection(1);
    // The direction changes in the handler of the page event, so events are run until the dialog
    // reports it before the fields are read.
    tq_testing::PumpEventsUntil([&] { return dialog->direction() == 1; });
    EXPECT_EQ(Result(*dialog), "");
    Word(*dialog).SetValue(wxString::FromUTF8("ゾルプ"));
    Press(*dialog, CDicLookupDlg::kIdLookUp);
    EXPECT_NE(Result(*dialog).find("zorp"), std::string::npos) << Result(*dialog);
    tabs->SetSelection(0);
    tq_testing::PumpEventsUntil([&] { return dialog->direction() == 0; });
    EXPECT_EQ(Word(*dialog).GetValue(), "cat");
    EXPECT_EQ(Result(*dialog), catEntry);

    // Registering asks the view with the tab's direction and the word, then looks up again.
    Press(*dialog, CDicLookupDlg::kIdRegister);
    ASSERT_EQ(registrations.size(), 1u);
    EXPECT_EQ(registrations[0], (std::pair<int, std::string>{0, "cat"}));
    // The hook registered nothing, so the second look-up must give the same entry as before.
    EXPECT_EQ(Result(*dialog), catEntry);

    // The result field's menu: copy only with a selection.
    auto* result = dynamic_cast<platform::CMenuEdit*>(dialog->FindWindow(CDicLookupDlg::kIdResult));
    ASSERT_NE(result, nullptr);
    result->SetSelection(0, 0);
    // The caller owns the menu that is built, so it is held in a unique_ptr.
    std::unique_ptr<wxMenu> menu(result->BuildMenu());
    EXPECT_FALSE(menu->IsEnabled(CDicLookupDlg::kIdCopy));
    EXPECT_TRUE(menu->IsEnabled(CDicLookupDlg::kIdLookUpSelection));

    dialog->Close();
    tq_testing::PumpEventsUntil([&] { return destroyed; });
    EXPECT_TRUE(destroyed);
    // The look-up after the registration put "cat" on top again.
    EXPECT_EQ(viewWords, "cat\n" + Sjis("ゾルプ") + "\napple\n");
}

// Starts directly on the second tab with an empty history. One look-up must then leave one word
// and its newline in the view's string, in Shift-JIS.
TEST_F(DicLookupDlgTest, AWindowOpenedForJapaneseShowsTheEntryOfAJapaneseWord) {
    RegisterJapanese("ゾルプ", "*ゾルプ/N/\n+\n= zorp/N\n");
    std::string viewWords;
    bool destroyed = false;
    CDicLookupDlg::Hooks hooks;
    hooks.destroyed = [&] { destroyed = true; };
    auto* dialog = new CDicLookupDlg(nullptr, 1, &viewWords, hooks);
    dialog->Open(nullptr);
    EXPECT_EQ(dynamic_cast<wxNotebook*>(dialog->FindWindow(CDicLookupDlg::kIdTab))->GetSelection(), 1);
    dialog->LookupWord(Sjis("ゾルプ"));
    EXPECT_NE(Result(*dialog).find("zorp"), std::string::npos) << Result(*dialog);
    SaveScreenshot(*dialog, (std::filesystem::path(TQ_DEFAULT_BINARY_DIR) / "tests/tq-diclookup-je.png").string());
    dialog->Close();
    // Both locals captured or passed above must stay alive until the window is gone, which is also
    // when the history can be relied on.
    tq_testing::PumpEventsUntil([&] { return destroyed; });
    EXPECT_EQ(viewWords, Sjis("ゾルプ") + "\n");
}

}  // namespace
}  // namespace tq
