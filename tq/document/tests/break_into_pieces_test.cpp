// Breaking a long sentence at once must leave the document exactly as breaking off one
// piece at a time does (the way a translation run used to), for every side, attribute
// word, mark, flag and original text.
#include <gtest/gtest.h>

#include <cstring>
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

// Everything the document keeps of an entry, as one comparable text.
std::string Dump(BilingualDocument& doc, int32_t entry) {
    std::string out = std::to_string(doc.GetSentenceFlags(entry, 0)) + "|";
    const char* original = doc.GetOriginalText(entry, 0);
    out += std::string(original ? original : "<null>") + "|";
    for (int16_t kind : {kKindJapanese, kKindEnglish, kKindOutput}) {
        const char* text = doc.GetText(entry, kind, 0);
        out += std::string(text ? text : "<null>") + "|";
        if (const uint16_t* words = doc.GetAttributes(entry, kind, 0); words && text) {
            for (size_t i = 0; i <= std::strlen(text); ++i) out += std::to_string(words[i]) + ",";
        }
        out += "|";
        if (const int16_t* a = doc.GetAlignment(entry, kind, 0)) {
            for (int i = 0; i < 1 + 5 * a[0]; ++i) out += std::to_string(a[i]) + ",";
        }
        out += "\n";
    }
    return out;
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
        for (int32_t i = 1; i <= doc.GetEntryCount(); ++i) all.push_back(Dump(doc, i));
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

}  // namespace
}  // namespace tq
