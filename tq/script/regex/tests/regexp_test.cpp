#include "tq/script/regex/regexp.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "platform/testing/escaped.h"

namespace tq {
namespace {

using tq_testing::Escaped;


// Shift-JIS characters used below (lead, trail).
#define NICHI "\x93\xFA"   // trail 0xFA
#define HON "\x96\x7B"     // trail '{'
#define HYO "\x95\x5C"     // trail '\'
#define FULL_Y "\x82\x78"  // trail 'x'
#define KAN "\x8A\xBF"
#define JI "\x8E\x9A"

struct Program {
    alignas(RegProgram) unsigned char buffer[1024] = {};
    RegProgram* prog = nullptr;
    bool Compile(const char* pattern, size_t size = sizeof(buffer)) {
        prog = RegCompile(pattern, buffer, size);
        return prog != nullptr;
    }
    // Start and length of the match, or -1.
    std::pair<int, int> Find(const char* text) {
        if (RegExecute(prog, text) != 1) return {-1, -1};
        return {static_cast<int>(prog->startp[0] - text),
                static_cast<int>(prog->endp[0] - prog->startp[0])};
    }
    std::string Group(int n) {
        if (!prog->startp[n] || !prog->endp[n]) return "<unset>";
        return std::string(prog->startp[n], prog->endp[n]);
    }
};

struct MatchCase {
    const char* pattern;
    const char* text;
    int start;  // -1: no match
    int length;
};

void PrintTo(const MatchCase& c, std::ostream* os) {
    *os << "/" << Escaped(c.pattern) << "/ in \"" << Escaped(c.text) << "\"";
}

class RegexMatch : public ::testing::TestWithParam<MatchCase> {};

TEST_P(RegexMatch, FindsExpectedSpan) {
    const MatchCase& c = GetParam();
    Program p;
    ASSERT_TRUE(p.Compile(c.pattern)) << c.pattern << ": " << RegLastError();
    auto [start, length] = p.Find(c.text);
    EXPECT_EQ(start, c.start) << c.pattern << " in " << c.text;
    if (c.start >= 0) {
        EXPECT_EQ(length, c.length) << c.pattern << " in " << c.text;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RegexMatch,
    ::testing::Values(
        // Repetition binds to the last character of a literal run.
        MatchCase{"abc*", "xabccc", 1, 5}, MatchCase{"abc*", "xab", 1, 2},
        MatchCase{"abc*", "xacc", -1, 0},
        // A double-byte literal: the star repeats only its last character.
        MatchCase{NICHI HON "*", "a" NICHI HON HON HON, 1, 8},
        MatchCase{NICHI HON "*", NICHI NICHI, 0, 2},
        // `.` steps over a double-byte character as one.
        MatchCase{"a.b", "a" KAN "b", 0, 4}, MatchCase{"a..b", "a" KAN "b", -1, 0},
        // Tries start at character boundaries: no match on a trail byte.
        MatchCase{"x", FULL_Y, -1, 0}, MatchCase{"x", FULL_Y "x", 2, 1},
        MatchCase{"\\{", HON, -1, 0}, MatchCase{"[{]", HON "{", 2, 1},
        // A trail byte that looks like a backslash belongs to its character.
        MatchCase{HYO "a", "z" HYO "a", 1, 3},
        // Character classes.
        MatchCase{"[a-c]+", "xxcabz", 2, 3}, MatchCase{"[]a]+", "b]a]", 1, 3},
        MatchCase{"[-a]+", "b-a-", 1, 3}, MatchCase{"[^a-c]", "abcd", 3, 1},
        MatchCase{"[" KAN "-" JI "]", "a" JI, 1, 2}, MatchCase{"[^" KAN "]", KAN "b", 2, 1},
        MatchCase{"[\\t]", "a\tb", 1, 1}, MatchCase{"[" FULL_Y "]", "x" FULL_Y, 1, 2},
        // Groups, alternation, back-references.
        MatchCase{"(ab)\\1", "xabab", 1, 4}, MatchCase{"(ab)\\1", "abac", -1, 0},
        MatchCase{"(" KAN ")\\1", "a" KAN KAN, 1, 4}, MatchCase{"cat|dog", "hotdog", 3, 3},
        MatchCase{"(a|b)*c", "xababc", 1, 5}, MatchCase{"a(b|c)+d", "abcbd", 0, 5},
        MatchCase{"ab?c", "ac abc", 0, 2},
        // Anchors and word edges.
        MatchCase{"^ab", "cab", -1, 0}, MatchCase{"^ab", "abc", 0, 2},
        MatchCase{"b$", "abab", 3, 1}, MatchCase{"\\<the\\>", "other the end", 6, 3},
        MatchCase{"\\<the\\>", "other", -1, 0},
        // A star of a one-character literal matches empty at the beginning.
        MatchCase{"s*", "abc", 0, 0}, MatchCase{"", "abc", 0, 0},
        // The engine never reads past a text that ends in a lead byte.
        MatchCase{"a.", "a\x93", 0, 2}, MatchCase{"a.*", "a\x93", 0, 2},
        MatchCase{"a[^b]", "a\x93", 0, 2}, MatchCase{"a..", "a\x93", -1, 0},
        // Backtracking over double-byte characters under a star.
        MatchCase{".*" JI, KAN JI KAN JI "z", 0, 8}, MatchCase{"a.*b", "a" NICHI "b" NICHI, 0, 4},
        // A repetition gives back characters from where it stopped, whatever a failed
        // attempt of the rest read on the way.
        MatchCase{"..+..", ")1|a.", 0, 5}, MatchCase{".*.-", "abx-^|.", 0, 4},
        MatchCase{"b+.b", "\\*2*bbb x", 4, 3},
        // A group tried once more and failed keeps the text it matched before.
        MatchCase{"(b)+a\\1", "babb", 0, 3}, MatchCase{"(b|c)*a\\1", "bcac", 0, 4}));

TEST(RegexClass, DoubleByteRangeComparesLeadThenTrail) {
    Program p;
    ASSERT_TRUE(p.Compile("[" KAN "-" JI "]"));
    EXPECT_EQ(p.Find("a" NICHI).first, -1);
    EXPECT_EQ(p.Find("a\x8C\x40").first, 1);   // 0x8C40 lies inside the range
    EXPECT_EQ(p.Find("a\x8A\xBE").first, -1);  // one below the low end
}

struct ErrorCase {
    std::string pattern;
    const char* message;
};

void PrintTo(const ErrorCase& c, std::ostream* os) { *os << "/" << Escaped(c.pattern) << "/"; }

class RegexCompileError : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(RegexCompileError, FailsWithMessage) {
    const ErrorCase& c = GetParam();
    Program p;
    EXPECT_FALSE(p.Compile(c.pattern.c_str())) << c.pattern;
    EXPECT_STREQ(RegLastError(), c.message) << c.pattern;
}

std::string Kanji(int count) {
    std::string s;
    for (int i = 0; i < count; ++i) {
        s += static_cast<char>(0x88 + i / 0x3F);
        s += static_cast<char>(0x40 + i % 0x3F);
    }
    return s;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RegexCompileError,
    ::testing::Values(ErrorCase{"[a-a]", "invalid [] range"},
                      ErrorCase{"[c-a]", "invalid [] range"},
                      ErrorCase{"(a)(a)(a)(a)(a)(a)(a)(a)(a)(a)", "too many ()"},
                      ErrorCase{"(a|)*", "*+ operand could be empty"},
                      ErrorCase{"a**", "nested *?+"}, ErrorCase{"*a", "?+* follows nothing"},
                      ErrorCase{"a\\", "trailing \\"}, ErrorCase{"[abc", "unmatched []"},
                      ErrorCase{"(ab", "unmatched ()"}, ErrorCase{"ab)", "unmatched ()"},
                      ErrorCase{"[" + Kanji(64) + "]", "too many kanji"}));

TEST(RegexCompile, NineGroupsAnd63KanjiCompile) {
    Program p;
    EXPECT_TRUE(p.Compile("(a)(b)(c)(d)(e)(f)(g)(h)(i)"));
    EXPECT_EQ(p.Find("abcdefghi").first, 0);
    EXPECT_EQ(p.Group(9), "i");
    std::string bracket = "[" + Kanji(63) + "]";
    EXPECT_TRUE(p.Compile(bracket.c_str()));
    std::string last = Kanji(63).substr(124);
    EXPECT_EQ(p.Find(("z" + last).c_str()).first, 1);
}

TEST(RegexCompile, NullArgumentsFail) {
    Program p;
    EXPECT_EQ(RegCompile(nullptr, p.buffer, sizeof(p.buffer)), nullptr);
    EXPECT_STREQ(RegLastError(), "NULL argument");
    EXPECT_EQ(RegExecute(nullptr, "a"), 0);
    EXPECT_STREQ(RegLastError(), "NULL parameter");
}

TEST(RegexCompile, ProgramLargerThanBufferOverflows) {
    Program p;
    std::string longPattern(2000, 'a');
    EXPECT_FALSE(p.Compile(longPattern.c_str()));
    EXPECT_STREQ(RegLastError(), "buffer overflow");
    // The budget is what remains after the header: a pattern that fits exactly works.
    size_t budget = sizeof(p.buffer) - kRegHeaderSize;
    std::string fits(budget - 3 - 3 - 3 - 1 - 3, 'a');  // magic, BRANCH, EXACTLY, NUL, END
    EXPECT_TRUE(p.Compile(fits.c_str())) << RegLastError();
    std::string tooLong = fits + "a";
    EXPECT_FALSE(p.Compile(tooLong.c_str()));
    // Nothing was written past the buffer size given.
    alignas(RegProgram) unsigned char small[kRegHeaderSize + 64];
    std::memset(small, 0x5A, sizeof(small));
    EXPECT_EQ(RegCompile(std::string(100, 'b').c_str(), small, kRegHeaderSize + 32), nullptr);
    for (size_t i = kRegHeaderSize + 32; i < sizeof(small); ++i) EXPECT_EQ(small[i], 0x5A);
}

TEST(RegexExecute, CorruptedProgramIsRefused) {
    Program p;
    ASSERT_TRUE(p.Compile("abc"));
    p.buffer[kRegHeaderSize] = 'x';
    EXPECT_EQ(RegExecute(p.prog, "abc"), 0);
    EXPECT_STREQ(RegLastError(), "corrupted program");
}

TEST(RegexExecute, GroupsThatTookNoPartAreNull) {
    Program p;
    ASSERT_TRUE(p.Compile("(a)|(b)"));
    EXPECT_EQ(p.Find("b").first, 0);
    EXPECT_EQ(p.Group(1), "<unset>");
    EXPECT_EQ(p.Group(2), "b");
}

TEST(RegexExecute, BackReferenceNeverReadsAnEarlierText) {
    Program p;
    ASSERT_TRUE(p.Compile("(x)?\\1y"));
    EXPECT_EQ(p.Find("xxy").first, 0);
    // On a new text the group of the earlier match is gone: \1 cannot match.
    EXPECT_EQ(p.Find("y").first, -1);
}

TEST(RegexExecute, StartHintsAreSet) {
    Program p;
    ASSERT_TRUE(p.Compile("^abc"));
    EXPECT_EQ(p.prog->regstart, kRegAnchored);
    ASSERT_TRUE(p.Compile(KAN "b"));
    EXPECT_EQ(p.prog->regstart, 0x8ABF);
    ASSERT_TRUE(p.Compile("x*abcd*ef"));
    ASSERT_NE(p.prog->regmust, nullptr);
    EXPECT_STREQ(p.prog->regmust, "abc");
    EXPECT_EQ(p.Find("zzabcddef").first, 2);
}

struct SubstituteCase {
    const char* pattern;
    const char* text;
    const char* replacement;
    const char* expected;
};

void PrintTo(const SubstituteCase& c, std::ostream* os) {
    *os << "s/" << Escaped(c.pattern) << "/" << Escaped(c.replacement) << "/ on \"" << Escaped(c.text)
        << "\"";
}

class RegexSubstitute : public ::testing::TestWithParam<SubstituteCase> {};

TEST_P(RegexSubstitute, ExpandsReplacement) {
    const SubstituteCase& c = GetParam();
    Program p;
    ASSERT_TRUE(p.Compile(c.pattern));
    ASSERT_EQ(RegExecute(p.prog, c.text), 1);
    char out[64];
    int n = RegSubstitute(p.prog, c.replacement, out, sizeof(out));
    EXPECT_STREQ(out, c.expected);
    EXPECT_EQ(n, static_cast<int>(std::strlen(c.expected)));
}

INSTANTIATE_TEST_SUITE_P(Cases, RegexSubstitute,
                         ::testing::Values(SubstituteCase{"x", "axb", "[&]", "[x]"},
                                           SubstituteCase{"x", "x", "\\&", "&"},
                                           SubstituteCase{"x", "x", "\\\\", "\\"},
                                           SubstituteCase{"x", "x", "a\\3b", "ab"},
                                           SubstituteCase{"x", "x", "\\0\\0", "xx"},
                                           SubstituteCase{"x", "x", "\\q", "\\q"},
                                           SubstituteCase{"(a+)(b+)", "aabbb", "\\2\\1", "bbbaa"},
                                           SubstituteCase{"(" KAN ")", KAN, "<\\1>", "<" KAN ">"}));

TEST(RegexSubstitute, DestinationTooSmallIsReported) {
    Program p;
    ASSERT_TRUE(p.Compile("a+"));
    ASSERT_EQ(RegExecute(p.prog, "aaaaaaaa"), 1);
    char out[5];
    std::memset(out, 'z', sizeof(out));
    EXPECT_EQ(RegSubstitute(p.prog, "&", out, sizeof(out)), -1);
    EXPECT_STREQ(out, "aaaa");
    EXPECT_EQ(RegSubstitute(nullptr, "&", out, sizeof(out)), -1);
    EXPECT_STREQ(RegLastError(), "NULL parm to regsub");
}

TEST(RegexSubstitute, DamagedMatchStringStops) {
    Program p;
    ASSERT_TRUE(p.Compile("abc"));
    char text[] = "abc";
    ASSERT_EQ(RegExecute(p.prog, text), 1);
    text[1] = '\0';
    char out[16];
    EXPECT_EQ(RegSubstitute(p.prog, "&", out, sizeof(out)), -1);
    EXPECT_STREQ(RegLastError(), "damaged match string");
}

}  // namespace
}  // namespace tq

namespace tq {
namespace {

// Random patterns and texts built from meta characters, letters and Shift-JIS bytes
// (texts often end in a lone lead byte): compiling and matching must fail cleanly or
// report a match inside the text, on character boundaries.
TEST(RegexRobustness, RandomPatternsStayInsideTheirText) {
    const char alphabet[] = {'a', 'b', '.',    '*',    '+',    '?',    '(',    ')',
                             '[', ']', '-',    '^',    '$',    '|',    '\\',   '1',
                             '<', '>', '\x81', '\x40', '\x8A', '\xBF', '\x5C', 'x'};
    unsigned seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7FFF;
    };
    for (int round = 0; round < 4000; ++round) {
        std::string pattern;
        for (unsigned n = next() % 10; n > 0; --n) pattern += alphabet[next() % sizeof(alphabet)];
        std::string text;
        for (unsigned n = next() % 12; n > 0; --n) text += alphabet[next() % sizeof(alphabet)];
        if (next() % 2) text += '\x8A';
        alignas(RegProgram) unsigned char buffer[kRegHeaderSize + 64];
        RegProgram* prog = RegCompile(pattern.c_str(), buffer, sizeof(buffer));
        if (prog == nullptr) continue;
        if (RegExecute(prog, text.c_str()) != 1) continue;
        const char* begin = text.c_str();
        const char* end = begin + text.size();
        ASSERT_GE(prog->startp[0], begin) << pattern;
        ASSERT_LE(prog->endp[0], end) << pattern;
        ASSERT_LE(prog->startp[0], prog->endp[0]) << pattern;
        char out[256];
        RegSubstitute(prog, "&\\1\\2", out, sizeof(out));
    }
}

}  // namespace
}  // namespace tq

