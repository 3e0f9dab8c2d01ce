// The English check and the thesaurus in the main window, over the real grammar and
// thesaurus libraries.
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/listbox.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "platform/testing/temp_dir.h"
#include "tq/workspace/tests_gui/window_fixture.h"
#include "tq/writing/grammar_engine.h"
#include "tq/writing/thesaurus_model.h"
#include "tq/writing/wx/grammar_dialogs.h"
#include "tq/writing/wx/thesaurus_dialog.h"

namespace tq_testing {
namespace {

std::vector<std::string> Items(wxListBox* list) {
    std::vector<std::string> items;
    for (unsigned i = 0; i < list->GetCount(); ++i) items.push_back(list->GetString(i).ToStdString(wxConvUTF8));
    return items;
}

void Click(wxWindow* dialog, int id) {
    wxWindow* button = wxWindow::FindWindowById(id, dialog);
    ASSERT_NE(button, nullptr) << id;
    wxCommandEvent event(wxEVT_BUTTON, id);
    event.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(event);
}

// Acts on each showing of the error dialog in turn, from a timer of the dialog's loop.
class ErrorDialogDriver : public wxTimer {
  public:
    using Action = std::function<void(wxWindow* dialog)>;
    explicit ErrorDialogDriver(std::vector<Action> actions) : actions_(std::move(actions)) {}
    void Notify() override {
        wxWindow* dialog = tq::ActiveGrammarErrorDialog();
        if (!dialog || !dialog->IsShownOnScreen() || tq::GrammarErrorDialogShowings() == handled_) return;
        handled_ = tq::GrammarErrorDialogShowings();
        auto* sentence = dynamic_cast<wxTextCtrl*>(wxWindow::FindWindowById(4000, dialog));
        auto* list = dynamic_cast<wxListBox*>(wxWindow::FindWindowById(4015, dialog));
        sentences.push_back(sentence ? sentence->GetValue().ToStdString(wxConvUTF8) : "");
        candidates.push_back(list ? Items(list) : std::vector<std::string>{});
        if (next_ >= actions_.size()) {
            Click(dialog, 4007);  // more findings than planted: stop
            return;
        }
        actions_[next_++](dialog);
    }
    std::vector<std::string> sentences;
    std::vector<std::vector<std::string>> candidates;

  private:
    std::vector<Action> actions_;
    size_t next_ = 0;
    int handled_ = 0;
};

class EnglishCheckTest : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        tq::ResetGrammarEngine();
        tq::TheSettings().SPELL = 1;
        ASSERT_EQ(frame_->GrammarCheckStart(CString((BinaryDir().string() + "/").c_str()), 2, 105), 0);
    }
    void TearDown() override {
        tq::ResetGrammarEngine();
        WindowTest::TearDown();
    }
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
    ErrorDialogDriver driver({
        [&](wxWindow* d) {
            SaveWindowAsShown(d, shots + "/tq-english-check-replace.png");
            auto* list = dynamic_cast<wxListBox*>(wxWindow::FindWindowById(4015, d));
            list->SetSelection(list->FindString("an"));
            Click(d, 4003);
        },
        [&](wxWindow* d) {
            SaveWindowAsShown(d, shots + "/tq-english-check-ignore.png");
            ASSERT_TRUE(wxWindow::FindWindowById(4005, d)->IsEnabled());
            Click(d, 4005);
        },
        [&](wxWindow* d) {
            SaveWindowAsShown(d, shots + "/tq-english-check-skip.png");
            Click(d, 2);
        },
    });
    driver.Start(50);
    frame_->DispatchCommand(tq::kCmdEnglishCheck);
    driver.Stop();

    ASSERT_EQ(driver.sentences.size(), 3u);
    EXPECT_EQ(driver.sentences[0], "She has a apple.");
    EXPECT_NE(std::find(driver.candidates[0].begin(), driver.candidates[0].end(), "an"), driver.candidates[0].end());
    EXPECT_EQ(driver.sentences[1], "The Orvanta team translates documents.");
    EXPECT_FALSE(driver.candidates[1].empty());
    EXPECT_EQ(driver.sentences[2], "He go to school.");
    EXPECT_EQ(driver.candidates[2], std::vector<std::string>{"goes"});
    EXPECT_EQ(Side(1), (std::vector<std::string>{"She has an apple.", "The Orvanta team translates documents.",
                                                 "He go to school."}));
    std::ifstream words(dir / "config/orvanta/gcs-personal.txt");
    std::stringstream content;
    content << words.rdbuf();
    EXPECT_EQ(content.str(), "Orvanta\n");
    ASSERT_FALSE(messages->boxes.empty());
    EXPECT_EQ(platform::SjisToUtf8Lossy(messages->boxes.back().text), "チェックは正常に終了しました。");
    SaveScreenshot(shots + "/tq-english-check-done.png");
}

TEST_F(EnglishCheckTest, ThesaurusListsMeaningsAndSynonymsOfTranslate) {
    tq::ThesaurusModel::KeptEntries().clear();
    tq::CThesaurusDlg dialog(frame_, "translate", BinaryDir().string() + "/");
    std::vector<std::string> meanings, related;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (!dialog.IsShownOnScreen()) return;
        timer.Stop();
        meanings = Items(dynamic_cast<wxListBox*>(wxWindow::FindWindowById(1040, &dialog)));
        related = Items(dynamic_cast<wxListBox*>(wxWindow::FindWindowById(1018, &dialog)));
        SaveWindowAsShown(&dialog, (BinaryDir() / "tests/tq-thesaurus.png").string());
        dialog.EndModal(wxID_CANCEL);
    });
    timer.Start(50);
    EXPECT_EQ(dialog.RunModal(), wxID_CANCEL);
    ASSERT_GE(meanings.size(), 2u);
    EXPECT_EQ(meanings[0], "[verb] interpret");
    ASSERT_GE(related.size(), 2u);
    EXPECT_EQ(related[1], "render");
}

}  // namespace
}  // namespace tq_testing
