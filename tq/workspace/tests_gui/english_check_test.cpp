// The English check and the thesaurus in the main window, over the real grammar and
// thesaurus libraries.
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/listbox.h>
#include <wx/textctrl.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "platform/testing/temp_dir.h"
#include "tq/workspace/tests_gui/window_fixture.h"
#include "tq/workspace/tests_gui/x_screen.h"
#include "tq/writing/grammar_engine.h"
#include "tq/writing/thesaurus_model.h"
#include "tq/writing/wx/thesaurus_dialog.h"

namespace tq_testing {
namespace {

// Runs the English check and the thesaurus over their real libraries and compares what their
// dialogs showed with what the document and the personal dictionary hold afterwards. Modal dialogs
// are answered by callbacks queued before the command runs and used up in the order the dialogs
// appear. Items and Read copy the controls' contents into plain values, because the windows are
// gone by the time the checks run. The fixture resets the shared grammar engine around each test,
// as its state outlives a window.
std::vector<std::string> Items(wxListBox* list) {
    std::vector<std::string> items;
    for (unsigned i = 0; i < list->GetCount(); ++i) items.push_back(list->GetString(i).ToStdString(wxConvUTF8));
    return items;
}

// What each showing of the error dialog held.
struct Showing {
    std::string sentence;
    std::vector<std::string> candidates;
    bool ignoreEnabled = false;
};

// Finds the controls by number: 4000 holds the sentence, 4015 the candidates and 4005 is the
// button for ignoring a word. A missing control leaves its field empty or false, so it shows up as
// a failed comparison and not as a crash.
Showing Read(wxDialog& dialog) {
    Showing showing;
    if (auto* sentence = dynamic_cast<wxTextCtrl*>(wxWindow::FindWindowById(4000, &dialog)))
        showing.sentence = sentence->GetValue().ToStdString(wxConvUTF8);
    if (auto* list = dynamic_cast<wxListBox*>(wxWindow::FindWindowById(4015, &dialog))) showing.candidates = Items(list);
    if (wxWindow* ignore = wxWindow::FindWindowById(4005, &dialog)) showing.ignoreEnabled = ignore->IsEnabled();
    return showing;
}

class EnglishCheckTest : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        // The base set-up comes first because it provides the window used below. The engine is
        // then reset, so that each test meets it with nothing loaded.
        tq::ResetGrammarEngine();
        tq::TheSettings().SPELL = 1;
        ASSERT_EQ(frame_->GrammarCheckStart(CString((BinaryDir().string() + "/").c_str()), 2, 105), 0);
    }
    void TearDown() override {
        // The engine is let go while the window still exists, in the reverse order of SetUp.
        tq::ResetGrammarEngine();
        WindowTest::TearDown();
    }
    // The window as the X server shows it once it has painted.
    static void Shot(wxWindow* window, const std::string& file) {
        window->Raise();
        window->Refresh();
        window->Update();
        // Pumps events for the full 300 ms. The picture is taken from the screen itself, so the
        // window must be raised and drawn by then.
        PumpEventsUntil([] { return false; }, std::chrono::milliseconds(300));
        wxRect r = window->GetScreenRect();
        EXPECT_TRUE(SaveScreenArea(r.x, r.y, r.width, r.height, file)) << file;
    }
    // As a member this is set while the fixture is constructed, before SetUp starts the check, so
    // the personal dictionary is written to the test's own folder and not to the user's.
    ScopedEnv config{"XDG_CONFIG_HOME", (dir / "config").string()};
};

