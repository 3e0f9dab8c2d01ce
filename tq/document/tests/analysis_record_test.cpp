/*
 * Tests how a document stores analysis records in its work files, reads them back and uses them to
 * colour or mark up the translation. Each test opens a document through the fixture, adds
 * sentences, stores a record for one of the two passes and then checks offsets, alignment arrays
 * or attribute words. The colour tests use either a stub decoder with a fixed answer or a
 * hand-built engine record.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/le_bytes.h"
#include "tq/document/bilingual_document.h"
#include "tq/document/result_codes.h"
#include "tq/document/tests/document_fixture.h"
#include "tq/document/tests/test_printing.h"

namespace tq {
namespace {

// Reads the stored record of a sentence back as a string.
std::string Load(BilingualDocument& doc, int32_t position, int16_t jePass) {
    // Records read through this helper must fit in 512 bytes. An error comes back as a marker
    // text, so a comparison with the expected record fails visibly.
    char buffer[512];
    int32_t length = -1;
    int32_t result = doc.LoadAnalysisRecord(position, 1, &length, buffer, sizeof(buffer), nullptr,
                                            nullptr, jePass);
    if (result < 0) return "<error>";
    return std::string(buffer, static_cast<size_t>(length));
}

// One combination of direction and pass, with the work file the record is expected in: `ejFile`
// stands for work file 0, otherwise 1.
struct SlotCase {
    int16_t direction;
    int16_t jePass;
    bool ejFile;
};

void PrintTo(const SlotCase& c, std::ostream* os) {
    *os << DirectionName(c.direction) << " pass " << c.jePass << " into "
        << (c.ejFile ? "EJ" : "JE") << " file";
}

class RecordSlots : public DocumentTest, public ::testing::WithParamInterface<SlotCase> {};

TEST_P(RecordSlots, RecordGoesToFileOfItsPassAndSlotOfItsFlag) {
    const SlotCase& c = GetParam();
    Open(c.direction, 1);
    Add("src", "tgt");
    const std::string record = "analysis";
    ASSERT_EQ(doc.StoreAnalysisRecord(1, 1, static_cast<int32_t>(record.size()), record.data(),
                                      nullptr, nullptr, 0, c.jePass),
              0);
    EXPECT_EQ(doc.GetWorkRecordOffset(1, 1, c.jePass), 0);
    // The other pass must stay without a record, which shows as -1, since 0 is a valid offset:
    // that of the first record in a file.
    EXPECT_EQ(doc.GetWorkRecordOffset(1, 1, c.jePass ? 0 : 1), -1);
    // The 8 bytes of "analysis" end at 48, so a record takes 40 bytes of the file beside its own
    // data. The other file must stay empty.
    EXPECT_EQ(doc.workFile(c.ejFile ? 0 : 1)->end(), 48);
    EXPECT_EQ(doc.workFile(c.ejFile ? 1 : 0)->end(), 0);
    EXPECT_EQ(Load(doc, 1, c.jePass), record);
}

// Only the JEJ direction is tried with both passes: pass 1 goes to the JE file and pass 0 to the
// EJ file.
INSTANTIATE_TEST_SUITE_P(Cases, RecordSlots,
                         ::testing::Values(SlotCase{kDirectionEJ, 1, true},
                                           SlotCase{kDirectionJE, 1, false},
                                           SlotCase{kDirectionJEJ, 1, false},
                                           SlotCase{kDirectionJEJ, 0, true}));

// Checks that a record which outgrows its place moves to the end of the file without harming its
// neighbour, while one that shrinks stays where it is.
TEST_F(DocumentTest, LargerRecordMovesAndIsReadFromNewSlot) {
    Open(kDirectionJE, 1);
    Add("src", "tgt");
    Add("src2", "tgt2");
    std::string small(20, 'a');
    ASSERT_EQ(doc.StoreAnalysisRecord(1, 1, 20, small.data(), nullptr, nullptr, 0, 1), 0);
    ASSERT_EQ(doc.StoreAnalysisRecord(2, 1, 20, small.data(), nullptr, nullptr, 0, 1), 0);
    std::string grown(100, 'b');
    ASSERT_EQ(doc.StoreAnalysisRecord(1, 1, 100, grown.data(), nullptr, nullptr, 0, 1), 0);
    // Two records of 20 bytes take 60 bytes each with their 40 extra, so they start at 0 and 60
    // and the grown one lands at 120.
    EXPECT_EQ(doc.GetWorkRecordOffset(1, 1, 1), 120);
    EXPECT_EQ(Load(doc, 1, 1), grown);
    EXPECT_EQ(Load(doc, 2, 1), small);
    // A smaller one goes back in place.
    ASSERT_EQ(doc.StoreAnalysisRecord(2, 1, 5, "ccccc", nullptr, nullptr, 0, 1), 0);
    EXPECT_EQ(doc.GetWorkRecordOffset(2, 1, 1), 60);
    EXPECT_EQ(Load(doc, 2, 1), "ccccc");
}

// Storing a zero length with no spans acts as a removal: it empties the alignment arrays of both
// sides and unlinks the record.
TEST_F(DocumentTest, NoRecordAndNoSpansClearsCorrespondence) {
    Open(kDirectionJE, 1);
    Add("src", "tgt");
    const int16_t one[] = {1, 0, 0, 0, -1, -1};
    ASSERT_EQ(doc.SetAlignment(1, kKindJapanese, 1, one, 0), 1);
    ASSERT_EQ(doc.SetAlignment(1, kKindEnglish, 1, one, 0), 1);
    ASSERT_EQ(doc.StoreAnalysisRecord(1, 1, 5, "abcde", nullptr, nullptr, 0, 1), 0);
    ASSERT_EQ(doc.GetWorkRecordOffset(1, 1, 1), 0);
    ASSERT_EQ(doc.StoreAnalysisRecord(1, 1, 0, nullptr, nullptr, nullptr, 0, 1), 0);
    EXPECT_EQ(doc.GetAlignment(1, kKindJapanese, 1)[0], 0);
    EXPECT_EQ(doc.GetAlignment(1, kKindEnglish, 1)[0], 0);
    EXPECT_EQ(doc.GetWorkRecordOffset(1, 1, 1), -1);
    // The buffer and the length start with values other than the expected ones, so the checks
    // below prove that the load wrote both.
    char buffer[4] = {'x'};
    int32_t length = 9;
    EXPECT_EQ(doc.LoadAnalysisRecord(1, 1, &length, buffer, 4, nullptr, nullptr, 1), 0);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(buffer[0], 0);
}

// After a failed write the sentence must not keep pointing at its earlier record, so the offset
// goes back to -1.
TEST_F(DocumentTest, WriteErrorIsReportedAndOldRecordUnpaired) {
    Open(kDirectionJE, 1);
    Add("src", "tgt");
    ASSERT_EQ(doc.StoreAnalysisRecord(1, 1, 5, "first", nullptr, nullptr, 0, 1), 0);
    doc.workFile(1)->Remove();  // the file is gone: every write fails
    EXPECT_LT(doc.StoreAnalysisRecord(1, 1, 6, "second", nullptr, nullptr, 0, 1), 0);
    EXPECT_EQ(doc.GetWorkRecordOffset(1, 1, 1), -1);
}

// A buffer that is too small is refused, yet the length still reports the 40 bytes needed, so a
// caller can tell what size to provide.
TEST_F(DocumentTest, ReadTakesCallerCapacity) {
    Open(kDirectionJE, 1);
    Add("src", "tgt");
    std::string record(40, 'r');
    ASSERT_EQ(doc.StoreAnalysisRecord(1, 1, 40, record.data(), nullptr, nullptr, 0, 1), 0);
    char small[8];
    int32_t length = 0;
    EXPECT_EQ(doc.LoadAnalysisRecord(1, 1, &length, small, sizeof(small), nullptr, nullptr, 1),
              kErrBadArgument);
    EXPECT_EQ(length, 40);
}

// The source has its tags at bytes 0..2 and 5..8 around "go". The spans link those two visible
// characters to the four bytes of the translation, and the same tags are then expected around it.
TEST_F(DocumentTest, OutputSpansCarryTagMarksIntoTranslation) {
    Open(kDirectionEJ, 1);
    ASSERT_EQ(doc.InsertSentence(0, "", "<i>go</i>", "", 0, 0, 0, "", 1), 0);
    ASSERT_EQ(doc.SetPhraseMarkRange(1, 0, 8, 2, 5, 1, 0x10 | 2, 0), 0);
    ASSERT_EQ(doc.SetText(1, kKindOutput, "\x8D\x73\x82\xAD", 1, 1, 0, 1), 0);
    // A span array is a count followed by three words per span. Here the last two are the first
    // and last offset: 0..1 for "go", 0..3 for the two double-byte characters.
    const int16_t source[] = {1, 2, 0, 1};
    const int16_t output[] = {1, 2, 0, 3};
    ASSERT_EQ(doc.StoreAnalysisRecord(1, 1, 3, "rec", source, output, 0, 1), 0);
    // The edit buffer is flushed before the text is read back and compared.
    ASSERT_EQ(doc.FlushEditBuffer(1), 0);
    EXPECT_EQ(Text(1, kKindOutput), "<i>\x8D\x73\x82\xAD</i>");
    int16_t spans[1 + 3 * 32];
    char buffer[8];
    int32_t length = 0;
    ASSERT_GE(doc.LoadAnalysisRecord(1, 1, &length, buffer, 8, nullptr, spans, 1), 0);
    EXPECT_EQ(spans[0], 1);
}

// Ignores the record's bytes and answers one node over the first two bytes, so the colouring can
// be tested without a real record. It also remembers the `packed` flag it was called with.
class FixedDecoder : public AnalysisRecordDecoder {
  public:
    bool Decode(const void*, int32_t, bool packed,
                std::vector<AnalysisColourNode>* nodes) override {
        lastPacked = packed;
        AnalysisColourNode node;
        node.colourCode = 10;
        node.spans = {{0, 2}};
        nodes->push_back(node);
        return true;
    }
    bool lastPacked = false;
};

// The same colour code 10 gives different slots depending on the pass: slot 1 on the output side
// in pass 0, slot 30 on the English side in pass 1. The `packed` flag differs between the passes
// too.
TEST_F(DocumentTest, ColoursTranslationFromRecord) {
    Open(kDirectionJEJ, 1);
    FixedDecoder decoder;
    doc.SetAnalysisDecoder(&decoder);
    ASSERT_EQ(doc.InsertSentence(0, "\x8A\xBF", "go home", "\x8D\x73\x82\xAD", 0, 0, 0, "", 1), 0);
    // Back-translation pass: code 10 paints with slot 1.
    ASSERT_EQ(doc.StoreAnalysisRecord(1, 1, 3, "rec", nullptr, nullptr, 1, 0), 0);
    EXPECT_FALSE(decoder.lastPacked);
    const uint16_t* words = doc.GetAttributes(1, kKindOutput, 1);
    EXPECT_EQ(words[0] & kAttrSlotMask, 1);
    // Primary pass: the English side takes the editor's slot of the code.
    ASSERT_EQ(doc.StoreAnalysisRecord(1, 1, 3, "rec", nullptr, nullptr, 1, 1), 0);
    EXPECT_TRUE(decoder.lastPacked);
    words = doc.GetAttributes(1, kKindEnglish, 1);
    EXPECT_EQ(words[0] & kAttrSlotMask, 30);
    EXPECT_EQ(words[1] & kAttrSlotMask, 30);
    // The node covers just the two bytes of "go", so the space after it must keep slot 1.
    EXPECT_EQ(words[2] & kAttrSlotMask, 1);
}

}  // namespace
}  // namespace tq

namespace tq {
namespace {

// A tree record of the English-to-Japanese engines: one unit with two word nodes.
std::vector<uint8_t> TreeRecord() {
    platform::ByteWriter w;
    w.U8(0);
    w.U8(1);   // units
    w.I16(2);  // nodes
    w.I16(2);  // items
    w.I16(1);
    w.I16(3);
    w.I16(0);
    // unit 0: two nodes over "This is.", prefix "<" and suffix ">"
    w.Zeros(2);
    w.I16(2);
    w.Zeros(16);
    w.I16(0);
    w.I16(9);
    w.U8(0);
    w.U8(0xFF);
    w.U8(1);
    w.U8(0);
    w.I16(1);
    w.I16(1);
    w.I16(0);
    w.I16(0);
    w.Zeros(4);
    struct Node {
        int16_t start, length, colour, item;
    };
    for (Node n : {Node{0, 4, 3, 0}, Node{5, 4, 4, 1}}) {
        w.I16(n.start);
        w.I16(n.length);
        w.Zeros(4);
        w.I16(n.colour);
        w.U8(0);
        w.Zeros(13);
        w.I16(-1);
        w.Zeros(2);
        w.I16(n.item);
        w.Zeros(6);
    }
    // The items split "ABCD" into two halves of two bytes. Each node names its item by index,
    // which is how a node's colour reaches its part of the translation.
    for (int16_t start : {0, 2}) {
        w.I16(start);
        w.I16(2);
        w.Zeros(4);
    }
    w.Zeros(15);
    w.String("This is.");
    w.U8(0);
    w.String("ABCD");
    w.U8(0);
    w.U8(0xEE);
    w.String("<");
    w.String(">");
    return w.Take();
}

// The prefix "<" moves the items one byte on: "AB" is at bytes 1..2 and takes slot 23 from the
// node with colour 3, "CD" is at 3..4 and takes slot 24 from colour 4. The prefix itself keeps
// slot 1.
TEST_F(DocumentTest, ColoursTranslationFromEngineRecord) {
    Open(kDirectionEJ, 1);
    ASSERT_EQ(doc.InsertSentence(0, "", "This is.", "<ABCD>", 0, 0, 0, "", 1), 0);
    std::vector<uint8_t> record = TreeRecord();
    ASSERT_EQ(doc.StoreAnalysisRecord(1, 1, static_cast<int32_t>(record.size()), record.data(),
                                      nullptr, nullptr, 1, 1),
              0);
    const uint16_t* words = doc.GetAttributes(1, kKindOutput, 1);
    EXPECT_EQ(words[0] & kAttrSlotMask, 1);
    EXPECT_EQ(words[1] & kAttrSlotMask, 23);
    EXPECT_EQ(words[2] & kAttrSlotMask, 23);
    EXPECT_EQ(words[3] & kAttrSlotMask, 24);
    EXPECT_EQ(words[4] & kAttrSlotMask, 24);
    // A damaged record colours nothing.
    ASSERT_EQ(doc.SetText(1, kKindOutput, "<ABCD>", 1, 1, 0, 1), 0);
    record.resize(record.size() / 2);
    // Storing still succeeds with half a record. Failing to decode it costs only the colours, as
    // the slot 1 expected below shows.
    ASSERT_EQ(doc.StoreAnalysisRecord(1, 1, static_cast<int32_t>(record.size()), record.data(),
                                      nullptr, nullptr, 1, 1),
              0);
    words = doc.GetAttributes(1, kKindOutput, 1);
    EXPECT_EQ(words[1] & kAttrSlotMask, 1);
}

}  // namespace
}  // namespace tq
