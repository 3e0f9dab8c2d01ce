// The registration dialog's real window under the test display, with the stand-in
// servers behind it: a word typed in, looked up and registered through the buttons.
#include "tq/dictionary_ui/wx/dic_reg_dlg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/image.h>
#include <wx/listbox.h>
#include <wx/textctrl.h>
#include <wx/stattext.h>
#include <wx/treectrl.h>

#include "platform/wx/testing/window_screenshot.h"
#include "platform/wx/testing/wx_test_app.h"
#include "tq/core/app_settings.h"
#include "tq/core/dialog_window_utils.h"
#include "tq/dictionary/attribute_vocabulary.h"
#include "tq/dictionary_ui/dict_entry_cursor.h"
#include "tq/dictionary_ui/reg_line_buffer.h"
#include "tq/dictionary_ui/registration_entry.h"
#include "tq/dictionary_ui/tests_engine/lookup_engine_fixture.h"
#include "tq/dictionary_ui/wx/feature_list_dlg.h"
#include "tq/dictionary_ui/wx/reg_panel_window.h"

namespace tq {
namespace {

using tq_testing::Sjis;
using tq_testing::Utf8;

// At the screen's corner, so the whole dialog is on the test display. A dialog that has
// just changed its form is resized and laid out over several frames, a few hundred
// milliseconds apart on a busy machine: the picture waits until the screen has shown the
// same dialog for a second.
void SaveScreenshot(wxWindow& window, const std::string& file) {
    // The client sees the move only once the events are handled, so the waiting loop below also
    // covers it.
    window.Move(0, 0);
    using Clock = std::chrono::steady_clock;
    wxImage last = tq_testing::CaptureWindowAsShown(&window);
    Clock::time_point since = Clock::now();
    tq_testing::PumpEventsUntil(
        [&] {
            wxImage now = tq_testing::CaptureWindowAsShown(&window);
            // The sizes are compared before the pixels, because the range is computed from the new
            // picture alone: three bytes for each pixel. With a smaller old picture std::equal
            // would read past its end.
            const bool same = now.IsOk() && last.IsOk() && now.GetSize() == last.GetSize() &&
                              std::equal(now.GetData(), now.GetData() + 3 * now.GetWidth() * now.GetHeight(),
                                         last.GetData());
            // Any difference restarts the second of quiet, so a layout that settles in several
            // steps is waited out as a whole.
            if (!same) since = Clock::now();
            last = std::move(now);
            return Clock::now() - since >= std::chrono::seconds(1);
        },
        std::chrono::seconds(10));
    // Taken even when the ten seconds ran out, since the result of the wait is not checked; a
    // dialog that keeps changing gives a picture, not a failure.
    tq_testing::SaveScreenshot(window, file);
}

// The button's handlers run inside this call, including any message box they open, so answers to
// such boxes must be scripted before the press.
void Press(wxWindow& dialog, int id) {
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(dialog.FindWindow(id));
    dialog.FindWindow(id)->ProcessWindowEvent(click);
}

// SetValue replaces the whole text and raises a text event, so the dialog's change handlers run.
// It also works on a disabled field, which one test below depends on.
void Type(wxWindow& dialog, int id, const char* utf8) {
    dynamic_cast<wxTextCtrl*>(dialog.FindWindow(id))->SetValue(wxString::FromUTF8(utf8));
}


// Prepares the shared state a registration dialog reads: the settings flags, the entry cursor and
// the line buffer. All three live outside the dialog, so what one test leaves in them would reach
// the next.
class DicRegDlgTest : public tq_testing::LookupEngineFixture {
  protected:
    void SetUp() override {
        LookupEngineFixture::SetUp();
        // One flag for each direction. Both are set so that either tab can register; the test of
        // the Tab key takes one away again.
        TheSettings().hasWritableUserDict = {1, 1};
        SetRegistrationCursor(&cursor_);
    }
    // The shared cursor pointer is cleared first because cursor_ dies with the fixture. The base
    // TearDown comes last, after everything that was set on top of it has been taken back.
    void TearDown() override {
        SetRegistrationCursor(nullptr);
        TheRegLineBuffer().Clear();
        TheSettings().hasWritableUserDict = {0, 0};
        EXPECT_EQ(tq_testing::PendingModalAnswers(), 0);
        tq_testing::ForgetModalAnswers();
        LookupEngineFixture::TearDown();
    }
    CDictEntryCursor cursor_;
};

// Follows one English word from the notice that it is unknown to a translation that uses it, with
// the dialog in its simple form throughout.
TEST_F(DicRegDlgTest, AWordTypedInIsLookedUpAndRegisteredThroughTheButtons) {
    CDicRegDlg dialog(nullptr, 0);
    // The Japanese-English server comes first here, although direction 0 is English-Japanese;
    // swapped arguments of the same type would not be noticed by the compiler.
    dialog.SetEngines(je_.get(), ej_.get());
    dialog.SetHeadword("tabled");
    const std::string shots = (std::filesystem::path(TQ_DEFAULT_BINARY_DIR) / "tests").string();
    // The callback runs while DoModal below has the dialog open, and the queued close button ends
    // it afterwards. The captures by reference are fine because DoModal returns before the locals
    // go out of scope.
    tq_testing::AnswerNextModalDialog(CDicRegDlg::kIdClose, [&](wxDialog& shown) {
        // rfind with position 0 can match only at the start, so this asks whether the title begins
        // with the text, whatever follows it.
        EXPECT_EQ(shown.GetTitle().utf8_string().rfind("辞書登録", 0), 0u);
        auto* list = dynamic_cast<wxListBox*>(shown.FindWindow(CDicRegDlg::kIdList));
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->GetCount(), 1u);
        // The notice is itself a line of the list, so a count of 1 does not mean that one entry is
        // registered; the text has to be read.
        EXPECT_EQ(list->GetString(0).utf8_string(), "見出し語 tabled はユーザ辞書に登録されていません");
        auto* pos = dynamic_cast<wxChoice*>(shown.FindWindow(CDicRegDlg::kIdPos));
        EXPECT_EQ(pos->GetCount(), 4u);
        // SetSelection raises no choice event. The part of speech reaches the content through the
        // RefreshState below, which reads the controls.
        pos->SetSelection(1);
        Type(shown, CDicRegDlg::kIdTranslation, "棚上げした");
        // Called by hand so that the buttons and the content match the fields at once, before the
        // checks.
        dialog.RefreshState();
        EXPECT_TRUE(shown.FindWindow(CDicRegDlg::kIdRegister)->IsEnabled());
        EXPECT_FALSE(shown.FindWindow(CDicRegDlg::kIdLookUp)->IsEnabled());
        // The line is built from the fields: headword, part of speech in parentheses, a colon and
        // the translation. Index 1 of the list gives the "v".
        EXPECT_EQ(dynamic_cast<wxTextCtrl*>(shown.FindWindow(CDicRegDlg::kIdContent))->GetValue().utf8_string(),
                  "tabled(v,*):棚上げした");
        SaveScreenshot(shown, shots + "/tq-dicreg-ej.png");
        Press(shown, CDicRegDlg::kIdRegister);
        // Still one line, but now the entry: it took the place of the notice.
        ASSERT_EQ(list->GetCount(), 1u);
        EXPECT_NE(list->GetString(0).utf8_string().find("棚上げした"), std::string::npos);
        // Another headword writes the first one's lines.
        Type(shown, CDicRegDlg::kIdHeadword, "motion");
        Press(shown, CDicRegDlg::kIdLookUp);
        // Asking the engine to translate a sentence shows that the entry reached the dictionary in
        // use and not only the dialog's list.
        EXPECT_NE(Translate(*ej_, "The committee tabled the motion.").find("棚上げした"), std::string::npos);
    });
    EXPECT_EQ(dialog.DoModal(), 2);
}

// The list shows what is registered for the word in the headword field: another word
// typed in leaves it empty until it is looked up, the first word typed back shows its
// entries again.
TEST_F(DicRegDlgTest, TheListFollowsTheHeadwordTypedIn) {
    CDicRegDlg dialog(nullptr, 0);
    dialog.SetEngines(je_.get(), ej_.get());
    dialog.SetHeadword("tabled");
    const std::string shots = (std::filesystem::path(TQ_DEFAULT_BINARY_DIR) / "tests").string();
    tq_testing::AnswerNextModalDialog(CDicRegDlg::kIdClose, [&](wxDialog& shown) {
        auto* list = dynamic_cast<wxListBox*>(shown.FindWindow(CDicRegDlg::kIdList));
        ASSERT_NE(list, nullptr);
        Type(shown, CDicRegDlg::kIdTranslation, "棚上げした");
        dialog.RefreshState();
        Press(shown, CDicRegDlg::kIdRegister);
        ASSERT_EQ(list->GetCount(), 1u);
        EXPECT_NE(list->GetString(0).utf8_string().find("棚上げした"), std::string::npos);

        // No look-up follows this, so the empty list comes from the changed word alone.
        Type(shown, CDicRegDlg::kIdHeadword, "motion");
        dialog.RefreshState();
        EXPECT_EQ(list->GetCount(), 0u) << list->GetString(0).utf8_string();
        EXPECT_FALSE(list->IsEnabled());
        EXPECT_FALSE(shown.FindWindow(CDicRegDlg::kIdDeleteTranslation)->IsEnabled());
        SaveScreenshot(shown, shots + "/tq-dicreg-another-word.png");

        // Again without a look-up: the lines of the first word must have been kept while another
        // word stood in the field.
        Type(shown, CDicRegDlg::kIdHeadword, "tabled");
        dialog.RefreshState();
        ASSERT_EQ(list->GetCount(), 1u);
        EXPECT_NE(list->GetString(0).utf8_string().find("棚上げした"), std::string::npos);
        EXPECT_TRUE(list->IsEnabled());

        // This time the word is looked up, and the notice that it is not registered replaces the
        // empty list. An empty list means not looked up yet, the notice means looked up and not
        // found.
        Type(shown, CDicRegDlg::kIdHeadword, "motion");
        dialog.RefreshState();
        Press(shown, CDicRegDlg::kIdLookUp);
        dialog.RefreshState();
        ASSERT_EQ(list->GetCount(), 1u);
        EXPECT_EQ(list->GetString(0).utf8_string(), "見出し語 motion はユーザ辞書に登録されていません");
    });
    EXPECT_EQ(dialog.DoModal(), 2);
}

// Registers and deletes in the Japanese direction. The engine is asked right after each press,
// with no other headword looked up in between, and must know the word the first time and not the
// second.
TEST_F(DicRegDlgTest, AJapaneseWordIsRegisteredOnTheOtherTab) {
    CDicRegDlg dialog(nullptr, 1);
    dialog.SetEngines(je_.get(), ej_.get());
    dialog.SetHeadword(Sjis("ゾルプ"));
    const std::string shots = (std::filesystem::path(TQ_DEFAULT_BINARY_DIR) / "tests").string();
    tq_testing::AnswerNextModalDialog(CDicRegDlg::kIdClose, [&](wxDialog& shown) {
        auto* pos = dynamic_cast<wxChoice*>(shown.FindWindow(CDicRegDlg::kIdPos));
        EXPECT_EQ(pos->GetCount(), 6u);
        Type(shown, CDicRegDlg::kIdTranslation, "zorp");
        dialog.RefreshState();
        SaveScreenshot(shown, shots + "/tq-dicreg-je.png");
        Press(shown, CDicRegDlg::kIdRegister);
        EXPECT_NE(Translate(*je_, Sjis("ゾルプは本を読む")).find("zorp"), std::string::npos);
        auto* list = dynamic_cast<wxListBox*>(shown.FindWindow(CDicRegDlg::kIdList));
        // A Japanese entry takes more than one line in the list, unlike the single line of an
        // English one.
        EXPECT_GE(list->GetCount(), 2u);
        // Scripted before the press, because the delete asks for confirmation while the press is
        // still being handled.
        messages_->ScriptAnswers({platform::MessageAnswer::Yes});
        Press(shown, CDicRegDlg::kIdDelete);
        EXPECT_EQ(Translate(*je_, Sjis("ゾルプは本を読む")).find("zorp"), std::string::npos);
    });
    EXPECT_EQ(dialog.DoModal(), 2);
}

// The page of the part of speech shown: the one page window the page place shows.
wxWindow* ShownPage(wxWindow& dialog) {
    // Looks at direct children only, as each page is a panel placed straight in the page place.
    // With no page shown, the simple form for instance, the result can be null, so callers check
    // it.
    for (wxWindow* child : dialog.FindWindow(CDicRegDlg::kIdPagePlace)->GetChildren())
        if (child->IsShown()) return child;
    return nullptr;
}

// A selection set by code raises no event, so the event a user's choice would raise is built and
// sent too, with the index in it. A failed ASSERT returns from this helper only; the calling test
// goes on.
void Choose(wxWindow& parent, int id, int index) {
    auto* choice = dynamic_cast<wxChoice*>(parent.FindWindow(id));
    ASSERT_NE(choice, nullptr);
    choice->SetSelection(index);
    wxCommandEvent chosen(wxEVT_CHOICE, id);
    chosen.SetEventObject(choice);
    chosen.SetInt(index);
    choice->ProcessWindowEvent(chosen);
}

std::string Text(wxWindow& dialog, int id) {
    return dynamic_cast<wxTextCtrl*>(dialog.FindWindow(id))->GetValue().utf8_string();
}

std::string Content(wxWindow& dialog) {
    return dynamic_cast<wxTextCtrl*>(dialog.FindWindow(CDicRegDlg::kIdContent))->GetValue().utf8_string();
}

// Builds an entry on the detailed verb page, registers it, then selects the registered line to see
// the page filled from it. The content is checked after each choice, as it is the line that gets
// registered.
TEST_F(DicRegDlgTest, AVerbWithItsObjectIsRegisteredThroughTheDetailedPages) {
    CDicRegDlg dialog(nullptr, 0);
    dialog.SetEngines(je_.get(), ej_.get());
    dialog.SetHeadword("tabled");
    const std::string shots = (std::filesystem::path(TQ_DEFAULT_BINARY_DIR) / "tests").string();
    tq_testing::AnswerNextModalDialog(CDicRegDlg::kIdClose, [&](wxDialog& shown) {
        // Direction 0 opens in the simple form, where the page place is hidden, so the mode button
        // has to be pressed before a page can be used.
        EXPECT_TRUE(dialog.simpleMode());
        EXPECT_FALSE(shown.FindWindow(CDicRegDlg::kIdPagePlace)->IsShown());
        Press(shown, CDicRegDlg::kIdMode);
        ASSERT_FALSE(dialog.simpleMode());
        // The button names the form it leads to: once the detailed form is on, its label offers
        // the simple one.
        EXPECT_EQ(shown.FindWindow(CDicRegDlg::kIdMode)->GetLabel().utf8_string(), "簡易登録(&S)");
        EXPECT_TRUE(shown.FindWindow(CDicRegDlg::kIdPagePlace)->IsShown());
        Choose(shown, CDicRegDlg::kIdPos, 1);
        wxWindow* verb = ShownPage(shown);
        ASSERT_NE(verb, nullptr);
        EXPECT_EQ(verb->FindWindow(1044)->GetLabel().utf8_string(), "英文が受け身の時の訳を指定");
        // Id 1168 is looked up inside the page and not in the dialog, because other pages have a
        // pattern list with the same id.
        Choose(*verb, 1168, 8);  // 動詞＋目的語＋前置詞句
        EXPECT_EQ(dynamic_cast<wxChoice*>(verb->FindWindow(1168))->GetStringSelection().utf8_string(),
                  "動詞＋目的語＋前置詞句");
        Type(shown, CDicRegDlg::kIdTranslation, "棚上げした");
        dialog.RefreshState();
        // Pattern 8 is verb, object and prepositional phrase, so two slots follow the "::":
        // [ON]{を} for the object and [P(about)N]{に} for the phrase. Pattern 1 below has only the
        // object, and the second slot goes.
        EXPECT_EQ(Content(shown), "tabled(v,*):棚上げした::[ON]{を}[P(about)N]{に}");
        SaveScreenshot(shown, shots + "/tq-dicreg-ej-verb-slots.png");
        Choose(*verb, 1168, 1);  // 動詞＋目的語
        dialog.RefreshState();
        EXPECT_EQ(Content(shown), "tabled(v,*):棚上げした::[ON]{を}");
        Press(shown, CDicRegDlg::kIdRegister);
        auto* list = dynamic_cast<wxListBox*>(shown.FindWindow(CDicRegDlg::kIdList));
        ASSERT_EQ(list->GetCount(), 1u);
        EXPECT_NE(list->GetString(0).utf8_string().find("[ON]"), std::string::npos);
        // The registered line comes back into the page it was made on.
        Choose(*verb, 1168, 0);
        // The pattern was set to 0 just before, so the 1 expected below can only have come from
        // the registered line.
        list->SetSelection(0);
        dialog.RefreshState();
        EXPECT_FALSE(dialog.model().editMode);
        EXPECT_EQ(dynamic_cast<wxChoice*>(verb->FindWindow(1168))->GetSelection(), 1);
        Type(shown, CDicRegDlg::kIdHeadword, "motion");
        Press(shown, CDicRegDlg::kIdLookUp);
        EXPECT_NE(Translate(*ej_, "The committee tabled the motion.").find("棚上げした"), std::string::npos);
    });
    EXPECT_EQ(dialog.DoModal(), 2);
}

// Does for a Japanese verb what the test above does for an English one, without the mode button,
// since direction 1 shows its pages from the start.
TEST_F(DicRegDlgTest, AJapaneseVerbWithItsCasesIsRegisteredThroughItsPage) {
    CDicRegDlg dialog(nullptr, 1);
    dialog.SetEngines(je_.get(), ej_.get());
    dialog.SetHeadword(Sjis("ゾルプる"));
    tq_testing::AnswerNextModalDialog(CDicRegDlg::kIdClose, [&](wxDialog& shown) {
        Choose(shown, CDicRegDlg::kIdPos, 1);
        wxWindow* verb = ShownPage(shown);
        ASSERT_NE(verb, nullptr);
        Choose(*verb, 1168, 1);  // ～が～を
        Type(shown, CDicRegDlg::kIdTranslation, "zorp");
        dialog.RefreshState();
        // The part from "+" is the Japanese pattern and the part from "=" the English one. The
        // numbers tie them together: case 1 (が) stands before the verb zorp and case 2 (を) after
        // it.
        EXPECT_EQ(Content(shown), "*ゾルプる/V/R5/ +1/が 2/を =1 zorp/V/ 2");
        EXPECT_EQ(Text(shown, CDicRegDlg::kIdPatternLine), "+1/が 2/を");
        EXPECT_EQ(Text(shown, CDicRegDlg::kIdTranslationLine), "=1 zorp/V/ 2");
        // The two fields only mirror parts of the content, so they stay disabled.
        EXPECT_FALSE(shown.FindWindow(CDicRegDlg::kIdPatternLine)->IsEnabled());
        EXPECT_FALSE(shown.FindWindow(CDicRegDlg::kIdTranslationLine)->IsEnabled());
        EXPECT_EQ(dialog.model().posCode, attr::kV);
        EXPECT_GT(dialog.model().subCode, 0);
        Press(shown, CDicRegDlg::kIdRegister);
        EXPECT_NE(Translate(*je_, Sjis("犬が本をゾルプる")).find("zorp"), std::string::npos);
        // The registered translation comes back into the verb page, from the noun page:
        // its headword line names the verb.
        auto* list = dynamic_cast<wxListBox*>(shown.FindWindow(CDicRegDlg::kIdList));
        ASSERT_GE(list->GetCount(), 2u);
        // Both the pattern and the part of speech are moved away first. Selecting the line must
        // then bring back the page as well as the choice on it.
        Choose(*verb, 1168, 0);
        Choose(shown, CDicRegDlg::kIdPos, 0);
        // The translation is the last line of the entry; the list counts from 0, hence the minus
        // 1.
        list->SetSelection(static_cast<int>(list->GetCount()) - 1);
        dialog.RefreshState();
        EXPECT_FALSE(dialog.model().editMode);
        // The model counts parts of speech from 1, so index 1 of the list is 2 here.
        EXPECT_EQ(dialog.model().currentPos, 2);
        EXPECT_EQ(ShownPage(shown), verb);
        EXPECT_EQ(dynamic_cast<wxChoice*>(verb->FindWindow(1168))->GetSelection(), 1);
    });
    EXPECT_EQ(dialog.DoModal(), 2);
}

// A Japanese entry's content is one source line: its headword part takes no change, the
// rest written by hand registers what it says, part of speech included. A noun registered
// from the page is 無活用 and its translation can be replaced.
TEST_F(DicRegDlgTest, AJapaneseLineWrittenByHandRegistersWhatItsHeadwordLineNames) {
    CDicRegDlg dialog(nullptr, 1);
    dialog.SetEngines(je_.get(), ej_.get());
    dialog.SetHeadword(Sjis("ゾルプ"));
    const std::string shots = (std::filesystem::path(TQ_DEFAULT_BINARY_DIR) / "tests").string();
    tq_testing::AnswerNextModalDialog(CDicRegDlg::kIdClose, [&](wxDialog& shown) {
        auto* content = dynamic_cast<wxTextCtrl*>(shown.FindWindow(CDicRegDlg::kIdContent));
        auto* list = dynamic_cast<wxListBox*>(shown.FindWindow(CDicRegDlg::kIdList));
        Choose(shown, CDicRegDlg::kIdPos, 0);
        Type(shown, CDicRegDlg::kIdTranslation, "zorp");
        dialog.RefreshState();
        // The translation takes its class from the page: a noun gives /N/UC/ on the English side
        // and /N/OO/ on the headword side.
        ASSERT_EQ(Content(shown), "*ゾルプ/N/OO/ + =zorp/N/UC/");
        EXPECT_EQ(Text(shown, CDicRegDlg::kIdPatternLine), "+");
        EXPECT_EQ(Text(shown, CDicRegDlg::kIdTranslationLine), "=zorp/N/UC/");
        SaveScreenshot(shown, shots + "/tq-dicreg-je-lines.png");
        Press(shown, CDicRegDlg::kIdRegister);
        EXPECT_NE(Translate(*je_, Sjis("ゾルプは本を読む")).find("zorp"), std::string::npos);

        // The noun's translation replaced: its class is the one it was registered with.
        ASSERT_GE(list->GetCount(), 2u);
        list->SetSelection(static_cast<int>(list->GetCount()) - 1);
        dialog.RefreshState();
        // Selecting a line only fills the form; it does not count as an edit by hand, so the
        // translation field can still be used for the replacement.
        ASSERT_FALSE(dialog.model().editMode);
        Type(shown, CDicRegDlg::kIdTranslation, "zorpa");
        dialog.RefreshState();
        // Emptied so that the counts below are exact: the question about replacing is box 1 and
        // the headword message box 2.
        messages_->boxes.clear();
        messages_->ScriptAnswers({platform::MessageAnswer::Yes});
        Press(shown, CDicRegDlg::kIdReplaceTranslation);
        ASSERT_EQ(messages_->boxes.size(), 1u);
        EXPECT_EQ(Utf8(messages_->boxes[0].text), "現在選択されている行を書き換えますか？");
        EXPECT_NE(Translate(*je_, Sjis("ゾルプは本を読む")).find("zorpa"), std::string::npos);

        // Typed into the headword part: put back with its message.
        Type(shown, CDicRegDlg::kIdTranslation, "zorp");
        dialog.RefreshState();
        const std::string line = Content(shown);
        ASSERT_EQ(line, "*ゾルプ/N/OO/ + =zorp/N/UC/");
        // Position 2 lies between two characters of the headword. WriteText goes past the key
        // handlers, so the change does get into the field and is taken back once pending events
        // are processed.
        content->SetInsertionPoint(2);
        content->WriteText("x");
        wxTheApp->ProcessPendingEvents();
        EXPECT_EQ(Content(shown), line);
        EXPECT_FALSE(dialog.model().editMode);
        ASSERT_EQ(messages_->boxes.size(), 2u);
        EXPECT_EQ(Utf8(messages_->boxes.back().text), "見出し語の変更はできません。");

        // Written by hand after the headword part: an adverb, as its line says.
        content->Replace(5, content->GetLastPosition(), wxString::FromUTF8("D/OO/ + =zorply/D/"));
        wxTheApp->ProcessPendingEvents();
        dialog.RefreshState();
        ASSERT_TRUE(dialog.model().editMode);
        EXPECT_EQ(Content(shown), "*ゾルプ/D/OO/ + =zorply/D/");
        // While a line edited by hand waits, the fields that would rebuild it are disabled, or the
        // two could disagree.
        EXPECT_FALSE(shown.FindWindow(CDicRegDlg::kIdTranslation)->IsEnabled());
        EXPECT_FALSE(shown.FindWindow(CDicRegDlg::kIdPos)->IsEnabled());
        Press(shown, CDicRegDlg::kIdRegister);
        EXPECT_EQ(Text(shown, CDicRegDlg::kIdPatternLine), "+");
        EXPECT_EQ(Text(shown, CDicRegDlg::kIdTranslationLine), "=zorply/D/");
        EXPECT_FALSE(dialog.model().editMode);
        // Both blocks are found: the adverb was stored under the part of speech in its own line,
        // not under the page's noun, and the noun registered before it is still there.
        EXPECT_EQ(cursor_.SelectBlockByPos(attr::kD), 1);
        EXPECT_EQ(cursor_.SelectBlockByPos(attr::kN), 1);
        bool shownAdverb = false;
        // The position of the new line is not fixed by the test, so the whole list is searched for
        // it.
        for (unsigned i = 0; i < list->GetCount(); ++i)
            shownAdverb = shownAdverb || list->GetString(i).utf8_string().find("zorply") != std::string::npos;
        EXPECT_TRUE(shownAdverb);
    });
    EXPECT_EQ(dialog.DoModal(), 2);
}

// An irregular verb carries its forms in the entry itself, between the part of speech and the
// colon.
TEST_F(DicRegDlgTest, AnIrregularVerbIsRegisteredWithItsFormsThroughTheDetailedPages) {
    // The settings are shared by all tests in the process, so the folder is kept and put back at
    // the end. A failed ASSERT in the callback leaves only the callback, so the last line is still
    // reached.
    const CString programFolder = TheSettings().programFolder;
    TheSettings().programFolder = TQ_INSTALL_ROOT;
    CDicRegDlg dialog(nullptr, 0);
    dialog.SetEngines(je_.get(), ej_.get());
    dialog.SetHeadword("go");
    tq_testing::AnswerNextModalDialog(CDicRegDlg::kIdClose, [&](wxDialog& shown) {
        Press(shown, CDicRegDlg::kIdMode);
        ASSERT_FALSE(dialog.simpleMode());
        Choose(shown, CDicRegDlg::kIdPos, 1);
        Type(shown, CDicRegDlg::kIdTranslation, "ゾルプ行く");
        dialog.RefreshState();
        // The past and the past participle stand in the line although nobody typed them; the
        // dialog supplied them for "go".
        EXPECT_EQ(Content(shown), "go(v,9900,went,gone):ゾルプ行く");
        Press(shown, CDicRegDlg::kIdRegister);
        auto* list = dynamic_cast<wxListBox*>(shown.FindWindow(CDicRegDlg::kIdList));
        ASSERT_GE(list->GetCount(), 1u);
        EXPECT_NE(list->GetString(0).utf8_string().find("went"), std::string::npos);
    });
    EXPECT_EQ(dialog.DoModal(), 2);
    TheSettings().programFolder = programFolder;
}


// Types as the keyboard does, with the edit focused and its caret at `caret` (-1: the
// end); `key` goes first when given. Each key reaches the edit's char handlers first; a
// key they let through edits the text at the caret as the control itself would.
void TypeKeys(wxTextCtrl& edit, long caret, const std::string& text, int key = 0) {
    edit.SetFocus();
    if (caret < 0) edit.SetInsertionPointEnd();
    else edit.SetInsertionPoint(caret);
    std::vector<int> keys;
    if (key) keys.push_back(key);
    // The cast keeps a byte above 127 from becoming a negative key code.
    for (const char c : text) keys.push_back(static_cast<unsigned char>(c));
    for (const int k : keys) {
        wxKeyEvent event(wxEVT_CHAR);
        event.m_keyCode = k;
        // Codes from WXK_START up are special keys with no character. Backspace (8) and Delete
        // (127) lie below it, so they are sent with their control character.
        event.m_uniChar = k < WXK_START ? static_cast<wxChar>(k) : WXK_NONE;
        event.SetId(edit.GetId());
        event.SetEventObject(&edit);
        // ProcessEvent returns true when a handler took the key without skipping it. The key is
        // then dropped and the text stays as it is, which is how a protected position shows
        // itself.
        if (edit.GetEventHandler()->ProcessEvent(event)) continue;  // kept by a handler
        const long at = edit.GetInsertionPoint();
        if (k == WXK_BACK) {
            // At the start of the text there is nothing to delete, and the range would begin at
            // -1.
            if (at > 0) edit.Remove(at - 1, at);
        } else if (k == WXK_DELETE) {
            edit.Remove(at, at + 1);
        } else {
            edit.WriteText(wxString(static_cast<wxChar>(k)));
        }
        // What the dialog does once the edit's change is over.
        wxTheApp->ProcessPendingEvents();
    }
}

// The English word's forms typed over the ones the dialog offers go into the entry,
// reach the engine's dictionary, and the sentence with the typed form is translated
// with the entry.
TEST_F(DicRegDlgTest, FormsTypedIntoTheInflectionFieldsReachTheTranslation) {
    const CString programFolder = TheSettings().programFolder;
    TheSettings().programFolder = TQ_INSTALL_ROOT;
    // Taken before anything is registered, so that finding the word in the last translation proves
    // the entry did it.
    EXPECT_EQ(Translate(*ej_, "They zarp the motion.").find("ゾルプ"), std::string::npos);
    CDicRegDlg dialog(nullptr, 0);
    dialog.SetEngines(je_.get(), ej_.get());
    dialog.SetHeadword("zorp");
    const std::string shots = (std::filesystem::path(TQ_DEFAULT_BINARY_DIR) / "tests").string();
    tq_testing::AnswerNextModalDialog(CDicRegDlg::kIdClose, [&](wxDialog& shown) {
        ASSERT_TRUE(dialog.simpleMode());
        auto label = [&](size_t i) {
            return dynamic_cast<wxStaticText*>(shown.FindWindow(CDicRegDlg::kIdInflectionLabels[i]))
                ->GetLabel()
                .utf8_string();
        };
        auto* past = dynamic_cast<wxTextCtrl*>(shown.FindWindow(CDicRegDlg::kIdInflections[0]));
        ASSERT_NE(past, nullptr);
        // The noun shows its plural alone.
        EXPECT_EQ(label(0), "複数形");
        EXPECT_EQ(Text(shown, CDicRegDlg::kIdInflections[0]), "zorps");
        // The fields are shared by all parts of speech: the noun needs one and hides the rest, the
        // verb chosen next shows four.
        EXPECT_FALSE(shown.FindWindow(CDicRegDlg::kIdInflections[1])->IsShown());
        Choose(shown, CDicRegDlg::kIdPos, 1);
        const std::vector<std::string> labels{"過去形", "過去分詞", "三単現", "進行形"};
        const std::vector<std::string> forms{"zorped", "zorped", "zorps", "zorping"};
        // Labels and fields share an index, so label i must name the form in field i. These are
        // the regular forms of "zorp".
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(label(i), labels[i]);
            EXPECT_TRUE(shown.FindWindow(CDicRegDlg::kIdInflections[i])->IsShown());
            EXPECT_EQ(Text(shown, CDicRegDlg::kIdInflections[i]), forms[i]);
        }
        Type(shown, CDicRegDlg::kIdTranslation, "ゾルプする");
        past->Clear();
        // Typed key by key because SetValue would pass by the field's char handlers, and typing is
        // what is being tested.
        TypeKeys(*past, 0, "zarp");
        EXPECT_EQ(past->GetValue(), "zarp");
        dialog.RefreshState();
        // Only the typed past form is written. The participle, third person and -ing form are as
        // the dialog offered them and do not appear in the line.
        EXPECT_EQ(Content(shown), "zorp(v,9000,zarp):ゾルプする");
        SaveScreenshot(shown, shots + "/tq-dicreg-ej-forms.png");
        Press(shown, CDicRegDlg::kIdRegister);
        auto* list = dynamic_cast<wxListBox*>(shown.FindWindow(CDicRegDlg::kIdList));
        ASSERT_EQ(list->GetCount(), 1u);
        EXPECT_NE(list->GetString(0).utf8_string().find("zarp"), std::string::npos);
        // After the register the fields offer the word's own forms again.
        dialog.RefreshState();
        EXPECT_EQ(Text(shown, CDicRegDlg::kIdInflections[0]), "zorped");
        Type(shown, CDicRegDlg::kIdHeadword, "motion");
        Press(shown, CDicRegDlg::kIdLookUp);
        // The sentence uses "zarp", which is not the headword, so the engine must have learned the
        // typed form and not just the entry for "zorp".
        EXPECT_NE(Translate(*ej_, "They zarp the motion.").find("ゾルプする"), std::string::npos);
    });
    EXPECT_EQ(dialog.DoModal(), 2);
    TheSettings().programFolder = programFolder;
}

