// The pattern filter: its commands on Shift-JIS text (trail bytes 0x5C and 0x7C among
// them), the script scanner, compile errors, limits, listing, trace and cancelling.
#include <gtest/gtest.h>

#include "platform/codepage.h"
#include "platform/testing/temp_dir.h"
#include "tq/script/pattern_filter.h"
#include "tq/script/script_text_file.h"
#include "tq/script/tests/script_test_support.h"

namespace tq {
namespace {

using tq_testing::ReadBytes;
using tq_testing::Sjis;
using tq_testing::WriteBytes;

// Each test gets its own folder with script.sed, in.txt and out.txt. Filter takes UTF-8 and stores
// Shift-JIS, FilterBytes stores its arguments byte for byte, and both give back the filter's code,
// 0 for a finished run.
class PatternFilterTest : public ::testing::Test {
  protected:
    // The callback is set for the whole process, so it is taken back here, where a test that left
    // early through an ASSERT passes too.
    ~PatternFilterTest() override { SetPatternFilterCancelCallback(nullptr); }
    std::string Path(const std::string& name) const { return (dir_.path() / name).string(); }
    // Runs a script (UTF-8 source) over an input (UTF-8), both stored as Shift-JIS.
    int Filter(const std::string& script, const std::string& input, const char* listing = nullptr,
               const char* trace = nullptr) {
        return FilterBytes(Sjis(script), Sjis(input), listing, trace);
    }
    int FilterBytes(const std::string& script, const std::string& input, const char* listing = nullptr,
                    const char* trace = nullptr) {
        WriteBytes(Path("script.sed"), script);
        WriteBytes(Path("in.txt"), input);
        // Some tests filter twice; with the old output gone, HasOutput speaks of the last run
        // only.
        std::filesystem::remove(Path("out.txt"));
        return RunPatternFilter(Path("script.sed").c_str(), Path("in.txt").c_str(), Path("out.txt").c_str(),
                                listing, trace);
    }
    std::string Output() { return platform::SjisToUtf8(ReadBytes(Path("out.txt"))); }
    bool HasOutput() const { return std::filesystem::exists(Path("out.txt")); }

