// Running scripts: evaluation order and values, file handles, warnings, the user's stop,
// responsiveness, nesting depth and the outcome a run reports.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tq/script/script_context.h"
#include "tq/script/script_errors.h"
#include "tq/script/tests/script_test_support.h"

namespace tq {
namespace {

using tq_testing::ReadBytes;
using tq_testing::Sjis;
using tq_testing::WriteBytes;
using Answer = platform::MessageAnswer;

// Loads small scripts into a context and checks what running them does to variables, file handles,
// boxes, beeps and status texts. LoadAndRun goes through loading and execution in one step; tests
// that must preset a variable call LoadScript and ExecuteScript apart. Evaluate compiles and runs
// one more statement in the context already loaded, and Var reads the result from it. A run's
// non-negative result is a position in the script, not a count of statements executed.
// Parameterized suites cover expression values and the line numbers in boxes.
class ExecutionTest : public tq_testing::ScriptTest {
  protected:
    ExecutionTest() { messages->SetHasMainWindow(true); }

    // Loads the script into `context` and runs it; the context stays for inspection.
    int16_t LoadAndRun(const std::string& body) {
        WriteScript("t.usc", body);
        int16_t rc = LoadScript(context, "t.usc", &view, "", "", "");
        // A script refused at load is not executed; its negative code is handed on unchanged.
        if (rc < 0) return rc;
        return ExecuteScript(context);
    }
    // The name must already be known to the context, from the loaded script or a compiled
    // statement, as the lookup is dereferenced directly.
    ScriptValue& Var(const std::string& name) { return *context.Variable(context.FindVariable(name)); }
    // Compiles and evaluates one statement in the loaded context: the statement's value.
    int32_t Evaluate(const std::string& statement) {
        std::string compiled;
        int16_t rc = context.CompileStatement(statement, &compiled);
        if (rc < 0) return rc;
        return context.EvaluateStatement(compiled);
    }

