// The script dialogs and the processing window in real windows: the input dialog of
// the dialog command, progstart/progset over a main window, the clipboard commands on
// the desktop clipboard, the selection dialog that lists, registers and starts scripts,
// and the editor that checks and saves one. Screenshots go to the build tree's tests/.
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/gauge.h>
#include <wx/image.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <filesystem>

#include "platform/clipboard.h"
#include "platform/wx/testing/window_screenshot.h"
#include "platform/wx/testing/wx_test_app.h"
#include "tq/workspace/script_view/script_edit_dlg.h"
#include "tq/workspace/script_view/script_input_dlg.h"
#include "tq/workspace/script_view/script_select_command.h"
#include "tq/workspace/script_view/script_select_dlg.h"
#include "tq/workspace/script_view/tests/script_tool_fixture.h"
#include "tq/workspace/script_view/wx_script_tool_host.h"

namespace tq_testing {
namespace {

namespace fs = std::filesystem;

// Scripts and dialogs run in real windows over a visible frame, while queued callbacks act as the
// user. A modal dialog holds up its caller, so AnswerNextModalDialog is called before the command
// or ShowModal that opens the dialog, and message box answers and file prompt answers are likewise
// set up first. The callback inspects and operates the open dialog; files, boxes, prompts and view
// calls are compared after it has closed. RunOn hands its context back to the test, which reads
// the script's variables from it.
std::string Utf8(const wxString& text) { return text.utf8_string(); }

// What the window shows on screen, as tests/<name>.png of the build tree.
void Shot(wxWindow& window, const std::string& name) {
    SaveScreenshot(window, (BinaryDir() / "tests" / (name + ".png")).string());
}

// Scripts run on a view that hands every command to the real host.
class WxToolView : public tq::ScriptView {
  public:
    explicit WxToolView(tq::ScriptToolHost& host) : host_(host) {}
    bool HasPane() const override { return true; }
    int32_t RunScriptCommand(tq::ScriptCommandCall& call) override {
        // A command that is not a tool answers 0 here without failing the test, unlike in
        // ToolScriptView.
        return tq::RunScriptToolCommand(call, host_).value_or(0);
    }

  private:
    tq::ScriptToolHost& host_;
};

// Owns a main frame for the length of one test and provides the pieces the dialogs need: a way to
// run scripts on a chosen view and a file prompt answered from a list.
class ScriptWindowTest : public ScriptTest {
  protected:
    ScriptWindowTest() {
        messages->SetHasMainWindow(true);
        // A plain pointer, since wxWidgets windows are released through Destroy and not by a smart
        // pointer or delete.
        frame_ = new wxFrame(nullptr, wxID_ANY, "tq", wxDefaultPosition, wxSize(640, 480));
        frame_->Show();
        // Showing a window takes effect through the event loop, so the constructor waits until the
        // frame is really on screen before a test opens children over it.
        PumpEventsUntil([this] { return frame_->IsShownOnScreen(); });
    }
    ~ScriptWindowTest() override {
        // An answer still queued means that an expected dialog never opened. Forgetting the rest
        // keeps it from answering a dialog of the next test.
        EXPECT_EQ(PendingModalAnswers(), 0);
        ForgetModalAnswers();
        frame_->Destroy();
    }
    // The context is returned and not stored, so a test can run a second script and choose which
    // run to read. The view must live until the script has ended.
    std::unique_ptr<tq::ScriptContext> RunOn(tq::ScriptView& on, const std::string& body) {
        WriteScript("w.usc", body + "\n</SCRIPT>");
        auto context = std::make_unique<tq::ScriptContext>(&manager);
        EXPECT_EQ(tq::LoadScript(*context, "w.usc", &on, "", "", ""), 0);
        tq::ExecuteScript(*context);
        return context;
    }
    static std::string Var(tq::ScriptContext& c, const std::string& name) {
        return platform::SjisToUtf8(c.Variable(c.FindVariable(name))->GetText());
    }
    // A file prompt that answers from a list (nothing left: Cancel).
    tq::ScriptFilePrompt Prompt() {
        // The lambda captures the fixture, so the prompt must not be used after the test. It
        // ignores the title and the filter.
        return [this](CString* path, int mode, const char*, const char*) {
            // Recorded before the answer overwrites it, so prompted holds the path that the caller
            // proposed.
            prompted.push_back(path->str());
            promptModes.push_back(mode);
            if (answers.empty()) return 0;
            *path = answers.front();
            answers.erase(answers.begin());
            return 1;
        };
    }

