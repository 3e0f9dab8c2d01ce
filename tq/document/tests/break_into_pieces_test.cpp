// Breaking a long sentence at once must leave the document exactly as breaking off one
// piece at a time does (the way a translation run used to), for every side, attribute
// word, mark, flag and original text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tq/document/bilingual_document.h"
#include "tq/document/tests/document_fixture.h"

namespace tq {
namespace {

#define KAN "\x8A\xBF"
#define MARU "\x81\x42"  // the Japanese full stop

struct PieceCase {
    const char* name;
    int16_t direction;
    int16_t addressMode;
    int16_t flag;  // 1: a line break between pieces, as a normal run makes
    std::string text;
    int32_t limit;
};

std::string Repeat(const std::string& unit, size_t bytes) {
    std::string s;
    while (s.size() < bytes) s += unit;
    return s;
}

// A document of the fixture's own, two to a test.
struct Harness : DocumentTest {
    using DocumentTest::Add;
    using DocumentTest::doc;
    using DocumentTest::Open;
    void TestBody() override {}
};

class BreakIntoPiecesTest : public ::testing::TestWithParam<PieceCase> {
  protected:
    // A document with a short sentence, the long one and another short one.
    void Fill(Harness& d) {
        const PieceCase& c = GetParam();
        d.Open(c.direction, c.addressMode);
        d.Add("Before it.", "");
        d.Add(c.text.c_str(), "", kFlagEnglishDefault);
        d.Add("After it.", "");
    }
    int16_t SourceSide() const {
        const PieceCase& c = GetParam();
        return (c.direction == kDirectionEJ || c.flag == 0) ? kKindEnglish : kKindJapanese;
    }
    int16_t CountType() const { return GetParam().addressMode == 1 ? 1 : 3; }
    std::vector<std::string> DumpAll(BilingualDocument& doc) {
        std::vector<std::string> all;
        for (int32_t i = 1; i <= doc.GetEntryCount(); ++i) all.push_back(DumpEntry(doc, i));
        return all;
    }
};

TEST_P(BreakIntoPiecesTest, GivesTheDocumentThatBreakingPieceByPieceGives) {
    const PieceCase& c = GetParam();
    Harness stepwise, atOnce;
    ASSERT_NO_FATAL_FAILURE(Fill(stepwise));
    ASSERT_NO_FATAL_FAILURE(Fill(atOnce));

    int32_t position = 2;
    int32_t steps = 0;
    while (stepwise.doc.GetCharCount(position, SourceSide(), CountType(), 0) > c.limit) {
        ASSERT_GE(stepwise.doc.BreakSentence(position, c.limit, c.addressMode, c.flag), 0);
        ++steps;
        // The next piece: past the line-break entry when entries are counted.
        position += (c.flag == 1 && c.addressMode == 0) ? 2 : 1;
    }
    ASSERT_GT(steps, 3) << "the case must break into several pieces";

    EXPECT_EQ(atOnce.doc.BreakSentenceIntoPieces(2, c.limit, CountType(), c.addressMode, c.flag), steps);
    EXPECT_EQ(DumpAll(atOnce.doc), DumpAll(stepwise.doc));
    EXPECT_EQ(atOnce.doc.GetSentenceCount(), stepwise.doc.GetSentenceCount());
}

INSTANTIATE_TEST_SUITE_P(
    Texts, BreakIntoPiecesTest,
    ::testing::Values(
        PieceCase{"CommasInEnglish", kDirectionEJ, 0, 0,
                  Repeat("the river runs high in spring and low in late summer, ", 6000) + "and that is all.", 200},
        PieceCase{"NoSeparatorAtAll", kDirectionEJ, 0, 0, Repeat("abcdefghij", 3000), 128},
        PieceCase{"LineBreakEntriesBetween", kDirectionEJ, 0, 1,
                  Repeat("one two three; four five six: ", 5000), 150},
        PieceCase{"SentenceAddressing", kDirectionEJ, 1, 1,
                  Repeat("a long clause without end, ", 5000), 1024},
        PieceCase{"DoubleByteJapanese", kDirectionJE, 0, 1, Repeat(KAN KAN KAN "ab" MARU, 4000), 100},
        PieceCase{"MixedWidthsAtTheLimit", kDirectionEJ, 0, 0, Repeat("x" KAN "yy", 4000), 61}),
    [](const ::testing::TestParamInfo<PieceCase>& info) { return std::string(info.param.name); });

TEST_F(DocumentTest, BreakIntoPiecesLeavesShortAndMarkedSentencesAlone) {
    Open(kDirectionEJ, 0);
    Add("Short enough.", "");
    Add(Repeat("word ", 3000).c_str(), "");
    EXPECT_EQ(doc.BreakSentenceIntoPieces(1, 1024, 3, 0, 0), 0);
    ASSERT_GE(doc.AddMark(2, 5, 9, 0, 1, 0), 0);
    const std::string before = Text(2, kKindEnglish);
    EXPECT_EQ(doc.BreakSentenceIntoPieces(2, 1024, 3, 0, 0), 0);
    EXPECT_EQ(doc.GetEntryCount(), 2);
    EXPECT_EQ(Text(2, kKindEnglish), before);
}

// The pieces share the whole sentence as their original text, which a piece held for
// editing reads without a copy of its own: a piece's original set anew goes back to
// that piece alone, through loads of other pieces, flushes and a reload, and a piece
// flushed unchanged keeps the text its neighbours share.
TEST_F(DocumentTest, PiecesKeepTheirSharedOriginalThroughLoadsAndFlushes) {
    Open(kDirectionEJ, 1);
    const std::string whole = Repeat("word ", 3000);
    Add(whole.c_str(), "");
    ASSERT_GE(doc.BreakSentenceIntoPieces(1, 1024, 1, 1, 1), 2);
    const int32_t pieces = doc.GetSentenceCount();
    ASSERT_EQ(doc.SetText(1, kKindOutput, "one", 1, 1, 0, 1), 0);
    ASSERT_EQ(doc.FlushEditBuffer(1), 0);
    for (int32_t i = 1; i <= pieces; ++i) EXPECT_EQ(doc.GetOriginalText(i, 1), whole) << "piece " << i;

    ASSERT_EQ(doc.SetOriginalText(2, "the second piece's own", 1, 0), 0);
    EXPECT_STREQ(doc.GetOriginalText(2, 1), "the second piece's own");
    ASSERT_EQ(doc.SetText(3, kKindOutput, "three", 1, 1, 0, 1), 0);  // loads piece 3, flushing 2
    EXPECT_STREQ(doc.GetOriginalText(2, 1), "the second piece's own");
    EXPECT_EQ(doc.GetOriginalText(3, 1), whole);
    ASSERT_EQ(doc.SetText(2, kKindOutput, "two", 1, 1, 0, 1), 0);
    ASSERT_EQ(doc.FlushEditBuffer(1), 0);
    ASSERT_EQ(doc.SetText(1, kKindOutput, "one again", 1, 1, 0, 1), 0);
    ASSERT_EQ(doc.FlushEditBuffer(1), 0);
    EXPECT_STREQ(doc.GetOriginalText(2, 1), "the second piece's own");
    for (int32_t i : {1, 3, pieces}) EXPECT_EQ(doc.GetOriginalText(i, 1), whole) << "piece " << i;

    // The original read from the piece held, then set to itself and to an empty text.
    ASSERT_EQ(doc.SetText(3, kKindOutput, "three again", 1, 1, 0, 1), 0);
    ASSERT_EQ(doc.SetOriginalText(3, doc.GetOriginalText(3, 1), 1, 0), 0);
    EXPECT_EQ(doc.GetOriginalText(3, 1), whole);
    ASSERT_EQ(doc.SetOriginalText(1, "", 1, 0), 0);
    ASSERT_EQ(doc.FlushEditBuffer(1), 0);
    EXPECT_STREQ(doc.GetOriginalText(1, 1), "");
    EXPECT_EQ(doc.GetOriginalText(3, 1), whole);
}

// A sentence with marks near its start, two copies of it: one broken as runs broke it, a
// piece a step marking each rest again until no mark is left, the other through windows
// of the rest. The copies must end alike, pieces, attribute words, marks (one reaching
// across a cut) and all; the marks reach far enough that the windows take the held text
// in again.
struct MarkedCase {
    const char* name;
    int16_t direction;
    int16_t flag;
    std::string text;
};

class BreakMarkedIntoPiecesTest : public DocumentTest, public ::testing::WithParamInterface<MarkedCase> {};

TEST_P(BreakMarkedIntoPiecesTest, GivesTheDocumentThatMarkingAndBreakingPieceByPieceGives) {
    const MarkedCase& c = GetParam();
    const int16_t side = (c.direction == kDirectionEJ || c.flag == 0) ? kKindEnglish : kKindJapanese;
    Open(c.direction, 0);
    Add("Before it.", "");
    Add(c.text.c_str(), "");
    Add(c.text.c_str(), "");
    Add("After it.", "");
    for (int32_t entry : {2, 3}) {
        ASSERT_GE(doc.AddMark(entry, 1000, 1060, 0, 2, 0), 0);
        for (int16_t first = 1500; first < 32000; first = static_cast<int16_t>(first + 997))
            ASSERT_GE(doc.AddMark(entry, first, static_cast<int16_t>(first + 31), 0, 1 + first % 3, 0), 0);
    }

    ASSERT_GE(doc.ReimportSentenceMarkup(3, 0, c.flag), 0);
    bool lastMarked = false;
    const int32_t atOnce = doc.BreakMarkedSentenceIntoPieces(3, 1024, 3, 0, c.flag, true, false, &lastMarked);
    EXPECT_TRUE(lastMarked);
    const int32_t before = doc.GetEntryCount();
    const int32_t steps = BreakMarkedStepwise(doc, 2, 1024, side, c.flag, false);
    ASSERT_GT(steps, 60) << "the case must break into many pieces";
    EXPECT_EQ(atOnce, steps);
    const int32_t span = doc.GetEntryCount() - before + 1;
    EXPECT_EQ(DumpEntries(doc, 2 + span, span), DumpEntries(doc, 2, span));
    EXPECT_EQ(Text(2 + 2 * span, side), "After it.");
}

INSTANTIATE_TEST_SUITE_P(
    Texts, BreakMarkedIntoPiecesTest,
    ::testing::Values(
        MarkedCase{"CommasInEnglish", kDirectionEJ, 0,
                   Repeat("the river runs high in spring and low in late summer, ", 90000) + "and that is all."},
        MarkedCase{"LineBreakEntriesBetween", kDirectionEJ, 1, Repeat("one two  three; four five six: ", 80000)},
        MarkedCase{"DoubleByteJapanese", kDirectionJE, 1, Repeat(KAN KAN KAN "ab " MARU, 70000)}),
    [](const ::testing::TestParamInfo<MarkedCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tq
