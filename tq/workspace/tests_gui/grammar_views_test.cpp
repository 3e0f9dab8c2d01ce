// The three views the English check's error dialog opens: the rule's explanation, the
// sentence's parts of speech and the rule's state, over the real grammar library; a rule
// switched off for later checks is written to the user's rule file.
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/checkbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tq/workspace/tests_gui/window_fixture.h"
#include "tq/writing/grammar_engine.h"
#include "tq/writing/wx/grammar_dialogs.h"

namespace tq_testing {
namespace {

constexpr int kExplain = 4002, kPartOfSpeech = 4012, kRuleStatus = 4008, kSkip = 2;

std::string Utf8(const wxString& text) {
    return text.ToStdString(wxConvUTF8);
}
std::string TextOf(wxDialog& dialog, int id) {
    wxWindow* control = dialog.FindWindow(id);
    if (auto* text = dynamic_cast<wxTextCtrl*>(control)) return Utf8(text->GetValue());
    return control ? Utf8(control->GetLabel()) : "<none>";
}
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}
// A hidden button of the error dialog, clicked; its view runs modally meanwhile.
bool Click(wxDialog& dialog, int id) {
    wxWindow* button = dialog.FindWindow(id);
    if (!button || !button->IsEnabled()) return false;
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(button);
    return button->GetEventHandler()->ProcessEvent(click);
}

class GrammarViewsTest : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        StartGrammar();
    }
    void TearDown() override {
        tq::ResetGrammarEngine();
        WindowTest::TearDown();
    }
    void StartGrammar() {
        tq::ResetGrammarEngine();
        tq::TheSettings().SPELL = 1;
        ASSERT_EQ(frame_->GrammarCheckStart(CString((BinaryDir().string() + "/").c_str()), 2, 105), 0);
    }
    ScopedEnv config{"XDG_CONFIG_HOME", (dir / "config").string()};
};

TEST_F(GrammarViewsTest, ExplanationPartsOfSpeechAndRuleStateOfAFinding) {
    ASSERT_TRUE(view().OpenFileOfKind(Write("one.txt", "He go to school.\r\n").c_str(), 0));
    std::string explanation, partsOfSpeech, category, rule, code;
    bool nowChecked = false, laterChecked = false;
    bool clicked[3] = {};
    AnswerNextModalDialog(kSkip, [&](wxDialog& d) {
        clicked[0] = Click(d, kExplain);
        clicked[1] = Click(d, kPartOfSpeech);
        clicked[2] = Click(d, kRuleStatus);
    });
    AnswerNextModalDialog(wxID_OK, [&](wxDialog& d) {
        EXPECT_EQ(d.GetId(), tq::kExplanationDialogId);
        explanation = TextOf(d, 3000);
    });
    AnswerNextModalDialog(wxID_OK, [&](wxDialog& d) {
        EXPECT_EQ(d.GetId(), tq::kPartOfSpeechDialogId);
        for (wxWindow* child : d.GetChildren())
            if (auto* text = dynamic_cast<wxTextCtrl*>(child)) partsOfSpeech = Utf8(text->GetValue());
    });
    // The rule is switched off now and for later checks.
    AnswerNextModalDialog(wxID_OK, [&](wxDialog& d) {
        category = TextOf(d, 902);
        rule = TextOf(d, 1002);
        code = TextOf(d, 1007);
        auto* now = dynamic_cast<wxCheckBox*>(d.FindWindow(1003));
        auto* later = dynamic_cast<wxCheckBox*>(d.FindWindow(1004));
        ASSERT_TRUE(now && later);
        nowChecked = now->GetValue();
        laterChecked = later->GetValue();
        now->SetValue(false);
        later->SetValue(false);
        wxCommandEvent changed(wxEVT_CHECKBOX, 1004);
        changed.SetEventObject(later);
        later->GetEventHandler()->ProcessEvent(changed);
    });
    view().pane()->PutCaret(1, 0, 1);
    frame_->DispatchCommand(tq::kCmdEnglishCheck);
    // The first check reads the library off the window's thread, then runs.
    EXPECT_TRUE(PumpEventsUntil([] { return AnsweredModalDialogs() == 4; }, std::chrono::seconds(120)));
    EXPECT_EQ(AnsweredModalDialogs(), 4);
    EXPECT_EQ(PendingModalAnswers(), 0);
    ForgetModalAnswers();
    for (bool c : clicked) EXPECT_TRUE(c);

    ASSERT_FALSE(explanation.empty());
    for (const std::string& line : Lines(explanation)) EXPECT_LE(line.size(), 82u) << line;
    // Word lines over their tag lines, every block within 65 characters and a space.
    EXPECT_NE(partsOfSpeech.find("He"), std::string::npos) << partsOfSpeech;
    EXPECT_NE(partsOfSpeech.find("school"), std::string::npos) << partsOfSpeech;
    EXPECT_NE(partsOfSpeech.find('('), std::string::npos) << partsOfSpeech;
    for (const std::string& line : Lines(partsOfSpeech)) EXPECT_LE(line.size(), 66u) << line;
    EXPECT_FALSE(category.empty());
    EXPECT_FALSE(rule.empty());
    EXPECT_LE(rule.size(), 30u);
    EXPECT_NE(code, "<none>");
    EXPECT_TRUE(nowChecked);
    EXPECT_TRUE(laterChecked);
    EXPECT_TRUE(tq::TheGrammarEngine().lastingStatesChanged);

    // The lasting state went to the user's rule file at once.
    std::ifstream rules(dir / "config/orvanta/gcs-rules.txt");
    std::stringstream written;
    written << rules.rdbuf();
    EXPECT_FALSE(written.str().empty());

    // The next check of the session leaves the rule's finding alone.
    ASSERT_TRUE(PumpEventsUntil([&] { return view().OnUpdateEnglishCheck(); }, std::chrono::seconds(60)));
    bool reported = false;
    AnswerNextModalDialog(kSkip, [&](wxDialog&) { reported = true; });
    const size_t boxes = messages->boxes.size();
    view().pane()->PutCaret(1, 0, 1);
    frame_->DispatchCommand(tq::kCmdEnglishCheck);
    EXPECT_TRUE(PumpEventsUntil([&] { return messages->boxes.size() > boxes; }, std::chrono::seconds(60)));
    EXPECT_FALSE(reported);
    ForgetModalAnswers();
}

}  // namespace
}  // namespace tq_testing