    wxFrame* frame_;
    std::vector<std::string> answers;
    std::vector<std::string> prompted;
    std::vector<int> promptModes;
};

TEST_F(ScriptWindowTest, DialogCommandAsksInTheInputDialog) {
    tq::WxScriptToolHost host(frame_, workspace.runStopFlag);
    WxToolView tools(host);
    // Answers are used in order: this one serves the first dialog command with OK, the next one
    // the second with Cancel.
    AnswerNextModalDialog(wxID_OK, [](wxDialog& dialog) {
        EXPECT_EQ(dialog.GetId(), tq::CScriptInputDlg::IDD);
        EXPECT_EQ(Utf8(dialog.GetTitle()), "ｽｸﾘﾌﾟﾄ入力");
        auto* prompt = dynamic_cast<wxStaticText*>(dialog.FindWindow(tq::CScriptInputDlg::kIdPrompt));
        auto* answer = dynamic_cast<wxTextCtrl*>(dialog.FindWindow(tq::CScriptInputDlg::kIdAnswer));
        // Inside the callback a fatal check leaves only the callback; the dialog is still answered
        // and the test goes on.
        ASSERT_TRUE(prompt && answer);
        EXPECT_EQ(Utf8(prompt->GetLabel()), "出力ファイルの名前を入力してください：");
        answer->SetValue(wxString::FromUTF8("訳文.txt"));
        Shot(dialog, "script-input-dialog");
    });
    AnswerNextModalDialog(wxID_CANCEL);
    // $o has a value before the cancelled dialog, so "kept" shows that Cancel writes nothing into
    // the variable.
    auto c = RunOn(tools, "$ok = dialog(\"出力ファイルの名前を入力してください：\", $name)\n"
                          "$o = \"kept\"\n$cancel = dialog(\"もう一度\", $o)");
    EXPECT_EQ(Var(*c, "ok"), "1");
    EXPECT_EQ(Var(*c, "name"), "訳文.txt");
    EXPECT_EQ(Var(*c, "cancel"), "0");
    EXPECT_EQ(Var(*c, "o"), "kept");
}

// The session can end while a script's window is up: the main window goes with its
// children, and the script's end must not touch either.
TEST(ProcessingWindowTest, MainWindowClosedUnderAnOpenWindowLeavesNothingToTouch) {
    // Made outside the fixture, whose destructor destroys its own frame; here the main window has
    // to disappear in the middle of the test.
    auto* main = new wxFrame(nullptr, wxID_ANY, "main");
    main->Show();
    // Passed on by reference, so it is declared before the processing window and outlives it.
    int16_t stopRequested = 0;
    tq::ProcessingWindow processing(main, stopRequested);
    ASSERT_TRUE(processing.Start("working", false));
    main->Destroy();
    // Destroying a top-level window is put off to the event loop. Only after events have run can
    // the processing window notice that its own window is gone.
    ASSERT_TRUE(PumpEventsUntil([&] { return !processing.IsOpen(); }));
    // Both calls come after the window was destroyed and must do nothing; a window pointer kept
    // past that point would be dangling here.
    processing.Set("later", 10);
    processing.End();
}

TEST_F(ScriptWindowTest, ProgStartAndProgSetDriveTheProcessingWindow) {
    tq::WxScriptToolHost host(frame_, workspace.runStopFlag);
    WxToolView tools(host);
    auto c = RunOn(tools, "$s = progstart(\"文書を処理しています\")\n$p = progset(\"3 / 6 文を置換しました\", 50)");
    EXPECT_EQ(Var(*c, "s"), "1");
    tq::CPatentProcessingDlg* window = host.processing().window();
    // The script has already ended, so the window belongs to the host and stays until progend or
    // the host itself closes it.
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->IsShown());
    // The main window is disabled while the processing window is up, which keeps the user from
    // working in the document under a running script.
    EXPECT_FALSE(frame_->IsEnabled());
    EXPECT_EQ(Utf8(window->GetTitle()), "特許処理");
    EXPECT_EQ(window->progress(), 50);
    auto* line = dynamic_cast<wxStaticText*>(window->FindWindow(tq::CPatentProcessingDlg::kIdMessage));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(Utf8(line->GetLabel()), "3 / 6 文を置換しました");
    Shot(*window, "script-processing-window");
    // The stop button sets the flag the script's long commands read.
    workspace.runStopFlag = 0;
    window->OnStop();
    EXPECT_EQ(workspace.runStopFlag, 1);
    // A second script on the same host ends the window and must also enable the main window again.
    c = RunOn(tools, "$e = progend()");
    EXPECT_EQ(host.processing().window(), nullptr);
    EXPECT_TRUE(frame_->IsEnabled());
}

TEST_F(ScriptWindowTest, ClipboardCommandsGoThroughTheDesktopClipboard) {
    tq::WxScriptToolHost host(frame_, workspace.runStopFlag);
    WxToolView tools(host);
    WriteBytes(Path("clip.txt"), Sjis("一行目\nline 2\n"));
    // Saving straight after loading makes a round trip, so the text passes through the desktop
    // clipboard in both directions.
    auto c = RunOn(tools, "$l = clipload(\"" + Path("clip.txt") + "\")\n$s = clipsave(\"" + Path("back.txt") + "\")");
    EXPECT_EQ(Var(*c, "l"), "1");
    EXPECT_EQ(Var(*c, "s"), "1");
    std::optional<std::string> seen = platform::GetClipboardText();
    ASSERT_TRUE(seen.has_value());
    // Only a part is searched for, which leaves the line endings of the clipboard text out of this
    // check.
    EXPECT_NE(seen->find("一行目"), std::string::npos);
    // The bytes match the source file again, with bare LF endings, although clipload puts CR LF on
    // the clipboard.
    EXPECT_EQ(ReadBytes(Path("back.txt")), Sjis("一行目\nline 2\n"));
}

class ScriptSelectDialogTest : public ScriptWindowTest {
  protected:
    ScriptSelectDialogTest() {
        WriteScript("tidy.usc", "showmsg(\"tidy\")\n</SCRIPT>", "E");
        WriteScript("job.usc", "showmsg($INFILE)\n</SCRIPT>", "I");
        // The list file names one script a line, and the order of the lines is the order of the
        // rows.
        WriteBytes(manager.GetListFile(), "tidy.usc\njob.usc\n");
        // Lies outside the scripts folder, so the list names it by its full path where the other
        // two need only a file name.
        WriteBytes(Path("user/je/own.usc"),
                   "<SCRIPT LANGUAGE=\"UlmaScript\" NAME=\"own\" TYPE=\"O\" VERS=\"1\">\r\n</SCRIPT>");
    }
    // Reads the three columns in order: name, type and file.
    static std::vector<std::string> Row(wxListCtrl* list, long item) {
        std::vector<std::string> row;
        for (int column = 0; column < 3; ++column) row.push_back(Utf8(list->GetItemText(item, column)));
        return row;
    }
};

TEST_F(ScriptSelectDialogTest, ListsRegistersAndRunsTheChosenScript) {
    // The first two answers go to the two OnOpen calls, the third to the input file that the
    // chosen script asks for.
    answers = {Path("user/je/own.usc"), Path("user/je/own.usc"), Path("user/work/in.txt")};
    AnswerNextModalDialog(wxID_OK, [this](wxDialog& d) {
        auto& dialog = dynamic_cast<tq::CScriptSelectDlg&>(d);
        EXPECT_EQ(Utf8(dialog.GetTitle()), "ｽｸﾘﾌﾟﾄ");
        auto* list = dynamic_cast<wxListCtrl*>(dialog.FindWindow(tq::CScriptSelectDlg::kIdList));
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->GetItemCount(), 2);
        EXPECT_EQ(Row(list, 0), (std::vector<std::string>{"tidy.usc", "操作", "tidy.usc"}));
        EXPECT_EQ(Row(list, 1), (std::vector<std::string>{"job.usc", "入力", "job.usc"}));
        wxListItem column;
        column.SetMask(wxLIST_MASK_TEXT);
        list->GetColumn(2, column);
        EXPECT_EQ(Utf8(column.GetText()), "ﾌｧｲﾙ");
        // Registered before the selected first row, once.
        dialog.OnOpen();
        dialog.OnOpen();
        // Three rows and not four: the second OnOpen was refused with a message because the script
        // was already listed.
        ASSERT_EQ(list->GetItemCount(), 3);
        EXPECT_EQ(Row(list, 0), (std::vector<std::string>{"own", "出力", Path("user/je/own.usc")}));
        // The selection moves to the new row, which took the place of the one selected before.
        EXPECT_EQ(list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED), 0);
        Shot(dialog, "script-select-dialog");
        // The job is the one to run.
        list->SetItemState(2, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    });
    EXPECT_GE(tq::RunScriptSelection(frame_, &manager, &view, Prompt()), 0);
    ASSERT_EQ(messages->boxes.size(), 1u);
    EXPECT_EQ(Box(0), "既に登録されています。");
    // The changed list was saved before the run, and the input script was asked its file.
    EXPECT_EQ(ReadBytes(manager.GetListFile()), Path("user/je/own.usc") + "\ntidy.usc\njob.usc\n");
    ASSERT_EQ(promptModes.size(), 3u);
    EXPECT_EQ(promptModes[2], tq::kPromptOpen);
    ASSERT_EQ(view.calls.size(), 1u);
    EXPECT_EQ(view.calls[0].name, "showmsg");
    // The script only passes $INFILE to showmsg, so this argument shows that the third prompt
    // answer reached the script.
    EXPECT_EQ(view.calls[0].args, std::vector<std::string>{Path("user/work/in.txt")});
}