// Leaving the translation of a Japanese headword fetches the English word's forms again,
// unless one of them was typed in.
TEST_F(DicRegDlgTest, LeavingTheTranslationFetchesItsFormsUnlessOneWasTyped) {
    // Direction 1, so the inflection fields hold the forms of the English translation and not of
    // the headword.
    CDicRegDlg dialog(nullptr, 1);
    dialog.SetEngines(je_.get(), ej_.get());
    dialog.SetHeadword(Sjis("ゾルプる"));
    tq_testing::AnswerNextModalDialog(CDicRegDlg::kIdClose, [&](wxDialog& shown) {
        Choose(shown, CDicRegDlg::kIdPos, 1);
        auto* translation = dynamic_cast<wxTextCtrl*>(shown.FindWindow(CDicRegDlg::kIdTranslation));
        // The focus event is sent directly to the field, so the handler runs at once and the test
        // does not depend on the window manager moving the focus.
        auto leave = [&] {
            wxFocusEvent left(wxEVT_KILL_FOCUS, CDicRegDlg::kIdTranslation);
            left.SetEventObject(translation);
            translation->ProcessWindowEvent(left);
        };
        Type(shown, CDicRegDlg::kIdTranslation, "walk");
        leave();
        EXPECT_EQ(Text(shown, CDicRegDlg::kIdInflections[0]), "walked");
        Type(shown, CDicRegDlg::kIdTranslation, "jump");
        leave();
        // The forms fetched for "walk" are replaced, since the dialog filled them in itself. Only
        // a form the user typed, such as "jimp" below, stops the next fetch.
        EXPECT_EQ(Text(shown, CDicRegDlg::kIdInflections[0]), "jumped");
        auto* past = dynamic_cast<wxTextCtrl*>(shown.FindWindow(CDicRegDlg::kIdInflections[0]));
        past->Clear();
        TypeKeys(*past, 0, "jimp");
        Type(shown, CDicRegDlg::kIdTranslation, "walk");
        leave();
        EXPECT_EQ(Text(shown, CDicRegDlg::kIdInflections[0]), "jimp");
    });
    EXPECT_EQ(dialog.DoModal(), 2);
}

