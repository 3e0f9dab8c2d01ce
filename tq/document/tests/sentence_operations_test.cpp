/*
 * Splits, joins, deletes and undoes sentences in a document that the fixture opens, then tries the
 * sentence limit on a document opened directly. The tests add entries, run an edit on a sentence
 * counted from 1 and compare a whole column of texts; many then undo and compare again. The last
 * argument of the edits is 1 for the sentence table and 0 for running text, and the result differs
 * between them. The fixture's editor records carets, messages and beeps, which show what the user
 * would have been told.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tq/document/bilingual_document.h"
#include "tq/document/result_codes.h"
#include "tq/document/tests/document_fixture.h"
#include "tq/document/tests/test_printing.h"

namespace tq {
namespace {

// Each macro is one double-byte Shift-JIS character, written as escapes so that the encoding of
// the source file does not matter. Being separate literals, they can stand next to letters such as
// "abc" without a hexadecimal escape swallowing the following characters.
#define KAN "\x8A\xBF"
#define JI "\x8E\x9A"

using Strings = std::vector<std::string>;

TEST_F(DocumentTest, EnterInSentenceTableAddsBreakEntry) {
    Open(kDirectionEJ, 1);
    Add("first", "");
    Add("hello world", "");
    // Offset 6 lies behind the blank of "hello world", so the blank stays with the left half.
    ASSERT_EQ(doc.BreakSentenceAtCaret(2, 6, kKindEnglish, 1), 0);
    EXPECT_EQ(Column(kKindEnglish), (Strings{"first", "hello ", "\n", "world"}));
    // Four entries but three sentences: the break entry takes no sentence number.
    EXPECT_EQ(doc.GetSentenceCount(), 3);
    EXPECT_EQ(doc.undoState(), kUndoBreak);
    ASSERT_FALSE(editor.carets.empty());
    EXPECT_EQ(editor.carets.back().position, 3);
    ASSERT_EQ(doc.Undo(), 0);
    EXPECT_EQ(Column(kKindEnglish), (Strings{"first", "hello world"}));
    EXPECT_EQ(editor.LastMessage(), kMsgUndoDone);
    // Nothing left to undo.
    EXPECT_EQ(doc.Undo(), kErrBadArgument);
    EXPECT_EQ(editor.LastMessage(), kMsgUndoFailed);
    EXPECT_GE(editor.beeps, 1);
}

TEST_F(DocumentTest, EnterInRunningTextSplitsWithoutBreak) {
    Open(kDirectionEJ, 0);
    Add("hello world", "");
    // The same caret as in the sentence table, but mode 0 adds no "\n" entry. Undo must give back
    // "hello world" with its one blank, not a second one from joining.
    ASSERT_EQ(doc.BreakSentenceAtCaret(1, 6, kKindEnglish, 0), 0);
    EXPECT_EQ(Column(kKindEnglish), (Strings{"hello ", "world"}));
    ASSERT_EQ(doc.Undo(), 0);
    EXPECT_EQ(Column(kKindEnglish), (Strings{"hello world"}));
}

TEST_F(DocumentTest, SplitAtStartPutsBreakFirst) {
    Open(kDirectionEJ, 1);
    Add("abc", "");
    // At offset 0 nothing stands before the caret, so the first half is an empty text. The break
    // entry goes in front of that half instead of between the two.
    ASSERT_EQ(doc.SplitSentence(1, 0, kKindEnglish, 1, 1), 0);
    EXPECT_EQ(Column(kKindEnglish), (Strings{"\n", "", "abc"}));
    EXPECT_EQ(doc.GetSentenceFlags(1, 0), kFlagNotTarget);
}

TEST_F(DocumentTest, SplitCarriesMarksOfSourceSide) {
    Open(kDirectionEJ, 0);
    Add("aaaa bbbb", "");
    // Marks give the first and last byte, both included: 0 to 3 is "aaaa" and 5 to 8 is "bbbb".
    // The results 0 and 1 number the marks within the sentence.
    ASSERT_EQ(doc.AddMark(1, 0, 3, 0, 2, 0), 0);
    ASSERT_EQ(doc.AddMark(1, 5, 8, 0, 2, 0), 1);
    ASSERT_EQ(doc.SplitSentence(1, 5, kKindEnglish, 0, 1), 0);
    const int16_t* first = doc.GetAlignment(1, kKindEnglish, 0);
    const int16_t* second = doc.GetAlignment(2, kKindEnglish, 0);
    // Element 0 holds the number of marks, so each half must keep exactly its own. Elements 2 and
    // 3 are the bounds of the first mark, counted from the start of the new text: 5 and 8 less the
    // split offset 5 give 0 and 3.
    ASSERT_EQ(first[0], 1);
    ASSERT_EQ(second[0], 1);
    EXPECT_EQ(second[2], 0);
    EXPECT_EQ(second[3], 3);
}

struct JoinCase {
    const char* first;
    const char* second;
    const char* joined;
};

// GoogleTest finds this function by argument-dependent lookup and uses it to show the parameter.
// Escaping keeps the Shift-JIS bytes readable in the report.
void PrintTo(const JoinCase& c, std::ostream* os) {
    *os << Quoted(c.first) << " + " << Quoted(c.second) << " is " << Quoted(c.joined);
}

// Adding WithParamInterface to the fixture gives TEST_P both the open document and GetParam().
class JoinBlank : public DocumentTest, public ::testing::WithParamInterface<JoinCase> {};

TEST_P(JoinBlank, PutsBlankOnlyBetweenSingleByteWords) {
    Open(kDirectionEJ, 0);
    Add(GetParam().first, "");
    Add(GetParam().second, "");
    ASSERT_EQ(doc.JoinWithPrevious(2, kKindEnglish, 0), 0);
    ASSERT_EQ(doc.GetEntryCount(), 1);
    EXPECT_EQ(Text(1, kKindEnglish), GetParam().joined);
    const std::string joined = GetParam().joined;
    // The blank, if one was added, sits directly behind the first text. For "abc" and "def" the
    // joined text has 7 bytes against 6 in the parts, so index 3 is checked. "abc" with KAN gives
    // 5 bytes either way, and there is no blank whose attribute could be read.
    size_t blank = std::string(GetParam().first).size();
    if (joined.size() >
        std::string(GetParam().first).size() + std::string(GetParam().second).size()) {
        EXPECT_EQ(doc.GetAttributes(1, kKindEnglish, 0)[blank], 0x4801);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, JoinBlank,
                         ::testing::Values(JoinCase{"abc", "def", "abc def"},
                                           JoinCase{KAN, JI, KAN JI},
                                           JoinCase{"abc", KAN, "abc" KAN},
                                           JoinCase{"abc.", "Def", "abc. Def"}));

TEST_F(DocumentTest, JoinUndoRestoresBothEntries) {
    Open(kDirectionEJ, 1);
    Add("one", "ichi");
    AddBreak();
    Add("two", "ni");
    // The 2 counts sentences, so it means "two", although that is the third entry.
    ASSERT_EQ(doc.JoinWithPrevious(2, kKindEnglish, 1), 0);
    // Joining over the break entry drops it without adding its line break.
    EXPECT_EQ(Column(kKindEnglish), (Strings{"one two"}));
    // Only the English side is named in the call, yet the translations are joined too, by the same
    // rule for blanks.
    EXPECT_EQ(Column(kKindOutput), (Strings{"ichi ni"}));
    EXPECT_EQ(doc.undoState(), kUndoJoin);
    ASSERT_EQ(doc.Undo(), 0);
    // Undo has to bring back the break entry as well as the two texts, while the sentence count
    // returns to 2 and not 3.
    EXPECT_EQ(Column(kKindEnglish), (Strings{"one", "\n", "two"}));
    EXPECT_EQ(Column(kKindOutput), (Strings{"ichi", "\n", "ni"}));
    EXPECT_EQ(doc.GetSentenceCount(), 2);
}

TEST_F(DocumentTest, JoinLocksWhenTranslationGrew) {
    Open(kDirectionEJ, 1);
    Add("one", KAN);
    Add("two", JI);
    Add("three", "");
    // Sentence 1 already had a translation and the join lengthens it, which sets the lock.
    ASSERT_EQ(doc.JoinWithPrevious(2, kKindEnglish, 1), 0);
    EXPECT_TRUE(doc.GetSentenceFlags(1, 1) & kFlagLocked);
    // An empty translation before the join does not lock.
    Add("four", "x");
    // After the first join "three" is sentence 2 and "four" is sentence 3. The translation of
    // "three" is empty, so taking over "x" leaves the result unlocked.
    ASSERT_EQ(doc.JoinWithPrevious(3, kKindEnglish, 1), 0);
    EXPECT_FALSE(doc.GetSentenceFlags(2, 1) & kFlagLocked);
}

TEST_F(DocumentTest, JejJoinLockComparesTheSameSide) {
    Open(kDirectionJEJ, 1);
    // The texts are given as Japanese, English and back-translation, and the first argument is the
    // sentence to insert after, with 0 for the front. Comparing different sides would read 3 bytes
    // for "one" before the join and 4 for "back" after it, and would wrongly see growth.
    ASSERT_EQ(doc.InsertSentence(0, KAN, "one", "", 0, 0, 0, "", 1), 0);
    ASSERT_EQ(doc.InsertSentence(1, JI, "", "back", 0, 0, 0, "", 1), 0);
    // The English side did not grow (the second has none); the back-translation did.
    ASSERT_EQ(doc.JoinWithPrevious(2, kKindJapanese, 1), 0);
    EXPECT_FALSE(doc.GetSentenceFlags(1, 1) & kFlagLocked);
    EXPECT_EQ(Text(1, kKindOutput), "back");
}

TEST_F(DocumentTest, RunningTextJoinShiftsMarksByMarkedSide) {
    Open(kDirectionEJ, 0);
    ASSERT_EQ(doc.InsertSentence(0, "", "ab", "", 0, 0, 0, "", 1), 0);
    ASSERT_EQ(doc.InsertSentence(1, "", "cd ef", "", 0, 0, 0, "", 1), 0);
    // Bytes 3 to 4 of "cd ef" are "ef". The shift must be measured on the English text in front,
    // since the Japanese side is empty here: 2 bytes for "ab" and 1 for the blank turn 3 and 4
    // into 6 and 7.
    ASSERT_EQ(doc.AddMark(2, 3, 4, 0, 2, 0), 0);
    ASSERT_EQ(doc.FlushEditBuffer(1), 0);
    ASSERT_EQ(doc.MergeSentences(1, 2), 0);
    EXPECT_EQ(Text(1, kKindEnglish), "ab cd ef");
    const int16_t* a = doc.GetAlignment(1, kKindEnglish, 0);
    ASSERT_EQ(a[0], 1);
    EXPECT_EQ(a[2], 6);  // "ef" moved by "ab" plus the blank
    EXPECT_EQ(a[3], 7);
}

TEST_F(DocumentTest, DeletingOneSideOfSentencesAndUndo) {
    Open(kDirectionEJ, 1);
    for (const char* s : {"s1", "s2", "s3", "s4", "s5"}) Add(s, "t");
    // Start and end are both on the English side, so only those texts are emptied. The entries
    // stay because their translations are still there.
    ASSERT_EQ(doc.DeleteSelection(2, 0, kKindEnglish, 4, 2, kKindEnglish, 1), 0);
    EXPECT_EQ(Column(kKindEnglish), (Strings{"s1", "", "", "", "s5"}));
    EXPECT_EQ(Column(kKindOutput), (Strings{"t", "t", "t", "t", "t"}));
    EXPECT_EQ(doc.GetSentenceCount(), 5);
    ASSERT_EQ(doc.Undo(), 0);
    EXPECT_EQ(Column(kKindEnglish), (Strings{"s1", "s2", "s3", "s4", "s5"}));
}

TEST_F(DocumentTest, DeletingAcrossSidesRemovesAllAndLeavesEmptySentence) {
    Open(kDirectionEJ, 1);
    for (const char* s : {"s1", "s2", "s3"}) Add(s, "t");
    // A selection from the English side to the output side takes whole sentences. One empty
    // sentence is left, so the document still has an entry afterwards, and undo must remove that
    // filler again.
    ASSERT_EQ(doc.DeleteSelection(1, 0, kKindEnglish, 3, 1, kKindOutput, 1), 0);
    EXPECT_EQ(doc.GetEntryCount(), 1);
    EXPECT_EQ(doc.undoKind(), 2);
    EXPECT_TRUE(doc.IsEmpty());
    ASSERT_EQ(doc.Undo(), 0);
    EXPECT_EQ(Column(kKindEnglish), (Strings{"s1", "s2", "s3"}));
    EXPECT_EQ(Column(kKindOutput), (Strings{"t", "t", "t"}));
}

// A position outside the document is refused: the index lookups would take it for the
// first or the last sentence and delete text nobody selected.
TEST_F(DocumentTest, DeletingOutsideTheDocumentIsRefusedAndChangesNothing) {
    Open(kDirectionEJ, 1);
    for (const char* s : {"s1", "s2", "s3"}) Add(s, "t");
    struct Case {
        int32_t start;
        int32_t end;
        int16_t mode;
    };
    // With three sentences the valid numbers are 1 to 3. The cases put both ends outside, only the
    // start as in 0 to 2, or only the end as in 2 to 9, and do so for both modes.
    const Case cases[] = {{0, 0, 1}, {-3, -3, 1}, {0, 2, 1}, {4, 4, 1}, {2, 9, 1},
                          {0, 0, 0}, {0, 1, 0}, {4, 4, 0}, {1, 5, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(doc.DeleteSelection(c.start, 0, kKindEnglish, c.end, 1, kKindEnglish, c.mode),
                  kErrBadArgument)
            << c.start << ".." << c.end << " mode " << c.mode;
        // Compared after each case, so that a change is reported with the case that caused it.
        EXPECT_EQ(Column(kKindEnglish), (Strings{"s1", "s2", "s3"}));
        EXPECT_EQ(Column(kKindOutput), (Strings{"t", "t", "t"}));
    }
    EXPECT_EQ(doc.GetSentenceCount(), 3);
}

TEST_F(DocumentTest, DeletingWithinOneTextAndUndo) {
    Open(kDirectionEJ, 1);
    Add("abcdef", "t");
    // The end offset is not included: 1 to 4 removes "bcd" and keeps "a" and "ef".
    ASSERT_EQ(doc.DeleteSelection(1, 1, kKindEnglish, 1, 4, kKindEnglish, 1), 0);
    EXPECT_EQ(Text(1, kKindEnglish), "aef");
    ASSERT_EQ(doc.Undo(), 0);
    EXPECT_EQ(Text(1, kKindEnglish), "abcdef");
}

TEST_F(DocumentTest, DeletingAcrossEntriesInRunningTextJoinsRemains) {
    Open(kDirectionEJ, 0);
    for (const char* s : {"aaaa", "bbbb", "cccc", "dddd"}) Add(s, "", kFlagEnglishDefault);
    // Sentence 1 keeps its first two bytes, sentence 2 goes entirely and sentence 3 loses its
    // first two. The remains "aa" and "cc" become one text with a blank between them, as in a
    // join.
    ASSERT_EQ(doc.DeleteSelection(1, 2, kKindEnglish, 3, 2, kKindEnglish, 0), 0);
    EXPECT_EQ(Column(kKindEnglish), (Strings{"aa cc", "dddd"}));
    // The undo kind differs from the 2 of removed whole sentences, because undo must also take the
    // joined remains apart.
    EXPECT_EQ(doc.undoKind(), 3);
    ASSERT_EQ(doc.Undo(), 0);
    EXPECT_EQ(Column(kKindEnglish), (Strings{"aaaa", "bbbb", "cccc", "dddd"}));
}

TEST_F(DocumentTest, StructuralEditsNeedAnEditor) {
    // Text can still be added to a document opened this way, but breaking, joining, deleting and
    // undoing are refused.
    Open(kDirectionEJ, 1, false);
    Add("abc", "");
    EXPECT_EQ(doc.BreakSentenceAtCaret(1, 1, kKindEnglish, 1), kErrBadArgument);
    EXPECT_EQ(doc.JoinWithPrevious(1, kKindEnglish, 1), kErrBadArgument);
    EXPECT_EQ(doc.DeleteSelection(1, 0, 1, 1, 1, 1, 1), kErrBadArgument);
    EXPECT_EQ(doc.Undo(), kErrBadArgument);
    EXPECT_EQ(doc.CanUndo(), 0);
}

TEST_F(DocumentTest, EditBufferUndoDiscardsUncommittedChange) {
    Open(kDirectionEJ, 1);
    Add("abc", "");
    ASSERT_EQ(doc.InsertTextAt(1, 3, kKindEnglish, "def", 3, 1, 1), 0);
    EXPECT_EQ(std::string(doc.GetText(1, kKindEnglish, 1)), "abcdef");
    // The insertion has not been flushed, so the edit buffer is all there is to undo, and dropping
    // it gives the stored text back.
    EXPECT_EQ(doc.CanUndo(), kUndoEditBuffer);
    ASSERT_EQ(doc.Undo(), 0);
    EXPECT_EQ(std::string(doc.GetText(1, kKindEnglish, 1)), "abc");
}

TEST_F(DocumentTest, UndoKeepsBothRecordOffsets) {
    Open(kDirectionJEJ, 1);
    ASSERT_EQ(doc.InsertSentence(0, KAN, "one two", "", 0, 0, 0, "", 1), 0);
    // The last argument selects one of two offsets of the same sentence. Different values, 140 and
    // 280, make it visible if undo swaps them or restores one into both.
    ASSERT_EQ(doc.SetWorkRecordOffset(1, 140, 1, 0, 1), 0);
    ASSERT_EQ(doc.SetWorkRecordOffset(1, 280, 1, 0, 0), 0);
    ASSERT_EQ(doc.FlushEditBuffer(1), 0);
    ASSERT_EQ(doc.DeleteSelection(1, 0, kKindEnglish, 1, 3, kKindEnglish, 1), 0);
    ASSERT_EQ(doc.Undo(), 0);
    EXPECT_EQ(doc.GetWorkRecordOffset(1, 1, 1), 140);
    EXPECT_EQ(doc.GetWorkRecordOffset(1, 1, 0), 280);
}

TEST(SentenceLimit, RefusesTheTenThousandthSentence) {
    tq_testing::TempDir dir;
    FakeEditor editor;
    BilingualDocument doc;
    ASSERT_EQ(doc.Open(&editor, 0, "/opt/tq", dir.path().c_str(), 1), 0);
    // Each sentence goes in after number i, which is the current last one, so the loop appends.
    for (int i = 0; i < kMaxSentences; ++i) {
        ASSERT_EQ(doc.InsertSentence(i, "", "s", "", 0, 0, 0, "", 0), 0) << i;
    }
    EXPECT_EQ(doc.GetSentenceCount(), kMaxSentences);
    EXPECT_EQ(doc.InsertSentence(kMaxSentences, "", "s", "", 0, 0, 0, "", 0), kErrSentenceLimit);
    // A break entry is no sentence, so it is accepted where one more sentence was just refused.
    EXPECT_EQ(doc.InsertSentence(kMaxSentences, "", "\n", "", kFlagNotTarget, 0, 0, "", 0), 0);
    EXPECT_EQ(doc.GetEntryCount(), kMaxSentences);
    // The last sentence is still found by number.
    EXPECT_EQ(doc.EntryOfSentence(kMaxSentences), kMaxSentences);
}

}  // namespace
}  // namespace tq

namespace tq {
namespace {

// Enter, then typing: no routine restores that combination, and Undo says so instead
// of reporting success; the document and what could be undone stay as they were.
TEST_F(DocumentTest, UndoThatCannotRestoreSaysSoAndKeepsEverything) {
    Open(kDirectionEJ, 1);
    Add("hello world", "");
    ASSERT_EQ(doc.BreakSentenceAtCaret(1, 6, kKindEnglish, 1), 0);
    // Typing into "world", which is sentence 2 behind the break entry, adds the edit buffer bit to
    // the break bit already set.
    ASSERT_GE(doc.InsertCharAt(2, 0, kKindEnglish, 'x', 0x0801, 1), 0);
    const int16_t state = doc.undoState();
    ASSERT_EQ(state, kUndoBreak | kUndoEditBuffer);
    const auto before = Column(kKindEnglish);
    // Beeps are compared with this earlier count, so that only one from the failed Undo can
    // satisfy the test.
    const int beeps = editor.beeps;
    EXPECT_LT(doc.Undo(), 0);
    EXPECT_EQ(editor.LastMessage(), kMsgUndoFailed);
    EXPECT_GT(editor.beeps, beeps);
    EXPECT_EQ(doc.undoState(), state);
    EXPECT_EQ(Column(kKindEnglish), before);
}

}  // namespace
}  // namespace tq