namespace tq {
namespace {

#define PO "\x83\x7C"      // trail '|'
#define A_KANA "\x83\x41"  // trail 'A'

// A backslash before a double-byte character escapes the whole character.
INSTANTIATE_TEST_SUITE_P(
    EscapedDoubleByte, RegexMatch,
    ::testing::Values(MatchCase{"\\" HYO "a", HYO "a", 0, 3},
                      MatchCase{"\\" HYO "a", "\x95\x61", -1, 0},  // another kanji, 0x9561
                      MatchCase{"\\" HYO, "z" HYO, 1, 2}, MatchCase{"\\" PO, "x" PO "y", 1, 2},
                      MatchCase{"\\" PO,
                                "\x83"
                                "a",
                                -1, 0},
                      MatchCase{"\\" PO, A_KANA, -1, 0}, MatchCase{"[\\" HYO "]", "a" HYO, 1, 2},
                      MatchCase{"[\\" HYO "]", "a\\", -1, 0},
                      MatchCase{"[\\" HYO "x]+", "ax" HYO "x", 1, 4}));

// A pattern ending in a lone lead byte is refused: it could only ever match half a
// character.
INSTANTIATE_TEST_SUITE_P(LoneLeadByte, RegexCompileError,
                         ::testing::Values(ErrorCase{"ab\x95", "trailing lead byte"},
                                           ErrorCase{"\\\x95", "trailing lead byte"},
                                           ErrorCase{"[a\x95", "trailing lead byte"},
                                           ErrorCase{"a|\x95", "trailing lead byte"}));

// The word start looks at the character before, not the byte: after a double-byte
// character (a word character) it is the same whatever the trail byte looks like.
INSTANTIATE_TEST_SUITE_P(WordStartAfterDoubleByte, RegexMatch,
                         ::testing::Values(MatchCase{"\\<x", HYO "x", -1, 0},
                                           MatchCase{"\\<x", A_KANA "x", -1, 0},
                                           MatchCase{"\\<x", HYO " x", 3, 1},
                                           MatchCase{"\\<x", "\\x", 1, 1},
                                           MatchCase{"\\<" KAN, HYO KAN, -1, 0}));

// The program may take the buffer less 182 bytes, as on 32-bit Windows, whatever the size
// of the header on this machine: a 1,024-byte buffer holds literals of up to 829 bytes
// (magic, BRANCH, EXACTLY, the literal and its NUL, END).
TEST(RegexCompile, BudgetIsTheBufferLess182) {
    Program p;
    for (size_t n : {680u, 760u, 829u}) {
        EXPECT_TRUE(p.Compile(std::string(n, 'q').c_str())) << n << ": " << RegLastError();
        EXPECT_EQ(p.Find(("x" + std::string(n, 'q')).c_str()).first, 1) << n;
    }
    EXPECT_FALSE(p.Compile(std::string(830, 'q').c_str()));
    EXPECT_STREQ(RegLastError(), "buffer overflow");
    EXPECT_EQ(kRegHeaderSize, 182u);
}

}  // namespace
}  // namespace tq