// The headword part of the content takes no typing: keys there do nothing, keys after
// its "(" edit the line by hand. A hand-edited line with codes the form never writes is
// not registered: the content comes back as it was.
TEST_F(DicRegDlgTest, TheHeadwordPartOfTheContentTakesNoTyping) {
    CDicRegDlg dialog(nullptr, 0);
    dialog.SetEngines(je_.get(), ej_.get());
    dialog.SetHeadword("tabled");
    const std::string shots = (std::filesystem::path(TQ_DEFAULT_BINARY_DIR) / "tests").string();
    tq_testing::AnswerNextModalDialog(CDicRegDlg::kIdClose, [&](wxDialog& shown) {
        Choose(shown, CDicRegDlg::kIdPos, 1);
        Type(shown, CDicRegDlg::kIdTranslation, "棚上げした");
        dialog.RefreshState();
        ASSERT_EQ(Content(shown), "tabled(v,*):棚上げした");
        auto* content = dynamic_cast<wxTextCtrl*>(shown.FindWindow(CDicRegDlg::kIdContent));
        // In "tabled(" the word takes positions 0 to 5 and the parenthesis position 6. The four
        // calls try typing inside the word, Backspace on its last letter, and Delete and Backspace
        // on the parenthesis from either side; none may change the line.
        TypeKeys(*content, 2, "xy");
        TypeKeys(*content, 6, "", WXK_BACK);
        TypeKeys(*content, 6, "", WXK_DELETE);
        TypeKeys(*content, 7, "", WXK_BACK);
        EXPECT_EQ(Content(shown), "tabled(v,*):棚上げした");
        EXPECT_FALSE(dialog.model().editMode);
        // "tabled(v,*):" is 12 characters, so the caret stands right before the translation, where
        // keys are let through and start a hand edit.
        TypeKeys(*content, 12, "x");
        EXPECT_EQ(Content(shown), "tabled(v,*):x棚上げした");
        EXPECT_TRUE(dialog.model().editMode);
        // A slot group pasted behind the translation.
        content->AppendText("::[ON]");
        EXPECT_EQ(Content(shown), "tabled(v,*):x棚上げした::[ON]");
        SaveScreenshot(shown, shots + "/tq-dicreg-ej-hand-edit.png");
        Press(shown, CDicRegDlg::kIdRegister);
        ASSERT_FALSE(messages_->boxes.empty());
        EXPECT_EQ(Utf8(messages_->boxes.back().text), "選択された登録は変更できません\n");
        EXPECT_EQ(Content(shown), "tabled(v,*):棚上げした");
        EXPECT_FALSE(dialog.model().editMode);
        // The refused line must not count as a change of the list, or there would be something to
        // write for an entry that was never made.
        EXPECT_FALSE(dialog.model().listChanged);
    });
    EXPECT_EQ(dialog.DoModal(), 2);
}

