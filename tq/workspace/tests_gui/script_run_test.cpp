// Scripts run in the main window on its view and engines: a job chosen in the script
// selection dialog, and the output script of the text output.
#include <wx/filedlg.h>
#include <wx/gauge.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>
#include <wx/timer.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "tq/core/app_settings.h"
#include "tq/document/bilingual_file_format.h"
#include "tq/script/script_manager.h"
#include "tq/workspace/script_view/script_progress_dlg.h"
#include "tq/workspace/script_view/script_select_dlg.h"
#include "tq/workspace/tests_gui/marked_translations.h"
#include "tq/workspace/tests_gui/window_fixture.h"
#include "tq/workspace/script_view/wx_script_tool_host.h"

namespace tq_testing {
namespace {

// Runs scripts through the main window's commands and checks the files they leave behind. Each
// test installs its scripts, queues the answer to the next modal dialog before it dispatches the
// command that opens it, and reads the results back from the test's folder afterwards. The first
// test also meets its script halfway, through a flag file written from a timer. The second picks
// its script by its number in the installed list. Reading a file that can't be opened gives an
// empty string, so a missing result shows up as a failed comparison.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class ScriptRunTest : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        // The trailing slash lets the scripts append a bare file name to this path.
        work_ = dir.path().string() + "/";
        Write("input.txt", "The river runs to the sea.\nBirds sing in the morning.\nThe old man walks slowly.\n");
        // Every line gets a mark in front.
        Write("mark.sed", platform::Utf8ToSjis("s/^(.+)$/【訳】\\1/\n"));
    }
    // Installs scripts (UTF-8 source, stored as Shift-JIS) and lists them in order.
    void Install(const std::vector<std::pair<std::string, std::string>>& scripts) {
        // The list file is written anew by each call, so it names the scripts of the last call
        // only. A script's place in the argument is its place in the list, which matters where a
        // setting refers to it by number.
        std::string list;
        for (const auto& [name, body] : scripts) {
            std::ofstream(dir / "install/script" / (name + ".usc"), std::ios::binary)
                << platform::Utf8ToSjis("<SCRIPT LANGUAGE=\"UlmaScript\" NAME=\"" + name +
                                        "\" TYPE=\"E\" VERS=\"1\">\n" + body);
            list += name + ".usc\n";
        }
        // The temporary stream closes at the end of the statement, so the list is complete on disk
        // before anything loads it.
        std::ofstream(view().scriptManager()->GetListFile(), std::ios::binary) << list;
    }
    // What the script told the user, for a failure's message.
    std::string Told() {
        // Status texts come first and message boxes after them, so the result doesn't show how the
        // two were interleaved.
        std::string told;
        for (const std::string& text : messages->statusTexts) told += platform::SjisToUtf8Lossy(text) + "\n";
        for (const auto& box : messages->boxes) told += platform::SjisToUtf8Lossy(box.text) + "\n";
        return told;
    }
    // The search moves on by one character after a match, so overlapping matches count too: "aa"
    // is found twice in "aaa".
    static size_t Count(const std::string& text, const std::string& part) {
        size_t n = 0;
        for (size_t p = text.find(part); p != std::string::npos; p = text.find(part, p + 1)) ++n;
        return n;
    }

    std::string work_;
};

