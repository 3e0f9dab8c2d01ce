// The line buffer's splitting and the line checks, which need no engine.
#include "tq/dictionary_ui/reg_line_buffer.h"

#include <gtest/gtest.h>

#include "tq/dictionary/tests/entry_test_support.h"

namespace tq {
namespace {

using testing_support::Sjis;
using testing_support::Utf8;

TEST(RegLineBufferTest, SplittingDropsEmptyLinesAndKeepsContinuedOnesWhole) {
    RegLineBuffer buffer;
    // The empty line between the two is not counted, so the second line has index 1.
    EXPECT_EQ(buffer.Split("a (n):x\n\nb (n):y\n"), 2);
    std::string line;
    EXPECT_EQ(buffer.Get(0, line), 0);
    EXPECT_EQ(line, "a (n):x\n");
    EXPECT_EQ(buffer.Get(1, line), 0);
    EXPECT_EQ(line, "b (n):y\n");
    EXPECT_EQ(buffer.Get(2, line), -1001);
    // The line is 8 bytes long with its newline, so a limit of 8 is already too small.
    EXPECT_EQ(buffer.Get(0, line, 8), -1002);

    // A backslash before the newline joins "y" to the line before, so three rows of text make two
    // lines. The last one has no newline and gets one.
    EXPECT_EQ(buffer.Split("a (n):x\\\ny\nlast"), 2);
    EXPECT_EQ(buffer.Get(0, line, 5), -4007);
    // With a limit of 5, four bytes are delivered along with the error code.
    EXPECT_EQ(line, "a (n");
    EXPECT_EQ(buffer.Get(1, line), 0);
    EXPECT_EQ(line, "last\n");
}

TEST(RegLineBufferTest, LineAndLineCountLimits) {
    RegLineBuffer buffer;
    struct Case {
        size_t bytes;
        int result;
    };
    // The newline counts too: 1022 + 1 = 1023 bytes are accepted and 1024 are refused.
    for (Case c : {Case{1022, 1}, Case{1023, -1002}}) {
        EXPECT_EQ(buffer.Split(std::string(c.bytes, 'a') + "\n"), c.result) << c.bytes;
    }
    std::string text;
    for (int i = 0; i < 128; ++i) text += "w" + std::to_string(i) + " (n):x\n";
    EXPECT_EQ(buffer.Split(text), 128);
    // More lines than the buffer holds are refused whole, never cut.
    EXPECT_EQ(buffer.Split(text + "w128 (n):x\nw129 (n):x\n"), -1002);
    // The refusal also drops the 128 lines of the split before.
    EXPECT_EQ(buffer.Count(), 0);
}

TEST(RegLineBufferTest, NormalisedLinesAndContentComparison) {
    std::string out;
    ASSERT_EQ(NormalizeUserDicLine(Sjis("apple :りんご").c_str(), out), 0);
    // A missing part of speech becomes (n), the space before the colon goes, and the closing
    // colons are added.
    EXPECT_EQ(Utf8(out), "apple(n):りんご::");
    ASSERT_EQ(NormalizeUserDicLine(Sjis("go (v,9900,went,gone) :行く (K)").c_str(), out), 0);
    EXPECT_EQ(Utf8(out), "go(v,9900,went,gone):行く (K)::");
    // The two lines differ in spacing and closing colons alone, so they count as equal (0);
    // another translation gives 1.
    EXPECT_EQ(
        CompareUserDicLines(Sjis("apple (n) :りんご").c_str(), Sjis("apple(n):りんご::").c_str()),
        0);
    EXPECT_EQ(CompareUserDicLines(Sjis("apple (n) :りんご").c_str(), Sjis("apple(n):林檎").c_str()),
              1);
}

TEST(RegLineBufferTest, ConjugationLettersAgainstTheGuessedClass) {
    struct Case {
        const char* line;
        int result;
    };
    // 0 means that the letter fits the verb or that none is given, 1 that it contradicts it, as
    // (K) does for 見る where (I) fits. The sign # is rejected with an error code of its own.
    for (Case c : {Case{"run (v) :走る", 0}, Case{"run (v) :走る (R)", 0}, Case{"see (v) :見る (I)", 0},
                   Case{"see (v) :見る (K)", 1}, Case{"run (v) :走る (#)", -10001}}) {
        EXPECT_EQ(CheckConjugationConsistency(Sjis(c.line).c_str()), c.result) << c.line;
    }
}

}  // namespace
}  // namespace tq