// What a hand edit of the content is tied to: a change of the headword or translation,
// a double-click on the list, a click on the dialog's background and a click below the
// list's items each end it, and a paste into the headword part (the route of a
// middle-click, which no key or clipboard event announces) is put back with its message.
// Only lines made for the headword in the field reach the dictionary.
TEST_F(DicRegDlgTest, AHandEditEndsWithItsHeadwordAndNeverRegistersForAnother) {
    CDicRegDlg dialog(nullptr, 0);
    dialog.SetEngines(je_.get(), ej_.get());
    dialog.SetHeadword("tabled");
    const std::string shots = (std::filesystem::path(TQ_DEFAULT_BINARY_DIR) / "tests").string();
    tq_testing::AnswerNextModalDialog(CDicRegDlg::kIdClose, [&](wxDialog& shown) {
        auto* content = dynamic_cast<wxTextCtrl*>(shown.FindWindow(CDicRegDlg::kIdContent));
        auto* list = dynamic_cast<wxListBox*>(shown.FindWindow(CDicRegDlg::kIdList));
        wxWindow* translation = shown.FindWindow(CDicRegDlg::kIdTranslation);
        wxWindow* registerButton = shown.FindWindow(CDicRegDlg::kIdRegister);
        Choose(shown, CDicRegDlg::kIdPos, 1);
        Type(shown, CDicRegDlg::kIdTranslation, "棚上げした");
        dialog.RefreshState();
        ASSERT_EQ(Content(shown), "tabled(v,*):棚上げした");
        // Starts a hand edit with an "x" right behind the 12 characters of "tabled(v,*):" and
        // checks the state that comes with it. It can be used again and again, as each step below
        // ends the edit before the next begins.
        auto handEdit = [&] {
            content->SetInsertionPoint(12);
            content->WriteText("x");
            wxTheApp->ProcessPendingEvents();
            dialog.RefreshState();
            ASSERT_TRUE(dialog.model().editMode);
            EXPECT_FALSE(translation->IsEnabled());
            EXPECT_TRUE(shown.FindWindow(CDicRegDlg::kIdReset)->IsEnabled());
            // A find result of 0 means the content starts with the text; the rest differs between
            // uses, because a registered line may have more behind the translation.
            EXPECT_EQ(Content(shown).find("tabled(v,*):x"), 0u) << Content(shown);
        };

        // Pasted into the headword part: put back, with the caret behind what came in.
        messages_->boxes.clear();
        content->SetInsertionPoint(3);
        content->WriteText("le");
        wxTheApp->ProcessPendingEvents();
        EXPECT_EQ(Content(shown), "tabled(v,*):棚上げした");
        EXPECT_EQ(content->GetInsertionPoint(), 3);
        EXPECT_FALSE(dialog.model().editMode);
        ASSERT_EQ(messages_->boxes.size(), 1u);
        EXPECT_EQ(Utf8(messages_->boxes.back().text), "見出し語の変更はできません。");

        // Another headword: the hand edit goes, 登録 waits for the look-up.
        handEdit();
        Type(shown, CDicRegDlg::kIdHeadword, "tabler");
        dialog.RefreshState();
        EXPECT_FALSE(dialog.model().editMode);
        EXPECT_TRUE(translation->IsEnabled());
        // The field names "tabler" while the content is still the line for "tabled", so
        // registering now would store one word's line under another.
        EXPECT_FALSE(registerButton->IsEnabled());
        EXPECT_EQ(Content(shown), "tabled(v,*):棚上げした");
        Type(shown, CDicRegDlg::kIdHeadword, "tabled");
        dialog.RefreshState();
        EXPECT_EQ(Content(shown), "tabled(v,*):棚上げした");

        // Another translation typed in after a hand edit (the edit is disabled for the
        // user, but its change event is the designed way out).
        handEdit();
        // The text is the same as before. What ends the hand edit is the change event, not a
        // difference in the text.
        Type(shown, CDicRegDlg::kIdTranslation, "棚上げした");
        dialog.RefreshState();
        EXPECT_FALSE(dialog.model().editMode);
        EXPECT_EQ(Content(shown), "tabled(v,*):棚上げした");

        // The background left of the buttons: outside the waiting controls it ends the
        // hand edit, on the disabled translation field it does not.
        handEdit();
        // Sends only the release of the button, with the position in the window's own client
        // coordinates.
        auto releaseAt = [&](wxWindow& window, wxPoint at) {
            wxMouseEvent up(wxEVT_LEFT_UP);
            up.SetPosition(at);
            up.SetEventObject(&window);
            window.ProcessWindowEvent(up);
        };
        // Sent to the dialog although the point lies inside the translation field, because the
        // field is disabled and does not take the mouse itself.
        releaseAt(shown, translation->GetPosition() + wxPoint(3, 3));
        EXPECT_TRUE(dialog.model().editMode);
        releaseAt(shown, wxPoint(2, translation->GetPosition().y + 2));
        EXPECT_FALSE(dialog.model().editMode);
        dialog.RefreshState();
        EXPECT_EQ(Content(shown), "tabled(v,*):棚上げした");
        SaveScreenshot(shown, shots + "/tq-dicreg-ej-background-click.png");

        Press(shown, CDicRegDlg::kIdRegister);
        ASSERT_EQ(list->GetCount(), 1u);
        // The list shows the line made by the form, without the "x" of any of the hand edits that
        // were given up.
        EXPECT_EQ(list->GetString(0).utf8_string().rfind("tabled(v,*):棚上げした", 0), 0u);

        // The registered line selected, edited by hand, then double-clicked: shown again.
        list->SetSelection(0);
        dialog.RefreshState();
        EXPECT_FALSE(dialog.model().editMode);
        // Read back and not written out, as the selected line is only known to start with this
        // text. The double-click must restore it exactly.
        const std::string registered = Content(shown);
        EXPECT_EQ(registered.rfind("tabled(v,*):棚上げした", 0), 0u) << registered;
        handEdit();
        wxCommandEvent twice(wxEVT_LISTBOX_DCLICK, CDicRegDlg::kIdList);
        twice.SetEventObject(list);
        // The event carries the row, as a real double-click on the first line would.
        twice.SetInt(0);
        list->ProcessWindowEvent(twice);
        dialog.RefreshState();
        EXPECT_FALSE(dialog.model().editMode);
        EXPECT_EQ(Content(shown), registered);
        EXPECT_EQ(list->GetSelection(), 0);

        // Released below the list's one item: the selection goes, with the hand edit.
        handEdit();
        // Three pixels above the lower edge of the list, which holds a single item at the top, so
        // the point is on no item.
        releaseAt(*list, wxPoint(4, list->GetClientSize().y - 3));
        EXPECT_EQ(list->GetSelection(), wxNOT_FOUND);
        EXPECT_FALSE(dialog.model().editMode);
        EXPECT_FALSE(shown.FindWindow(CDicRegDlg::kIdDeleteTranslation)->IsEnabled());

        // Only the line made for "tabled" is registered, and "tabler" nowhere.
        Type(shown, CDicRegDlg::kIdHeadword, "motion");
        Press(shown, CDicRegDlg::kIdLookUp);
        EXPECT_NE(Translate(*ej_, "The committee tabled the motion.").find("棚上げした"), std::string::npos);
        std::vector<uint8_t> entry(48000);
        // The length goes in as the size of the buffer and comes out as the size of the entry, so
        // it is set to 48000 again before the second call.
        int32_t length = 48000;
        EXPECT_EQ(ej_->GetEntry("tabler", &length, entry.data()), -4016);
        length = 48000;
        ASSERT_GE(ej_->GetEntry("tabled", &length, entry.data()), 0);
        // Built from the returned length, since the entry is bytes and need not end in a zero. The
        // searches are made in Shift-JIS, the encoding it is stored in.
        const std::string stored(reinterpret_cast<const char*>(entry.data()), static_cast<size_t>(length));
        EXPECT_NE(stored.find(Sjis("棚上げした")), std::string::npos) << Utf8(stored);
        // The character before the translation is part of the search, so this finds a stored hand
        // edit but not the form's own line.
        EXPECT_EQ(stored.find(Sjis("x棚")), std::string::npos) << Utf8(stored);
    });
    EXPECT_EQ(dialog.DoModal(), 2);
}