TEST_F(ScriptSelectDialogTest, RemovingEveryRowDisablesRunRemoveAndEdit) {
    AnswerNextModalDialog(wxID_CANCEL, [](wxDialog& d) {
        auto& dialog = dynamic_cast<tq::CScriptSelectDlg&>(d);
        dialog.OnRemove();
        // One row is left after the first removal and is selected without help from the test, as
        // the next OnRemove finds something to remove.
        EXPECT_TRUE(dialog.FindWindow(wxID_OK)->IsEnabled());
        dialog.OnRemove();
        // The cast gives the list a single element type; wxID_OK is an enumerator, and the loop
        // could not deduce a type from the mix.
        for (int id : {int(wxID_OK), tq::CScriptSelectDlg::kIdRemove, tq::CScriptSelectDlg::kIdEdit}) {
            EXPECT_FALSE(dialog.FindWindow(id)->IsEnabled()) << id;
        }
    });
    // Cancel asks whether to save the changed list; No leaves the file as it was.
    messages->ScriptAnswers({platform::MessageAnswer::No});
    EXPECT_EQ(tq::RunScriptSelection(frame_, &manager, &view, Prompt()), 0);
    EXPECT_EQ(ReadBytes(manager.GetListFile()), "tidy.usc\njob.usc\n");
    ASSERT_EQ(messages->boxes.size(), 1u);
    EXPECT_EQ(Box(0), "スクリプトリストが修正されています。\n保存しますか？");
}

