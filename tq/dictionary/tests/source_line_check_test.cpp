/*
 * Tests the checker for entries written on a single line, which reports a verdict instead of
 * completing the text. CheckDictSourceLine answers 0 or -1 for the whole line, and
 * SplitDictSourceLine cuts it into head, pattern and translation with a separate code for the part
 * that fails. The checker keeps its read position between calls, which the last test relies on.
 */
#include <gtest/gtest.h>

#include "tq/dictionary/entry_syntax.h"
#include "tq/dictionary/tests/entry_test_support.h"

namespace tq {
namespace {
using namespace testing_support;

class SourceLineCheckTest : public EntryTest {};

// The parts must fit each other as well as the grammar: a verb takes four forms after IT=, so
// a,b,c is refused, and two cases may not both carry が. Quotes allow a blank in a headword, and a
// backslash lets a slash belong to the word instead of starting a code.
TEST_F(SourceLineCheckTest, ChecksEachKindOfOneLineEntry) {
    struct Case {
        const char* line;
        int result;
    } cases[] = {
        {"*犬/N/ +$/ANI/ =dog/N/C/", 0},
        {"  *犬/N/OO/ + = dog/N/IT=dogs/", 0},
        {"*犬/N/ +$/ANI/HUM/CON/NAT/LIF/QAD/ =dog/N/", -1},  // six features
        {"*犬/N/ +$/ANI/COMMON/PROPER/ =dog/N/PL/DEF/", 0},
        {"*犬/N/ +$/ANI/ =2dogs/N/", -1},
        {"*食べる/V/UL/ +1/HUM/が 2を =1 eat/V/IT=eats,ate,eaten,eating/ 2", 0},
        {"*食べる/V/UL/ +1が 2が =1 eat/V/ 2", -1},
        {"*食べる/V/UL/ +1が 2を 3に 4と =1 eat/V/ 2", -1},
        {"*話す/V/S5/ +1が 2と =1 talk/V/ with 2", 0},
        {"*話す/V/S5/ +1が 2と 3を =1 talk/V/ 2 3", -1},
        {"*話す/V/S5/ +1が 2を =1 talk/V/IT=a,b,c/ 2", -1},
        {"*話す/V/XX/ +1が =1 talk/V/", -1},
        {"*美しい/A/A1/ +1が =1 be/V/ beautiful/A/PRED/", 0},
        {"*美しい/A/A1/ +1が 2を =1 be/V/ beautiful/A/ 2", -1},
        {"*とても/D/ +$/M_V/ =very/D/jprep/", 0},
        {"*とても/D/ + =very/D/IT=more,most/", 0},
        {"*が/JSKAK/ +1/HUM/ =by/P/ 1", 0},
        {"*\"a b\"/N/ + =ab/N/", 0},
        {"*a\\/b/N/ + =ab/N/", 0},
        {"*/N/ + =x/N/", -1},
        {"犬/N/ + =dog/N/", -1},
        {"*犬/N/ +$/ANI/ =dog/N/C/ x", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckDictSourceLine(Sjis(c.line).c_str()), c.result) << c.line;
    EXPECT_EQ(CheckDictSourceLine(nullptr), -1);
}

// Full-width symbols, digits and letters are narrowed in the pattern, and so are the = sign and
// the case numbers of the translation, while the headword ＡＢ stays wide. Blanks at the end of the
// line are dropped.
TEST_F(SourceLineCheckTest, SplitsTheLineIntoItsThreeParts) {
    std::string head, pattern, translation;
    ASSERT_EQ(
        SplitDictSourceLine(Sjis("*食べる/V/UL/ ＋１／ＨＵＭ／が　２を ＝１ eat/V/ ２  ").c_str(),
                            &head, &pattern, &translation),
        0);
    EXPECT_EQ(Utf8(head), "*食べる/V/UL/");
    EXPECT_EQ(Utf8(pattern), "+ 1/HUM/が 2を");
    EXPECT_EQ(Utf8(translation), "=1 eat/V/ 2");
    ASSERT_EQ(SplitDictSourceLine(Sjis("*ＡＢ/N/ + =x/N/").c_str(), &head, &pattern, &translation),
              0);
    EXPECT_EQ(Utf8(head), "*ＡＢ/N/");
    EXPECT_EQ(pattern, "+");
    EXPECT_EQ(
        SplitDictSourceLine(Sjis("*が/JSKAK/ +1 =by/P/ 1").c_str(), &head, &pattern, &translation),
        0);
    EXPECT_EQ(Utf8(head), "*が/JSKAK/");

    // The code names the failing part: -1 the head, -2 the pattern, -3 the translation. A pattern
    // with no = after it counts as -2, and a translation of 300 letters is refused as -3.
    EXPECT_EQ(SplitDictSourceLine("*x/Q/ + =y", &head, &pattern, &translation), -1);
    EXPECT_EQ(SplitDictSourceLine("*x/N/ 1 =y", &head, &pattern, &translation), -2);
    EXPECT_EQ(SplitDictSourceLine("*x/N/ +x =y", &head, &pattern, &translation), -2);
    EXPECT_EQ(SplitDictSourceLine("*x/N/ +", &head, &pattern, &translation), -2);
    EXPECT_EQ(SplitDictSourceLine("*x/N/ + =", &head, &pattern, &translation), -3);
    EXPECT_EQ(SplitDictSourceLine(("*x/N/ + =" + std::string(300, 'a')).c_str(), &head, &pattern, &translation), -3);
    // A null output pointer has its own code, although the line itself would split.
    EXPECT_EQ(SplitDictSourceLine("*x/N/ + =y", nullptr, &pattern, &translation), -4);
}

// ParseSourceHeadword takes no line of its own and works on the one that CheckDictSourceLine was
// last given.
TEST_F(SourceLineCheckTest, ReadsTheHeadOfTheLastLine) {
    ASSERT_EQ(CheckDictSourceLine(Sjis("*美しい/A/A1/ +1が =1 be/V/ beautiful/A/").c_str()), 0);
    std::string head;
    // The read position is past the head now; a new check starts again.
    EXPECT_EQ(ParseSourceHeadword(&head), -1);
    ASSERT_EQ(CheckDictSourceLine(Sjis("*とても/D/ + =very/D/").c_str()), 0);
}

}  // namespace
}  // namespace tq
