// The file, clipboard, profile, program and user-interface commands of the scripts,
// run through the script core with a recorded host.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/profile.h"
#include "tq/workspace/script_view/script_program_words.h"
#include "tq/workspace/script_view/tests/script_tool_fixture.h"

namespace tq_testing {
namespace {

namespace fs = std::filesystem;
using platform::MessageAnswer;
using platform::MessageIcon;

// Script statements are written to a file, loaded and executed, and the outcome is read from
// script variables, files on disk and the fields the fake host records. RunBody builds a new
// context for its run, so Var sees just the last script, while the host, the message recorder and
// the test's folder carry their state from one run to the next. Tests use that carry-over to
// change the host between scripts. Word splitting for the execute command is checked directly,
// without a script.
TEST_F(ToolCommandTest, FileCommandsAnswerAsTheSystemCallsDid) {
    WriteBytes(Path("a.txt"), "A");
    WriteBytes(Path("b.txt"), "B");
    fs::create_directories(Path("sub"));
    // The statements depend on their order. The copy to b.txt is refused until the third argument
    // is 1, and the refused move over b.txt leaves c.txt in place for the next move. The second
    // fileremove finds nothing, because the first one took b.txt away.
    RunBody("$isfile = isfile(" + Quoted("a.txt") + ")\n"
            "$nofile = isfile(" + Quoted("none.txt") + ")\n"
            "$copyKeeps = filecopy(" + Quoted("a.txt") + ", " + Quoted("b.txt") + ")\n"
            "$copyReplaces = filecopy(" + Quoted("a.txt") + ", " + Quoted("b.txt") + ", 1)\n"
            "$copyNew = filecopy(" + Quoted("a.txt") + ", " + Quoted("c.txt") + ")\n"
            "$moveOver = filemove(" + Quoted("c.txt") + ", " + Quoted("b.txt") + ")\n"
            "$move = filemove(" + Quoted("c.txt") + ", " + Quoted("sub/c.txt") + ")\n"
            "$rename = filerename(" + Quoted("sub/c.txt") + ", " + Quoted("sub/d.txt") + ")\n"
            "$renameMissing = filerename(" + Quoted("none.txt") + ", " + Quoted("e.txt") + ")\n"
            "$remove = fileremove(" + Quoted("b.txt") + ")\n"
            "$removeMissing = fileremove(" + Quoted("b.txt") + ")\n");
    for (auto [name, value] : std::vector<std::pair<const char*, const char*>>{
             {"isfile", "1"}, {"nofile", "0"}, {"copyKeeps", "0"}, {"copyReplaces", "1"}, {"copyNew", "1"},
             {"moveOver", "0"}, {"move", "1"}, {"rename", "1"}, {"renameMissing", "0"}, {"remove", "1"},
             {"removeMissing", "0"}}) {
        EXPECT_EQ(Var(name), value) << name;
    }
    // The "A" has travelled from a.txt through c.txt and sub/c.txt to sub/d.txt, so a copy, a move
    // and a rename all kept the content.
    EXPECT_EQ(ReadBytes(Path("sub/d.txt")), "A");
    EXPECT_FALSE(fs::exists(Path("c.txt")));
    EXPECT_FALSE(fs::exists(Path("b.txt")));
}

TEST_F(ToolCommandTest, SplitPathKeepsDoubleByteNamesWhole) {
    struct Case {
        const char* path;
        const char* folder;
        const char* name;
        const char* ext;
    } cases[] = {
        {"/home/u/訳文.txt.bak", "/home/u/", "訳文.txt", ".bak"},
        // The trail byte of "表" is a backslash.
        {"dir/表", "dir/", "表", ""},
        {"noext", "", "noext", ""},
        {"/a.b/c", "/a.b/", "c", ""},
    };
    for (const Case& c : cases) {
        // The three output variables are filled by the command itself. The result is 1 even when
        // the folder or the extension comes out empty.
        RunBody(std::string("$r = splitpath(\"") + c.path + "\", $f, $n, $e)");
        EXPECT_EQ(Var("r"), "1");
        // The folder keeps its closing slash and the extension its dot, so the three parts joined
        // give the path again. Only the last dot of the name counts: "訳文.txt.bak" splits into
        // "訳文.txt" and ".bak", while the dot in "/a.b/c" belongs to the folder.
        EXPECT_EQ(Var("f"), c.folder) << c.path;
        EXPECT_EQ(Var("n"), c.name) << c.path;
        EXPECT_EQ(Var("e"), c.ext) << c.path;
    }
}

TEST_F(ToolCommandTest, ClipLoadPutsTheFileAsCrLfLines) {
    // The input mixes a CR LF ending, a bare LF and a last line with no ending, so each case of
    // the line reader is met once.
    WriteBytes(Path("clip.txt"), Sjis("一行目\r\nline 2\nlast"));
    RunBody("$r = clipload(" + Quoted("clip.txt") + ")");
    EXPECT_EQ(Var("r"), "1");
    ASSERT_TRUE(host.clipboard.content.has_value());
    // The bare LF has become CR LF, but the last line gets no ending of its own.
    EXPECT_EQ(host.clipboard.content->text, Sjis("一行目\r\nline 2\r\nlast"));
    EXPECT_FALSE(host.clipboard.content->contentCode.has_value());
}

TEST_F(ToolCommandTest, ClipLoadFailsOnAMissingFileOrABusyClipboard) {
    RunBody("$r = clipload(" + Quoted("none.txt") + ")");
    EXPECT_EQ(Var("r"), "0");
    WriteBytes(Path("clip.txt"), "text\n");
    // The clipboard turns busy only after the first run, so the first 0 comes from the missing
    // file and the second from the clipboard.
    host.clipboard.busy = true;
    RunBody("$r = clipload(" + Quoted("clip.txt") + ")");
    EXPECT_EQ(Var("r"), "0");
    // The count spans both runs: just one of the two failures beeps.
    EXPECT_EQ(workspace.beeps, 1);
}

TEST_F(ToolCommandTest, ClipSaveWritesTheClipboardsLines) {
    // Three ways to end a line are covered: CR LF, a lone CR and the end of the text.
    host.clipboard.Put(Sjis("行一\r\nline two\rthree"), std::nullopt);
    RunBody("$r = clipsave(" + Quoted("saved.txt") + ")");
    EXPECT_EQ(Var("r"), "1");
    // Each line is written with a single LF, the last one included, although the clipboard text
    // did not end in a line break.
    EXPECT_EQ(ReadBytes(Path("saved.txt")), Sjis("行一\nline two\nthree\n"));
    host.clipboard.content.reset();
    RunBody("$r = clipsave(" + Quoted("empty.txt") + ")");
    EXPECT_EQ(Var("r"), "0");
    // With nothing on the clipboard the command must fail before it creates the file, or an empty
    // file would be left behind.
    EXPECT_FALSE(fs::exists(Path("empty.txt")));
}

TEST_F(ToolCommandTest, ProfileCommandsWriteAndReadTheApplicationsProfile) {
    // $o is set beforehand so that the failing read with an empty key can be shown to leave its
    // output variable alone. A missing key is no failure: it answers 1 and gives the value 0. An
    // empty key or an empty section answers 0.
    RunBody("$o = \"unset\"\n"
            "$setInt = winsetint(42, \"COUNT\")\n"
            "$setStr = winsetstr(\"日本語\", \"NAME\", \"OTHER\")\n"
            "$getInt = wingetint($int, \"COUNT\")\n"
            "$getStr = wingetstr($str, \"NAME\", \"OTHER\")\n"
            "$getMissing = wingetint($missing, \"NONE\")\n"
            "$emptyKey = wingetint($o, \"\")\n"
            "$emptySection = winsetint(1, \"COUNT\", \"\")\n");
    for (auto [name, value] : std::vector<std::pair<const char*, const char*>>{
             {"setInt", "1"}, {"setStr", "1"}, {"getInt", "1"}, {"int", "42"}, {"getStr", "1"},
             {"str", "日本語"}, {"getMissing", "1"}, {"missing", "0"}, {"emptyKey", "0"}, {"o", "unset"},
             {"emptySection", "0"}}) {
        EXPECT_EQ(Var(name), value) << name;
    }
    platform::AppProfile& profile = platform::AppProfile::Current();
    // Reading past the script shows where the values went: without a section argument they land in
    // "SCRIPT", and strings are stored as Shift_JIS bytes.
    EXPECT_EQ(profile.GetProfileInt("SCRIPT", "COUNT", 0), 42u);
    EXPECT_EQ(profile.GetProfileString("OTHER", "NAME", "").str(), Sjis("日本語"));
}

TEST(SplitScriptCommandLine, QuotesGroupWordsAndAreDropped) {
    using Words = std::vector<std::string>;
    EXPECT_EQ(tq::SplitScriptCommandLine("prog a  b"), (Words{"prog", "a", "b"}));
    // Quotes may open in the middle of a word: c"d e" joins to the one word "cd e".
    EXPECT_EQ(tq::SplitScriptCommandLine("\"/opt/my prog\" \"a b\" c\"d e\""),
              (Words{"/opt/my prog", "a b", "cd e"}));
    // A backslash before a quote keeps the quote as text, and an empty pair of quotes still makes
    // a word, so a program can be given an empty argument.
    EXPECT_EQ(tq::SplitScriptCommandLine("echo \\\"x\\\" \"\""), (Words{"echo", "\"x\"", ""}));
    EXPECT_EQ(tq::SplitScriptCommandLine("  \t "), Words{});
    // Nothing a shell would read is special.
    EXPECT_EQ(tq::SplitScriptCommandLine("a;b $HOME `x` >f"), (Words{"a;b", "$HOME", "`x`", ">f"}));
}

// Holds two named pipes for the programs under test. Opening one end of a pipe blocks until the
// other end is opened too, which lets the tests fix the order of events without sleeping.
class ExecuteTest : public ToolCommandTest {
  protected:
    ExecuteTest() {
        // These are EXPECT checks because the fatal ASSERT macros return from the function and so
        // cannot be used in a constructor.
        EXPECT_EQ(mkfifo(Path("in.fifo").c_str(), 0600), 0);
        EXPECT_EQ(mkfifo(Path("out.fifo").c_str(), 0600), 0);
    }
    // Blocks in open until the program has the pipe open for reading. Closing the descriptor gives
    // that program its end of file, without which dd would not finish.
    static void WriteTo(const std::string& path, const std::string& text) {
        int fd = open(path.c_str(), O_WRONLY);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
        close(fd);
    }
    // Reads until the writing side has closed, when read returns 0. A failed open gives an empty
    // string, which the caller's comparison then reports.
    static std::string ReadFrom(const std::string& path) {
        int fd = open(path.c_str(), O_RDONLY);
        std::string text;
        char buffer[64];
        for (ssize_t n; fd >= 0 && (n = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, n);
        if (fd >= 0) close(fd);
        return text;
    }
};

TEST_F(ExecuteTest, WithoutWaitTheScriptGoesOnWhileTheProgramRuns) {
    // dd blocks on the first pipe until the test writes to it, after execute returned.
    RunBody("$r = execute(\"dd if=" + Path("in.fifo") + " of=" + Path("out.fifo") + " status=none\")");
    EXPECT_EQ(Var("r"), "1");
    // Reaching this line already proves the point: had execute waited for dd, neither side could
    // have gone on and the test would hang.
    WriteTo(Path("in.fifo"), "ping");
    EXPECT_EQ(ReadFrom(Path("out.fifo")), "ping");
    EXPECT_EQ(host.pumps, 0);
}

TEST_F(ExecuteTest, WithWaitMessagesAreHandledUntilTheProgramEnds) {
    // The program can only end once a message was handled: the pump feeds its input.
    host.onPump = [this] { WriteTo(Path("in.fifo"), "pong"); };
    // The output is a plain file here. With out.fifo, dd would block until someone read it, and
    // the test cannot read while execute is still waiting.
    RunBody("$r = execute(\"dd if=" + Path("in.fifo") + " of=" + Path("result.txt") + " status=none\", 1)");
    EXPECT_EQ(Var("r"), "1");
    // How often messages are pumped depends on how long dd takes to end, so only the lower bound
    // is fixed.
    EXPECT_GE(host.pumps, 1);
    EXPECT_EQ(ReadBytes(Path("result.txt")), "pong");
}

TEST_F(ExecuteTest, AProgramThatDoesNotStartGivesZero) {
    // The first call asks to wait, yet must return at once when there is no process to wait for.
    // The second line holds only blanks and so names no program.
    RunBody("$missing = execute(\"" + Path("no-such-program") + " x\", 1)\n$empty = execute(\"  \")");
    EXPECT_EQ(Var("missing"), "0");
    EXPECT_EQ(Var("empty"), "0");
}

TEST_F(ToolCommandTest, AlertAndAnswerShowWarningBoxes) {
    // Two answers serve four boxes. The alerts run first but use up neither answer, as Yes still
    // reaches $yes and No reaches $no.
    messages->ScriptAnswers({MessageAnswer::Yes, MessageAnswer::No});
    RunBody("$a = alert(\"注意\")\n$b = alert(\"\")\n$yes = answer(\"続けますか\")\n$no = answer(\"本当に？\")");
    ASSERT_EQ(messages->boxes.size(), 4u);
    EXPECT_EQ(Box(0), "注意");
    // An alert with empty text shows the word "alert" instead of an empty box.
    EXPECT_EQ(Box(1), "alert");
    EXPECT_EQ(messages->boxes[0].icon, MessageIcon::Warning);
    EXPECT_EQ(messages->boxes[2].icon, MessageIcon::Warning);
    EXPECT_EQ(messages->boxes[2].buttons, platform::MessageButtons::YesNo);
    EXPECT_EQ(Var("a"), "1");
    EXPECT_EQ(Var("yes"), "1");
    EXPECT_EQ(Var("no"), "0");
}

TEST_F(ToolCommandTest, DialogAsksForInputAndCutsItsPrompt) {
    // The host takes one entry for each dialog; nullopt plays the user's Cancel.
    host.inputAnswers = {Sjis("答え"), std::nullopt};
    std::string chars;
    for (int i = 0; i < 300; ++i) chars += "字";
    // 1,200 bytes, built in the script: a line of a script holds at most 1,024.
    RunBody("$o = \"unset\"\n$ok = dialog(\"名前は？\", $name)\n$p = \"" + chars + "\"\n$p = $p . $p\n"
            "$cancel = dialog($p, $o)");
    EXPECT_EQ(Var("ok"), "1");
    EXPECT_EQ(Var("name"), "答え");
    EXPECT_EQ(Var("cancel"), "0");
    EXPECT_EQ(Var("o"), "unset");
    ASSERT_EQ(host.prompts.size(), 2u);
    EXPECT_EQ(host.prompts[0], Sjis("名前は？"));
    // In Shift_JIS each character takes two bytes, so 300 of them doubled give 1,200 bytes. The
    // cut at 1,024 leaves 512 whole characters.
    EXPECT_EQ(host.prompts[1].size(), 1024u);
}

TEST_F(ToolCommandTest, ShowMsgPutsTheTextInTheStatusBar) {
    RunBody("$r = showmsg(\"処理中\")");
    EXPECT_EQ(Var("r"), "1");
    // Fatal, because front() on an empty vector is undefined.
    ASSERT_FALSE(messages->statusTexts.empty());
    EXPECT_EQ(platform::SjisToUtf8(messages->statusTexts.front()), "処理中");
}

TEST_F(ToolCommandTest, FileDialogWritesBackTheChosenOrTheGivenPath) {
    host.chosenFile = Sjis("/tmp/選択.txt");
    RunBody("$p = \"/home/u/\"\n$r = filedialog($p, \"OUT\")");
    EXPECT_EQ(Var("r"), "1");
    EXPECT_EQ(Var("p"), "/tmp/選択.txt");
    ASSERT_EQ(host.fileRequests.size(), 1u);
    EXPECT_TRUE(host.fileRequests[0].save);
    EXPECT_EQ(host.fileRequests[0].title, "ファイル保存");
    // The given path ends in a slash, so all of it is the starting folder, passed on without that
    // slash.
    EXPECT_EQ(host.fileRequests[0].folder, "/home/u");
    EXPECT_EQ(host.redraws, 1);

    host.chosenFile.reset();
    RunBody("$p = \"/home/u/a.txt\"\n$r = filedialog($p, \"IN\", \"開く\", \"CSV (*.csv)|*.csv||\")");
    // The host reports a cancelled prompt as 0, but the script gets 2, which tells it that the
    // path it supplied still stands.
    EXPECT_EQ(Var("r"), "2");
    EXPECT_EQ(Var("p"), "/home/u/a.txt");
    EXPECT_FALSE(host.fileRequests[1].save);
    EXPECT_TRUE(host.fileRequests[1].fileMustExist);
    EXPECT_EQ(host.fileRequests[1].title, "開く");
    // The closing "||" of the script's filter is removed before the request reaches the dialog.
    EXPECT_EQ(host.fileRequests[1].wildcard, "CSV (*.csv)|*.csv");
    EXPECT_EQ(host.fileRequests[1].fileName, "a.txt");
}

TEST_F(ToolCommandTest, ProcessingWindowLivesFromProgStartToProgEnd) {
    // progset answers 1 even with no window open, and the host ignores the text. The second
    // progstart is refused and must not disturb the window that is already up.
    RunBody("$set0 = progset(\"none\", 5)\n"
            "$start = progstart(\"開始\")\n"
            "$again = progstart(\"二度目\")\n"
            "$set = progset(\"半分\", 50)\n");
    EXPECT_EQ(Var("set0"), "1");
    EXPECT_EQ(Var("start"), "1");
    EXPECT_EQ(Var("again"), "0");
    EXPECT_EQ(host.progressStarts, 1);
    EXPECT_TRUE(host.progressShown);
    EXPECT_EQ(platform::SjisToUtf8(host.progressText), "半分");
    EXPECT_EQ(host.progressPercent, 50);
    EXPECT_EQ(host.progressTitle, "特許処理");
    // The window outlives the script that opened it; a separate script closes it through the same
    // host.
    RunBody("$end = progend()");
    EXPECT_FALSE(host.progressShown);
}

TEST_F(ToolCommandTest, BoxesCloseTheProcessingWindowFirst) {
    RunBody("progstart(\"作業\")\nalert(\"終わり\")\n$shown = progset(\"x\", 1)");
    EXPECT_FALSE(host.progressShown);
    // The percentage is still the 0 set by progstart: alert had closed the window, so the later
    // progset with 1 had nothing to change.
    EXPECT_EQ(host.progressPercent, 0);
}

TEST_F(ToolCommandTest, ThePrefilterScriptTitlesItsWindow) {
    // RunBody names its script t.usc, so this test writes its own file: the window title depends
    // on the script's name.
    WriteScript("prefilter.usc", "progstart(\"読み込み\")\n</SCRIPT>");
    tq::ScriptContext context(&manager);
    ASSERT_EQ(tq::LoadScript(context, "prefilter.usc", &toolView, "", "", ""), 0);
    tq::ExecuteScript(context);
    EXPECT_EQ(host.progressTitle, "置換して読み込み");
}

TEST_F(ToolCommandTest, DocumentCommandsAreNotTools) {
    WriteScript("t.usc", "sentnum()\n</SCRIPT>");
    tq::ScriptContext context(&manager);
    // Loaded on the recording view, as toolView would fail the test for a command that is not a
    // tool.
    ASSERT_EQ(tq::LoadScript(context, "t.usc", &view, "", "", ""), 0);
    tq::ExecuteScript(context);
    ASSERT_EQ(view.calls.size(), 1u);
    // The recording view saw it; the tool commands answer nothing for it.
    struct : tq::ScriptView {
        bool HasPane() const override { return true; }
        int32_t RunScriptCommand(tq::ScriptCommandCall& call) override {
            // Turns "no result" into -1, so the script can report through $r that the command was
            // not recognised.
            return tq::RunScriptToolCommand(call, *host).has_value() ? 1 : -1;
        }
        tq::ScriptToolHost* host;
    } probe;
    probe.host = &host;
    tq::ScriptContext second(&manager);
    WriteScript("u.usc", "$r = sentnum()\n</SCRIPT>");
    ASSERT_EQ(tq::LoadScript(second, "u.usc", &probe, "", "", ""), 0);
    tq::ExecuteScript(second);
    EXPECT_EQ(second.Variable(second.FindVariable("r"))->GetText(), "-1");
}

}  // namespace
}  // namespace tq_testing