// A headword pasted over the edit's limit is cut with one message, and the look-up that
// leaving the edit runs while the box is up (the box takes the focus) sees the cut word.
TEST_F(DicRegDlgTest, AHeadwordOverTheLimitIsCutWithOneMessage) {
    CDicRegDlg dialog(nullptr, 0);
    dialog.SetEngines(je_.get(), ej_.get());
    dialog.SetHeadword("tabled");
    tq_testing::AnswerNextModalDialog(CDicRegDlg::kIdClose, [&](wxDialog& shown) {
        auto* headword = dynamic_cast<wxTextCtrl*>(shown.FindWindow(CDicRegDlg::kIdHeadword));
        messages_->boxes.clear();
        // Runs while the message box is up and sends the loss of focus a real box would cause. The
        // look-up thus starts inside the handling of the text change, before that has finished.
        messages_->whileShown = [&] {
            wxFocusEvent left(wxEVT_KILL_FOCUS, CDicRegDlg::kIdHeadword);
            left.SetEventObject(headword);
            headword->ProcessWindowEvent(left);
        };
        // 150 single-byte letters against a limit of 100 bytes: the last 50 go.
        Type(shown, CDicRegDlg::kIdHeadword, std::string(150, 'a').c_str());
        // Taken off again so that a later box in this dialog does not send the event once more.
        messages_->whileShown = {};
        ASSERT_EQ(messages_->boxes.size(), 1u);
        EXPECT_EQ(Utf8(messages_->boxes[0].text), "全角50文字(半角100文字)を超える文字は切り捨てられます。");
        EXPECT_EQ(headword->GetValue().utf8_string(), std::string(100, 'a'));
        // The word looked up must be the cut one. With the field cut only after the box, this
        // would hold all 150 letters.
        EXPECT_EQ(dialog.model().lookedUp, std::string(100, 'a'));
    });
    EXPECT_EQ(dialog.DoModal(), 2);
}

