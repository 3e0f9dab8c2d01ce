/*
 * Checks BilingualDocument from opening and resetting its work files to reading, flagging and
 * marking sentences. A typical test opens a document with a direction, adds sentences and breaks,
 * then asks for texts, offsets, counts or marks by number. Many calls end in a flag that decides
 * how that number is read: 1 counts sentences, 0 counts entries with breaks included. The closing
 * test looks at the message texts that are registered for the document.
 */
#include "tq/document/bilingual_document.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "tq/document/result_codes.h"
#include "tq/document/side_text.h"
#include "tq/document/tests/document_fixture.h"
#include "tq/document/tests/test_printing.h"

namespace tq {
namespace {

// Holds the lead and trail byte of one double-byte character in code page 932. As a literal of its
// own it also ends the last hex escape: in KAN "b" the b stays a letter, while inside a single
// literal it would be read as a further hex digit.
#define KAN "\x8A\xBF"
#define JI "\x8E\x9A"

TEST_F(DocumentTest, OpenCreatesWorkFilesAndCloseDeletesThem) {
    Open(kDirectionEJ, 1);
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "#JE00001"));
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "#EJ00001"));
    doc.Close();
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "#JE00001"));
    EXPECT_EQ(doc.GetEditor(), nullptr);
    BilingualDocument other;
    EXPECT_EQ(other.Open(nullptr, 0, nullptr, dir.path().c_str(), 2), kErrBadArgument);
}

TEST_F(DocumentTest, ResetEmptiesDocumentAndWorkFiles) {
    Open(kDirectionEJ, 1);
    Add("a", "b");
    const char record[] = "rec";
    ASSERT_EQ(doc.StoreAnalysisRecord(1, 1, 3, record, nullptr, nullptr, 0, 1), 0);
    ASSERT_EQ(doc.Reset(1, 1), 0);
    EXPECT_EQ(doc.GetEntryCount(), 0);
    // file_size throws when the file is missing, so this also shows that Reset leaves the work
    // file in place, with zero bytes.
    EXPECT_EQ(std::filesystem::file_size(dir.path() / "#EJ00001"), 0u);
    EXPECT_EQ(doc.modified(), 0);
    EXPECT_TRUE(doc.IsEmpty());
}

TEST_F(DocumentTest, KindsSelectSidesByDirection) {
    Open(kDirectionJE, 1);
    ASSERT_EQ(doc.InsertSentence(0, "jp", "en", "out", 0, 0, 0, "", 1), 0);
    // Under kDirectionJE the output kind gives the English text, under kDirectionEJ the separate
    // output text. Code that asks for kKindOutput therefore gets another side after
    // SetTranslationDirection.
    EXPECT_EQ(std::string(doc.GetText(1, kKindOutput, 1)), "en");
    doc.SetTranslationDirection(kDirectionEJ);
    ASSERT_EQ(doc.InsertSentence(1, "jp", "en", "out", 0, 0, 0, "", 1), 0);
    EXPECT_EQ(std::string(doc.GetText(2, kKindOutput, 1)), "out");
}

TEST_F(DocumentTest, DefaultSideKindReadsFlagOfThatEntry) {
    Open(kDirectionJE, 0);
    ASSERT_EQ(doc.InsertSentence(0, "jp1", "en1", "", 0, 0, 0, "", 1), 0);
    ASSERT_EQ(doc.InsertSentence(1, "jp2", "en2", "", kFlagEnglishDefault, 0, 0, "", 1), 0);
    EXPECT_EQ(std::string(doc.GetText(1, -1, 0)), "jp1");
    EXPECT_EQ(std::string(doc.GetText(2, -1, 0)), "en2");
    // Cast to int16_t, 0x8000 is -32768, and it selects the default side just as -1 does.
    EXPECT_EQ(std::string(doc.GetText(2, static_cast<int16_t>(0x8000), 0)), "en2");
}