    tq_testing::TempDir dir_;
};

struct FilterCase {
    // Becomes part of the test's name, so it has to be unique in its list and hold only letters,
    // digits and underscores.
    const char* name;
    std::string script;
    std::string input;
    std::string output;
};

class PatternCommandTest : public PatternFilterTest, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(PatternCommandTest, Filters) {
    ASSERT_EQ(Filter(GetParam().script, GetParam().input), 0) << GetPatternError();
    EXPECT_EQ(Output(), GetParam().output);
}

// Some results may surprise. p writes no line break, so "abc" comes out as "abcabc". With g, "^"
// holds again after each replacement, so s/^a/b/g makes "aaa" into "bbb". The address "$" takes a
// last line only when no line break ends it: "a\na\n" stays, "a\na" becomes "a\nX\n". A range
// looks for its end from the next line on, so one opened by "x begin end x" lasts until "x end"
// two lines later. In the nested block the line "ac" jumps behind the first "}", and s/c/d/ still
// makes it "ad".
INSTANTIATE_TEST_SUITE_P(
    Commands, PatternCommandTest,
    ::testing::Values(
        FilterCase{"OnlyCommentsCopy", "# nothing\n\n   # more\n", "a\nb", "a\nb\n"},
        FilterCase{"SubstituteFirst", "s/a/b/\n", "aaa\n", "baa\n"},
        FilterCase{"SubstituteAll", "s/a/b/g\n", "aaa\n", "bbb\n"},
        FilterCase{"AnchorMatchesAgainAfterEachReplacement", "s/^a/b/g\n", "aaa\n", "bbb\n"},
        FilterCase{"ZeroLengthMatchChangesNothing", "s/x*/y/\n", "abc\n", "abc\n"},
        FilterCase{"CaretAloneChangesNothing", "s/^/y/\n", "abc\n", "abc\n"},
        FilterCase{"EmptyLineNeverSubstituted", "s/x*/y/\n", "\n\n", "\n\n"},
        FilterCase{"PrintThenTheEnd", "p\n", "abc\n", "abcabc\n"},
        FilterCase{"Delete", "/^#/d\n", "a\n#c\nb\n", "a\nb\n"},
        FilterCase{"QuitWritesTheLineAndStops", "/stop/q\n", "1\n2\nstop\n4\n", "1\n2\nstop\n"},
        FilterCase{"LastLineAddressNeedsTheEndOfInput", "$s/a/X/\n", "a\na\n", "a\na\n"},
        FilterCase{"LastLineWithoutLineBreak", "$s/a/X/\n", "a\na", "a\nX\n"},
        FilterCase{"RangeClosesOnALaterLine", "/begin/,/end/s/x/Y/\n", "x begin end x\nx\nx end\nx\n",
                   "Y begin end x\nY\nY end\nx\n"},
        FilterCase{"RangeToTheEnd", "/b/,$d\n", "a\nb\nc", "a\n"},
        FilterCase{"Block", "/x/{\ns/a/b/\n}\n", "xa\na\n", "xb\na\n"},
        // Blocks do not nest: the outer "{" goes to the first "}".
        FilterCase{"BlocksPairWithTheFirstClose", "/x/{\n/y/{\ns/a/b/\n}\ns/c/d/\n}\n", "xac\nac\n",
                   "xad\nad\n"},
        FilterCase{"ContinuedLineJoinsWithALineBreak", "N\ns/a\\\nb/X/\n", "a\nb\n", "X\n"},
        FilterCase{"AppendNextAtTheEndWritesWhatItHas", "N\n", "one\ntwo\nthree\n", "one\ntwo\nthree\n"},
        FilterCase{"JumpToALabel", ":top\ns/aa/a/\n/aa/b top\n", "aaaa\n", "a\n"},
        FilterCase{"JumpWithoutALabelEndsTheScript", "/x/b\ns/a/b/\n", "xa\na\n", "xa\nb\n"},
        FilterCase{"DoubleByteLiteral", "s/表/ヒョウ/g\n", "表示表\n", "ヒョウ示ヒョウ\n"},
        // ソ and 表 end in 0x5C, the backslash: it must not escape the delimiter.
        FilterCase{"TrailBackslashBeforeTheDelimiter", "s/ソ/so/\n", "ソフト\n", "soフト\n"},
        FilterCase{"TrailBackslashInAnAddress", "/表/d\n", "表\n示\n", "示\n"},
        // Half-width katakana are single bytes: ｯ (0xAF) does not take the "/" after it.
        FilterCase{"HalfWidthKanaBeforeTheDelimiter", "s/ｯ/tsu/\n", "aｯb\n", "atsub\n"},
        // − ends in 0x7C, the vertical bar: it is no alternation.
        FilterCase{"TrailVerticalBar", "s/a−b/X/\n", "a a−b\n", "a X\n"},
        FilterCase{"TrailByteNeverStartsAMatch", "s/\\\\/B/g\n", "表\\\n", "表B\n"},
        FilterCase{"EscapedSlash", "s/a\\/b/X/\n", "a/b\n", "X\n"},
        FilterCase{"EscapedBackslashBeforeTheDelimiter", "s/a\\\\/X/\n", "a\\b\n", "Xb\n"},
        FilterCase{"SlashInsideBrackets", "s/[/]/X/g\n", "a/b\n", "aXb\n"},
        FilterCase{"Groups", "s/(ab)(cd)/\\2\\1/\n", "abcd\n", "cdab\n"},
        FilterCase{"AmpersandIsTheMatch", "s/x/[&]/\n", "x\n", "[x]\n"},
        FilterCase{"EscapedAmpersandIsTheMatchToo", "s/x/<\\&>/\n", "x\n", "<x>\n"},
        FilterCase{"DoubleBackslashAmpersandIsAnAmpersand", "s/x/\\\\&/\n", "x\n", "&\n"},
        FilterCase{"LineBreakInTheReplacement", "s/,/\\n/g\n", "a,b\n", "a\nb\n"},
        FilterCase{"WordEdges", "s/\\<the\\>/THE/g\n", "the other the\n", "THE other THE\n"},
        FilterCase{"KanaRange", "s/[ぁ-ん]/*/g\n", "あいアう\n", "**ア*\n"},
        FilterCase{"CrLfInput", "s/a/b/\n", "a\r\nc\r\n", "b\nc\n"},
        FilterCase{"CrLfScript", "s/a/b/\r\n/c/bx\r\ns/./Z/\r\n:x\r\n", "a\nc\n", "Z\nc\n"},
        FilterCase{"AddressesWithBlanks", "  /a/ , /c/  s/./-/g\n", "a\nb\nc\nd\n", "-\n-\n-\nd\n"}),
    [](const auto& info) { return info.param.name; });

struct ErrorCase {
    const char* name;
    std::string script;
    int result;
};

class PatternCompileErrorTest : public PatternFilterTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(PatternCompileErrorTest, FailsAtItsLine) {
    EXPECT_EQ(Filter(GetParam().script, "a\n"), GetParam().result);
    EXPECT_FALSE(HasOutput());
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, PatternCompileErrorTest,
    ::testing::Values(ErrorCase{"UnknownCommand", "x\n", 2}, ErrorCase{"UnknownCommandOnLineTwo", "s/a/b/\nk\n", 3},
                      ErrorCase{"AddressWithoutCommand", "/a/\n", 2},
                      ErrorCase{"MissingDelimiter", "s/a/b\n", 2}, ErrorCase{"MissingAddressEnd", "/a d\n", 2},
                      ErrorCase{"CommaWithoutAddress", "/a/,x d\n", 2},
                      ErrorCase{"UnknownLabel", "p\nb nowhere\n", 3},
                      ErrorCase{"BlockWithoutClose", "/a/{\ns/a/b/\n", 2},
                      ErrorCase{"ExpressionThatDoesNotCompile", "s/a/b/\n/a(/d\n", 3},
                      ErrorCase{"ReplacementExpressionThatDoesNotCompile", "s/a**/b/\n", 2},
                      ErrorCase{"ErrorAfterAContinuedLine", "s/a\\\nb/c/\nz\n", 4}),
    [](const auto& info) { return info.param.name; });

// Taken as no address at all, the broken "/a)/" would leave a bare d, which deletes every line;
// the run has to fail instead.
TEST_F(PatternFilterTest, ExpressionThatDoesNotCompileNeverDeletesEveryLine) {
    EXPECT_EQ(Filter("/a)/d\n", "a\nb\n"), 2);
    EXPECT_EQ(GetPatternError(), "regcomp err");
    EXPECT_FALSE(HasOutput());
}

TEST_F(PatternFilterTest, CommandTableHoldsNineHundredNinetyNineCommands) {
    std::string script;
    for (int i = 0; i < 999; ++i) script += "s/q/q/\n";
    EXPECT_EQ(Filter(script, "a\n"), 0);
    EXPECT_EQ(Output(), "a\n");
    script += "p\n";
    EXPECT_EQ(Filter(script, "a\n"), 1001);
    EXPECT_EQ(GetPatternError(), "too many commands");
}

TEST_F(PatternFilterTest, MissingFiles) {
    WriteBytes(Path("script.sed"), "p\n");
    WriteBytes(Path("in.txt"), "a\n");
    EXPECT_EQ(RunPatternFilter(Path("none.sed").c_str(), Path("in.txt").c_str(), Path("o.txt").c_str(), nullptr,
                               nullptr),
              -1);
    EXPECT_EQ(RunPatternFilter(Path("script.sed").c_str(), Path("none.txt").c_str(), Path("o.txt").c_str(),
                               nullptr, nullptr),
              -1);
    EXPECT_EQ(RunPatternFilter(Path("script.sed").c_str(), Path("in.txt").c_str(), Path("no/o.txt").c_str(),
                               nullptr, nullptr),
              -1);
    // The first two runs name this file as output: a missing script or input must be noticed
    // before the output is created.
    EXPECT_FALSE(std::filesystem::exists(Path("o.txt")));
}

TEST_F(PatternFilterTest, ScrambledScript) {
    // The leading zero byte marks the text as scrambled; a "\0" literal would end before it and
    // give an empty string. The script's line feed is scrambled too, and 表, 0x95 0x5C, is stored
    // as 0x32 0xFB.
    std::string stored(1, '\0');
    for (char c : Sjis("s/表/X/\n")) stored += static_cast<char>(c ^ kScriptScrambleKey);
    ASSERT_EQ(FilterBytes(stored, Sjis("表示\n")), 0);
    EXPECT_EQ(Output(), "X示\n");
}

// Lines of any length are filtered whole: a line is never cut into two, and a
// substitution never stops partway or is left undone for the size of a buffer.
struct WholeLineCase {
    const char* name;
    std::string script;
    std::string input;
    std::string output;
};

class PatternWholeLineTest : public PatternFilterTest, public ::testing::WithParamInterface<WholeLineCase> {};

TEST_P(PatternWholeLineTest, FiltersTheLineWhole) {
    const WholeLineCase& c = GetParam();
    ASSERT_EQ(FilterBytes(c.script, c.input), 0) << GetPatternError();
    const std::string out = ReadBytes(Path("out.txt"));
    EXPECT_EQ(out.size(), c.output.size());
    // A plain true or false keeps a failure from printing lines of up to 300,000 characters; the
    // sizes above tell how far off it was.
    EXPECT_TRUE(out == c.output);
}

// The expected lengths follow from the scripts: && makes 60,000 bytes 120,000, of which s/^a/b/
// changes one and leaves 119,999; N joins two lines of 90,000 with a line break that becomes "+",
// 180,001 bytes in all. In the CR LF case "$" has to match right after the last x, with no CR
// between.
INSTANTIATE_TEST_SUITE_P(
    Lines, PatternWholeLineTest,
    ::testing::Values(
        WholeLineCase{"NoMatchKeepsALongLine", "s/zzz/y/\n", std::string(200000, 'x') + "\n",
                      std::string(200000, 'x') + "\n"},
        WholeLineCase{"GlobalGrowsPastTheOldLimit", "s/a/bb/g\n", std::string(60000, 'a') + "\n",
                      std::string(120000, 'b') + "\n"},
        WholeLineCase{"GlobalDoubles", "s/a/aa/g\n", std::string(100000, 'a') + "\n",
                      std::string(200000, 'a') + "\n"},
        WholeLineCase{"ExpansionLongerThanTheOldBuffer", "s/.*/&&/\ns/^a/b/\n", std::string(60000, 'a') + "\n",
                      "b" + std::string(119999, 'a') + "\n"},
        WholeLineCase{"ExpansionAtTheEndOfALongLine", "s/b/" + std::string(2000, 'y') + "/\n",
                      std::string(101000, 'x') + "b\n", std::string(101000, 'x') + std::string(2000, 'y') + "\n"},
        WholeLineCase{"AnchorsSeeTheWholeLine", "s/^./<&/\ns/.$/&>/\n", std::string(300000, 'x') + "\nend\n",
                      "<" + std::string(300000, 'x') + ">\n<end>\n"},
        WholeLineCase{"LastLineWithoutLineBreak", "$s/x$/E/\n", "a\n" + std::string(150000, 'x'),
                      "a\n" + std::string(149999, 'x') + "E\n"},
        WholeLineCase{"CrLfEndsALongLine", "s/x$/E/\n", std::string(70000, 'x') + "\r\n",
                      std::string(69999, 'x') + "E\n"},
        WholeLineCase{"AppendNextJoinsLongLines", "N\ns/\\n/+/\n", std::string(90000, 'a') + "\n" +
                      std::string(90000, 'b') + "\n", std::string(90000, 'a') + "+" + std::string(90000, 'b') + "\n"}),
    [](const auto& info) { return info.param.name; });

// Past the space limit the run fails, naming the input line; nothing is written.
struct LimitCase {
    const char* name;
    std::string script;
    std::string input;
    int line;
};

class PatternSpaceLimitTest : public PatternFilterTest, public ::testing::WithParamInterface<LimitCase> {
  protected:
    PatternSpaceLimitTest() { SetPatternSpaceLimit(1000); }
    // The limit belongs to the process and would otherwise hold for later tests; the base
    // destructor runs after this one and clears the callback.
    ~PatternSpaceLimitTest() override { SetPatternSpaceLimit(kPatternSpaceLimit); }
};

TEST_P(PatternSpaceLimitTest, FailsNamingTheLine) {
    const LimitCase& c = GetParam();
    EXPECT_EQ(Filter(c.script, c.input), kPatternLineTooLong);
    EXPECT_EQ(GetPatternFailedInputLine(), c.line);
    EXPECT_EQ(GetPatternError(), "input line " + std::to_string(c.line) + " passes the limit of 1000 bytes");
    // Lines filtered before the failing one, such as "ok" in the case Substitution, leave no file
    // either.
    EXPECT_FALSE(HasOutput());
}

INSTANTIATE_TEST_SUITE_P(
    Lines, PatternSpaceLimitTest,
    ::testing::Values(
        LimitCase{"ReadLine", "p\n", "a\nb\n" + std::string(1001, 'x') + "\nc\n", 3},
        LimitCase{"LongestLineThenLonger", "p\n", std::string(1000, 'x') + "\n" + std::string(5000, 'y'), 2},
        LimitCase{"Substitution", "s/x/xx/g\n", "ok\n" + std::string(600, 'x') + "\n", 2},
        LimitCase{"AppendNext", ":a\nN\nb a\n", std::string(400, 'x') + "\n" + std::string(400, 'x') + "\n" +
                  std::string(400, 'x') + "\n", 3},
        LimitCase{"DoublingLoop", ":a\ns/x*/&&/\nb a\n", "x\n", 1}),
    [](const auto& info) { return info.param.name; });

TEST_F(PatternFilterTest, LongestLineUnderTheLimitIsFiltered) {
    SetPatternSpaceLimit(1000);
    // The line break does not count: 1,000 characters and a line feed make 1,001 bytes and still
    // pass.
    EXPECT_EQ(Filter("s/x/y/g\n", std::string(1000, 'x') + "\n"), 0);
    EXPECT_EQ(Output(), std::string(1000, 'y') + "\n");
    // Reached even when a check fails, since EXPECT goes on; an ASSERT above could leave the limit
    // at 1000 for later tests.
    SetPatternSpaceLimit(kPatternSpaceLimit);
}

TEST_F(PatternFilterTest, AppendNextGrowsThePatternSpace) {
    std::string input;
    // The letter changes with the line, so a lost or swapped line shows. The loop joins all 3,000
    // lines into one space of nearly 300,000 bytes, and N at the end of the input writes it out.
    for (int i = 0; i < 3000; ++i) input += std::string(99, 'a' + i % 26) + "\n";
    ASSERT_EQ(Filter(":a\nN\nb a\n", input), 0);
    EXPECT_EQ(Output(), input);
}

TEST_F(PatternFilterTest, ListingOfTheCompiledScript) {
    const std::string listing = Path("listing.txt");
    ASSERT_EQ(Filter("/a/,$s/x/y/g\n:l\n/b/bl\n{\n}\nd\n", "z\n", listing.c_str()), 0);
    // Record 2 jumps to the label in record 1; record 3 is the "{" and points to its "}" in record
    // 4, which is listed as a label as well. Record 6 is the end record behind the six commands.
    // The text is compared byte by byte, spelling and blanks included.
    EXPECT_EQ(ReadBytes(listing),
              "0 a ,$ ptn= x sub= y subg \n"
              "1 label \n"
              "2 b macth  1\n"
              "3 no macth  4\n"
              "4 label \n"
              "5 delptn \n"
              "6 \n");
}

TEST_F(PatternFilterTest, TraceOfEveryCommand) {
    const std::string trace = Path("trace.txt");
    WriteBytes(trace, "old\n");
    ASSERT_EQ(Filter("/a/s/a/b/\n", "a\nc\n", nullptr, trace.c_str()), 0);
    // Three records for each input line: command 0, the end record 1, and record 1 again when the
    // line is done. On the second line "c" does not match /a/, hence match = 0. The "old" line is
    // gone because the run replaces the file.
    EXPECT_EQ(platform::SjisToUtf8(ReadBytes(trace)),
              "idx = 0, inflg = 0, match = 1 :(null)\n"
              "idx = 1, inflg = 0, match = 1 :(null)\n"
              "idx = 1, inflg = 0, match = 1 :一行終わり\n"
              "idx = 0, inflg = 0, match = 0 :(null)\n"
              "idx = 1, inflg = 0, match = 1 :(null)\n"
              "idx = 1, inflg = 0, match = 1 :一行終わり\n");
}

int g_polls = 0;
int StopAtTheThirdPoll() {
    // 1 lets the run go on, 0 stops it: the answers are 1, 1, 0.
    return ++g_polls < 3 ? 1 : 0;
}

TEST_F(PatternFilterTest, CancelWritesThePatternSpaceAndEndsTheRun) {
    g_polls = 0;
    SetPatternFilterCancelCallback(&StopAtTheThirdPoll);
    // Polls: line 1 command 0 and the end record, then line 2 command 0 stops.
    ASSERT_EQ(Filter("s/a/b/\n", "a\na\na\n"), 0);
    EXPECT_EQ(Output(), "b\na\n");
}

// A group repeated over a whole long line, as many times as it has characters.
struct LongLineCase {
    const char* name;
    std::string script;
    std::string line;
    std::string output;
};

class PatternLongLineTest : public PatternFilterTest, public ::testing::WithParamInterface<LongLineCase> {};

TEST_P(PatternLongLineTest, FiltersWithoutRunningOutOfStack) {
    const LongLineCase& c = GetParam();
    ASSERT_EQ(Filter(c.script, c.line + "\nnext\n"), 0) << GetPatternError();
    EXPECT_EQ(Output(), c.output);
}

std::string RepeatedText(const std::string& unit, size_t count) {
    std::string s;
    for (size_t i = 0; i < count; ++i) s += unit;
    return s;
}

// The pattern (.)*$ matches "next" too, hence two X; the other two patterns do not, so that line
// stays. In the last case the group keeps its 102,398th repetition, the "b".
INSTANTIATE_TEST_SUITE_P(
    Lines, PatternLongLineTest,
    ::testing::Values(
        // 60 KB of double-byte characters, 40 KB of ASCII.
        LongLineCase{"SubstituteDoubleByteLine", "s/(.)*$/X/\n", RepeatedText("漢", 30000), "X\nX\n"},
        LongLineCase{"DeleteAsciiLine", "/^(a)*$/d\n", std::string(40000, 'a'), "next\n"},
        // The longest line that arrives whole with its line break.
        LongLineCase{"KeepTheLastRepetition", "s/^(a|b)*$/\\1/\n", std::string(102397, 'a') + "b",
                     "b\nnext\n"}),
    [](const auto& info) { return info.param.name; });

// Exponential backtracking on a 1 KB line: the filter gives up on that line's command
// with a message, as on a line that does not compile, and leaves no output.
TEST_F(PatternFilterTest, RunawayExpressionFailsTheRunAtItsLine) {
    const std::string input = "い\n" + RepeatedText("あ", 512) + "\n";
    EXPECT_EQ(Filter("s/x/y/\ns/(あ+)+い/X/\n", input), 3);
    EXPECT_EQ(GetPatternError(), "too much backtracking");
    EXPECT_FALSE(HasOutput());
    // An address fails the same way.
    EXPECT_EQ(Filter("/(あ+)+い/d\n", input), 2);
    EXPECT_FALSE(HasOutput());
}

int g_pollsToStop = 0;
int StopAtPoll() {
    // Counts down, so the start value is the number of the poll that stops the run: 4 gives 1, 1,
    // 1, 0.
    return --g_pollsToStop > 0 ? 1 : 0;
}

// The cancel callback is asked inside one long match too: a stop there ends the run as
// a stop before a command does.
TEST_F(PatternFilterTest, CancelInsideALongMatchEndsTheRun) {
    const std::string longLine = RepeatedText("あ", 512);
    // Polls: before the command of line 1 and the end record, before the command of
    // line 2, then the first one inside its match.
    g_pollsToStop = 4;
    SetPatternFilterCancelCallback(&StopAtPoll);
    ASSERT_EQ(Filter("s/(あ+)+い/X/\n", "あい\n" + longLine + "\nthird\n"), 0);
    EXPECT_EQ(Output(), "X\n" + longLine + "\n");
    // Below 0 would mean that the filter asked again after the stop, above 0 that it never got to
    // the fourth poll.
    EXPECT_EQ(g_pollsToStop, 0);
}

}  // namespace
}  // namespace tq
