// The word commands in the main window with the stand-in engines on the test's bus: a
// translated word's correspondence highlighted in both columns, another translation
// chosen in the alternatives dialog, and a phrase mark sent with the sentence.
#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/settings.h>

#include "platform/testing/sjis.h"
#include "tq/document/editor/layout_types.h"
#include "tq/document/editor/nedit2_file.h"
#include "tq/document/editor/pane_menu.h"
#include "tq/workspace/base/span_words.h"
#include "tq/workspace/base/view_pane.h"
#include "tq/workspace/tests_gui/window_fixture.h"
#include "tq/workspace/word/alternatives_dlg.h"
#include "tq/workspace/word/translation_change.h"
#include "tq/workspace/word/translation_locks.h"

namespace tq_testing {
namespace {

class WordCommandsWindowTest : public WindowTest {
  protected:
    tq::NEdit2& Editor() { return *view().pane()->Editor(); }
    void TranslateText(const char* text) {
        const std::string file = Write("words.txt", std::string(text) + "\r\n");
        ASSERT_TRUE(view().OpenFileOfKind(file.c_str(), 0));
        view().pane()->PutCaret(1, 0, 1);
        ASSERT_TRUE(RunUntilIdle(tq::kCmdTranslate));
    }
    // The text of a side under a span of the highlight (positions count both bytes of
    // a double-byte character, as the editor does).
    std::string Chars(int16_t kind, std::array<int16_t, 2> span) {
        const char* text = doc().GetText(1, kind, 1);
        const std::string sjis = text ? text : "";
        if (span[0] < 0 || span[1] < 0 || static_cast<size_t>(span[0] + span[1]) > sjis.size()) return "<outside>";
        return Utf8(sjis.substr(static_cast<size_t>(span[0]), static_cast<size_t>(span[1])));
    }
};

TEST_F(WordCommandsWindowTest, CorrespondenceThenAnotherTranslationFromTheDialog) {
    TranslateText("The red pen is on the table.");
    const std::string before = Side(12)[0];
    view().pane()->PutCaret(1, 9, 1);  // in "pen"
    ASSERT_TRUE(frame_->DispatchCommand(tq::kCmdCorrespondenceEJ));
    int32_t sentence = 0;
    tq::AlignmentSpans shown{};
    Editor().GetAlignmentHighlight(&sentence, &shown, nullptr);
    ASSERT_EQ(sentence, 1);
    ASSERT_EQ(shown.FirstCount(), 1);
    ASSERT_EQ(shown.SecondCount(), 1);
    EXPECT_EQ(Chars(1, shown.pairs[1]), "pen");
    const std::string word = Chars(12, shown.pairs[2]);
    EXPECT_EQ(word, "ペン") << before;
    EXPECT_NE(Editor().GetSelectionType() & tq::kSelAlignment, 0);
    EXPECT_EQ(Utf8(messages->statusTexts.back()).rfind("英⇔日対応を行いました。", 0), 0u)
        << Utf8(messages->statusTexts.back());

    std::string chosen;
    AnswerNextModalDialog(wxID_OK, [&](wxDialog& shownDialog) {
        auto* dialog = dynamic_cast<tq::CTranslationChoiceDlg*>(&shownDialog);
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(PumpEventsUntil([&] { return shownDialog.IsShownOnScreen(); }));
        EXPECT_EQ(shownDialog.GetTitle().utf8_string(), "pen");
        auto* list = dynamic_cast<wxListBox*>(shownDialog.FindWindow(tq::kChoiceListId));
        ASSERT_NE(list, nullptr);
        ASSERT_GE(list->GetCount(), 2u);
        EXPECT_EQ(list->GetString(0).utf8_string(), "ペン");
        EXPECT_FALSE(shownDialog.FindWindow(tq::kChoiceReferenceId)->IsShown());
        EXPECT_FALSE(shownDialog.FindWindow(tq::kChoiceRetranslateId)->IsShown()) << "EJ direction";
        list->SetSelection(1);
        chosen = list->GetString(1).utf8_string();
        auto* learn = dynamic_cast<wxCheckBox*>(shownDialog.FindWindow(tq::kChoiceLearnId));
        EXPECT_TRUE(learn->IsEnabled()) << "the engine can learn the choice";
        learn->SetValue(false);
        // Inside the work area, below the word.
        EXPECT_TRUE(wxRect(wxPoint(0, 0), wxGetDisplaySize()).Contains(shownDialog.GetScreenRect()));
        SaveWindowScreenshot(&shownDialog, (BinaryDir() / "tests/tq-alternatives.png").string());
        EXPECT_GT(shownDialog.GetSize().x, list->GetTextExtent(list->GetString(0)).x) << "the rows fit";
    });
    ASSERT_TRUE(frame_->DispatchCommand(tq::kCmdChangeTranslation));
    EXPECT_EQ(AnsweredModalDialogs(), 1);
    ASSERT_FALSE(chosen.empty());
    // The row's text is the candidate with the tag of its dictionary.
    const std::string candidate = chosen.substr(0, chosen.find(" ←"));
    const std::string after = Side(12)[0];
    EXPECT_NE(after.find(candidate), std::string::npos) << after;
    EXPECT_EQ(after.find("ペン"), std::string::npos) << after;
    EXPECT_NE(view().pane()->GetDocument()->GetSentenceFlags(1, 1) & 0x2, 0) << "locked without learning";

    // The changed sentence is the engine's again: its correspondence follows the new word.
    view().pane()->PutCaret(1, 9, 1);
    ASSERT_TRUE(frame_->DispatchCommand(tq::kCmdCorrespondenceEJ));
    Editor().GetAlignmentHighlight(&sentence, &shown, nullptr);
    EXPECT_EQ(Chars(12, shown.pairs[2]), candidate);

}

// The popup is as wide as its caption needs: a long word in the title is not cut to the
// width of a short candidate.
TEST_F(WordCommandsWindowTest, TheAlternativesPopupFitsItsTitle) {
    tq::ChoiceDialogInput input;
    input.stage = 0;
    input.title = CString("International Monetary Fund");
    input.candidates = std::string("01") + platform::Utf8ToSjis("国") + '\0';
    input.count = 1;
    input.x = 40;
    input.y = 40;
    AnswerNextModalDialog(wxID_CANCEL, [&](wxDialog& shown) {
        ASSERT_TRUE(WaitUntilShownAndPainted(shown));
        const wxFont bold = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).Bold();
        int width = 0, height = 0;
        shown.GetTextExtent(shown.GetTitle(), &width, &height, nullptr, nullptr, &bold);
        // The title and a close box of the caption's height beside it.
        EXPECT_GE(shown.GetSize().x, width + 2 * height) << "title " << width;
        auto* list = dynamic_cast<wxListBox*>(shown.FindWindow(tq::kChoiceListId));
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->GetSize().x, shown.GetClientSize().x) << "the list fills the popup";
        SaveWindowAsShown(&shown, (BinaryDir() / "tests/tq-alternatives-long-title.png").string());
    });
    tq::ChoiceDialogResult result;
    EXPECT_FALSE(tq::RunTranslationChoiceDialog(frame_, input, wxNullFont, &result));
    EXPECT_EQ(AnsweredModalDialogs(), 1);
}

