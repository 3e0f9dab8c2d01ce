// The reference-dictionary window's real window under the test display, over the base
// dictionaries built from EDICT: a search from the box, previous and next headword, the
// result's menu, and the history handed back to the set when the window closes.
#include "tq/dictionary_ui/wx/ref_dic_dlg.h"

#include <gtest/gtest.h>
#include <wx/combobox.h>
#include <wx/menu.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <memory>

#include "platform/codepage.h"
#include "platform/wx/menu_edit.h"
#include "platform/wx/testing/window_screenshot.h"
#include "platform/wx/testing/wx_test_app.h"
#include "testing/private_settings.h"
#include "tq/dictionary_ui/ref_dictionary_set.h"

namespace tq {
namespace {

// Sends the click straight to the button with this id; as a command event it then climbs to the
// dialog. The handlers have finished when Press returns, so a test may read the result at once.
// The id must belong to an existing child window.
void Press(wxWindow& dialog, int id) {
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(dialog.FindWindow(id));
    dialog.FindWindow(id)->ProcessWindowEvent(click);
}

class RefDicDlgTest : public ::testing::Test {
  protected:
    // A failed load ends the test here, before its body runs against an empty set.
    void SetUp() override { ASSERT_EQ(set_.LoadAll(TQ_REF_DIR), 0); }
    static std::string Result(wxWindow& dialog) {
        return dynamic_cast<wxTextCtrl*>(dialog.FindWindow(CRefDicDlg::kIdResult))->GetValue().utf8_string();
    }
    static wxComboBox& Word(wxWindow& dialog) {
        return *dynamic_cast<wxComboBox*>(dialog.FindWindow(CRefDicDlg::kIdWord));
    }

    tq_testing::PrivateSettings settings_;
    CRefDictionarySet set_;
};

TEST_F(RefDicDlgTest, SearchesStepsAndKeepsItsHistoryInTheSet) {
    // Put into the history before the window is built, so that the word box opens showing it.
    set_.history().AddWord("cat");
    bool destroyed = false;
    auto* dialog = new CRefDicDlg(nullptr, set_, [&] { destroyed = true; });
    dialog->Open(nullptr);
    EXPECT_EQ(dialog->GetTitle().utf8_string(), "英和/和英辞典");
    EXPECT_EQ(Word(*dialog).GetValue(), "cat");

    // ChangeValue raises no text event, so only the button press starts the search. The spaces
    // around the word must be gone from the box afterwards.
    Word(*dialog).ChangeValue("  dog ");
    Press(*dialog, CRefDicDlg::kIdSearch);
    const std::string dog = Result(*dialog);
    EXPECT_NE(dog.find("◆ dog"), std::string::npos) << dog;
    EXPECT_NE(dog.find("犬（いぬ）"), std::string::npos) << dog;
    EXPECT_EQ(Word(*dialog).GetValue(), "dog");
    // The seeded "cat" and the new "dog", with the newest at index 0 of the box.
    ASSERT_EQ(Word(*dialog).GetCount(), 2u);
    EXPECT_EQ(Word(*dialog).GetString(0), "dog");
    tq_testing::SaveScreenshot(*dialog, (std::filesystem::path(TQ_DEFAULT_BINARY_DIR) / "tests/tq-refdic-ej.png").string());

    Press(*dialog, CRefDicDlg::kIdNextWord);
    const std::string next = Result(*dialog);
    // With the line break the search fits only the exact headword "dog"; without it, longer
    // headwords beginning with "dog" fit too. The first must fail and the second succeed to prove
    // the step moved on.
    EXPECT_EQ(next.find("◆ dog\n"), std::string::npos);
    EXPECT_NE(next.find("◆ dog"), std::string::npos) << next;  // "dog ..." follows "dog"
    Press(*dialog, CRefDicDlg::kIdPrevWord);
    EXPECT_EQ(Result(*dialog), dog);

    dialog->SearchWord(platform::Utf8ToSjis("犬"));
    EXPECT_NE(Result(*dialog).find("● 犬"), std::string::npos) << Result(*dialog);
    tq_testing::SaveScreenshot(*dialog, (std::filesystem::path(TQ_DEFAULT_BINARY_DIR) / "tests/tq-refdic-je.png").string());

    // The menu's copy is offered only over a selection.
    auto& result = *dynamic_cast<platform::CMenuEdit*>(dialog->FindWindow(CRefDicDlg::kIdResult));
    // An empty selection, with start and end equal, must grey the copy entry.
    result.SetSelection(0, 0);
    std::unique_ptr<wxMenu> menu(result.BuildMenu());
    EXPECT_EQ(menu->GetMenuItemCount(), 4u);
    EXPECT_FALSE(menu->IsEnabled(CRefDicDlg::kIdCopy));
    result.SetSelection(0, 3);
    // The enabled state is fixed while the menu is built, so a changed selection needs a new menu.
    menu.reset(result.BuildMenu());
    EXPECT_TRUE(menu->IsEnabled(CRefDicDlg::kIdCopy));

    // A word of spaces gives the prompt instead of a search and must not enter the history, which
    // still holds three words below.
    Word(*dialog).ChangeValue("   ");
    Press(*dialog, CRefDicDlg::kIdSearch);
    EXPECT_EQ(Result(*dialog), "見出し語を指定して下さい。");

    dialog->Close();
    // The callback may come only after further events have run, so the loop is pumped before the
    // history is read.
    tq_testing::PumpEventsUntil([&] { return destroyed; });
    EXPECT_TRUE(destroyed);
    // Oldest first, so the next window shows them in the same order.
    ASSERT_EQ(set_.history().GetCount(), 3);
    // GetWord counts from 1, and the order is the reverse of the word box.
    EXPECT_EQ(set_.history().GetWord(1), "cat");
    EXPECT_EQ(set_.history().GetWord(3), platform::Utf8ToSjis("犬"));
}

}  // namespace
}  // namespace tq
