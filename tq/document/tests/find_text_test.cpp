/*
 * Runs BilingualDocument::FindText over small documents and checks three results together: the
 * return value and the position and offset it writes back. A table feeds one parameterised test,
 * which opens a document, adds the sentences and searches once. Separate tests cover hidden blanks
 * under both addressing modes, the side chosen per entry, and the regular expression search called
 * directly on a string.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tq/document/bilingual_document.h"
#include "tq/document/tests/document_fixture.h"
#include "tq/document/tests/test_printing.h"

namespace tq {
namespace {

// Macros let the characters join neighbouring literals; the closing quote also ends the hex
// escape, which would otherwise swallow a following letter such as c.
#define KAN "\x8A\xBF"
#define JI "\x8E\x9A"

struct FindCase {
    std::vector<const char*> texts;  // English side of sentences 1..n (EJ)
    const char* pattern;
    int16_t options;
    int32_t startPosition;
    int32_t startOffset;
    // 0 for no match, 1 for a plain match, and the matched length for a regular expression. The
    // position and offset below are checked after a failed search too.
    int32_t result;
    int32_t position;
    int32_t offset;
};

void PrintTo(const FindCase& c, std::ostream* os) {
    *os << Quoted(c.pattern) << " options " << Hex(static_cast<uint16_t>(c.options)) << " in {";
    for (size_t i = 0; i < c.texts.size(); ++i) *os << (i ? ", " : "") << Quoted(c.texts[i]);
    *os << "} from " << c.startPosition << ":" << c.startOffset << " gives " << c.result << " at "
        << c.position << ":" << c.offset;
}

class FindText : public DocumentTest, public ::testing::WithParamInterface<FindCase> {};

TEST_P(FindText, FindsInSentenceTable) {
    const FindCase& c = GetParam();
    Open(kDirectionEJ, 1);
    for (const char* t : c.texts) Add(t, "");
    int32_t position = c.startPosition;
    int32_t offset = c.startOffset;
    EXPECT_EQ(doc.FindText(&position, &offset, kKindEnglish, 1, c.pattern, c.options), c.result)
        << c.pattern;
    EXPECT_EQ(position, c.position) << c.pattern;
    EXPECT_EQ(offset, c.offset) << c.pattern;
}

constexpr int16_t F = kFindForward;
constexpr int16_t B = 0;

// Backward, a match must end at or before the start: from 3:3 only "thr" counts, so "three" is not
// found. A failed forward search stops at the end of the last sentence, as 1:6 for "xx abc", a
// failed backward one at 1:0. The bytes 88 8A 8A 40 hold 8A 8A only across two characters. The dot
// takes a whole double-byte character, so a, two bytes and c make length 4.
INSTANTIATE_TEST_SUITE_P(Cases, FindText,
                         ::testing::Values(
                             // Case folding of single-byte letters unless case must match.
                             FindCase{{"xx abc"}, "ABC", F, 1, 0, 1, 1, 3},
                             FindCase{{"xx Abc"}, "ABC", F, 1, 0, 1, 1, 3},
                             FindCase{{"xx abc"}, "ABC", F | kFindMatchCase, 1, 0, 0, 1, 6},
                             FindCase{{"xx ABC"}, "ABC", F | kFindMatchCase, 1, 0, 1, 1, 3},
                             // A failed partial match restarts after the previous start.
                             FindCase{{"aaab"}, "aab", F, 1, 0, 1, 1, 1},
                             FindCase{{"aaab"}, "aab", B, 1, 4, 1, 1, 1},
                             // A double-byte pattern never matches across two characters.
                             FindCase{{"\x88\x8A\x8A\x40"}, "\x8A\x8A", F, 1, 0, 0, 1, 4},
                             FindCase{{"a" KAN JI}, JI, F, 1, 0, 1, 1, 3},
                             // A visible line break matches a blank in the pattern.
                             FindCase{{"a\nb"}, "a b", F, 1, 0, 1, 1, 0},
                             // Continues into the following sentences, never wraps.
                             FindCase{{"one", "two", "three"}, "thr", F, 1, 1, 1, 3, 0},
                             FindCase{{"one", "two", "three"}, "one", F, 2, 0, 0, 3, 5},
                             FindCase{{"one", "two", "three"}, "one", B, 3, 2, 1, 1, 0},
                             FindCase{{"one", "two", "three"}, "e", B, 3, 3, 1, 1, 2},
                             FindCase{{"one", "two", "three"}, "three", B, 3, 3, 0, 1, 0},
                             FindCase{{"one"}, "o", B, 1, 0, 0, 1, 0},
                             // Regular expressions: the length of the last non-empty group.
                             FindCase{{"xabbbc"}, "a(b+)c", F | kFindRegex, 1, 0, 3, 1, 2},
                             FindCase{{"no", "xa" KAN "c"}, "a.c", F | kFindRegex, 1, 0, 4, 2, 1},
                             FindCase{{"abc"}, "", F, 1, 0, 0, 1, 0}));

TEST_F(DocumentTest, FindCountsVisibleOffsetsInSentenceTable) {
    Open(kDirectionEJ, 1);
    Add("a   b c", "");  // two hidden blanks after the first
    int32_t position = 1;
    int32_t offset = 0;
    // In the raw text c stands at 6; with two blanks hidden it is seen at 4. The fourth argument
    // chooses the count: 1 gives 4, and 0 in the second search gives 6.
    EXPECT_EQ(doc.FindText(&position, &offset, kKindEnglish, 1, "c", kFindForward), 1);
    EXPECT_EQ(offset, 4);
    position = 1;
    offset = 0;
    EXPECT_EQ(doc.FindText(&position, &offset, kKindEnglish, 0, "c", kFindForward), 1);
    EXPECT_EQ(offset, 6);
}

TEST_F(DocumentTest, FindSearchesDefaultSideOfEachEntry) {
    Open(kDirectionJE, 0);
    ASSERT_EQ(doc.InsertSentence(0, KAN, "one", "", 0, 0, 0, "", 1), 0);
    ASSERT_EQ(doc.InsertSentence(1, JI, "target", "", kFlagEnglishDefault, 0, 0, "", 1), 0);
    int32_t position = 1;
    int32_t offset = 0;
    // Kind -1 searches the default side of each entry: Japanese in the first, English in the
    // second, where "get" starts at 3.
    EXPECT_EQ(doc.FindText(&position, &offset, -1, 0, "get", kFindForward), 1);
    EXPECT_EQ(position, 2);
    EXPECT_EQ(offset, 3);
}

TEST(RegexFindInText, ReportsLastQualifyingPart) {
    int32_t offset = -1;
    // The group is reported, not the whole match: "bbb" at 2, although "abbbc" starts at 1.
    // Without a group, as in the next pattern, the whole match counts.
    EXPECT_EQ(BilingualDocument::RegexFindInText(0, "a(b+)c", "xabbbc", &offset), 3);
    EXPECT_EQ(offset, 2);
    EXPECT_EQ(BilingualDocument::RegexFindInText(0, "b+", "abbc", &offset), 2);
    EXPECT_EQ(offset, 1);
    // A pattern that does not compile gives 0, the same as no match.
    EXPECT_EQ(BilingualDocument::RegexFindInText(0, "(", "abc", &offset), 0);
    EXPECT_EQ(BilingualDocument::RegexFindInText(0, "z", "abc", &offset), 0);
}

}  // namespace
}  // namespace tq