// The content is read-only while it has the focus with the caret in the headword part.
TEST_F(DicRegDlgTest, TheHeadwordPartIsReadOnlyWhileTheCaretIsInIt) {
    CDicRegDlg dialog(nullptr, 0);
    dialog.SetEngines(je_.get(), ej_.get());
    dialog.SetHeadword("tabled");
    tq_testing::AnswerNextModalDialog(CDicRegDlg::kIdClose, [&](wxDialog& shown) {
        Type(shown, CDicRegDlg::kIdTranslation, "棚上げした");
        dialog.RefreshState();
        auto* content = dynamic_cast<wxTextCtrl*>(shown.FindWindow(CDicRegDlg::kIdContent));
        ASSERT_EQ(Content(shown), "tabled(n,*):棚上げした");
        content->SetFocus();
        // Focus changes arrive as events, so they are run until the content really has the focus;
        // the rule being tested depends on it.
        ASSERT_TRUE(tq_testing::PumpEventsUntil([&] { return wxWindow::FindFocus() == content; }));
        // "tabled(" ends at position 7. Carets 2 and 6 are in the word or just before the
        // parenthesis and are read-only; 7 is the first place behind it, and 14 is inside the
        // translation.
        for (const auto& [caret, editable] : {std::pair{2L, false}, std::pair{6L, false}, std::pair{7L, true},
                                              std::pair{14L, true}}) {
            content->SetInsertionPoint(caret);
            dialog.ProtectHeadwordPart();
            EXPECT_EQ(content->IsEditable(), editable) << caret;
        }
        shown.FindWindow(CDicRegDlg::kIdHeadword)->SetFocus();
        ASSERT_TRUE(tq_testing::PumpEventsUntil([&] { return wxWindow::FindFocus() != content; }));
        content->SetInsertionPoint(2);
        // The caret is back in the headword part, but without the focus the field stays editable,
        // so both conditions are needed.
        dialog.ProtectHeadwordPart();
        EXPECT_TRUE(content->IsEditable());
    });
    EXPECT_EQ(dialog.DoModal(), 2);
}