TEST_F(ScriptWindowTest, WithoutAScriptEngineTheCommandTellsTheUser) {
    // No modal answer is queued: a missing manager has to be reported before the selection dialog
    // is opened.
    EXPECT_EQ(tq::RunScriptSelection(frame_, nullptr, &view, Prompt()), 0);
    ASSERT_EQ(messages->boxes.size(), 1u);
    EXPECT_EQ(Box(0), "初期化時のエラーです。");
}

TEST_F(ScriptWindowTest, EditorMarksTheFailingLineAndSavesWithBak) {
    WriteScript("ed.usc", "$a = 1\r\nshowmsg($a)\r\n</SCRIPT>", "E");
    // Read before the editor runs, to be compared with the backup once the script has been
    // overwritten.
    const std::string old = ReadBytes(ScriptsFolder() + "ed.usc");
    tq::ScriptListEntry entry;
    entry.file = "ed.usc";
    entry.name = "ed";
    // Serves the file prompt of the save with the script's present path, so the save replaces the
    // file and has to make a backup.
    answers = {ScriptsFolder() + "ed.usc"};
    // Keep it in the scripts folder.
    messages->ScriptAnswers({platform::MessageAnswer::No});
    tq::CScriptEditDlg editor(frame_, manager, &view, entry, 7, Prompt());
    AnswerNextModalDialog(tq::CScriptEditDlg::kIdSave, [](wxDialog& d) {
        auto& dialog = dynamic_cast<tq::CScriptEditDlg&>(d);
        EXPECT_EQ(Utf8(dialog.GetTitle()), "ｽｸﾘﾌﾟﾄ編集");
        auto* text = dynamic_cast<wxTextCtrl*>(dialog.FindWindow(tq::CScriptEditDlg::kIdStatements));
        auto* save = dialog.FindWindow(tq::CScriptEditDlg::kIdSave);
        ASSERT_TRUE(text && save);
        // The editor shows the statements only: the header and the closing tag are left out, and
        // line endings appear as LF.
        EXPECT_EQ(Utf8(text->GetValue()), "$a = 1\nshowmsg($a)\n");
        EXPECT_FALSE(save->IsEnabled());
        // The if is never closed, so the check must fail and point at the line that opened it.
        text->SetValue(wxString::FromUTF8("$a = 1\nif ($a)\nshowmsg($a)\n"));
        EXPECT_TRUE(dialog.modified());
        dialog.OnCheck();
        long from = 0;
        long to = 0;
        text->GetSelection(&from, &to);
        // The failing line is the second one in the text box, yet the message says 3, as the
        // file's header counts as a line.
        EXPECT_EQ(Utf8(text->GetRange(from, to)), "if ($a)");
        // Editing alone does not enable Save, nor does a failed check; it takes a check that
        // passes on the present text.
        EXPECT_FALSE(save->IsEnabled());
        Shot(dialog, "script-edit-dialog");
        text->SetValue(wxString::FromUTF8("$a = $INFILE\nshowmsg($a)\n"));
        dialog.OnCheck();
        EXPECT_TRUE(save->IsEnabled());
    });
    EXPECT_EQ(editor.ShowModal(), wxID_OK);
    // The entry began as type E. The new statements read $INFILE, which makes the script an input
    // script without the user choosing a type.
    EXPECT_EQ(editor.entry().type, tq::kScriptTypeInput);
    EXPECT_EQ(ReadBytes(ScriptsFolder() + "ed.bak"), old);
    // Saving builds the header anew from the name and the new type, and turns the text box's LF
    // endings back into CR LF.
    EXPECT_EQ(ReadBytes(ScriptsFolder() + "ed.usc"),
              "<SCRIPT LANGUAGE=\"UlmaScript\" NAME=\"ed\" TYPE=\"I\" VERS=\"1\">\r\n$a = $INFILE\r\nshowmsg($a)\r\n"
              "</SCRIPT>");
    // The check's box named the failing line as the saved file numbers it (the header is
    // its line 1); the save asked about the scripts folder.
    ASSERT_EQ(messages->boxes.size(), 2u);
    EXPECT_NE(Box(0).find("3 行目"), std::string::npos) << Box(0);
    EXPECT_NE(Box(1).find("ユーザディレクトリに保存先を変更しますか？"), std::string::npos) << Box(1);
}

}  // namespace
}  // namespace tq_testing
