// The script language: line reduction, block lines, tokens, the compiled form of a
// statement, constants, and the jump table of a loaded script.
#include <gtest/gtest.h>

#include "tq/script/script_context.h"
#include "tq/script/script_errors.h"
#include "tq/script/script_language.h"
#include "tq/script/tests/script_test_support.h"

namespace tq {
namespace {

using tq_testing::Sjis;

// The text fields are std::string rather than const char* because some rows are joined at run time
// from Sjis() bytes and ASCII.
struct ReduceCase {
    const char* name;
    std::string line;
    std::string reduced;
};

class NormalizeScriptLineTest : public ::testing::TestWithParam<ReduceCase> {};

TEST_P(NormalizeScriptLineTest, Reduces) {
    std::string out;
    ASSERT_EQ(NormalizeScriptLine(GetParam().line, &out), 0);
    EXPECT_EQ(out, GetParam().reduced);
}

// Both ';' and '#' start a comment outside a string, and the line feed goes with the blanks. In
// the QuoteLiteral row the string is one escaped quote; the reducer must be back outside the
// string after it, or the blank and "; c" would be kept as string content.
INSTANTIATE_TEST_SUITE_P(
    Lines, NormalizeScriptLineTest,
    ::testing::Values(
        ReduceCase{"BlanksOutsideStringsGo", " if ( $a == 1 ) {\n", "if($a==1){"},
        ReduceCase{"BlanksInsideStringsStay", "$a = \"x  y\"\t;note", "$a=\"x  y\""},
        ReduceCase{"TabInStringIsOneBlank", "$a=\"x\ty\"", "$a=\"x y\""},
        ReduceCase{"HashStartsComment", "$a=1 # one", "$a=1"},
        ReduceCase{"HashInsideStringStays", "$a=\"#;\"", "$a=\"#;\""},
        ReduceCase{"QuoteLiteralLeavesStringState", "$q = \"\\\"\" ; c", "$q=\"\\\"\""},
        // 表 and ソ end in 0x5C: the trail byte is never read as a backslash or quote end.
        ReduceCase{"TrailBackslashKept", "$a = \"" + Sjis("表ソ") + "\" # x",
                   "$a=\"" + Sjis("表ソ") + "\""},
        ReduceCase{"ElseWithBlanks", " } else { ", "}else{"}),
    [](const auto& info) { return info.param.name; });

// The limit is inclusive: 1024 bytes pass and 1025 are refused. The loader tests below meet the
// same limit in a whole file.
TEST(NormalizeScriptLine, RefusesLinesOver1024Bytes) {
    std::string out;
    EXPECT_EQ(NormalizeScriptLine(std::string(1024, 'a'), &out), 0);
    EXPECT_EQ(NormalizeScriptLine(std::string(1025, 'a'), &out), kScriptErrLineTooLong);
}

// For rows with a nonzero result, type, level and text are fillers that the test doesn't compare;
// levelAfter is checked in both cases.
struct ClassCase {
    const char* name;
    const char* line;
    int levelBefore;
    int16_t result;
    int type;
    int level;
    const char* text;
    int levelAfter;
};

class ClassifyScriptLineTest : public ::testing::TestWithParam<ClassCase> {};

TEST_P(ClassifyScriptLineTest, Classifies) {
    const ClassCase& c = GetParam();
    // The level goes in and out through the same variable: it holds the block depth before the
    // line and is updated to the depth after it.
    int level = c.levelBefore;
    ScriptLineClass cls;
    ASSERT_EQ(ClassifyScriptLine(c.line, &level, &cls), c.result);
    EXPECT_EQ(level, c.levelAfter);
    if (c.result != 0) return;
    EXPECT_EQ(cls.type, c.type);
    EXPECT_EQ(cls.level, c.level);
    EXPECT_EQ(cls.text, c.text);
}

// An opener reports the depth it stands at and then raises it: "while($i<3){" at 1 reports 1 and
// leaves 2. A close lowers first, so "}" at 2 reports 1 and leaves 1. "}else{" does both: at 1 it
// reports 0, the level of its "if", and leaves 1. Refused lines leave the depth as it was, also at
// 255, where one more block is refused.
INSTANTIATE_TEST_SUITE_P(
    Lines, ClassifyScriptLineTest,
    ::testing::Values(
        ClassCase{"If", "if($a==1){", 0, 0, kStmtIf, 0, "$a==1", 1},
        ClassCase{"IfSingleDigit", "if(1){", 2, 0, kStmtIf, 2, "1", 3},
        ClassCase{"IfWithoutBrace", "if($a)", 0, kScriptErrSyntax, 0, 0, "", 0},
        ClassCase{"IfEmptyCondition", "if(){", 0, kScriptErrSyntax, 0, 0, "", 0},
        ClassCase{"While", "while($i<3){", 1, 0, kStmtWhile, 1, "$i<3", 2},
        ClassCase{"WhileEmptyCondition", "while(){", 0, kScriptErrSyntax, 0, 0, "", 0},
        ClassCase{"Else", "}else{", 1, 0, kStmtElse, 0, "", 1},
        ClassCase{"ElseWithoutBrace", "}else", 1, kScriptErrSyntax, 0, 0, "", 1},
        ClassCase{"ElseWithoutBlock", "}else{", 0, -1, 0, 0, "", 0},
        ClassCase{"Close", "}", 2, 0, kStmtClose, 1, "", 1},
        ClassCase{"CloseWithoutBlock", "}", 0, -1, 0, 0, "", 0},
        ClassCase{"Break", "break", 1, 0, kStmtBreak, 1, "", 1},
        ClassCase{"BreakWithMore", "break1", 1, kScriptErrSyntax, 0, 0, "", 1},
        ClassCase{"Exit", "exit", 0, 0, kStmtExit, 0, "", 0},
        ClassCase{"Exit1", "exit1", 0, 0, kStmtExit, 0, "", 0},
        ClassCase{"Exit0", "exit0", 0, 0, kStmtExit0, 0, "", 0},
        ClassCase{"Exit2", "exit2", 0, kScriptErrSyntax, 0, 0, "", 0},
        ClassCase{"EndMarker", "</SCRIPT>", 0, 0, kStmtEndScript, 0, "", 0},
        ClassCase{"CommentStart", "<COMMENT>", 0, 0, kStmtCommentStart, 0, "", 0},
        ClassCase{"Plain", "$a=1", 1, 0, kStmtPlain, 1, "$a=1", 1},
        ClassCase{"TooDeep", "if(1){", 255, kScriptErrNoMemory, 0, 0, "", 255}),
    [](const auto& info) { return info.param.name; });

// A context without a manager: slots 0-6 are the predefined variables, so the script's
// own variables and constants start at 7.
class CompileStatementTest : public ::testing::Test {
  protected:
    // EXPECT is used because the fatal ASSERT macros return from the function and so can't stand
    // in a constructor.
    CompileStatementTest() { EXPECT_EQ(context.Setup(&view, "", "", ""), 0); }
    // Slots handed out by one call stay taken in the next, so within a test the expected numbers
    // depend on the order of the Compile calls.
    std::string Compile(const std::string& statement, int16_t expected = 0) {
        std::string out;
        EXPECT_EQ(context.CompileStatement(statement, &out), expected) << statement;
        return out;
    }
    // Declared before the context, which is given its address in Setup: members are destroyed in
    // reverse order, so the view outlives the context.
    tq_testing::RecordingScriptView view;
    ScriptContext context{nullptr};
};

struct FormCase {
    const char* name;
    const char* statement;
    const char* compiled;
};

// The fixture already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class CompiledFormTest : public CompileStatementTest, public ::testing::WithParamInterface<FormCase> {};

TEST_P(CompiledFormTest, Compiles) {
    EXPECT_EQ(Compile(GetParam().statement), GetParam().compiled);
}

// Names and constants share one run of slots, numbered by first appearance: in "$a=1+2", $a takes
// 7, 1 takes 8 and 2 takes 9. Handles count separately from 0. A statement without a target gets
// "$0=" in front. In "$n+-5" the minus belongs to the number, so -5 is a single constant. Each row
// runs on a fresh fixture, so the numbering starts at 7 again.
INSTANTIATE_TEST_SUITE_P(
    Statements, CompiledFormTest,
    ::testing::Values(
        FormCase{"CommandWithVariableAndText", "answer($q,\"text\")", "$0=answer($7,$8)"},
        FormCase{"CommandResult", "strlen($name)", "$0=strlen($7)"},
        FormCase{"Assignment", "$a=1+2", "$7=$8+$9"},
        FormCase{"SameVariableTwice", "$a=$a.$a", "$7=$7.$7"},
        FormCase{"HandleTarget", "&out=$line", "&0=$7"},
        FormCase{"HandleOperand", "$line=&in", "$7=&0"},
        FormCase{"NegativeNumber", "$n=$n+-5", "$7=$7+$8"},
        FormCase{"OnlyANumber", "5", "$0=$7"},
        FormCase{"CommandInExpression", "$c=strlen($a)+1", "$7=strlen($8)+$9"},
        FormCase{"EmptyParentheses", "update()", "$0=update()"},
        FormCase{"EmptyFirstArgument", "alert(,$a)", "$0=alert(,$7)"},
        FormCase{"Comparison", "$r=$a<=\"x\"", "$7=$8<=$9"},
        FormCase{"JapaneseLiteral", "$t=\"\x93\xfa\xb1\"", "$7=$8"}),
    [](const auto& info) { return info.param.name; });

struct RefusedCase {
    const char* name;
    std::string statement;
};

class RefusedStatementTest : public CompileStatementTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedStatementTest, IsSyntaxError) {
    Compile(GetParam().statement, kScriptErrSyntax);
}

// Several rows are near neighbours of accepted forms: "$b-1" is refused although "$n+-5" compiles,
// and one comparison is allowed but not two. The 33-character name is one past the longest
// accepted name, tested below. A command inside another command's parentheses is refused, while
// "strlen($a)+1" as an operand compiles.
INSTANTIATE_TEST_SUITE_P(
    Statements, RefusedStatementTest,
    ::testing::Values(
        RefusedCase{"VariableMinusNumber", "$a=$b-1"},
        RefusedCase{"TwoComparisons", "$a=$b==$c==$d"},
        RefusedCase{"TwoAssignments", "$a=$b=$c"},
        RefusedCase{"AssignmentNotFirst", "$a+$b=$c"},
        RefusedCase{"BareNameTarget", "name=1"},
        RefusedCase{"NestedCommand", "alert(strlen($a))"},
        RefusedCase{"JapaneseOutsideLiteral", "$" + Sjis("名前") + "=1"},
        RefusedCase{"OpenLiteral", "$a=\"abc"},
        RefusedCase{"OpenParenthesis", "alert($a"},
        RefusedCase{"CloseWithoutOpen", "$a=$b)"},
        RefusedCase{"CommaOutsideParentheses", "$a=$b,$c"},
        RefusedCase{"BangWithoutEquals", "$a=!$b"},
        RefusedCase{"HashOutsideLiteral", "$a=#"},
        RefusedCase{"DollarInsideName", "$a$b=1"},
        RefusedCase{"CommandWithoutParenthesis", "$a=strlen"},
        RefusedCase{"NameTooLong", "$" + std::string(33, 'a') + "=1"},
        RefusedCase{"NameWithUnderscore", "$_=1"},
        RefusedCase{"TextAfterLiteral", "$a=\"x\"y"},
        RefusedCase{"EmptyOperand", "$a=+1"},
        RefusedCase{"ControlByte", "$a=\x01"}),
    [](const auto& info) { return info.param.name; });

TEST_F(CompileStatementTest, LongestNameAndMostTokensAreAccepted) {
    Compile("$" + std::string(32, 'a') + "=1");
    // The longest line holds 511 tokens: none is refused for the count.
    std::string s = "$a=1";
    // "$a=1" is 4 bytes and 510 times "+1" adds 1020, which makes exactly the 1024 bytes a line
    // may hold.
    for (int i = 0; i < 510; ++i) s += "+1";
    ASSERT_EQ(s.size(), 1024u);
    const std::string compiled = Compile(s);
    // The first Compile took slot 7 for the long name and 8 for the constant 1, so $a gets 9 and
    // the 1 is found again at 8.
    EXPECT_EQ(compiled.substr(0, 6), "$9=$8+");
    // The sum of 511 ones shows that the whole expression was compiled and evaluated, not just its
    // beginning.
    EXPECT_EQ(context.EvaluateStatement(compiled), 511);
}

TEST_F(CompileStatementTest, EqualTextLiteralsShareOneConstantButLineFeedsDoNot) {
    EXPECT_EQ(Compile("$a=\"x\""), "$7=$8");
    EXPECT_EQ(Compile("$b=\"x\""), "$9=$8");
    // In the script this literal is a backslash and an n; the constant holds one line feed. A
    // second slot is used for the equal literal in the next line, unlike "x" above.
    EXPECT_EQ(Compile("$c=\"\\n\""), "$10=$11");
    EXPECT_EQ(Compile("$d=\"\\n\""), "$12=$13");
    EXPECT_EQ(context.Variable(11)->GetText(), "\n");
    EXPECT_EQ(context.Variable(8)->GetText(), "x");
    // Constants live in the variable table under generated names. A statement can't spell such a
    // name, since an underscore in a name is a syntax error.
    EXPECT_EQ(context.VariableName(8), "_0");
    // A constant refuses to be written, so statements sharing slot 8 keep reading "x".
    EXPECT_EQ(context.Variable(8)->SetText("y"), kScriptErrVariable);
}

// Sharing goes by the number read, not by the spelling: "12abc" reads as 12 and lands on slot 8 as
// well.
TEST_F(CompileStatementTest, EqualNumbersShareOneConstant) {
    EXPECT_EQ(Compile("$a=12+12"), "$7=$8+$8");
    EXPECT_EQ(Compile("$b=12abc"), "$9=$8");  // characters after the digits are ignored
}

// The bits add up over the statements of one context. Assigning to $INFILE sets nothing; reading
// it as an operand or passing $OUTFILE as an argument does.
TEST_F(CompileStatementTest, UsageBitsComeFromOperandsOnly) {
    Compile("$INFILE=\"x\"");
    EXPECT_EQ(context.usage, 0);
    Compile("$x=$INFILE");
    EXPECT_EQ(context.usage, kScriptUsesInfile);
    Compile("alert($OUTFILE)");
    EXPECT_EQ(context.usage, kScriptUsesInfile | kScriptUsesOutfile);
}

TEST_F(CompileStatementTest, PredefinedVariablesAreFoundByName) {
    EXPECT_EQ(Compile("$x=$DOCID.$INFILE.$OUTFILE.$OPTION"), "$7=$3.$4.$5.$6");
}

class LoadScriptTest : public tq_testing::ScriptTest {
  protected:
    int16_t Load(const std::string& body) {
        WriteScript("t.usc", body);
        return LoadScript(context, "t.usc", &view, "", "", "");
    }
    ScriptContext context{&manager};
};

// The jump is relative to the statement's own index in the table; the line is counted in the file,
// header included.
struct JumpRow {
    int type;
    int level;
    int jump;
    int line;
};

TEST_F(LoadScriptTest, JumpTableOfNestedBlocks) {
    ASSERT_EQ(Load("$i=0\n"
                   "while($i<3){\n"
                   "  if($i==1){\n"
                   "    break\n"
                   "  } else {\n"
                   "    $i=$i+1\n"
                   "  }\n"
                   "}\n"
                   "exit\n"),
              0);
    // Traced by index: a false "while" at 1 jumps 7 to the exit at 8; a false "if" at 2 jumps 3 to
    // 5, past the "else" line into its body. The break at 3 jumps 5 to 8. The "else" at 4, reached
    // when the first branch ends, jumps 3 to the loop's close at 7, and that close jumps back 6 to
    // the "while" at 1.
    const std::vector<JumpRow> expected = {
        {kStmtPlain, 0, 1, 2},  {kStmtWhile, 0, 7, 3}, {kStmtIf, 1, 3, 4},
        {kStmtBreak, 2, 5, 5},  {kStmtElse, 1, 3, 6},  {kStmtPlain, 2, 1, 7},
        {kStmtClose, 1, 1, 8},  {kStmtClose, 0, -6, 9}, {kStmtExit, 0, 0, 10},
    };
    const auto& s = context.Statements();
    ASSERT_EQ(s.size(), expected.size());
    for (size_t i = 0; i < s.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(s[i].Type(), expected[i].type);
        EXPECT_EQ(s[i].Level(), expected[i].level);
        EXPECT_EQ(s[i].jump, expected[i].jump);
        EXPECT_EQ(s[i].line, expected[i].line);
    }
    // A condition is stored like a statement without a target. In a context with a manager the
    // script's own slots start at 11 here, not 7: $i is 11, its 0 is 12 and the 3 is 13.
    EXPECT_EQ(s[1].text, "$0=$11<$13");
}

// The second break must pair with the outer loop although an inner loop opened and closed before
// it in the same body.
TEST_F(LoadScriptTest, BreakAfterAnInnerLoopLeavesTheOuterLoop) {
    ASSERT_EQ(Load("while(1){\n"       // 0
                   "  while(1){\n"     // 1
                   "    break\n"       // 2
                   "  }\n"             // 3
                   "  break\n"         // 4
                   "}\n"),             // 5
              0);
    const auto& s = context.Statements();
    EXPECT_EQ(s[2].jump, 2);  // to 4, after the inner close
    // Six statements take the indexes 0 to 5, so a jump may point one past the last one, which is
    // the end of the script.
    EXPECT_EQ(s[4].jump, 2);  // to 6, after the outer close
}

TEST_F(LoadScriptTest, BreakOutsideALoopDoesNotLoad) {
    EXPECT_EQ(Load("if(1){\n  break\n}\n"), kScriptErrSyntax);
    EXPECT_EQ(context.errorLine, 3);
    EXPECT_EQ(Box(0), "UlmaScriptエラー (t.usc)\n3 行目のチェック時にエラーがありました。\n書式が異常です。");
}

// The missing close shows up only at the end of the file, but the line reported is that of the
// "if", so the loader has to keep the opener's position.
TEST_F(LoadScriptTest, UnclosedBlockFailsAtItsOpener) {
    EXPECT_EQ(Load("$a=1\nif(1){\n$a=2\n"), kScriptErrSyntax);
    EXPECT_EQ(context.errorLine, 3);
}

// The classifier's -1 comes through unchanged. It has no message text of its own, so the box shows
// the general one with the number in it.
TEST_F(LoadScriptTest, CloseWithoutBlockFailsWithMinusOne) {
    EXPECT_EQ(Load("}\n"), -1);
    EXPECT_EQ(Box(0), "UlmaScriptエラー (t.usc)\n2 行目のチェック時にエラーがありました。\nその他のエラー(-1)がありました。");
}

TEST_F(LoadScriptTest, LinesAfterTheEndMarkerAreIgnored) {
    EXPECT_EQ(Load("$a=1\n</SCRIPT>\nthis is ( not a statement\n"), 0);
    EXPECT_EQ(context.Statements().size(), 1u);
}

// The block's content is not compiled: "$a=(" would be a syntax error outside it. The two markers
// leave no statement behind either.
TEST_F(LoadScriptTest, CommentBlockHoldsAnything) {
    EXPECT_EQ(Load("<COMMENT>\nif(1){\n$a=(\n}\n</COMMENT>\n"), 0);
    EXPECT_TRUE(context.Statements().empty());
}

// The 1001 statements leave a capacity of 2000, so 999 more fit before the table has to grow
// again.
TEST_F(LoadScriptTest, ThousandAndOneStatementsGrowTheTableOnce) {
    std::string body;
    for (int i = 0; i < 1001; ++i) body += "$a=1\n";
    ASSERT_EQ(Load(body), 0);
    EXPECT_EQ(context.Statements().size(), 1001u);
    EXPECT_EQ(context.StatementCapacity(), 2000);
}

// A script is limited by memory only: statements, their texts, variables, constants and
// handles grow with it, and lines and jumps past 32,767 keep their numbers.
TEST_F(LoadScriptTest, HundredThousandLinesLoadAndRun) {
    std::string body;
    for (int i = 0; i < 100000; ++i) {
        const std::string n = std::to_string(i);
        // Every line brings a new variable, a new text and a new number, so no constant is shared
        // and the tables grow with each one.
        body += "$v" + n + "=\"t" + n + "\"." + n + "\n";
    }
    for (int i = 0; i < 40; ++i) body += "open(&h" + std::to_string(i) + ", \"\")\n";
    // A loop whose body is longer than a 16-bit jump.
    body += "$n=0\nwhile($n<2){\n";
    // The "while" stands at index 100041 and its close at 140043, so leaving the loop is a jump of
    // 40003, beyond the 32,767 of a signed 16-bit number.
    for (int i = 0; i < 40000; ++i) body += "$w=$n\n";
    body += "$n=$n+1\n}\n";
    ASSERT_EQ(Load(body), 0);
    // The streamed Box(0) is evaluated only when the check fails, that is, when there is a box to
    // show.
    EXPECT_TRUE(messages->boxes.empty()) << Box(0);
    const int statements = 100000 + 40 + 2 + 40000 + 2;
    ASSERT_EQ(context.Statements().size(), static_cast<size_t>(statements));
    EXPECT_EQ(context.Statements()[100001].line, 100003);
    // The loop body runs twice, so more statements run than the table holds. The expected result
    // is the size of the table, not a count of what ran.
    EXPECT_EQ(ExecuteScript(context), statements);
    auto var = [&](const std::string& name) { return context.Variable(context.FindVariable(name))->GetText(); };
    EXPECT_EQ(var("v0"), "t00");
    EXPECT_EQ(var("v99999"), "t9999999999");
    EXPECT_EQ(var("n"), "2");
    EXPECT_NE(context.Handle(context.FindHandle("h39")), nullptr);
}

TEST_F(LoadScriptTest, ErrorPastLine32767NamesItsLine) {
    std::string body;
    for (int i = 0; i < 40000; ++i) body += "$a=" + std::to_string(i) + "\n";
    body += "$b=(\n";
    EXPECT_EQ(Load(body), kScriptErrSyntax);
    EXPECT_EQ(context.errorLine, 40002);
    EXPECT_EQ(Box(0), "UlmaScriptエラー (t.usc)\n40002 行目のチェック時にエラーがありました。\n書式が異常です。");
}

// The one limit left, the length of a line, is named in the message; the line is refused
// at its own number, not loaded in pieces.
TEST_F(LoadScriptTest, LineOver1024BytesIsRefusedAtItsLineWithTheLimit) {
    const std::string longest = "$a=\"" + std::string(1019, 'x') + "\"";
    ASSERT_EQ(longest.size(), 1024u);
    ASSERT_EQ(Load("$b=1\n" + longest + "\n$c=2\n"), 0);
    EXPECT_EQ(context.Statements().size(), 3u);
    EXPECT_EQ(context.Statements()[2].line, 4);

    ScriptContext again(&manager);
    // The extra x makes 1025 bytes. It also follows a closed literal, a syntax error in itself, so
    // the expected code shows that the length is checked first.
    WriteScript("t.usc", "$b=1\n" + longest + "x\n$c=2\n");
    EXPECT_EQ(LoadScript(again, "t.usc", &view, "", "", ""), kScriptErrLineTooLong);
    EXPECT_EQ(again.errorLine, 3);
    EXPECT_EQ(Box(0), "UlmaScriptエラー (t.usc)\n3 行目のチェック時にエラーがありました。\n"
                      "１行の文字数が多すぎます。（1,024バイトまで）");
}

TEST_F(LoadScriptTest, HeaderThatIsNotAScriptHeaderShowsItsBox) {
    // Written with WriteBytes because the header itself is under test. The box names the script
    // without its extension and gives no line number.
    tq_testing::WriteBytes(ScriptsFolder() + "bad.usc", "<script language=\"UlmaScript\">\n$a=1\n");
    EXPECT_EQ(LoadScript(context, "bad.usc", &view, "", "", ""), kScriptErrSyntax);
    EXPECT_EQ(Box(0), "UlmaScriptエラー\nbad\nヘッダのチェック時にエラーがありました。\nスクリプトとして実行できません。");
}

TEST_F(LoadScriptTest, MissingFileShowsItsPath) {
    EXPECT_EQ(LoadScript(context, "none.usc", &view, "", "", ""), kScriptErrFileNotFound);
    EXPECT_EQ(Box(0), "UlmaScriptエラー\n" + ScriptsFolder() + "none.usc\nスクリプトファイルが見つかりません。");
}

// Here -1 comes without a box, while the stray close above gives -1 with one, so the code alone
// doesn't tell a caller whether the user was shown a message.
TEST_F(LoadScriptTest, ViewWithoutPaneDoesNotLoad) {
    view.hasPane = false;
    EXPECT_EQ(Load("$a=1\n"), -1);
    EXPECT_TRUE(messages->boxes.empty());
}

TEST_F(LoadScriptTest, ScriptsMayBeStoredScrambled) {
    std::string plain = "<SCRIPT LANGUAGE=\"UlmaScript\" NAME=\"s\">\r\n$a=\"x\"\r\nalert($a)\r\n";
    // The stored form begins with a zero byte that is not part of the text and isn't combined with
    // the key; the text follows, XORed byte by byte, so the same operation restores it.
    std::string stored(1, '\0');
    for (char c : plain) stored += static_cast<char>(c ^ kScriptScrambleKey);
    tq_testing::WriteBytes(ScriptsFolder() + "s.usc", stored);
    ASSERT_EQ(LoadScript(context, "s.usc", &view, "", "", ""), 0);
    ASSERT_EQ(context.Statements().size(), 2u);
    EXPECT_EQ(context.Statements()[1].text, "$0=alert($11)");
}

}  // namespace
}  // namespace tq