TEST_F(DocumentTest, CharCountsByType) {
    Open(kDirectionEJ, 1);
    Add("AB" KAN, "");
    EXPECT_EQ(doc.GetCharCount(1, kKindEnglish, 0, 0), 4);
    ASSERT_EQ(doc.SetText(1, kKindEnglish, "AB" KAN " ", 1, 1, 0, 1), 0);
    EXPECT_EQ(doc.GetCharCount(1, kKindEnglish, 0, 0), 5);
    // Type 0 counts the 5 bytes with the trailing blank; type 3 leaves that blank out and gives 4.
    EXPECT_EQ(doc.GetCharCount(1, kKindEnglish, 3, 0), 4);
    ASSERT_EQ(doc.SetText(1, kKindEnglish, "a\nb", 1, 1, 0, 1), 0);
    // Type 1 counts the newline as CR and LF, so 3 stored bytes give 4, the length
    // GetTextExpandingMarks returns for the same text.
    EXPECT_EQ(doc.GetCharCount(1, kKindEnglish, 1, 1), 4);
}

struct OffsetCase {
    int32_t visible;
    int16_t type;
    int32_t byte;
};

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of
// OffsetCase; a failing case then prints its values instead of raw bytes.
void PrintTo(const OffsetCase& c, std::ostream* os) {
    *os << "visible " << c.visible << " type " << c.type << " is byte " << c.byte;
}

class CharToByte : public DocumentTest, public ::testing::WithParamInterface<OffsetCase> {};

TEST_P(CharToByte, ConvertsVisibleOffsets) {
    Open(kDirectionEJ, 1);
    Add("a  " KAN "b", "");  // bytes: a, blank, hidden blank, lead, trail, b
    const OffsetCase& c = GetParam();
    EXPECT_EQ(doc.CharToByteOffset(1, kKindEnglish, c.visible, 1, c.type), c.byte);
}

// Bytes 0, 1, 3, 4 and 5 are visible. At visible offset 2, type -1 steps over the hidden blank to
// byte 3, while type 1 stays on it at byte 2. Offset 5 is the end, byte 6, and 99 is held to that
// same end.
INSTANTIATE_TEST_SUITE_P(Cases, CharToByte,
                         ::testing::Values(OffsetCase{0, -1, 0}, OffsetCase{1, -1, 1},
                                           OffsetCase{2, -1, 3}, OffsetCase{2, 1, 2},
                                           OffsetCase{4, -1, 5}, OffsetCase{5, -1, 6},
                                           OffsetCase{99, -1, 6}));

// The table the colouring of a record uses answers what the scan answers, for every
// offset and adjustment: shown and hidden bytes, blanks, a double-byte character, a
// control byte, a tag mark's hidden head, offsets before, at and past the end.
TEST(CharByteTableTest, AnswersAsTheScanForEveryOffsetAndAdjustment) {
    const char text[] = "a  \x8A\xBF<b>x\ty";
    // One word for each of the 11 text bytes, then the terminator. Byte 2 and bytes 5 to 7 lack
    // kAttrVisible, which hides the second blank and the tag head and leaves 7 visible bytes.
    const uint16_t words[] = {kAttrPrintable | kAttrVisible, kAttrBlank | kAttrVisible, kAttrBlank,
                              kAttrLead | kAttrVisible,      kAttrTrail | kAttrVisible, kAttrPrintable,
                              kAttrPrintable,                kAttrPrintable,            kAttrPrintable | kAttrVisible,
                              kAttrControl | kAttrVisible,   kAttrPrintable | kAttrVisible, kAttrTerminator};
    // One tag mark whose hidden head <b> ends at byte 7.
    const int16_t alignment[] = {1, 0x10, 5, 8, 7, -1};
    const SideView side{text, words, 11, alignment};
    const CharByteTable table(side);
    for (int16_t type : {kAdjustNone, kAdjustForward, kAdjustBackward, kAdjustTagHead}) {
        // With 7 visible bytes out of 11, the range -1 to 13 passes both ends whichever way the
        // offset is counted.
        for (int32_t n = -1; n <= 13; ++n)
            EXPECT_EQ(table.ToByte(n, type), tq::CharToByte(side, n, type)) << "offset " << n << " type " << type;
    }
    const SideView empty{};
    EXPECT_EQ(CharByteTable(empty).ToByte(0, kAdjustNone), 0);
}

