/*
 * Builds dictionary entries in a record of fixed-size tables and checks its limits, defaults and
 * undo behaviour. A record holds blocks, a block lists patterns and a pattern lists translations,
 * with codes and texts kept in shared pools. A line is parsed first, which leaves its result
 * pending in the record, and an add or replace call then puts it in place. Failed calls return -1
 * or 0 and leave a code in DictEntryLastError. Several tests compare Describe snapshots, and they
 * drop the pending data first so that only the entry itself is compared.
 */
#include "tq/dictionary/dict_entry_record.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tq/dictionary/attribute_vocabulary.h"
#include "tq/dictionary/entry_image.h"
#include "tq/dictionary/entry_syntax.h"
#include "tq/dictionary/tests/entry_test_support.h"

namespace tq {
namespace {
using namespace testing_support;

class DictEntryRecordTest : public EntryTest {
  protected:
    // A record with headword `word` and one block of part of speech `pos`.
    int StartEntry(const char* word, int16_t pos) {
        // Starting a headword discards earlier blocks, so a test can call this repeatedly and get
        // block 0 each time.
        DictEntryStartHeadword(record(), Sjis(word).c_str());
        return DictEntryAddBlock(record(), pos);
    }
    int AddPattern(const char* line, int position = 99) {
        const int16_t pos = record().blocks[0].pos;
        // The result -2 means the line was not read as a pattern at all, which keeps it apart from
        // the -1 of a refused add. The default position 99 lies past the end of the list and so
        // appends.
        if (DictEntryParseLine(record(), Sjis(line).c_str(), pos) != kLinePattern) return -2;
        return DictEntryAddPattern(record(), 0, position);
    }
    int AddTranslation(const char* line, int pattern = 0, int position = 99) {
        // The parsed translation stays pending in the record until the add call below takes it, so
        // nothing else may be parsed in between.
        if (DictEntryParseLine(record(), Sjis(line).c_str(), 0) != kLineTranslation) return -2;
        return DictEntryAddTranslation(record(), 0, pattern, position);
    }
    std::string PatternText(int p) {
        std::string out;
        DictEntryGetPatternText(record(), 0, p, out);
        return Utf8(out);
    }
    std::string TranslationText(int p, int t) {
        std::string out;
        DictEntryGetTranslationText(record(), 0, p, t, out);
        return Utf8(out);
    }
};

TEST_F(DictEntryRecordTest, AnEighthBlockIsRefused) {
    DictEntryStartHeadword(record(), Sjis("犬").c_str());
    // Seven blocks fit, with indexes 0 to 6; each successful add returns the index of its block.
    for (int i = 0; i < 7; ++i) EXPECT_EQ(DictEntryAddBlock(record(), attr::kN), i);
    EXPECT_EQ(DictEntryAddBlock(record(), attr::kN), -1);
    EXPECT_EQ(DictEntryLastError(), kEntryErrBlocksFull);
    EXPECT_EQ(Utf8(DictEntryErrorText()), "品詞テーブルが一杯になりました");
}

TEST_F(DictEntryRecordTest, BlocksTakeTheirReadingFromTheHeadwordEnding) {
    // Part of speech 0 asks for one to be derived from the headword: the ending する gives a verb
    // with conjugation kS1. The noun block added next has its part of speech given and gets kOO.
    EXPECT_EQ(StartEntry("勉強する", 0), 0);
    EXPECT_EQ(record().blocks[0].pos, attr::kV);
    EXPECT_EQ(record().blocks[0].conj, attr::kS1);
    EXPECT_EQ(DictEntryAddBlock(record(), attr::kN), 1);
    EXPECT_EQ(record().blocks[1].conj, attr::kOO);
    // A lone "a" has no ending to go by, so no block is added.
    DictEntryStartHeadword(record(), "a");
    EXPECT_EQ(DictEntryAddBlock(record(), 0), -1);
    EXPECT_EQ(DictEntryLastError(), kEntryErrNoReading);
    EXPECT_EQ(Utf8(DictEntryErrorText()),
              "品詞、活用型の推定ができませんでした。\nもう一度連体形で入力して下さい");
}

TEST_F(DictEntryRecordTest, TextHeapKeepsItsGapLongerThanTheText) {
    DictEntryClear(record());
    // Text ids start at 1 and 0 reports failure. A text of 3997 bytes is the longest an empty heap
    // takes; one byte more is refused.
    EXPECT_NE(DictEntryAddText(record(), std::string(3997, 'a').c_str()), 0);
    DictEntryClear(record());
    EXPECT_EQ(DictEntryAddText(record(), std::string(3998, 'a').c_str()), 0);
    EXPECT_EQ(DictEntryLastError(), kEntryErrTextFull);
    DictEntryClear(record());
    // One-letter texts use up the string slots before the bytes, which reaches the second limit of
    // the heap.
    for (int i = 0; i < kEntryTextStrings; ++i) ASSERT_NE(DictEntryAddText(record(), "x"), 0) << i;
    EXPECT_EQ(DictEntryAddText(record(), "x"), 0);
}

TEST_F(DictEntryRecordTest, RemovingTextsKeepsEveryOtherTextOnBothSidesOfTheGap) {
    DictEntryClear(record());
    std::vector<int> ids;
    // Every text has its own letter and length, such as "ccc" for index 2, so a text moved by the
    // wrong distance or mixed up with another is noticed.
    for (int i = 0; i < 8; ++i) ids.push_back(DictEntryAddText(record(), std::string(i + 1, char('a' + i)).c_str()));
    auto expectAll = [&](const std::vector<bool>& gone) {
        for (int i = 0; i < 8; ++i) {
            if (!gone[static_cast<size_t>(i)]) {
                EXPECT_EQ(DictEntryText(record(), ids[static_cast<size_t>(i)]), std::string(i + 1, char('a' + i))) << i;
            }
        }
    };
    std::vector<bool> gone(8);
    // Before the gap, then after it (the gap has moved into the middle).
    for (int victim : {2, 6, 0, 7}) {
        DictEntryFreeText(record(), ids[static_cast<size_t>(victim)]);
        gone[static_cast<size_t>(victim)] = true;
        expectAll(gone);
        EXPECT_TRUE(DictEntryIsConsistent(record()));
    }
    // A freed id reads as an empty text, not as null.
    EXPECT_STREQ(DictEntryText(record(), ids[2]), "");
    DictEntryFreeText(record(), ids[2]);  // a free slot is ignored
    DictEntryFreeText(record(), 0);
    DictEntryFreeText(record(), 501);
    const int again = DictEntryAddText(record(), "new");
    EXPECT_EQ(DictEntryText(record(), again), std::string("new"));
    // Runs after three frees that had nothing to release and after adding a new text, none of
    // which may disturb the texts still in use.
    expectAll(gone);
}

TEST_F(DictEntryRecordTest, CodeListsInsertByPosition) {
    DictEntryClear(record());
    ListHeader list;
    // A position past the end appends, -1 inserts at the front, and any other inserts after that
    // element. The list grows from 10 to 5, 10 and then, after element 0, to 5, 7, 10.
    EXPECT_EQ(DictEntryAddCode(record(), list, 99, 10), 1);
    EXPECT_EQ(DictEntryAddCode(record(), list, -1, 5), 1);
    EXPECT_EQ(DictEntryAddCode(record(), list, 0, 7), 1);
    ASSERT_EQ(list.count, 3);
    EXPECT_EQ(DictEntryGetCode(record(), list, 0), 5);
    EXPECT_EQ(DictEntryGetCode(record(), list, 1), 7);
    EXPECT_EQ(DictEntryGetCode(record(), list, 2), 10);
    DictEntryFreeCodeList(record(), list);
    EXPECT_EQ(list, ListHeader());
    // Reading from an empty list gives 0.
    EXPECT_EQ(DictEntryGetCode(record(), list, 0), 0);
    // Starts at 1 because one cell is never handed out. Filling all the others also shows that the
    // three cells of the freed list came back.
    for (int i = 1; i < kCodeCells; ++i) ASSERT_EQ(DictEntryAddCode(record(), list, 99, 1), 1) << i;
    EXPECT_EQ(DictEntryAddCode(record(), list, 99, 1), 0);
    EXPECT_EQ(DictEntryLastError(), kEntryErrCodesFull);
}

TEST_F(DictEntryRecordTest, PatternsGetTheirDefaultCase) {
    ASSERT_EQ(StartEntry("食べる", attr::kV), 0);
    // The conjugation is set before the pattern is added, since the default case is worked out at
    // that point. A verb gets case 1 with が, the kJSKAK block below gets a bare case 1, and a noun
    // gets no case.
    record().blocks[0].conj = attr::kUL;
    EXPECT_EQ(AddPattern("+"), 0);
    EXPECT_EQ(PatternText(0), "+ 1/が ");
    ASSERT_EQ(StartEntry("が", attr::kJSKAK), 0);
    EXPECT_EQ(AddPattern("+"), 0);
    EXPECT_EQ(PatternText(0), "+ 1 ");
    // The line parses as a pattern, so the refusal comes from the add step, and the pattern
    // already there stays the only one.
    EXPECT_EQ(AddPattern("+ 1/HUM 2/CON"), -1);
    EXPECT_EQ(DictEntryLastError(), kEntryErrSyntax);
    EXPECT_EQ(record().blocks[0].patterns.count, 1);
    ASSERT_EQ(StartEntry("犬", attr::kN), 0);
    EXPECT_EQ(AddPattern("+"), 0);
    EXPECT_EQ(PatternText(0), "+ ");
}

TEST_F(DictEntryRecordTest, TranslationsGetTheirDefaultItems) {
    ASSERT_EQ(StartEntry("食べる", attr::kV), 0);
    ASSERT_EQ(AddPattern("+"), 0);
    // The missing parts are filled in from the block: a verb gets case 1 in front and the tag V,
    // an adjective also gets be/V, and a noun only its tag N.
    EXPECT_EQ(AddTranslation("= eat"), 0);
    EXPECT_EQ(TranslationText(0, 0), "= 1 eat/V");
    ASSERT_EQ(StartEntry("美しい", attr::kA), 0);
    ASSERT_EQ(AddPattern("+"), 0);
    EXPECT_EQ(AddTranslation("= beautiful"), 0);
    EXPECT_EQ(TranslationText(0, 0), "= 1 be/V beautiful/A");
    // A translation without a pattern gets one.
    ASSERT_EQ(StartEntry("犬", attr::kN), 0);
    EXPECT_EQ(AddTranslation("= dog"), 0);
    EXPECT_EQ(record().blocks[0].patterns.count, 1);
    EXPECT_EQ(TranslationText(0, 0), "= dog/N");
}

TEST_F(DictEntryRecordTest, TranslationsMustReferenceTheCasesOfTheirPattern) {
    ASSERT_EQ(StartEntry("渡す", attr::kV), 0);
    ASSERT_EQ(AddPattern("+ 1/が 2/を"), 0);
    // The pattern has cases 1 and 2. Naming case 3 fails, and so does leaving out case 2. "= hand
    // 2" succeeds because case 1 is supplied by default.
    EXPECT_EQ(AddTranslation("= 1 hand 3"), -1);
    EXPECT_EQ(DictEntryLastError(), kEntryErrNoSuchCase);
    EXPECT_EQ(AddTranslation("= 1 hand"), -1);
    EXPECT_EQ(DictEntryLastError(), kEntryErrCaseUnused);
    // Neither refused translation may remain linked to the pattern.
    EXPECT_EQ(record().patterns[static_cast<size_t>(DictEntryPatternRow(record(), 0, 0))].translations.count, 0);
    EXPECT_EQ(AddTranslation("= hand 2"), 0);
    EXPECT_EQ(TranslationText(0, 0), "= 1 hand/V 2");
}

TEST_F(DictEntryRecordTest, ARefusedTranslationLeavesTheEntryAsItWas) {
    ASSERT_EQ(StartEntry("渡す", attr::kV), 0);
    ASSERT_EQ(AddPattern("+ 1/が 2/を"), 0);
    ASSERT_EQ(AddTranslation("= hand 2"), 0);
    // Pending data would show up in the snapshot, so it is dropped before every Describe.
    DictEntryForgetPending(record());
    const std::string before = Describe(record());
    // The second pattern position does not exist: a pattern with case 1 is made for it,
    // before case 2 is found missing.
    ASSERT_EQ(DictEntryParseLine(record(), "= hand 2", 0), kLineTranslation);
    EXPECT_EQ(DictEntryAddTranslation(record(), 0, 1, 99), -1);
    EXPECT_EQ(DictEntryLastError(), kEntryErrNoSuchCase);
    DictEntryForgetPending(record());
    EXPECT_EQ(Describe(record()), before);
    // Default items and the head word's part of speech are undone too.
    ASSERT_EQ(DictEntryParseLine(record(), Sjis("+ 1/が 2/を 3/に").c_str(), attr::kV),
              kLinePattern);
    // This pattern has three cases, so "= hand 2" with its default case 1 leaves case 3 unused and
    // must fail.
    ASSERT_EQ(DictEntryAddPattern(record(), 0, 99), 1);
    DictEntryForgetPending(record());
    const std::string withPattern = Describe(record());
    ASSERT_EQ(DictEntryParseLine(record(), "= hand 2", 0), kLineTranslation);
    EXPECT_EQ(DictEntryAddTranslation(record(), 0, 1, 99), -1);
    EXPECT_EQ(DictEntryLastError(), kEntryErrCaseUnused);
    DictEntryForgetPending(record());
    EXPECT_EQ(Describe(record()), withPattern);
    // With the extra pattern deleted the entry must match the first snapshot again, so its rows
    // and texts have been given back.
    DictEntryDeletePattern(record(), 0, 1, nullptr);
    DictEntryForgetPending(record());
    EXPECT_EQ(Describe(record()), before);
}

TEST_F(DictEntryRecordTest, DeletingAndReplacingReturnEveryRowAndText) {
    ASSERT_EQ(StartEntry("渡す", attr::kV), 0);
    DictEntryForgetPending(record());
    // Snapshot of a block without patterns; the test must end in this state again.
    const std::string empty = Describe(record());
    ASSERT_EQ(AddPattern("+ 1/HUM/が 2/を"), 0);
    ASSERT_EQ(AddTranslation("= hand/V/IT=hands,handed,handed,handing/ 2"), 0);
    ASSERT_EQ(AddTranslation("= (give 2) \"to\"/that/"), 1);
    // Position 0 inserts after pattern 0, so the new pattern gets index 1.
    ASSERT_EQ(AddPattern("+ 1/が 2/に", 0), 1);
    ASSERT_EQ(AddTranslation("= give 2", 1), 0);
    // The default case 1 goes in front of the parenthesised group, while the tag V goes to the
    // word inside it.
    EXPECT_EQ(TranslationText(0, 1), "= 1 (give/V 2) to/that");

    // Replacing a pattern keeps its translations.
    ASSERT_EQ(DictEntryParseLine(record(), Sjis("+ 1/が 2/へ").c_str(), attr::kV), kLinePattern);
    EXPECT_EQ(DictEntryReplacePattern(record(), 0, 0), 0);
    EXPECT_EQ(PatternText(0), "+ 1/が 2/へ ");
    EXPECT_EQ(TranslationText(0, 0), "= 1 hand/V/IT=hands,handed,handed,handing 2");
    ASSERT_EQ(DictEntryParseLine(record(), "= pass 2", 0), kLineTranslation);
    EXPECT_EQ(DictEntryReplaceTranslation(record(), 0, 0, 1), 1);
    EXPECT_EQ(TranslationText(0, 1), "= 1 pass/V 2");

    DictEntryDeleteTranslation(record(), 0, 0, 0);
    // The later pattern goes first, so index 0 still means the same pattern on the next line.
    // Deleting a pattern also frees the translations it still holds, as the final comparison with
    // the empty snapshot shows.
    DictEntryDeletePattern(record(), 0, 1, nullptr);
    DictEntryDeletePattern(record(), 0, 0, nullptr);
    EXPECT_EQ(record().blocks[0].patterns, ListHeader());
    EXPECT_TRUE(DictEntryIsConsistent(record()));
    EXPECT_EQ(Describe(record()), empty);
}

TEST_F(DictEntryRecordTest, DeletingABlockClosesTheGap) {
    DictEntryStartHeadword(record(), Sjis("犬").c_str());
    ASSERT_EQ(DictEntryAddBlock(record(), attr::kN), 0);
    ASSERT_EQ(DictEntryAddBlock(record(), attr::kA), 1);
    ASSERT_EQ(DictEntryAddBlock(record(), attr::kD), 2);
    ListHeader handed;
    DictEntryDeleteBlock(record(), 1, &handed);
    EXPECT_EQ(record().blockCount, 2);
    // Block 2 moved down into the place of block 1, and the slot it left is cleared.
    EXPECT_EQ(record().blocks[1].pos, attr::kD);
    EXPECT_EQ(record().blocks[2].pos, 0);
    // An index past the last block changes nothing.
    DictEntryDeleteBlock(record(), 5, nullptr);
    EXPECT_EQ(record().blockCount, 2);
    // With blocks 0 and 1 in use, the result is 2, the index that follows them.
    EXPECT_EQ(DictEntryBumpBlockCount(record()), 2);
}

TEST_F(DictEntryRecordTest, RowListsLinkAtPositions) {
    DictEntryClear(record());
    ListHeader list;
    std::vector<int> rows;
    // Rows are allocated first and belong to no list until they are linked.
    for (int i = 0; i < 3; ++i) rows.push_back(DictEntryAllocRow(record().translations));
    EXPECT_EQ(DictEntryLinkRow(record().translations, list, 99, rows[0]), 0);
    EXPECT_EQ(DictEntryLinkRow(record().translations, list, 99, rows[1]), 1);
    // Linking at position 0 puts the row after the first one, so the order becomes rows[0],
    // rows[2], rows[1]. The return value is the index the row received.
    EXPECT_EQ(DictEntryLinkRow(record().translations, list, 0, rows[2]), 1);
    EXPECT_EQ(DictEntryNthRow(record().translations, list.head, 0), rows[0]);
    EXPECT_EQ(DictEntryNthRow(record().translations, list.head, 1), rows[2]);
    EXPECT_EQ(DictEntryNthRow(record().translations, list.head, 2), rows[1]);
    // An index past the end gives 0, as does a list whose head is 0.
    EXPECT_EQ(DictEntryNthRow(record().translations, list.head, 3), 0);
    EXPECT_EQ(DictEntryNthRow(record().translations, 0, 0), 0);
    DictEntryClear(record());
    // Row 0 stands for "no row" and is never handed out, so one row fewer than the table size can
    // be allocated.
    for (int i = 1; i < kTranslationRows; ++i) ASSERT_NE(DictEntryAllocRow(record().translations), 0);
    EXPECT_EQ(DictEntryAllocRow(record().translations), 0);
    EXPECT_EQ(DictEntryLastError(), kEntryErrTranslationsFull);
}

}  // namespace
}  // namespace tq