namespace tq {
namespace {

#define HIRA_A "\x82\xA0"  // あ
#define HIRA_I "\x82\xA2"  // い

std::string Repeated(const char* unit, size_t count) {
    std::string s;
    for (size_t i = 0; i < count; ++i) s += unit;
    return s;
}

// A repetition of a group over a long text: as much text as a pattern-filter line
// holds, and more. Matching keeps its backtracking points off the thread's stack.
struct LongCase {
    const char* name;
    const char* pattern;
    std::string text;
    int groupStart;  // where group 1 begins in the match, -1 unset
    int groupLength;
};

void PrintTo(const LongCase& c, std::ostream* os) { *os << c.name; }

class RegexLongText : public ::testing::TestWithParam<LongCase> {};

TEST_P(RegexLongText, MatchesTheWholeTextWithItsLastRepetition) {
    const LongCase& c = GetParam();
    Program p;
    ASSERT_TRUE(p.Compile(c.pattern)) << RegLastError();
    ASSERT_EQ(RegExecute(p.prog, c.text.c_str()), 1) << RegLastError();
    EXPECT_EQ(RegLastExecuteStatus(), RegExecuteStatus::kCompleted);
    EXPECT_EQ(p.prog->startp[0], c.text.c_str());
    EXPECT_EQ(p.prog->endp[0], c.text.c_str() + c.text.size());
    ASSERT_NE(p.prog->startp[1], nullptr);
    EXPECT_EQ(p.prog->startp[1] - c.text.c_str(), c.groupStart);
    EXPECT_EQ(p.prog->endp[1] - p.prog->startp[1], c.groupLength);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RegexLongText,
    ::testing::Values(LongCase{"AsciiGroupStar", "(a)*$", std::string(102399, 'a'), 102398, 1},
                      LongCase{"DoubleByteGroupStar", "(.)*$", Repeated(KAN, 30000), 59998, 2},
                      LongCase{"AlternationPlus", "^(ab|" JI ")+$", Repeated("ab" JI, 20000), 79998, 2},
                      LongCase{"NestedGroups", "((a)b)*c", Repeated("ab", 30000) + "c", 59998, 2}));

TEST(RegexLimits, TextBeyondTheBacktrackingStackFailsCleanly) {
    Program p;
    ASSERT_TRUE(p.Compile("(a)*$"));
    // Three backtracking points a character: more than the stack may hold.
    const std::string text(kRegMaxFrames / 3 + 1000, 'a');
    EXPECT_EQ(RegExecute(p.prog, text.c_str()), 0);
    EXPECT_EQ(RegLastExecuteStatus(), RegExecuteStatus::kFailed);
    EXPECT_STREQ(RegLastError(), "match too deep");
}

TEST(RegexLimits, CatastrophicBacktrackingEndsWithAnError) {
    Program p;
    ASSERT_TRUE(p.Compile("(" HIRA_A "+)+" HIRA_I));
    // Exponential in the length: without a bound this never ends.
    const std::string text = Repeated(HIRA_A, 512);
    EXPECT_EQ(RegExecute(p.prog, text.c_str()), 0);
    EXPECT_EQ(RegLastExecuteStatus(), RegExecuteStatus::kFailed);
    EXPECT_STREQ(RegLastError(), "too much backtracking");
    // The same expression still answers where the text lets it.
    const std::string found = Repeated(HIRA_A, 512) + HIRA_I;
    EXPECT_EQ(RegExecute(p.prog, found.c_str()), 1);
    EXPECT_EQ(RegLastExecuteStatus(), RegExecuteStatus::kCompleted);
    EXPECT_EQ(RegExecute(p.prog, "x"), 0);
    EXPECT_EQ(RegLastExecuteStatus(), RegExecuteStatus::kCompleted);
}

int g_polls = 0;
int g_stopAtPoll = 0;
int g_nestedResult = -1;
Program* g_nested = nullptr;

int CountingPoll() {
    ++g_polls;
    // What a dispatched message may do: a search of its own, which must not poll again.
    if (g_nested) {
        const std::string text = Repeated(HIRA_A, 16);
        g_nestedResult = RegExecute(g_nested->prog, text.c_str());
    }
    return g_polls == g_stopAtPoll ? 0 : 1;
}

class RegexPoll : public ::testing::Test {
  protected:
    RegexPoll() {
        g_polls = 0;
        g_stopAtPoll = 0;
        g_nested = nullptr;
        g_nestedResult = -1;
        RegSetPollHook(&CountingPoll);
    }
    ~RegexPoll() override { RegSetPollHook(nullptr); }
};

TEST_F(RegexPoll, ShortMatchesNeverPoll) {
    Program p;
    ASSERT_TRUE(p.Compile("(a|b)*c"));
    EXPECT_EQ(RegExecute(p.prog, "ababc"), 1);
    EXPECT_EQ(g_polls, 0);
}

TEST_F(RegexPoll, HookAnsweringZeroStopsALongMatch) {
    Program p;
    ASSERT_TRUE(p.Compile("(" HIRA_A "+)+" HIRA_I));
    g_stopAtPoll = 3;
    const std::string text = Repeated(HIRA_A, 512);
    EXPECT_EQ(RegExecute(p.prog, text.c_str()), 0);
    EXPECT_EQ(RegLastExecuteStatus(), RegExecuteStatus::kCancelled);
    EXPECT_STREQ(RegLastError(), "match cancelled");
    EXPECT_EQ(g_polls, 3);
}

TEST_F(RegexPoll, MatchInsideTheHookDoesNotPollAgain) {
    Program outer, inner;
    ASSERT_TRUE(outer.Compile("(" HIRA_A "+)+" HIRA_I));
    ASSERT_TRUE(inner.Compile(HIRA_A "+"));
    g_nested = &inner;
    g_stopAtPoll = 2;
    const std::string text = Repeated(HIRA_A, 512);
    EXPECT_EQ(RegExecute(outer.prog, text.c_str()), 0);
    EXPECT_EQ(RegLastExecuteStatus(), RegExecuteStatus::kCancelled);
    EXPECT_EQ(g_nestedResult, 1);
    EXPECT_EQ(g_polls, 2);
}

}  // namespace
}  // namespace tq