TEST_F(DocumentTest, ByteToCharAndBack) {
    Open(kDirectionEJ, 1);
    Add("a  " KAN "b", "");
    EXPECT_EQ(doc.ByteToCharOffset(1, kKindEnglish, 3, 1), 2);
    // The hidden blank at byte 2 maps to the same visible offset as byte 3, so the way back needs
    // an adjustment type to tell the two apart.
    EXPECT_EQ(doc.ByteToCharOffset(1, kKindEnglish, 2, 1), 2);
    EXPECT_EQ(doc.ByteToCharOffset(1, kKindEnglish, 40, 1), 5);
}

TEST_F(DocumentTest, SentenceAndEntryAddressingAgree) {
    Open(kDirectionEJ, 1);
    Add("one", "");
    AddBreak();
    Add("two", "");
    AddBreak();
    Add("three", "");
    // The entries are one, break, two, break, three, so sentence 2 is entry 3 and sentence 3 is
    // entry 5.
    EXPECT_EQ(doc.GetSentenceCount(), 3);
    EXPECT_EQ(doc.GetEntryCount(), 5);
    EXPECT_EQ(std::string(doc.GetText(3, kKindEnglish, 1)), "three");
    EXPECT_EQ(std::string(doc.GetText(3, kKindEnglish, 0)), "two");
    EXPECT_EQ(doc.EntryOfSentence(2), 3);
    int16_t isSentence = -1;
    // A break answers with the sentence before it and sets isSentence to 0.
    EXPECT_EQ(doc.SentenceOfEntry(4, &isSentence), 2);
    EXPECT_EQ(isSentence, 0);
    EXPECT_EQ(doc.SentenceOfEntry(5, &isSentence), 3);
    EXPECT_EQ(isSentence, 1);
    EXPECT_EQ(doc.GetAdjacentSentence(2, 0), 3);
    EXPECT_EQ(doc.GetAdjacentSentence(4, 0x8000), 3);
    // There is no sentence after entry 5, so it answers with itself.
    EXPECT_EQ(doc.GetAdjacentSentence(5, 0), 5);
    EXPECT_TRUE(doc.IsInEditBuffer(1, 1) == false);
    ASSERT_EQ(doc.LoadForEdit(2, 0, 1, 1, 0, 1), 0);
    EXPECT_TRUE(doc.IsInEditBuffer(3, 0));
}

TEST_F(DocumentTest, SentenceCountFollowsEditBuffer) {
    Open(kDirectionEJ, 1);
    Add("one", "");
    Add("two", "");
    ASSERT_EQ(doc.SetSentenceFlags(2, kFlagNotTarget, 1, 0), 0);
    // The count drops from 2 to 1 as soon as the flag is set, and the flush must not change it
    // again.
    EXPECT_EQ(doc.GetSentenceCount(), 1);
    ASSERT_EQ(doc.FlushEditBuffer(1), 0);
    EXPECT_EQ(doc.GetSentenceCount(), 1);
}

TEST_F(DocumentTest, PlainTextNeverSplitsDoubleByte) {
    Open(kDirectionEJ, 1);
    Add("ab" KAN, "");
    char buffer[8];
    // A size of 3 yields the 2 bytes of "ab" and not the lead byte of the next character on its
    // own.
    EXPECT_EQ(doc.GetPlainText(1, kKindEnglish, buffer, 3, 1), 2);
    EXPECT_STREQ(buffer, "ab");
    EXPECT_EQ(doc.GetPlainText(1, kKindEnglish, buffer, 5, 1), 4);
    EXPECT_EQ(doc.GetPlainText(1, kKindEnglish, nullptr, 5, 1), kErrBadArgument);
}