// The script sets its progress to 50 and then loops until seen.flag exists. If the flag never
// comes, the loop gives up after 5000000 passes and exits before it saves anything, so the test
// fails instead of hanging.
TEST_F(ScriptRunTest, JobChosenInTheSelectionDialogTranslatesFiltersAndSaves) {
    // The job waits with its processing window up until the test has seen it.
    const std::string job =
        "$work = \"" + work_ + "\"\n"
        "$in = $work . \"input.txt\"\n"
        "if (isfile($in) == 0) {\n    exit0\n}\n"
        "progstart(\"一括翻訳\")\n"
        "progset(\"読み込み中\", 10)\n"
        "if (load($in, \"TEXT\") == 0) {\n    exit0\n}\n"
        "progset(\"翻訳中\", 30)\n"
        "if (translate() == 0) {\n    exit0\n}\n"
        "progset(\"確認待ち\", 50)\n"
        "$flag = $work . \"seen.flag\"\n"
        "$n = 0\n"
        "while (isfile($flag) == 0) {\n    $n = $n + 1\n    if ($n > 5000000) {\n        exit0\n    }\n}\n"
        "$count = sentnum()\n"
        "$target = $work . \"target.txt\"\n"
        "$marked = $work . \"marked.txt\"\n"
        "open(&tf, $target, \"w\")\n"
        "$i = 1\n"
        "while ($i <= $count) {\n    sentget($i, $s, $t)\n    &tf = $t . \"\\n\"\n    $i = $i + 1\n}\n"
        "close(&tf)\n"
        "$sed = $work . \"mark.sed\"\n"
        "if (ulsed($sed, $target, $marked) == 0) {\n    exit0\n}\n"
        "open(&mf, $marked)\n"
        "$i = 1\n"
        "while ($i <= $count) {\n    $line = &mf\n    sentset($i, 1, $line)\n    $i = $i + 1\n}\n"
        "close(&mf)\n"
        "progset(\"保存中\", 90)\n"
        "$name = \"result.txt\"\n"
        "$len = strlen($name)\n"
        "$four = 4\n"
        "$cut = $len - $four\n"
        "substr($base, $name, 0, $cut)\n"
        "$edr = $work . $base . \".txt\"\n"
        "saveas($edr)\n"
        "$pairs = $work . $base . \".out\"\n"
        "textout($pairs, \"PAIR\")\n"
        "$saved = $work . $base . \".EDR\"\n"
        "$there = isfile($saved)\n"
        "$report = $work . \"report.txt\"\n"
        "open(&rf, $report, \"w\")\n"
        "&rf = $base . \" \" . $count . \" \" . $there\n"
        "close(&rf)\n";
    Install({{"hello", "showmsg(\"hi\")\n"}, {"job", job}});

    tq::WxScriptToolHost* host = scripts_->toolHost();
    ASSERT_NE(host, nullptr);
    bool seen = false;
    bool mainDisabled = false;
    int position = -1;
    std::string shownText;
    // The script handles the window's events while it waits; the timer looks then.
    wxTimer watch;
    watch.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (seen || !host->processing().IsOpen()) return;
        tq::CPatentProcessingDlg* window = host->processing().window();
        auto* message = dynamic_cast<wxStaticText*>(window->FindWindow(tq::CPatentProcessingDlg::kIdMessage));
        // The window shows other messages at 10 and 30 first. Only this text means that the script
        // has reached its wait, so earlier ticks return and try again.
        if (!message || message->GetLabel().utf8_string() != "確認待ち") return;
        // Set before the slower steps below, so that any further tick returns at once.
        seen = true;
        shownText = message->GetLabel().utf8_string();
        mainDisabled = !frame_->IsEnabled();
        if (auto* gauge = dynamic_cast<wxGauge*>(window->FindWindow(tq::CPatentProcessingDlg::kIdProgress)))
            position = gauge->GetValue();
        SaveWindowAsShown(window, (dir / "processing.png").string());
        // The flag releases the script's loop, so it is written only after the readings and the
        // picture are taken.
        Write("seen.flag", "1");
    });
    watch.Start(20);

    int rows = 0;
    AnswerNextModalDialog(wxID_OK, [&rows](wxDialog& dialog) {
        auto* list = dynamic_cast<wxListCtrl*>(dialog.FindWindow(tq::CScriptSelectDlg::kIdList));
        ASSERT_NE(list, nullptr);
        rows = list->GetItemCount();
        // The row is looked up by name, so the order of the list doesn't matter here. A failed
        // ASSERT leaves only this callback; the test itself goes on to the checks below.
        const long row = list->FindItem(-1, "job");
        ASSERT_GE(row, 0);
        list->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                           wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    });
    EXPECT_TRUE(frame_->DispatchCommand(tq::kCmdScript));
    watch.Stop();
    EXPECT_EQ(PendingModalAnswers(), 0);
    EXPECT_EQ(rows, 2);

    EXPECT_TRUE(seen) << Told();
    EXPECT_EQ(shownText, "確認待ち");
    EXPECT_EQ(position, 50);
    EXPECT_TRUE(mainDisabled);
    // The script's end closes its processing window.
    EXPECT_FALSE(host->processing().IsOpen());
    EXPECT_TRUE(frame_->IsEnabled());

    // The name "result.txt" has 10 characters; cutting 4 leaves 6, which gives "result". The 3 is
    // the sentence count, and the 1 says that result.EDR was there after the save.
    EXPECT_EQ(ReadFile(dir / "report.txt"), "result 3 1");
    const std::string edr = ReadFile(dir / "result.EDR");
    std::vector<uint8_t> bytes(edr.begin(), edr.end());
    tq::BilingualFileContent content;
    ASSERT_EQ(tq::ParseBilingualFile(bytes, &content), 0);
    EXPECT_EQ(SourcesOfMarkedTranslations(content), (std::vector<std::string>{"The river runs to the sea.", "Birds sing in the morning.",
                                                 "The old man walks slowly."}));
    const std::string pairs = platform::SjisToUtf8Lossy(ReadFile(dir / "result.out"));
    EXPECT_NE(pairs.find("Birds sing in the morning."), std::string::npos) << pairs;
    // One mark for each of the three sentences. The filter's pattern needs at least one character,
    // so an empty translation would stay unmarked and lower the count.
    EXPECT_EQ(Count(pairs, "【訳】"), 3u) << pairs;
    // The view shows what the script left.
    for (const std::string& target : Side(12)) EXPECT_EQ(target.rfind("【訳】", 0), 0u) << target;
}