TEST_F(EnglishCheckTest, ThreePlantedErrorsAreReplacedIgnoredAndSkipped) {
    std::string path = Write("planted.txt", "She has a apple.\r\nThe Orvanta team translates documents.\r\n"
                                            "He go to school.\r\n");
    ASSERT_TRUE(view().OpenFileOfKind(path.c_str(), 0));
    ASSERT_EQ(doc().GetSentenceCount(), 3);
    view().pane()->PutCaret(1, 0, 1);
    ASSERT_TRUE(view().OnUpdateEnglishCheck());
    std::string shots = (BinaryDir() / "tests").string();
    std::vector<Showing> shown;
    // Replace with the candidate "an", add the unknown word to the personal dictionary,
    // skip the agreement finding.
    AnswerNextModalDialog(4003, [&](wxDialog& d) {
        Shot(&d, shots + "/tq-english-check-replace.png");
        shown.push_back(Read(d));
        auto* list = dynamic_cast<wxListBox*>(wxWindow::FindWindowById(4015, &d));
        // The callback runs before button 4003 is pressed, so the replacement uses the candidate
        // selected here.
        list->SetSelection(list->FindString("an"));
    });
    AnswerNextModalDialog(4005, [&](wxDialog& d) {
        Shot(&d, shots + "/tq-english-check-ignore.png");
        shown.push_back(Read(d));
    });
    AnswerNextModalDialog(2, [&](wxDialog& d) {
        Shot(&d, shots + "/tq-english-check-skip.png");
        shown.push_back(Read(d));
    });
    // The library and its dictionaries wait for the first check, and the check reads
    // them off the window's thread: the command returns at once, the check not offered
    // again meanwhile.
    const tq::GrammarEngine& engine = tq::TheGrammarEngine();
    EXPECT_FALSE(engine.loaded);
    EXPECT_EQ(engine.library, nullptr);
    const size_t boxes = messages->boxes.size();
    frame_->DispatchCommand(tq::kCmdEnglishCheck);
    EXPECT_TRUE(engine.loading);
    EXPECT_FALSE(view().OnUpdateEnglishCheck());
    // The message box comes after the last finding, so a new box marks the end of the check. The
    // long limit covers loading the dictionaries.
    ASSERT_TRUE(PumpEventsUntil([&] { return messages->boxes.size() > boxes; }, std::chrono::seconds(120)));
    EXPECT_TRUE(engine.loaded);
    EXPECT_NE(engine.library, nullptr);
    // Nothing pending means that all three queued answers were used, so exactly the planted
    // findings were met up to the closing message.
    EXPECT_EQ(PendingModalAnswers(), 0);
    ForgetModalAnswers();

    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].sentence, "She has a apple.");
    EXPECT_NE(std::find(shown[0].candidates.begin(), shown[0].candidates.end(), "an"), shown[0].candidates.end());
    EXPECT_EQ(shown[1].sentence, "The Orvanta team translates documents.");
    EXPECT_TRUE(shown[1].ignoreEnabled);
    EXPECT_FALSE(shown[1].candidates.empty());
    EXPECT_EQ(shown[2].sentence, "He go to school.");
    EXPECT_EQ(shown[2].candidates, std::vector<std::string>{"goes"});
    // Only the first sentence has changed: ignoring and skipping leave the text alone.
    EXPECT_EQ(Side(1), (std::vector<std::string>{"She has an apple.", "The Orvanta team translates documents.",
                                                 "He go to school."}));
    std::ifstream words(dir / "config/orvanta/gcs-personal.txt");
    std::stringstream content;
    content << words.rdbuf();
    // The dictionary holds the ignored word alone, so neither the replaced nor the skipped finding
    // was added to it.
    EXPECT_EQ(content.str(), "Orvanta\n");
    ASSERT_FALSE(messages->boxes.empty());
    EXPECT_EQ(platform::SjisToUtf8Lossy(messages->boxes.back().text), "チェックは正常に終了しました。");
    Shot(frame_, shots + "/tq-english-check-done.png");
    EXPECT_TRUE(view().OnUpdateEnglishCheck());
}

TEST_F(EnglishCheckTest, ThesaurusListsMeaningsAndSynonymsOfTranslate) {
    // Entries kept from an earlier lookup are dropped, so that this one has to read the thesaurus
    // library.
    tq::ThesaurusModel::KeptEntries().clear();
    tq::CThesaurusDlg dialog(frame_, "translate", BinaryDir().string() + "/");
    std::vector<std::string> meanings, related;
    AnswerNextModalDialog(wxID_CANCEL, [&](wxDialog& d) {
        meanings = Items(dynamic_cast<wxListBox*>(wxWindow::FindWindowById(1040, &d)));
        related = Items(dynamic_cast<wxListBox*>(wxWindow::FindWindowById(1018, &d)));
        Shot(&d, (BinaryDir() / "tests/tq-thesaurus.png").string());
    });
    EXPECT_EQ(dialog.RunModal(), wxID_CANCEL);
    // The sizes are asserted before the lists are indexed, so a failed lookup ends the test here
    // and does not read past the end.
    ASSERT_GE(meanings.size(), 2u);
    EXPECT_EQ(meanings[0], "[verb] interpret");
    ASSERT_GE(related.size(), 2u);
    EXPECT_EQ(related[1], "render");
}

}  // namespace
}  // namespace tq_testing