TEST_F(DocumentTest, ExpandingMarksTakesCapacity) {
    Open(kDirectionEJ, 1);
    Add("a\nb", "");
    char buffer[8];
    EXPECT_EQ(doc.GetTextExpandingMarks(1, kKindEnglish, buffer, 8, 1), 4);
    EXPECT_STREQ(buffer, "a\r\nb");
    // The text takes 4 bytes and its NUL a fifth, so a capacity of 4 is refused outright, where
    // GetPlainText would shorten the text.
    EXPECT_EQ(doc.GetTextExpandingMarks(1, kKindEnglish, buffer, 4, 1), kErrBadArgument);
}

TEST_F(DocumentTest, LockRangeTogglesAndSkipsBreaks) {
    Open(kDirectionEJ, 0);
    Add("a", "");
    Add("b", "", kFlagLocked | kFlagHalfLocked);
    AddBreak();
    // 0x8000 toggles entry by entry: the unlocked first one goes to state 1, the locked second one
    // to 0, and the break at 3 keeps just kFlagNotTarget.
    ASSERT_EQ(doc.SetLockRange(1, 3, static_cast<int16_t>(0x8000), 0), 0);
    EXPECT_EQ(doc.GetLockState(1, 0), 1);
    EXPECT_EQ(doc.GetLockState(2, 0), 0);
    EXPECT_EQ(doc.GetSentenceFlags(3, 0), kFlagNotTarget);
    ASSERT_EQ(doc.SetLockState(1, 2, 0, 0), 0);
    EXPECT_EQ(doc.GetLockState(1, 0), 2);
}

TEST_F(DocumentTest, IsEmptyByDirection) {
    Open(kDirectionJEJ, 1);
    EXPECT_TRUE(doc.IsEmpty());
    ASSERT_EQ(doc.InsertSentence(0, "", "", "", 0, 0, 0, "", 1), 0);
    // A sentence whose texts are empty does not count as content, although the document now has an
    // entry.
    EXPECT_TRUE(doc.IsEmpty());
    ASSERT_EQ(doc.SetText(1, kKindJapanese, KAN, 1, 1, 0, 1), 0);
    EXPECT_FALSE(doc.IsEmpty());
}

TEST_F(DocumentTest, ImporterNameIsCut) {
    Open(kDirectionEJ, 1);
    doc.SetImportName("a-name-longer-than-sixteen");
    doc.SetImportKind(768);
    EXPECT_STREQ(doc.importer()->GetName(), "a-name-longer-th");
    EXPECT_EQ(doc.importer()->GetKind(), 768);
}

TEST_F(DocumentTest, WordBoundaries) {
    Open(kDirectionEJ, 1);
    Add("the book is", "");
    // The word book covers bytes 4 to 7. Searching back from 6 stops at 4, its first byte;
    // searching on from 5 stops at 8, the blank behind it.
    EXPECT_EQ(doc.FindWordBoundary(1, kKindEnglish, 6, 0x8000, 1), 4);
    EXPECT_EQ(doc.FindNextWordBoundary(1, kKindEnglish, 5, 0, 1), 8);
}

// ---- Marks through the document ----