TEST_F(ScriptRunTest, TextOutputRunsTheChosenOutputScriptOnTheWrittenFile) {
    // The output script marks every line of the written file into a copy and notes
    // the output's kind.
    const std::string output =
        "$done = $OUTFILE . \".marked\"\n"
        "if (ulsed(\"" + work_ + "mark.sed\", $OUTFILE, $done) == 0) {\n    exit0\n}\n"
        "open(&rf, \"" + work_ + "option.txt\", \"w\")\n"
        "&rf = $OPTION\n"
        "close(&rf)\n";
    Install({{"hello", "showmsg(\"hi\")\n"}, {"output", output}});
    // The list file was written after the window was set up, so it is read here before the setting
    // below refers to an entry by number.
    ASSERT_EQ(view().scriptManager()->LoadList(), 0);
    // The second script of the list is the text output's.
    tq::TheSettings().WriteInt("SYSTEM", "SCRIPTTXOUT", 2);

    ASSERT_TRUE(view().OpenFileOfKind((dir / "input.txt").c_str(), 0));
    ASSERT_TRUE(RunUntilIdle(tq::kCmdTranslate));
    const std::vector<std::string> targets = Side(12);
    // Also keeps the loop at the end from passing over an empty list without checking anything.
    ASSERT_EQ(targets.size(), 3u);

    const std::string path = (dir / "translation.txt").string();
    // The chooser takes a new name in the folder it starts in.
    tq::TheWorkspace().textOutputFolder = work_.c_str();
    AnswerNextModalDialog(wxID_OK, [&path](wxDialog& dialog) {
        auto* chooser = dynamic_cast<wxFileDialog*>(&dialog);
        ASSERT_NE(chooser, nullptr);
        chooser->SetPath(wxString::FromUTF8(path));
    });
    EXPECT_TRUE(frame_->DispatchCommand(tq::kCmdTextOutput));
    EXPECT_EQ(PendingModalAnswers(), 0);
    EXPECT_TRUE(std::filesystem::exists(path)) << Told();

    // Both files are converted from Shift-JIS first, since the targets and the mark are compared
    // as UTF-8.
    const std::string written = platform::SjisToUtf8Lossy(ReadFile(path));
    const std::string marked = platform::SjisToUtf8Lossy(ReadFile(path + ".marked"));
    for (const std::string& target : targets) {
        // An empty text is found in any string, so the two searches below would prove nothing for
        // it.
        ASSERT_FALSE(target.empty());
        EXPECT_NE(written.find(target), std::string::npos) << written;
        EXPECT_NE(marked.find("【訳】" + target), std::string::npos) << marked;
    }
    // The script writes $OPTION with no line end, so the whole file must equal the kind.
    EXPECT_EQ(ReadFile(dir / "option.txt"), "TRAN");
}

}  // namespace
}  // namespace tq_testing
