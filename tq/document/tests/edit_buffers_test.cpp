/*
 * Checks how the edit buffers hold one loaded sentence: its text, one attribute word per byte plus
 * a terminator, and the marks on each side. Tests either go through the document, which loads the
 * sentence and adjusts flags as it edits, or call the buffers directly after LoadForEdit. Edits
 * reach the sentence tables by a flush, so several tests compare buffer and table before and after
 * one. The parameterized suites put one rule each into a table of cases: hidden blanks, locks,
 * adding marks and cutting marks.
 */
#include "tq/document/edit_buffers.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tq/document/result_codes.h"
#include "tq/document/tests/document_fixture.h"
#include "tq/document/tests/test_printing.h"

namespace tq {
namespace {

// Two bytes each, so offsets in the tests move by 2 per character. As separate literals they also
// end their hex escapes: in KAN "a" the letter is not read as another hex digit.
#define KAN "\x8A\xBF"
#define JI "\x8E\x9A"

// Keeps just the bytes whose attribute word has kAttrVisible; hidden bytes stay in the side's text
// and still count in its length.
std::string Shown(const EditBuffers::Side& side) {
    std::string s;
    for (int32_t i = 0; i < side.length; ++i) {
        if (side.words[static_cast<size_t>(i)] & kAttrVisible)
            s += side.text[static_cast<size_t>(i)];
    }
    return s;
}

struct AttributeCase {
    const char* text;
    const char* shown;
};

// GoogleTest finds this overload by argument-dependent lookup and uses it to print the case, in
// place of a dump of its bytes.
void PrintTo(const AttributeCase& c, std::ostream* os) {
    *os << Quoted(c.text) << " shows " << Quoted(c.shown);
}

class BuildAttributes : public DocumentTest, public ::testing::WithParamInterface<AttributeCase> {};

TEST_P(BuildAttributes, HidesRedundantBlanks) {
    Open(kDirectionEJ, 1);
    Add("x", "");
    ASSERT_EQ(doc.SetText(1, kKindEnglish, GetParam().text, 1, 1, 0, 1), 0);
    const EditBuffers::Side& side = doc.editBuffers()->SideOf(kKindEnglish);
    EXPECT_EQ(Shown(side), GetParam().shown) << GetParam().text;
    // The words run one past the text: the word at index length is the terminator.
    EXPECT_EQ(side.words[static_cast<size_t>(side.length)], kAttrTerminator);
}

// Of two blanks one stays, while blanks at either end vanish. A blank between two double-byte
// characters is hidden, but one between a double-byte character and a Latin letter is shown. A
// newline disappears after a hyphen and stays visible otherwise.
INSTANTIATE_TEST_SUITE_P(
    Cases, BuildAttributes,
    ::testing::Values(AttributeCase{"a  b", "a b"}, AttributeCase{"ab  ", "ab"},
                      AttributeCase{"  ab", "ab"}, AttributeCase{KAN " " JI, KAN JI},
                      AttributeCase{KAN " b", KAN " b"}, AttributeCase{"co-\nop", "co-op"},
                      AttributeCase{"a\nb", "a\nb"},
                      AttributeCase{KAN "\x81\x40" JI, KAN JI},  // ideographic space hidden
                      AttributeCase{"a\x01"
                                    "b",
                                    "ab"}));

TEST_F(DocumentTest, TrailByteGetsTrailClass) {
    Open(kDirectionEJ, 1);
    Add("x", "");
    ASSERT_EQ(doc.SetText(1, kKindOutput, KAN "a", 1, 1, 0, 1), 0);
    const uint16_t* words = doc.GetAttributes(1, kKindOutput, 1);
    EXPECT_EQ(words[0] & kAttrClassMask, kAttrLead);
    EXPECT_EQ(words[1] & kAttrClassMask, kAttrTrail);
    EXPECT_EQ(words[2] & kAttrClassMask, kAttrPrintable);
    EXPECT_EQ(words[3], kAttrTerminator);
}

TEST_F(DocumentTest, HalfWidthKanaBecomesFullWidthNeverLatin) {
    Open(kDirectionEJ, 1);
    Add("x", "");
    // One byte goes in and two come out, so SetText can lengthen a text.
    ASSERT_EQ(doc.SetText(1, kKindOutput, "\xB1", 1, 1, 0, 1), 0);  // half-width a
    EXPECT_EQ(std::string(doc.GetText(1, kKindOutput, 1)), "\x83\x41");
}

TEST_F(DocumentTest, LargeTextGrowsBuffers) {
    Open(kDirectionEJ, 1);
    Add("x", "");
    std::string big(6000, 'q');
    ASSERT_EQ(doc.SetText(1, kKindEnglish, big.c_str(), 1, 1, 0, 1), 0);
    const EditBuffers::Side& side = doc.editBuffers()->SideOf(kKindEnglish);
    // The capacity is 17 above the 6000 bytes and the text buffer 256 above that. Words take two
    // bytes each, hence 6273 * 2 = 12546.
    EXPECT_EQ(side.text.size(), 6273u);
    EXPECT_EQ(side.words.size() * 2, 12546u);
    EXPECT_EQ(side.capacity, 6017);
    ASSERT_EQ(doc.FlushEditBuffer(1), 0);
    EXPECT_EQ(Text(1, kKindEnglish), big);
}

TEST_F(DocumentTest, SettingSourceTextEmptiesCorrespondence) {
    Open(kDirectionJEJ, 1);
    Add("x", "y");
    // A count, then five words per entry: type, first byte, last byte, end of the hidden head and
    // start of the hidden tail. The last two are -1 when nothing is hidden.
    const int16_t one[] = {1, 0, 0, 0, -1, -1};
    ASSERT_EQ(doc.SetAlignment(1, kKindEnglish, 1, one, 0), 1);
    ASSERT_EQ(doc.SetAlignment(1, kKindOutput, 1, one, 0), 1);
    ASSERT_EQ(doc.SetText(1, kKindJapanese, KAN, 1, 1, 0, 1), 0);
    EXPECT_EQ(doc.GetAlignment(1, kKindEnglish, 1)[0], 0);
    EXPECT_EQ(doc.GetAlignment(1, kKindOutput, 1)[0], 0);
}

TEST_F(DocumentTest, AlignmentOfMoreThan32EntriesIsRefused) {
    Open(kDirectionEJ, 1);
    Add("abcdefghijklmnopqrstuvwxyz0123456789", "");
    std::vector<int16_t> array(1 + 5 * 33, -1);
    // Each entry covers a byte of its own, so the refusal below can come from the count and not
    // from overlaps.
    for (int i = 0; i < 33; ++i)
        array[1 + 5 * i + 1] = array[1 + 5 * i + 2] = static_cast<int16_t>(i);
    array[0] = 33;
    EXPECT_EQ(doc.SetAlignment(1, kKindEnglish, 1, array.data(), 0), kErrBadArgument);
    EXPECT_EQ(doc.GetAlignment(1, kKindEnglish, 1)[0], 0);
    array[0] = 32;
    EXPECT_EQ(doc.SetAlignment(1, kKindEnglish, 1, array.data(), 0), 32);
    SentenceTables& tables = *doc.tables();
    // The tables check the count themselves. 40 entries would need 201 words and the array has
    // 166, so the refusal has to come before any copying.
    array[0] = 40;
    EXPECT_EQ(tables.SetAlignment(1, 0, kKindEnglish, array.data()), kErrBadArgument);
}

TEST_F(DocumentTest, LoadingPositionZeroCopiesNothing) {
    Open(kDirectionEJ, 1);
    Add("keep", "this");
    EditBuffers& eb = *doc.editBuffers();
    // Position 0 leaves the buffers empty. The flush that follows must not write that emptiness
    // over entry 1.
    ASSERT_EQ(eb.Load(0, 0, 0, 1), 0);
    EXPECT_EQ(eb.SideOf(kKindEnglish).length, 0);
    ASSERT_EQ(eb.Flush(1), 0);
    EXPECT_EQ(Text(1, kKindEnglish), "keep");
}

TEST_F(DocumentTest, EjFlushStoresEmptyJapaneseAndJeKeepsOutput) {
    Open(kDirectionEJ, 1);
    ASSERT_EQ(doc.InsertSentence(0, "jp", "en", "out", 0, 0, 0, "", 1), 0);
    EXPECT_EQ(Text(1, kKindJapanese), "jp");
    // In EJ the Japanese side is empty in the buffer even though the table holds "jp", and the
    // flush then stores the empty text.
    ASSERT_EQ(doc.SetText(1, kKindEnglish, "en2", 1, 1, 0, 1), 0);
    EXPECT_EQ(std::string(doc.GetText(1, kKindJapanese, 1)), "");
    ASSERT_EQ(doc.FlushEditBuffer(1), 0);
    EXPECT_EQ(Text(1, kKindJapanese), "");

    // In JE the third side of the tables is never written.
    doc.SetTranslationDirection(kDirectionJE);
    // Written straight into the table, so that a flush touching the third side would show up as a
    // lost "kept".
    ASSERT_EQ(doc.tables()->SetText(1, 0, kKindOutput, "kept"), 0);
    ASSERT_EQ(doc.SetText(1, kKindEnglish, "en3", 1, 1, 0, 1), 0);
    ASSERT_EQ(doc.FlushEditBuffer(1), 0);
    EXPECT_STREQ(doc.tables()->Text(1, kKindOutput), "kept");
    EXPECT_EQ(Text(1, kKindOutput), "en3");  // kind 12 reads the English side in JE
}

TEST_F(DocumentTest, FlagRules) {
    Open(kDirectionEJ, 1);
    Add("a", "b");
    ASSERT_EQ(doc.SetSentenceFlags(1, kFlagLocked, 1, 1), 0);
    EXPECT_EQ(doc.GetSentenceFlags(1, 1), kFlagLocked | kFlagEnglishDefault);
    AddBreak();
    ASSERT_EQ(doc.SetSentenceFlags(2, kFlagNotTarget | kFlagEnglishDefault, 0, 0), 0);
    // Without kFlagNotTarget the default flag does not stick on this entry, so both are gone and
    // the flags read 0.
    ASSERT_EQ(doc.SetSentenceFlags(2, kFlagEnglishDefault, 0, 0), 0);
    EXPECT_EQ(doc.GetSentenceFlags(2, 0), 0);
    ASSERT_EQ(doc.FlushEditBuffer(1), 0);
    // No longer marked as not a target, the former break entry counts as a sentence.
    EXPECT_EQ(doc.GetSentenceCount(), 2);
}

// Which flags an edit of each side leaves, by direction.
struct LockCase {
    int16_t direction;
    int16_t kind;
    uint16_t before;
    uint16_t after;
};

void PrintTo(const LockCase& c, std::ostream* os) {
    *os << DirectionName(c.direction) << " kind " << c.kind << " flags " << Hex(c.before)
        << " become " << Hex(c.after);
}

class EditLocks : public DocumentTest, public ::testing::WithParamInterface<LockCase> {};

TEST_P(EditLocks, EditingSetsLockAndStatus) {
    const LockCase& c = GetParam();
    Open(c.direction, 1);
    Add("src", "tgt");
    // Goes to the index directly, because SetSentenceFlags applies rules of its own and could
    // change the starting value.
    ASSERT_EQ(doc.tables()->index().SetFlags(1, c.before), 0);
    ASSERT_EQ(doc.InsertTextAt(1, 1, c.kind, "zz", 2, 1, 0), 0);
    // The whole flag word is compared: a source edit turning 0x0101 into 0x0100 must drop the
    // default bit and leave the rest.
    EXPECT_EQ(doc.GetSentenceFlags(1, 1), c.after)
        << "direction " << c.direction << " kind " << c.kind;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EditLocks,
    ::testing::Values(
        // A typed translation is locked, defaults to its side and turns to edited.
        LockCase{kDirectionEJ, kKindOutput, 0x0100, kFlagLocked | kFlagEnglishDefault},
        // Typing into the English source leaves the status and clears the default side.
        LockCase{kDirectionEJ, kKindEnglish, 0x0101, 0x0100},
        LockCase{kDirectionJE, kKindEnglish, 0x0200, kFlagLocked | kFlagEnglishDefault},
        LockCase{kDirectionJE, kKindJapanese, 0x0201, 0x0200},
        // JEJ: the English side is half-locked and loses a full lock.
        LockCase{kDirectionJEJ, kKindEnglish, kFlagLocked | 0x0100,
                 kFlagHalfLocked | kFlagEnglishDefault},
        LockCase{kDirectionJEJ, kKindOutput, 0, kFlagLocked | kFlagEnglishDefault}));

TEST_F(DocumentTest, DeletingLockedTranslationReleasesLock) {
    Open(kDirectionEJ, 1);
    Add("src", "t");
    ASSERT_EQ(doc.tables()->index().SetFlags(1, kFlagLocked | kFlagEnglishDefault), 0);
    // The translation is a single byte, so this deletion empties the side, and an empty
    // translation gives up its lock.
    ASSERT_GE(doc.DeleteCharAt(1, 0, kKindOutput, 0, 1), 0);
    EXPECT_EQ(Text(1, kKindOutput), "");
    EXPECT_FALSE(doc.GetSentenceFlags(1, 1) & kFlagLocked);
}

TEST_F(DocumentTest, InsertedTextGetsFreshWords) {
    Open(kDirectionEJ, 0);
    Add("xy", "");
    ASSERT_EQ(doc.InsertTextAt(1, 1, kKindEnglish, "a  b", 4, 0, 0), 0);
    const uint16_t* words = doc.GetAttributes(1, kKindEnglish, 0);
    EXPECT_EQ(Text(1, kKindEnglish), "xa  by");
    EXPECT_EQ(words[1], 0x0801);
    // The second of the two blanks differs from the first only in lacking the 0x0800 bit.
    EXPECT_EQ(words[2], 0x4801);
    EXPECT_EQ(words[3], 0x4001);
    EXPECT_EQ(words[4], 0x0801);
    // At the end: before the terminator word.
    ASSERT_EQ(doc.InsertTextAt(1, 6, kKindEnglish, KAN, 2, 0, 0), 0);
    EXPECT_EQ(words = doc.GetAttributes(1, kKindEnglish, 0), words);
    // Inserting at offset 6, the old end, puts the lead and trail words at 6 and 7 and moves the
    // terminator to 8.
    EXPECT_EQ(words[6], 0x1801);
    EXPECT_EQ(words[7], 0x2801);
    EXPECT_EQ(words[8], kAttrTerminator);
}

TEST_F(DocumentTest, DeleteRangePastEndStopsAtEnd) {
    Open(kDirectionEJ, 0);
    Add("abcdef", "");
    ASSERT_GE(doc.DeleteRange(1, 4, kKindEnglish, 100, 0, 0), 0);
    EXPECT_EQ(Text(1, kKindEnglish), "abcd");
    ASSERT_GE(doc.DeleteRange(1, 1, kKindEnglish, 2, 0, 0), 0);
    EXPECT_EQ(Text(1, kKindEnglish), "ad");
}

TEST_F(DocumentTest, SentenceAddressingSkipsHiddenBytes) {
    Open(kDirectionEJ, 1);
    Add("a  bc", "");  // shown: a, blank, b, c
    // Shown offset 2 is the "b" at byte 3, since one of the two blanks is hidden. After the
    // insertion the shown text is a, blank, X, b, c, so deleting at 3 takes the "b".
    ASSERT_EQ(doc.InsertTextAt(1, 2, kKindEnglish, "X", 1, 1, 0), 0);
    EXPECT_EQ(Text(1, kKindEnglish), "a  Xbc");
    ASSERT_GE(doc.DeleteRange(1, 3, kKindEnglish, 1, 1, 0), 0);
    EXPECT_EQ(Text(1, kKindEnglish), "a  Xc");
}

// ---- Marks ----

class MarkTest : public DocumentTest {
  protected:
    void SetUp() override {
        Open(kDirectionEJ, 0);
        Add("abcdefghijklmnopqrstuvwxyz0123456789abcdefghijklmnopqrstuvwxyz", "out");
        // The mark tests call the buffers without a position, so entry 1 has to be loaded first.
        ASSERT_EQ(doc.LoadForEdit(1, 0, 1, 0, 0, 1), 0);
    }
    EditBuffers& eb() { return *doc.editBuffers(); }
    std::vector<std::pair<int, int>> Marks() {
        std::vector<std::pair<int, int>> marks;
        EditBuffers::Side& side = eb().SideOf(kKindEnglish);
        // Words 1 and 2 of an entry are the first and last byte, both included.
        for (int i = 0; i < side.Count(); ++i)
            marks.push_back({side.Entry(i)[1], side.Entry(i)[2]});
        return marks;
    }
};

TEST_F(MarkTest, ThirtyThirdMarkIsRefused) {
    for (int i = 0; i < 32; ++i) {
        ASSERT_GE(eb().AddMark(2, static_cast<int16_t>(i), static_cast<int16_t>(i), -1, -1, 0, 1),
                  0)
            << i;
    }
    // 40..41 touches none of the 32 one-byte marks, so only the limit can refuse it.
    EXPECT_EQ(eb().AddMark(2, 40, 41, -1, -1, 0, 1), kErrBadArgument);
    EXPECT_EQ(editor.LastMessage(), kMsgTooManyPhrases);
    EXPECT_EQ(editor.beeps, 1);
}

// One mark to add beside the two that the test sets up, with the index it should get in the
// ordered list.
struct MarkCase {
    int16_t type;
    int16_t first;
    int16_t last;
    int16_t expected;  // index, or -1
    int32_t message;   // 0: none
};

void PrintTo(const MarkCase& c, std::ostream* os) {
    *os << "type " << c.type << " at " << c.first << ".." << c.last << " gives " << c.expected
        << " message " << c.message;
}

class AddMarkRules : public MarkTest, public ::testing::WithParamInterface<MarkCase> {};

TEST_P(AddMarkRules, ChecksAgainstExistingMarks) {
    ASSERT_EQ(eb().AddMark(2, 3, 7, -1, -1, 0, 1), 0);
    ASSERT_EQ(eb().AddMark(1, 20, 30, -1, -1, 0, 1), 1);  // do-not-translate
    const MarkCase& c = GetParam();
    EXPECT_EQ(eb().AddMark(c.type, c.first, c.last, -1, -1, 0, 1), c.expected);
    EXPECT_EQ(editor.LastMessage(), c.message);
}

// Marks may nest but not cross: 5..9 crosses 3..7 and is refused. They are kept by start with the
// outer one first, so 1..8 goes to index 0 before 3..7, and 3..5 goes to index 1 after it. A
// do-not-translate mark accepts nothing inside it, yet 18..32 may enclose it.
INSTANTIATE_TEST_SUITE_P(
    Cases, AddMarkRules,
    ::testing::Values(MarkCase{2, 5, 9, -1, kMsgPhraseOverlaps},
                      MarkCase{2, 1, 4, -1, kMsgPhraseOverlaps},
                      MarkCase{2, 4, 6, 1, 0},  // nested: after its enclosing mark
                      MarkCase{2, 3, 5, 1, 0}, MarkCase{2, 1, 8, 0, 0},
                      MarkCase{2, 3, 7, -1, kMsgPhraseDuplicate},
                      MarkCase{2, 22, 25, -1, kMsgPhraseInsideNoTranslate},
                      MarkCase{2, 20, 30, -1, kMsgPhraseDuplicate}, MarkCase{2, 18, 32, 1, 0}));

TEST_F(MarkTest, TagMarkDuplicateIsQuietAndRemovalShowsBytes) {
    // Head 3..4 and tail 9..10 hidden around the content 5..8.
    ASSERT_EQ(eb().SetMarkRange(0x10 | 2, 3, 10, 4, 9), 0);
    const EditBuffers::Side& side = eb().SideOf(kKindEnglish);
    for (int i : {3, 4, 9, 10})
        EXPECT_FALSE(side.words[static_cast<size_t>(i)] & kAttrVisible) << i;
    EXPECT_TRUE(side.words[5] & kAttrVisible);
    EXPECT_EQ(eb().AddMark(0x10 | 2, 3, 10, 4, 9, 1, 1), 0);  // quiet duplicate
    EXPECT_TRUE(editor.messages.empty());
    // Any offset in the mark will do; 6 lies in its content. Removing the mark makes the hidden
    // head and tail visible again.
    EXPECT_EQ(eb().RemoveMark(6), 0);
    EXPECT_EQ(editor.LastMessage(), kMsgTagPhraseRemoved);
    for (int i : {3, 4, 9, 10}) EXPECT_TRUE(side.words[static_cast<size_t>(i)] & kAttrVisible) << i;
}

TEST_F(MarkTest, RemovingPhraseMarkReports) {
    ASSERT_EQ(eb().AddMark(2, 3, 7, -1, -1, 0, 1), 0);
    ASSERT_EQ(eb().AddMark(3, 4, 6, -1, -1, 0, 1), 1);
    // Offset 5 lies in both 3..7 and 4..6; the returned index 1 is the inner mark.
    EXPECT_EQ(eb().RemoveMark(5), 1);  // the inner one goes first
    EXPECT_EQ(Marks(), (std::vector<std::pair<int, int>>{{3, 7}}));
    EXPECT_EQ(editor.LastMessage(), kMsgPhraseRemoved);
    EXPECT_EQ(eb().RemoveMark(50), kErrBadArgument);
}

// A mark, a deletion of n bytes at from, and the marks that should be left.
struct CutCase {
    int16_t first;
    int16_t last;
    int32_t from;
    int32_t n;
    std::vector<std::pair<int, int>> expected;
};

void PrintTo(const CutCase& c, std::ostream* os) {
    *os << "mark " << c.first << ".." << c.last << " cut " << c.n << " from " << c.from
        << " leaves {";
    for (size_t i = 0; i < c.expected.size(); ++i) {
        *os << (i ? ", " : "") << c.expected[i].first << ".." << c.expected[i].second;
    }
    *os << "}";
}

class CutMarks : public MarkTest, public ::testing::WithParamInterface<CutCase> {};

TEST_P(CutMarks, DeletingBytesAdjustsOrDropsMarks) {
    const CutCase& c = GetParam();
    ASSERT_EQ(eb().AddMark(2, c.first, c.last, -1, -1, 0, 1), 0);
    ASSERT_GE(doc.DeleteRange(1, c.from, kKindEnglish, c.n, 0, 0), 0);
    EXPECT_EQ(Marks(), c.expected);
}

// Each case deletes bytes 4..8. 5..7 lies inside and is dropped; 2..10 loses five of its nine
// bytes and ends at 5; 10..12 moves down by five; 2..3 ends before the cut and stays. Of 6..12 the
// bytes 9..12 survive, and they now start at the cut, giving 4..7.
INSTANTIATE_TEST_SUITE_P(Cases, CutMarks,
                         ::testing::Values(CutCase{5, 7, 4, 5, {}}, CutCase{2, 10, 4, 5, {{2, 5}}},
                                           CutCase{10, 12, 4, 5, {{5, 7}}},
                                           CutCase{2, 3, 4, 5, {{2, 3}}},
                                           CutCase{6, 12, 4, 5, {{4, 7}}}));

TEST_F(MarkTest, InsertingShiftsMarksAfterThePoint) {
    ASSERT_EQ(eb().AddMark(2, 1, 3, -1, -1, 0, 1), 0);
    ASSERT_EQ(eb().AddMark(2, 6, 9, -1, -1, 0, 1), 1);
    // The first mark ends before offset 4 and stays; the second starts after it and moves by the
    // three inserted bytes.
    ASSERT_EQ(doc.InsertTextAt(1, 4, kKindEnglish, "XYZ", 3, 0, 0), 0);
    EXPECT_EQ(Marks(), (std::vector<std::pair<int, int>>{{1, 3}, {9, 12}}));
}

TEST_F(MarkTest, DroppingMarksInsideDeletionReports) {
    ASSERT_EQ(eb().AddMark(2, 5, 7, -1, -1, 0, 1), 0);
    ASSERT_GE(eb().DeleteChar(5, kKindEnglish, 0, 0), 0);  // 5..6 remain
    EXPECT_EQ(Marks().size(), 1u);
    ASSERT_GE(eb().DeleteRange(4, kKindEnglish, 4, 1), 0);
    EXPECT_TRUE(Marks().empty());
}

TEST_F(MarkTest, EmptySpanListEmptiesTarget) {
    // One span of type 2 from 0 to 1; spans have three words each, unlike the five of an alignment
    // entry.
    const int16_t one[] = {1, 2, 0, 1};
    ASSERT_EQ(eb().SetAlignmentFromSpans(one, 1), 1);
    EXPECT_EQ(eb().SideOf(kKindEnglish).Count(), 1);
    const int16_t none[] = {0};
    EXPECT_EQ(eb().SetAlignmentFromSpans(none, 1), 0);
    EXPECT_EQ(eb().SideOf(kKindEnglish).Count(), 0);
}

TEST_F(MarkTest, TransferMarksCopiesHiddenPartsIntoTranslation) {
    // Source: "<b>word</b>" style: head 0..2, content 3..6, tail 7..10.
    ASSERT_EQ(doc.SetText(1, kKindEnglish, "<b>word</b>", 0, 1, 0, 1), 0);
    ASSERT_EQ(eb().SetMarkRange(0x10 | 2, 0, 10, 2, 7), 0);
    ASSERT_EQ(doc.SetText(1, kKindOutput, "xy" KAN "z", 0, 1, 0, 1), 0);
    // The content corresponds to the double-byte character at visible 2..3.
    const int16_t spans[] = {1, 2, 2, 3};
    // The source's "<b>" goes in before the double-byte character and "</b>" after it. The head
    // then takes bytes 2..4, the character 5..6 and the tail 7..10, while the shown text does not
    // change because the copied tags are hidden.
    ASSERT_EQ(eb().TransferMarks(spans, 1), 1);
    const EditBuffers::Side& out = eb().SideOf(kKindOutput);
    EXPECT_EQ(std::string(out.text.data()), "xy<b>" KAN "</b>z");
    EXPECT_EQ(Shown(out), "xy" KAN "z");
    const int16_t* e = const_cast<EditBuffers::Side&>(out).Entry(0);
    EXPECT_EQ(e[1], 2);   // head start
    EXPECT_EQ(e[3], 4);   // head end
    EXPECT_EQ(e[4], 7);   // tail start
    EXPECT_EQ(e[2], 10);  // tail end
    // Two spans against one mark on the source side: the counts have to agree.
    const int16_t wrongCount[] = {2, 2, 2, 3, 2, 0, 0};
    EXPECT_EQ(eb().TransferMarks(wrongCount, 1), kErrBadArgument);
}

TEST_F(MarkTest, PruneRemovesTagMarksOnly) {
    ASSERT_EQ(eb().AddMark(2, 20, 25, -1, -1, 0, 1), 0);
    ASSERT_EQ(eb().SetMarkRange(0x20 | 3, 3, 10, 5, 8), 0);  // sorts before 20..25
    // The tag mark sits at index 0 and the plain mark at 1, so removing the first must leave the
    // second whole.
    EXPECT_EQ(eb().PruneAlignment(1), 1);
    EXPECT_EQ(Marks(), (std::vector<std::pair<int, int>>{{20, 25}}));
    EXPECT_TRUE(eb().SideOf(kKindEnglish).words[6] & kAttrVisible);
}

}  // namespace
}  // namespace tq