TEST_F(DocumentTest, PossessiveStaysOutsideNounPhrase) {
    Open(kDirectionEJ, 1);
    Add("the John's car", "");
    // The end passed in is one past the selection, while the stored end is the last byte itself.
    // So 4 to 10 selects "John's", and dropping the possessive leaves 4 to 7.
    ASSERT_EQ(doc.AddPhraseMark(1, 4, 10, kKindEnglish, 1, 4, 1, 0, 1), 0);
    const int16_t* a = doc.GetAlignment(1, kKindEnglish, 1);
    ASSERT_EQ(a[0], 1);
    EXPECT_EQ(a[2], 4);
    EXPECT_EQ(a[3], 7);  // "John"
    // A selection ending on the apostrophe keeps it.
    ASSERT_EQ(doc.RemoveMarkAt(1, 5, kKindEnglish, 1, 0), 0);
    ASSERT_EQ(doc.AddPhraseMark(1, 4, 9, kKindEnglish, 1, 4, 1, 0, 1), 0);
    a = doc.GetAlignment(1, kKindEnglish, 1);
    EXPECT_EQ(a[3], 8);
}

TEST_F(DocumentTest, InexactPhraseGrowsToWords) {
    Open(kDirectionEJ, 1);
    Add("the book is", "");
    // The seventh argument is 0 here, which lets the mark grow: the single byte 5 lies inside book
    // and widens to 4 through 7. The call below passes 1 with its end before its start and is
    // refused.
    ASSERT_EQ(doc.AddPhraseMark(1, 5, 6, kKindEnglish, 1, 2, 0, 0, 1), 0);
    const int16_t* a = doc.GetAlignment(1, kKindEnglish, 1);
    EXPECT_EQ(a[2], 4);
    EXPECT_EQ(a[3], 7);
    EXPECT_EQ(doc.AddPhraseMark(1, 6, 5, kKindEnglish, 1, 2, 1, 0, 1), kErrBadArgument);
    EXPECT_EQ(editor.LastMessage(), kMsgNoPhraseHere);
}

TEST_F(DocumentTest, MarksAtPositionEnclosingFirst) {
    Open(kDirectionEJ, 1);
    Add("abcdefghij", "");
    ASSERT_EQ(doc.AddMark(1, 2, 8, 1, 2, 0), 0);
    ASSERT_EQ(doc.AddMark(1, 4, 6, 1, 3, 0), 1);
    int16_t slots[4];
    int16_t numbers[4];
    EXPECT_EQ(doc.GetMarksAt(1, 5, kKindEnglish, 1, slots, numbers), 2);
    // Position 5 lies in both marks, and the wider one, 2 to 8, comes first. Numbers start at 1,
    // although AddMark answered 0 and 1 for the same marks.
    EXPECT_EQ(numbers[0], 1);
    EXPECT_EQ(numbers[1], 2);
    EXPECT_EQ(doc.GetMarksAt(1, 9, kKindEnglish, 1, slots, numbers), 0);
    // Room for a count and three words for each of 32 marks.
    int16_t spans[1 + 3 * 32];
    ASSERT_EQ(doc.GetAlignmentSpans(1, kKindEnglish, 1, spans, 1), 0);
    EXPECT_EQ(spans[0], 2);
    EXPECT_EQ(spans[2], 2);
    EXPECT_EQ(spans[3], 8);
    EXPECT_EQ(doc.GetAlignmentKind(1, kKindEnglish, 1), 1);
}

}  // namespace
}  // namespace tq

namespace tq {
namespace {

TEST(DocumentMessages, TextsAreRegisteredAsShiftJis) {
    platform::ScopedStringTable scoped;
    RegisterDocumentMessageTexts(platform::GetStringTable());
    auto text = platform::GetStringTable().Find(kMsgTooManyPhrases);
    ASSERT_TRUE(text.has_value());
    // "フレーズ数は32個までです。" in code page 932.
    EXPECT_EQ(*text,
              "\x83\x74\x83\x8C\x81\x5B\x83\x59\x90\x94\x82\xCD"
              "32"
              "\x8C\xC2\x82\xDC\x82\xC5\x82\xC5\x82\xB7\x81\x42");
    EXPECT_TRUE(platform::GetStringTable().Contains(kMsgPhraseDeleted));
}

}  // namespace
}  // namespace tq