// In the detailed form "リセット" takes a hand edit back; it is shown there only.
TEST_F(DicRegDlgTest, ResetTakesTheHandEditBackInTheDetailedForm) {
    CDicRegDlg dialog(nullptr, 0);
    dialog.SetEngines(je_.get(), ej_.get());
    dialog.SetHeadword("tabled");
    tq_testing::AnswerNextModalDialog(CDicRegDlg::kIdClose, [&](wxDialog& shown) {
        wxWindow* reset = shown.FindWindow(CDicRegDlg::kIdReset);
        ASSERT_NE(reset, nullptr);
        // The button exists in both forms and is only hidden in the simple one, so it has to be
        // checked with IsShown and not by looking for the window.
        EXPECT_FALSE(reset->IsShown());
        Press(shown, CDicRegDlg::kIdMode);
        EXPECT_TRUE(reset->IsShown());
        EXPECT_FALSE(reset->IsEnabled());
        Choose(shown, CDicRegDlg::kIdPos, 1);
        Type(shown, CDicRegDlg::kIdTranslation, "棚上げした");
        dialog.RefreshState();
        ASSERT_EQ(Content(shown), "tabled(v,*):棚上げした");
        auto* content = dynamic_cast<wxTextCtrl*>(shown.FindWindow(CDicRegDlg::kIdContent));
        // Appended at the end, well behind the headword part, so it is accepted and starts a hand
        // edit.
        content->AppendText("::[ON]");
        wxTheApp->ProcessPendingEvents();
        dialog.RefreshState();
        EXPECT_TRUE(dialog.model().editMode);
        EXPECT_TRUE(reset->IsEnabled());
        // The page is disabled as a whole during the hand edit, and the reset below must enable it
        // again.
        EXPECT_FALSE(ShownPage(shown)->IsEnabled());
        SaveScreenshot(shown, (std::filesystem::path(TQ_DEFAULT_BINARY_DIR) / "tests/tq-dicreg-ej-reset.png").string());
        Press(shown, CDicRegDlg::kIdReset);
        dialog.RefreshState();
        EXPECT_EQ(Content(shown), "tabled(v,*):棚上げした");
        EXPECT_FALSE(dialog.model().editMode);
        EXPECT_FALSE(reset->IsEnabled());
        EXPECT_TRUE(ShownPage(shown)->IsEnabled());
    });
    EXPECT_EQ(dialog.DoModal(), 2);
}

// The shown window of that id inside `parent` (several case pages share their ids).
wxWindow* ShownWindow(wxWindow& parent, int id) {
    for (wxWindow* child : parent.GetChildren()) {
        // Passing over a hidden window passes over all that is in it as well, so a control of the
        // same id on a hidden page is never returned, even if it counts as shown itself.
        if (!child->IsShown()) continue;
        if (child->GetId() == id) return child;
        if (wxWindow* inner = ShownWindow(*child, id)) return inner;
    }
    return nullptr;
}

// Searches depth first and returns the first item with that text; the starting item itself is not
// compared. With no match the item is invalid, which callers test with IsOk. Each level of the
// recursion has its own cookie, as it marks the place among one parent's children.
wxTreeItemId TreeItem(wxTreeCtrl& tree, const wxTreeItemId& from, const char* utf8) {
    wxTreeItemIdValue cookie;
    for (wxTreeItemId c = tree.GetFirstChild(from, cookie); c.IsOk(); c = tree.GetNextChild(from, cookie)) {
        if (tree.GetItemText(c).utf8_string() == utf8) return c;
        if (const wxTreeItemId inner = TreeItem(tree, c, utf8); inner.IsOk()) return inner;
    }
    return {};
}

// Opens a second modal dialog from inside the first and follows the chosen feature into the page's
// list and then into the content line.
TEST_F(DicRegDlgTest, TheCasePageAddsAFeatureThroughTheFeatureListDialog) {
    CDicRegDlg dialog(nullptr, 1);
    dialog.SetEngines(je_.get(), ej_.get());
    dialog.SetHeadword(Sjis("ゾルプる"));
    tq_testing::AnswerNextModalDialog(CDicRegDlg::kIdClose, [&](wxDialog& shown) {
        Choose(shown, CDicRegDlg::kIdPos, 1);
        wxWindow* verb = ShownPage(shown);
        ASSERT_NE(verb, nullptr);
        Type(shown, CDicRegDlg::kIdTranslation, "zorp");
        dialog.RefreshState();
        wxWindow* add = ShownWindow(*verb, 1066);
        ASSERT_NE(add, nullptr);
        EXPECT_EQ(add->GetLabel().utf8_string(), "追加...");
        ASSERT_TRUE(add->IsEnabled());
        // Set only by the inner callback. If the press opened no dialog, its checks would simply
        // not run, and this flag shows that.
        bool chosen = false;
        // Queued before the press below, which does not return until the inner dialog has been
        // answered and closed.
        tq_testing::AnswerNextModalDialog(CFeatureListDlg::kIdClose, [&](wxDialog& features) {
            EXPECT_EQ(features.GetId(), 2159);
            EXPECT_EQ(features.GetTitle().utf8_string(), "意味素性リスト");
            auto* tree = dynamic_cast<wxTreeCtrl*>(features.FindWindow(CFeatureListDlg::kIdTree));
            ASSERT_NE(tree, nullptr);
            const wxTreeItemId human = TreeItem(*tree, tree->GetRootItem(), "人間");
            ASSERT_TRUE(human.IsOk());
            tree->SelectItem(human);
            Press(features, CFeatureListDlg::kIdInsert);
            chosen = true;
        });
        // Pressed through the button's own parent, because looking up the shared id from the
        // dialog could find the button of another case page.
        Press(*add->GetParent(), 1066);
        EXPECT_TRUE(chosen);
        auto* list = dynamic_cast<wxListBox*>(ShownWindow(*verb, 1065));
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->GetCount(), 1u);
        EXPECT_EQ(list->GetString(0).utf8_string(), "人間");
        dialog.RefreshState();
        // The feature appears as HUM inside case 1, between the number and its particle: +1/が
        // becomes +1/HUM/が.
        EXPECT_EQ(Content(shown), "*ゾルプる/V/R5/ +1/HUM/が =1 zorp/V/");
    });
    EXPECT_EQ(dialog.DoModal(), 2);
}

TEST_F(DicRegDlgTest, TabOnTheTabsSwitchesTheDirectionWhenBothHaveADictionary) {
    CDicRegDlg dialog(nullptr, 0);
    dialog.SetEngines(je_.get(), ej_.get());
    // The key goes to the dialog as a char hook, which comes before the focused control would see
    // it. The dialog must work out for itself that the tabs have the focus, so each use sets it
    // first.
    auto tabKey = [](wxWindow& shown, bool shift) {
        wxKeyEvent key(wxEVT_CHAR_HOOK);
        key.m_keyCode = WXK_TAB;
        key.SetShiftDown(shift);
        key.SetEventObject(&shown);
        shown.ProcessWindowEvent(key);
    };
    tq_testing::AnswerNextModalDialog(CDicRegDlg::kIdClose, [&](wxDialog& shown) {
        wxWindow* tabs = shown.FindWindow(CDicRegDlg::kIdTab);
        tabs->SetFocus();
        ASSERT_TRUE(tq_testing::PumpEventsUntil([&] { return wxWindow::FindFocus() == tabs; }));
        tabKey(shown, true);  // Shift+Tab on the first tab: no tab before it
        EXPECT_EQ(dialog.model().direction, 0);
        tabKey(shown, false);
        EXPECT_EQ(dialog.model().direction, 1);
        EXPECT_FALSE(dialog.simpleMode());
        // Focused again before each key, since showing the other direction may have moved the
        // focus.
        tabs->SetFocus();
        ASSERT_TRUE(tq_testing::PumpEventsUntil([&] { return wxWindow::FindFocus() == tabs; }));
        tabKey(shown, true);
        EXPECT_EQ(dialog.model().direction, 0);
        EXPECT_TRUE(dialog.simpleMode());
        // Direction 1 loses its writable dictionary while the dialog is open, so the same key that
        // switched before must now leave the direction at 0.
        TheSettings().hasWritableUserDict = {1, 0};
        tabs->SetFocus();
        ASSERT_TRUE(tq_testing::PumpEventsUntil([&] { return wxWindow::FindFocus() == tabs; }));
        tabKey(shown, false);
        EXPECT_EQ(dialog.model().direction, 0);
    });
    EXPECT_EQ(dialog.DoModal(), 2);
}