namespace tq {
namespace {

// A tag mark that starts before its text must not lead an edit there, however it got
// into the buffers, and a negative position is refused outright.
TEST_F(DocumentTest, EditsStayInsideTheText) {
    Open(kDirectionEJ, 1);
    Add("This is a pen.", "");
    Add("Second.", "");
    ASSERT_EQ(doc.LoadForEdit(1, 0, kKindEnglish, 1, 0, 1), 0);
    // Its first byte is -1, with a head ending at 2 and a tail starting at 4. CopyAlignment
    // accepts it, so the edits below have to cope with it.
    const int16_t bad[] = {1, 0x12, -1, 5, 2, 4};
    const uint16_t kWord = 0x0801;
    ASSERT_EQ(doc.editBuffers()->CopyAlignment(kKindEnglish, bad), 1);
    EXPECT_LT(doc.editBuffers()->InsertChar(-1, kKindEnglish, 'x', 0x0801), 0);
    EXPECT_LT(doc.editBuffers()->InsertTextWithAttributes(-1, kKindEnglish, "x", &kWord, 1, 0, 0),
              0);
    EXPECT_EQ(Text(1, kKindEnglish), "This is a pen.");
    EXPECT_GE(doc.InsertCharAt(1, 3, kKindEnglish, 'x', 0x0801, 1), 0);
    EXPECT_EQ(Text(1, kKindEnglish), "Thixs is a pen.");
    ASSERT_EQ(doc.FlushEditBuffer(1), 0);
    // The mark is planted again after storing and reloading, so that the line break meets it as
    // well.
    ASSERT_EQ(doc.LoadForEdit(1, 0, kKindEnglish, 1, 0, 1), 0);
    ASSERT_EQ(doc.editBuffers()->CopyAlignment(kKindEnglish, bad), 1);
    EXPECT_GE(doc.InsertOneSidedLineBreak(1, 3, kKindEnglish), 0);
    EXPECT_EQ(Column(kKindEnglish), (std::vector<std::string>{"Thi", "xs is a pen.", "Second."}));
}

// Half-width katakana typed or pasted into a side stay as they are when the sentence is
// loaded again: the attribute words stored with them fit them byte for byte.
TEST_F(DocumentTest, LoadingKeepsTypedHalfWidthKana) {
    Open(kDirectionJE, 0);
    Add("\x93\xFA", "x");
    ASSERT_EQ(doc.InsertTextAt(1, 2, kKindJapanese, "\xB1\xB2", 2, 0, 1), 0);
    ASSERT_EQ(doc.FlushEditBuffer(1), 0);
    // The flush makes this edit work from a reloaded sentence. If loading widened the two kana as
    // SetText does, the text would be longer, and offset 4 and the terminator at word 5 would no
    // longer fit.
    ASSERT_GE(doc.InsertCharAt(1, 4, kKindJapanese, 'z', 0x0801, 0), 0);
    EXPECT_EQ(Text(1, kKindJapanese), "\x93\xFA\xB1\xB2z");
    const uint16_t* words = doc.GetAttributes(1, kKindJapanese, 0);
    EXPECT_EQ(words[5], kAttrTerminator);
}

}  // namespace
}  // namespace tq