    // Declared in the derived fixture, so it is destroyed before the members of the base class.
    ScriptContext context{&manager};
};

// One expression with the text, type and statement value it must give. For a text the statement
// value is its length in bytes, so "abcd" gives 4; for an integer it is the number itself, except
// that a negative one gives 1, which keeps it apart from the negative error codes.
struct ValueCase {
    const char* name;
    const char* expression;
    // Compared byte for byte, so Japanese text is given in Shift-JIS.
    const char* text;
    bool isInt;
    int32_t result;
};

class EvaluationTest : public ExecutionTest, public ::testing::WithParamInterface<ValueCase> {};

TEST_P(EvaluationTest, LeftToRightWithoutPrecedence) {
    const ValueCase& c = GetParam();
    // Gives $u an empty text, which the EmptyPlusText case reads.
    ASSERT_EQ(LoadAndRun("$u=\"\"\n"), 1);
    EXPECT_EQ(Evaluate(std::string("$r=") + c.expression), c.result);
    EXPECT_EQ(Var("r").GetText(), c.text);
    EXPECT_EQ(Var("r").IsInt(), c.isInt);
}

// Operators apply strictly from the left: 1+2*3 is 3*3, so 9, and 1.2+3 joins to "12" first and
// then gives 15. The dot always joins, so 12.3 is "123". A comparison is numeric only when both
// sides are integers: 10<9 gives 0, but 10<"9" compares texts, where "1" sorts before "9", and
// gives 1.
INSTANTIATE_TEST_SUITE_P(
    Values, EvaluationTest,
    ::testing::Values(
        ValueCase{"NoPrecedence", "1+2*3", "9", true, 9},
        ValueCase{"DivisionByZero", "7/0", "0", true, 0},
        ValueCase{"IntegerDivision", "7/2", "3", true, 3},
        ValueCase{"TextDigitPlusNumber", "\"3\"+4", "7", true, 7},
        ValueCase{"TextLetterPlusNumber", "\"a\"+1", "1", true, 1},
        ValueCase{"LeadingBlanksRead", "\" 12\"+1", "13", true, 13},
        ValueCase{"Concatenation", "\"ab\".\"cd\"", "abcd", false, 4},
        ValueCase{"NumbersConcatenate", "12.3", "123", false, 3},
        ValueCase{"EmptyPlusText", "$u.\"x\"", "x", false, 1},
        ValueCase{"ConcatThenAdd", "1.2+3", "15", true, 15},
        ValueCase{"IntegerAndTextCompareAsText", "10<\"9\"", "1", true, 1},
        ValueCase{"IntegersCompareAsNumbers", "10<9", "0", true, 0},
        ValueCase{"TextsEqual", "\"abc\"==\"abc\"", "1", true, 1},
        ValueCase{"SumsCompared", "1+2>=3", "1", true, 1},
        ValueCase{"NegativeValueReturnsOne", "-5", "-5", true, 1},
        ValueCase{"WrapsAt32Bits", "2147483647+1", "-2147483648", true, 1},
        ValueCase{"JapaneseText", "\"\x93\xfa\x96\x7b\"", "\x93\xfa\x96\x7b", false, 4},
        ValueCase{"LineFeedLiteral", "\"a\".\"\\n\"", "a\n", false, 2},
        ValueCase{"QuoteLiteral", "\"\\\"\".\"x\"", "\"x", false, 2}),
    [](const auto& info) { return info.param.name; });

TEST_F(ExecutionTest, CommandOnTheRightOfAComparisonRunsOnce) {
    ASSERT_EQ(LoadAndRun("$s=\"abcde\"\n"), 1);
    // The command is answered by the view, so the number comes from the queue and not from the
    // text.
    view.Answer("strlen", 5);
    EXPECT_EQ(Evaluate("$r=5==strlen($s)"), 1);
    ASSERT_EQ(view.calls.size(), 1u);
    EXPECT_EQ(view.calls[0].args, std::vector<std::string>{"abcde"});
    view.Answer("strlen", 4);
    // Left to right with the answer 4: 1+4 is 5, times 2 is 10.
    EXPECT_EQ(Evaluate("$r=1+strlen($s)*2"), 10);
}

TEST_F(ExecutionTest, AppendStopsBeforeADoubleByteCharacterThatDoesNotFit) {
    WriteScript("t.usc", "$big=$big.\"表\"\n$after=1\n");
    ASSERT_EQ(LoadScript(context, "t.usc", &view, "", "", ""), 0);
    // Loading alone makes the variable known, so it can be filled before the script runs. Here one
    // byte is left below the maximum of 32000.
    ASSERT_EQ(Var("big").SetText(std::string(31999, 'a')), 0);
    messages->ScriptAnswers({Answer::No});
    EXPECT_EQ(ExecuteScript(context), 2);
    // The character needs two bytes and only one is free. Storing half of it would leave a broken
    // lead byte, so nothing is added.
    EXPECT_EQ(Var("big").GetText().size(), 31999u);
    EXPECT_EQ(Var("after").GetInt(), 1);
    ASSERT_EQ(messages->boxes.size(), 1u);
    EXPECT_EQ(Box(0),
              "UlmaScript警告 (t.usc)\n2 行目の変数操作時に警告がありました。\n"
              "変数の最大文字数を超えました。\nオーバーした分は捨てられます。\n処理を中断しますか？");
}

TEST_F(ExecutionTest, YesToAWarningStopsAfterTheStatement) {
    WriteScript("t.usc", "$big=$big.\"xy\"\n$after=1\n");
    ASSERT_EQ(LoadScript(context, "t.usc", &view, "", "", ""), 0);
    ASSERT_EQ(Var("big").SetText(std::string(31999, 'a')), 0);
    messages->ScriptAnswers({Answer::Yes});
    EXPECT_EQ(ExecuteScript(context), 1);
    // Single-byte text is cut at the limit instead: "x" fits and "y" is dropped. The statement
    // finishes its assignment before the Yes takes effect.
    EXPECT_EQ(Var("big").GetText().size(), 32000u);
    EXPECT_EQ(Var("after").GetText(), "");
    EXPECT_EQ(platform::SjisToUtf8(messages->statusTexts.back()), "UlmaScript(t.usc)の実行は中断されました。");
}

TEST_F(ExecutionTest, LinesOfAFileThroughAHandle) {
    WriteBytes(Path("in.txt"), "one\r\ntwo\n" + Sjis("三") + "\n");
    // Each use of &in in an expression reads the next line without its line ending, so the loop
    // body must use it just once a round. The read after the end gives an empty text and no
    // warning.
    const std::string body = "open(&in, \"" + Path("in.txt") + "\")\n"
                             "$all=\"\"\n"
                             "$n=0\n"
                             "while(eof(&in)==0){\n"
                             "  $all=$all.&in.\"|\"\n"
                             "  $n=$n+1\n"
                             "}\n"
                             "$past=&in\n"
                             "close(&in)\n";
    // The position after the last of nine statements, however many rounds the loop made.
    EXPECT_EQ(LoadAndRun(body), 9);
    EXPECT_EQ(Var("all").GetText(), "one|two|" + Sjis("三") + "|");
    EXPECT_EQ(Var("n").GetInt(), 3);
    EXPECT_EQ(Var("past").GetText(), "");
    EXPECT_TRUE(messages->boxes.empty());
}

TEST_F(ExecutionTest, WritingAndAppendingThroughHandles) {
    const std::string out = Path("out.txt");
    // Writing to a handle adds no line feed of its own, so the script supplies one after "first"
    // and the file ends without one.
    const std::string body = "open(&o, \"" + out + "\", \"w\")\n"
                             "&o=\"first\".\"\\n\"\n"
                             "close(&o)\n"
                             "open(&o, \"" + out + "\", \"append\")\n"
                             "&o=\"second\"\n"
                             "close(&o)\n";
    EXPECT_EQ(LoadAndRun(body), 6);
    EXPECT_EQ(ReadBytes(out), "first\nsecond");
}

TEST_F(ExecutionTest, ReadingFromAWriterWarnsOrBeepsWhenQuiet) {
    const std::string out = Path("w.txt");
    // The same wrong read happens twice: before option("NW") it opens a box, after it the warning
    // is a beep. That is why one queued answer is enough.
    const std::string body = "open(&o, \"" + out + "\", \"w\")\n"
                             "$x=&o\n"
                             "option(\"NW\")\n"
                             "$y=&o\n";
    messages->ScriptAnswers({Answer::No});
    EXPECT_EQ(LoadAndRun(body), 4);
    ASSERT_EQ(messages->boxes.size(), 1u);
    EXPECT_EQ(Box(0),
              "UlmaScript警告 (t.usc)\n3 行目の入出力操作時に警告がありました。\n"
              "ファイルオープン時のモードに合わない入出力操作をしました。\n処理を中断しますか？");
    EXPECT_EQ(workspace.beeps, 1);
}

TEST_F(ExecutionTest, StreamStatusAndRefusedPaths) {
    // A file name of 300 characters is longer than common file systems accept, so the open fails
    // even for writing.
    const std::string longPath = Path(std::string(300, 'p'));
    // error stores the handle's last status in its second argument. $status is taken before &f is
    // opened again, so it belongs to the overlong path. None of these failures stops the script,
    // and all seven statements run.
    const std::string body = "$a=open(&f, \"" + longPath + "\", \"w\")\n"
                             "$b=error(&f, $status)\n"
                             "$c=open(&f, \"" + Path("missing.txt") + "\")\n"
                             "$d=open(&g, \"\")\n"
                             "error(&g, $empty)\n"
                             "close(&g)\n"
                             "error(&g, $closed)\n";
    EXPECT_EQ(LoadAndRun(body), 7);
    EXPECT_EQ(Var("a").GetInt(), 0);
    EXPECT_EQ(Var("b").GetInt(), 0);
    EXPECT_EQ(Var("status").GetInt(), kScriptErrOpen);
    EXPECT_EQ(Var("c").GetInt(), 0);
    EXPECT_EQ(Var("d").GetInt(), 0);
    EXPECT_EQ(Var("empty").GetInt(), kScriptErrArgument);
    // After close the status says "not open", replacing the argument error of the refused open.
    EXPECT_EQ(Var("closed").GetInt(), kScriptErrNotOpen);
}

// A FIFO nobody writes to would block the open for good, out of reach of the stop key:
// the script goes on at once, the handle refused as a file that does not open.
TEST_F(ExecutionTest, FifoOrFolderNamedByAScriptIsRefusedAtOnce) {
    const std::string fifo = Path("pipe");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // A valid pattern script, so the FIFO is the only bad argument in the ulsed calls. In the last
    // call it serves as the input.
    WriteBytes(Path("s.sed"), "p\n");
    const std::string body = "$a=open(&f, \"" + fifo + "\")\n"
                             "error(&f, $status)\n"
                             "$b=open(&g, \"" + fifo + "\", \"w\")\n"
                             "$c=open(&h, \"" + Folder("user") + "\")\n"
                             "$d=ulsed(\"" + Path("s.sed") + "\", \"" + fifo + "\", \"" + Path("o.txt") + "\")\n"
                             "$e=ulsed(\"" + fifo + "\", \"" + Path("s.sed") + "\", \"" + Path("o.txt") + "\")\n";
    EXPECT_EQ(LoadAndRun(body), 6);
    for (const char* name : {"a", "b", "c", "d", "e"}) EXPECT_EQ(Var(name).GetInt(), 0) << name;
    EXPECT_EQ(Var("status").GetInt(), kScriptErrOpen);
    EXPECT_FALSE(std::filesystem::exists(Path("o.txt")));
}

TEST_F(ExecutionTest, EofOfAHandleNeverOpenedStopsTheScript) {
    // Unlike error, eof on such a handle is fatal. The result 1 is the position of the failing
    // statement, counted from 0, so $b is not assigned.
    EXPECT_EQ(LoadAndRun("$a=1\neof(&h)\n$b=2\n"), 1);
    EXPECT_EQ(Var("b").GetText(), "");
    EXPECT_EQ(Box(0), "UlmaScriptエラー (t.usc)\n3 行目の実行時にエラーがありました。\n"
                      "ファイルがオープンされていません。\n処理を中断します。");
    EXPECT_EQ(platform::SjisToUtf8(messages->statusTexts.back()), "UlmaScript(t.usc)の実行は中断されました。");
}

// Every box names the line as the file numbers it, the header being line 1, so that the
// user finds it in an editor; blank and comment lines count too.
struct LineCase {
    const char* name;
    // Given without the header line, so a statement's line in the file is its line here plus one.
    std::string body;
    std::string expected;  // the line part of the box
};

class ErrorLineTest : public ExecutionTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(ErrorLineTest, BoxNamesTheFileLine) {
    // Needed by the Warning case, whose box asks whether to stop.
    messages->ScriptAnswers({Answer::No});
    // The result is ignored because it differs between load errors, run errors and warnings.
    LoadAndRun(GetParam().body);
    ASSERT_FALSE(messages->boxes.empty());
    EXPECT_NE(Box(0).find(GetParam().expected), std::string::npos) << Box(0);
}

// In LoadErrorAfterBlankAndComment the bad statement is the fifth line of the body, so the box
// says 6. An unmatched block is reported at its opening if, not at the end of the file. The line
// feed before each number keeps "3" from matching inside "13".
INSTANTIATE_TEST_SUITE_P(
    Boxes, ErrorLineTest,
    ::testing::Values(
        LineCase{"LoadError", "$a=1\n$b=(\n", "\n3 行目のチェック時"},
        LineCase{"LoadErrorAfterBlankAndComment", "$a=1\n\n# note\n\n$b=$a-1\n", "\n6 行目のチェック時"},
        LineCase{"UnmatchedBlock", "$a=1\nif(1){\n$a=2\n", "\n3 行目のチェック時"},
        LineCase{"RunError", "$a=1\n\n; note\neof(&h)\n", "\n5 行目の実行時"},
        LineCase{"Warning", "$a=1\n$b=&h\n", "\n3 行目の入出力操作時"}),
    [](const auto& info) { return info.param.name; });

TEST_F(ExecutionTest, EndlessLoopStopsOnTheStopKeyAndYes) {
    workspace.stopKeyAt = 1000;
    messages->ScriptAnswers({Answer::Yes});
    // Only the sign is checked, since the position depends on where in the loop the stop falls. If
    // the stop key were ignored, this test would not return.
    EXPECT_GE(LoadAndRun("while(1){\n$a=$a+1\n}\n"), 0);
    ASSERT_EQ(messages->boxes.size(), 1u);
    EXPECT_EQ(Box(0), "UlmaScriptの処理を中断しますか？");
    EXPECT_EQ(platform::SjisToUtf8(messages->statusTexts.back()), "UlmaScript(t.usc)の実行は中断されました。");
}

TEST_F(ExecutionTest, NoToTheStopQuestionGoesOn) {
    workspace.stopKeyAt = 2;
    // A No settles just the one question. The key is found down again at a later check, so the box
    // comes twice and needs two answers.
    messages->ScriptAnswers({Answer::No, Answer::No});
    EXPECT_EQ(LoadAndRun("$a=1\n$b=2\n$c=3\n"), 3);
    EXPECT_EQ(messages->boxes.size(), 2u);
    EXPECT_EQ(platform::SjisToUtf8(messages->statusTexts.back()), "UlmaScript(t.usc)の実行を終了しました。");
}

TEST_F(ExecutionTest, OneWindowMessageAfterEvery200000Statements) {
    // Three statements a round: 70,000 rounds are 210,000 statements.
    EXPECT_EQ(LoadAndRun("$i=0\nwhile($i<70000){\n$i=$i+1\n}\n"), 4);
    // 210,000 statements pass the 200,000 mark once and stay below 400,000.
    EXPECT_EQ(workspace.pumps, 1);
}

TEST_F(ExecutionTest, ExitEndsWhereItStandsAndExit0GivesMinusOne) {
    // The result is the position of exit itself, counted from 0, and not the one after it.
    EXPECT_EQ(LoadAndRun("$a=1\nexit\n$b=1\n"), 1);
    ScriptContext second(&manager);
    WriteScript("z.usc", "$a=1\nexit0\n");
    ASSERT_EQ(LoadScript(second, "z.usc", &view, "", "", ""), 0);
    // exit0 gives -1 wherever it stands, here after one completed statement.
    EXPECT_EQ(ExecuteScript(second), -1);
}

TEST_F(ExecutionTest, IfElseAndBreakTakeTheirBranches) {
    const std::string body = "$i=0\n$log=\"\"\n"
                             "while(1){\n"
                             "  $i=$i+1\n"
                             "  if($i==2){\n"
                             "    $log=$log.\"two \"\n"
                             "  }else{\n"
                             "    $log=$log.$i.\" \"\n"
                             "  }\n"
                             "  if($i>=4){\n"
                             "    break\n"
                             "  }\n"
                             "}\n";
    // break leaves the loop past its closing brace, which is the last of the 13 lines, so the
    // result equals that of a full run.
    EXPECT_EQ(LoadAndRun(body), 13);
    // Round 2 takes the first branch and the others write the number. Round 4 still logs before
    // the second if breaks, so "4 " is included.
    EXPECT_EQ(Var("log").GetText(), "1 two 3 4 ");
}

TEST_F(ExecutionTest, PredefinedVariablesHoldTheRunsInputs) {
    WriteScript("p.usc",
                "$m=$DOCID.\" \".$INFILE.\" \".$OUTFILE.\" \".$OPTION.\" \".$USRTMPDIR\nalert($m)\n");
    // Becomes $DOCID in the script.
    workspace.clientId = 42;
    EXPECT_EQ(Run("p.usc", "in.txt", "out.txt", "PAIR"), 2);
    ASSERT_EQ(view.calls.size(), 1u);
    // The temporary folder carries a trailing slash, so a script can append a file name directly.
    EXPECT_EQ(view.calls[0].args[0], "42 in.txt out.txt PAIR " + Folder("user/work") + "/");
}

TEST_F(ExecutionTest, NestingDeeperThanTheLimitStopsTheInnermostScript) {
    WriteScript("a.usc", "script(\"b.usc\")\nalert(\"a\")\n");
    WriteScript("b.usc", "script(\"c.usc\")\nalert(\"b\")\n");
    WriteScript("c.usc", "alert(\"c\")\n");
    EXPECT_EQ(Run("a.usc"), 2);
    // With the default limit all three levels run. Each alert stands after the nested call, so the
    // innermost script finishes first.
    EXPECT_EQ(view.Names(), (std::vector<std::string>{"alert", "alert", "alert"}));

    view.calls.clear();
    // One nested level is allowed: b may run below a, but c below b is refused.
    platform::AppProfile::Current().WriteProfileInt("SCRIPT", "MAX_REC_NUM", 1);
    // The refusal ends only c. Both callers go on to their alerts, and the outermost still reports
    // its two statements.
    EXPECT_EQ(Run("a.usc"), 2);
    ASSERT_EQ(view.calls.size(), 2u);
    EXPECT_EQ(view.calls[0].args[0], "b");
    EXPECT_EQ(view.calls[1].args[0], "a");
    EXPECT_EQ(Box(0), "UlmaScriptエラー (c.usc)\n2 行目の実行時にエラーがありました。\n"
                      "呼び出し階層または再帰呼び出しが制限を越えました。\n処理を中断します。");
    // The refused call must not leave the depth raised either.
    EXPECT_EQ(manager.g_ScriptDepth, 0);
}

TEST_F(ExecutionTest, OnlyTheOutermostRunClosesTheProgressDialog) {
    WriteScript("a.usc", "script(\"b.usc\")\n");
    WriteScript("b.usc", "$x=1\n");
    EXPECT_EQ(Run("a.usc"), 1);
    // Two runs end here, but the dialog belongs to the whole chain; closing it after b would take
    // it away while a is still running.
    EXPECT_EQ(workspace.progressClosed, 1);
}

}  // namespace
}  // namespace tq