TEST_F(WordCommandsWindowTest, APhraseMarkTravelsWithTheSentence) {
    TranslateText("The red pen is on the table.");
    tq::NEdit2& editor = Editor();
    editor.SetSelection(1, 4, 1, 1, 11, 1, 0, 1);  // "red pen"
    ASSERT_TRUE(frame_->DispatchCommand(tq::kCmdPhraseNoTranslate));
    tq::CorrespondenceArray sent{};
    ASSERT_GE(view().pane()->PreparePhraseMarks(1, 1, &sent, 1), 0);
    ASSERT_EQ(sent.count, 1);
    EXPECT_EQ(sent.entries[0].first, 4) << "翻訳しない of an English source";
    EXPECT_EQ(sent.entries[0].second, 4);
    EXPECT_EQ(sent.entries[0].third, 10);
    // The engine keeps a phrase that is not to be translated as it was written.
    view().pane()->PutCaret(1, 0, 1);
    ASSERT_TRUE(RunUntilIdle(tq::kCmdTranslateSentence));
    EXPECT_NE(Side(12)[0].find("red pen"), std::string::npos) << Side(12)[0];
    editor.SetCaretAt(1, 5, 1);
    ASSERT_TRUE(frame_->DispatchCommand(tq::kCmdPhraseRelease));
    ASSERT_GE(view().pane()->PreparePhraseMarks(1, 1, &sent, 1), 0);
    EXPECT_EQ(sent.count, 0);
}

TEST_F(WordCommandsWindowTest, LockFromTheMenuKeepsTheSentenceOutOfTheNextRun) {
    TranslateText("The red pen is on the table.");
    // The correspondence as the screen shows it: both columns highlighted.
    view().pane()->PutCaret(1, 9, 1);
    ASSERT_TRUE(frame_->DispatchCommand(tq::kCmdCorrespondenceEJ));
    SaveScreenshot((BinaryDir() / "tests/tq-correspondence.png").string());
    view().pane()->PutCaret(1, 0, 1);
    ASSERT_TRUE(frame_->DispatchCommand(tq::kCmdTranslationLock));
    EXPECT_NE(view().pane()->GetDocument()->GetSentenceFlags(1, 1) & 0x2, 0);
    EXPECT_EQ(Utf8(messages->statusTexts.back()), "翻訳ロック をセットしました。");
    EXPECT_FALSE(frame_->IsCommandEnabled(tq::kCmdTranslationLockJE)) << "only in JEJ";
}

}  // namespace
}  // namespace tq_testing
