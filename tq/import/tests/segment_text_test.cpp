/*
 * Checks the text helpers behind segmenting on their own, without a document or an importer:
 * folding a segment into one line, reading lines from memory, recognising segments that need no
 * translation, and spotting claim headings. Two of them run from tables of cases, the others step
 * by step, with Japanese given as Shift JIS bytes.
 */
#include "tq/import/segment_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>


namespace tq::imports {
namespace {

struct NormalizeCase {
    // Becomes part of the test's name, so it must be unique in its table and hold no blanks or
    // punctuation.
    const char* name;
    std::string source;
    bool english;
    std::string expected;
};

class NormalizeSegmentTextTest : public ::testing::TestWithParam<NormalizeCase> {};

TEST_P(NormalizeSegmentTextTest, WritesOneLine) {
    const NormalizeCase& c = GetParam();
    std::string out;
    int32_t length = NormalizeSegmentText(c.source, &out, c.english);
    EXPECT_EQ(out, c.expected);
    // The length answered is the length kept: no byte past it is part of the line.
    EXPECT_EQ(length, static_cast<int32_t>(out.size()));
}

// The same input can differ by language: "a  \t b " gives "a b" as English but " a b" as Japanese,
// and the wide space 81 40 is dropped only as Japanese. In the last case the byte 5C is the second
// half of a character, so a byte by byte search for backslashes would damage it.
INSTANTIATE_TEST_SUITE_P(
    Cases, NormalizeSegmentTextTest,
    ::testing::Values(
        NormalizeCase{"EnglishBlankRunsBecomeOneSpace", "a  \t b ", true, "a b"},
        NormalizeCase{"JapaneseStartsAsciiWithASpace", "a  \t b ", false, " a b"},
        NormalizeCase{"EnglishLineBreaksAreBlanks", "one\r\ntwo\n", true, "one two"},
        NormalizeCase{"EnglishDropsLeadingBlanks", "  a", true, "a"},
        NormalizeCase{"JapaneseDropsWideSpace", "\x93\xFA\x81\x40\x96\x7B", false,
                      "\x93\xFA\x96\x7B"},
        NormalizeCase{"EnglishKeepsWideSpace", "\x93\xFA\x81\x40\x96\x7B", true,
                      "\x93\xFA\x81\x40\x96\x7B"},
        NormalizeCase{"JapaneseDropsEscapedBar", "\x93\xFA\\|\x96\x7B", false, "\x93\xFA\x96\x7B"},
        NormalizeCase{"JapaneseNoSpaceBetweenWideCharacters", "\x93\xFA \x96\x7B", false,
                      "\x93\xFA\x96\x7B"},
        NormalizeCase{"DropsControlBytesAndHalfWidthKana", "a\x01\xB1z", true, "az"},
        NormalizeCase{"TrailByteThatLooksLikeBackslashStays", "\x95\x5C", false, "\x95\x5C"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GetLineFromMemoryTest, ReadsLinesAndThenEnds) {
    std::string line;
    // Starts at a value the function does not answer here, so the checks prove that it is written.
    int state = 9;
    const char* text = "a\r\nb";
    const char* p = GetLineFromMemory(&line, text, 100, &state);
    EXPECT_EQ(line, "a");
    // State 1 means a line break ended the line, 0 that the text ran out behind it, and -1 with a
    // null result that no line was read.
    EXPECT_EQ(state, 1);
    p = GetLineFromMemory(&line, p, 100, &state);
    EXPECT_EQ(line, "b");
    EXPECT_EQ(state, 0);
    EXPECT_EQ(GetLineFromMemory(&line, p, 100, &state), nullptr);
    EXPECT_EQ(state, -1);
}

TEST(GetLineFromMemoryTest, LoneCrEndsALineAndTooLongLinesStop) {
    std::string line;
    int state = 0;
    const char* p = GetLineFromMemory(&line, "x\ry", 100, &state);
    EXPECT_EQ(line, "x");
    EXPECT_STREQ(p, "y");
    EXPECT_EQ(GetLineFromMemory(&line, "abcdef", 4, &state), nullptr);
    EXPECT_EQ(state, -1);
    // A limit of 4 still lets five characters through; six are refused.
    EXPECT_NE(GetLineFromMemory(&line, "abcde", 4, &state), nullptr);
    EXPECT_EQ(GetLineFromMemory(&line, nullptr, 4, &state), nullptr);
    EXPECT_EQ(state, -1);
}

struct UnescapeCase {
    const char* name;
    std::string text;
    bool escaped;
    int literal;
    std::string after;
};

class UnescapeSegmentTest : public ::testing::TestWithParam<UnescapeCase> {};

TEST_P(UnescapeSegmentTest, TellsLiteralSegments) {
    const UnescapeCase& c = GetParam();
    // The function changes the text in place, while the test parameter is const, so it works on a
    // copy.
    std::string text = c.text;
    EXPECT_EQ(UnescapeSegment(&text, c.escaped), c.literal);
    EXPECT_EQ(text, c.after);
}

// In the last case 95 5C is one character, so its 5C does not escape the bracket behind it. That
// bracket stays, and only the outer pair is removed.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnescapeSegmentTest,
    ::testing::Values(UnescapeCase{"YearIsLiteral", "1999.", false, 1, "1999."},
                      UnescapeCase{"WordsAreNot", "It is.", false, 0, "It is."},
                      UnescapeCase{"JapaneseIsNot", "\x93\xFA.", false, 0, "\x93\xFA."},
                      UnescapeCase{"EscapedWordLosesBrackets", "\\[IBM\\]", true, 1, "IBM"},
                      UnescapeCase{"OtherBackslashesStay", "\\[a\\b\\]", true, 1, "a\\b"},
                      UnescapeCase{"TrailBackslashIsNoEscape", "\\[\x95\\]\\]", true, 1,
                                   "\x95\\]"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(IsClaimHeadingTest, MatchesTheHeadingsWithCase) {
    EXPECT_EQ(IsClaimHeading("What is claimed is:"), 1);
    EXPECT_EQ(IsClaimHeading("what is claimed is:"), 0);
    EXPECT_EQ(IsClaimHeading("Claim:"), 1);
    EXPECT_EQ(IsClaimHeading("Claims"), 0);
    EXPECT_EQ(IsClaimHeading("- claim:"), 1);
    // The heading must end the text, so anything behind the colon rules it out.
    EXPECT_EQ(IsClaimHeading("What is claimed is: 1"), 0);
    EXPECT_EQ(IsClaimHeading(nullptr), 0);
}

}  // namespace
}  // namespace tq::imports