// Three dialogs in turn: the first leaves a position, the second must open there, and the third is
// given a position off the screen.
TEST_F(DicRegDlgTest, TheDialogOpensWhereTheLastOneClosed) {
    wxPoint closedAt;
    {
        // In a block of its own, so this dialog is completely gone before the stored record is
        // read.
        CDicRegDlg first(nullptr, 0);
        first.SetEngines(je_.get(), ej_.get());
        tq_testing::AnswerNextModalDialog(CDicRegDlg::kIdClose, [&](wxDialog& shown) {
            shown.Move(40, 50);
            // The move takes effect through events. The position is then read back instead of
            // assumed, so the comparison holds even where the window manager shifts the window.
            tq_testing::PumpEventsUntil([&] { return shown.GetPosition() == wxPoint(40, 50); });
            closedAt = shown.GetPosition();
        });
        first.DoModal();
    }
    PlacementRecord record{};
    LoadWindowPlacement(record, "DICREG_DLG");
    // The first field is 1 and the next two are the position. The field at index 6 is 0 because
    // the dialog was closed in the simple form; the second dialog leaves 1 there.
    EXPECT_EQ(record, (PlacementRecord{1, closedAt.x, closedAt.y, 0, 0, 0, 0, 0}));
    CDicRegDlg second(nullptr, 1);
    second.SetEngines(je_.get(), ej_.get());
    tq_testing::AnswerNextModalDialog(CDicRegDlg::kIdClose, [&](wxDialog& shown) {
        EXPECT_EQ(shown.GetPosition(), closedAt);
    });
    second.DoModal();
    LoadWindowPlacement(record, "DICREG_DLG");
    EXPECT_EQ(record[6], 1);  // closed in the detailed form
    // Both coordinates are negative, so the dialog may not open where the record says: -30 and -7
    // become 0 and 0.
    SaveWindowPlacement(PlacementRecord{1, -30, -7, 0, 0, 0, 0, 0}, "DICREG_DLG");
    CDicRegDlg third(nullptr, 0);
    third.SetEngines(je_.get(), ej_.get());
    tq_testing::AnswerNextModalDialog(CDicRegDlg::kIdClose, [&](wxDialog& shown) {
        EXPECT_EQ(shown.GetPosition(), wxPoint(0, 0));
    });
    third.DoModal();
}

// Each page of each tab on screen, one picture a test (the display shows one dialog at a
// time): every control it shows lies inside the dialog.
struct PageShot {
    // 0 for English to Japanese, 1 for Japanese to English; it also picks the test word and its
    // translation.
    int direction;
    int pos;   // index in the part-of-speech list
    int item;  // pattern item, -1 for pages without one
    // The whole content line the page must produce, so each picture is checked as text too.
    const char* content;
};

// GoogleTest finds this by its name and argument type and uses it to describe a failing case.
// Pages are numbered from 1 here and in the file names, while pos counts from 0.
void PrintTo(const PageShot& shot, std::ostream* out) {
    *out << (shot.direction ? "je" : "ej") << " page " << shot.pos + 1 << " item " << shot.item;
}

// Takes everything from the dialog's fixture and adds only the parameter, so each page gets a
// fresh setup.
class DicRegPageShotTest : public DicRegDlgTest, public testing::WithParamInterface<PageShot> {};

// Goes through the shown windows at all depths. A hidden window is left out with its contents, as
// nothing of it can be seen.
void ExpectInside(wxWindow& dialog, wxWindow& window) {
    for (wxWindow* child : window.GetChildren()) {
        if (!child->IsShown()) continue;
        // A child's position is relative to its own parent, so it is taken to screen coordinates
        // and back to the dialog's; otherwise a control on a nested page would be measured from
        // the wrong corner.
        const wxRect rect(dialog.ScreenToClient(child->GetScreenPosition()), child->GetSize());
        EXPECT_TRUE(wxRect(dialog.GetClientSize()).Contains(rect))
            << child->GetLabel().utf8_string() << " " << rect.x << "," << rect.y << " " << rect.width << "x"
            << rect.height;
        ExpectInside(dialog, *child);
    }
}

TEST_P(DicRegPageShotTest, ThePageShowsItsControlsInsideTheDialog) {
    const PageShot& shot = GetParam();
    CDicRegDlg dialog(nullptr, shot.direction);
    dialog.SetEngines(je_.get(), ej_.get());
    dialog.SetHeadword(shot.direction ? Sjis("走る") : "run");
    const std::string shots = (std::filesystem::path(TQ_DEFAULT_BINARY_DIR) / "tests").string();
    tq_testing::AnswerNextModalDialog(CDicRegDlg::kIdClose, [&](wxDialog& shown) {
        // The button toggles, so it is pressed only when the dialog opened in the simple form;
        // pressing it always would hide the pages of the Japanese direction.
        if (dialog.simpleMode()) Press(shown, CDicRegDlg::kIdMode);
        Type(shown, CDicRegDlg::kIdTranslation, shot.direction ? "run" : "走る");
        Choose(shown, CDicRegDlg::kIdPos, shot.pos);
        wxWindow* page = ShownPage(shown);
        ASSERT_NE(page, nullptr);
        // Chosen after the part of speech, because the pattern list belongs to the page that
        // choice brings up. Pages marked -1 have no pattern to choose.
        if (shot.item >= 0) Choose(*page, 1168, shot.item);
        dialog.RefreshState();
        EXPECT_EQ(Content(shown), shot.content);
        // Checked after RefreshState, when the page has its final set of shown controls.
        ExpectInside(shown, shown);
        SaveScreenshot(shown, shots + "/tq-dicreg-" + (shot.direction ? "je" : "ej") + "-page" +
                                  std::to_string(shot.pos + 1) + ".png");
    });
    EXPECT_EQ(dialog.DoModal(), 2);
}

// One line for each page, four English and five Japanese. For example {1, 1, 2} is the Japanese
// verb page with pattern 2: it has the cases 1/が, 2/に and 3/を, and the translation puts case 1
// before run and cases 2 and 3 after it.
INSTANTIATE_TEST_SUITE_P(
    Pages, DicRegPageShotTest,
    testing::Values(PageShot{0, 0, 2, "run(n,*):走る::[PV]T{}"}, PageShot{0, 1, 14, "run(v,*):走る::[ON]{が}[CV]S{のを}"},
                    PageShot{0, 2, 1, "run(a,*):走る::[P(about)N]{}"}, PageShot{0, 3, -1, "run(adv,*):走る"},
                    PageShot{1, 0, -1, "*走る/N/OO/ + =run/N/UC/"}, PageShot{1, 1, 2, "*走る/V/R5/ +1/が 2/に 3/を =1 run/V/ 2 3"},
                    PageShot{1, 2, 1, "*走る/A/OO/ +1/が 2/に =1 be/V/ run/A/ 2"}, PageShot{1, 3, -1, "*走る/D/OO/ +$/M_S/ =run/D/"},
                    PageShot{1, 4, -1, "*走る/JSKAK/OO/ +1 =run/P/ 1"}),
    [](const testing::TestParamInfo<PageShot>& info) {
        // GoogleTest allows only letters, digits and underscores in such a name and needs each to
        // be different. Direction and page number together give that, from EnglishPage1 to
        // JapanesePage5.
        return std::string(info.param.direction ? "Japanese" : "English") + "Page" + std::to_string(info.param.pos + 1);
    });

}  // namespace
}  // namespace tq
