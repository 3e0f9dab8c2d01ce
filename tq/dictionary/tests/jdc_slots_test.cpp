/*
 * Checks that compiled dictionaries give back the entries written to them, through the numbered
 * slots in which they are opened. Entry lines are parsed into a record, written under a Shift-JIS
 * headword, read back and formatted as lines again, so one string comparison covers a whole entry.
 * The slots are shared state outside the fixture, which calls the reset when a test ends.
 */
#include "tq/dictionary/jdc_slots.h"

#include <gtest/gtest.h>

#include "tq/dictionary/attribute_vocabulary.h"
#include "tq/dictionary/tests/jdc_test_support.h"

namespace tq {
namespace {
using namespace testing_support;

// Entries whose every part a compiled dictionary keeps.
const char* const kStoredEntries[][2] = {
    {"犬",
     "*犬/N/ANI/THI/MAS/COMMON/\n+ \n= dog/N/IT=dogs/DE=\"by dog\"/NI=\"to dog\"/C/SL/INDEF/DEF/that/AN\n= hound/N\n"},
    {"書く",
     "*書く:かく|描く/V/K5/\n+ 1/HUM/が 2/CON/を $/FUT/PST/\n= 1 write/V/IT=writes,wrote,written,writing/clause 2\n"
     "+ 1/が 2/CON/に \n= 1 send/V (the 2)\n"},
    {"美しい", "*美しい/A/A1/\n+ 1/が \n= 1 be/V beautiful/A/IT=\"more beautiful\",\"most beautiful\"/PREP/PRED\n"},
    {"とても", "*とても/D/\n+ $/M_V/REL_NEG/TENSE_PAST/\n= very/D/IT=more,most/jprep\n"},
    {"研究", "*研究/N/\n+ \n= research/N/UC\n*研究/A/OO/\n+ 1/が \n= 1 be/V academic/A\n"},
    {"が", "*が/JSKAK/OO/\n+ 1 \n= by/P 1\n"},
};

TEST_F(JdcTest, EntriesReadBackAsTheyWereWritten) {
    const int slot = JdcSlotOpen(Base().c_str(), "w", 1, false);
    ASSERT_GE(slot, 0);
    for (const auto& [headword, lines] : kStoredEntries) {
        auto entry = EntryOf(lines);
        ASSERT_EQ(JdcWriteEntry(slot, Sjis(headword).c_str(), *entry), 1) << headword;
    }
    ASSERT_EQ(JdcSlotClose(slot), 0);
    const int again = JdcSlotOpen(Base().c_str(), "r", 1, false);
    ASSERT_GE(again, 0);
    // The text is compared as it stands, so the entries in the table have to be spelled exactly as
    // the formatter writes them.
    for (const auto& [headword, lines] : kStoredEntries) EXPECT_EQ(Read(again, headword), lines) << headword;
}

TEST_F(JdcTest, AVerbIsStoredUnderItsStemAndFoundUnderEitherForm) {
    const int slot = JdcSlotOpen(Base().c_str(), "w", 1, false);
    auto entry = EntryOf(kStoredEntries[1][1]);
    ASSERT_EQ(JdcWriteEntry(slot, Sjis("書く").c_str(), *entry), 1);
    int32_t counter = 0;
    const std::string stem = Sjis("書");
    // Asks the store directly, past the entry reader: the key is 書, without the ending く. A cursor
    // that was found has to be given back with DictionaryStoreReleaseRecord.
    StoreCursor* c = DictionaryStoreFind(*JdcSlotStore(slot), stem.c_str(), static_cast<int32_t>(stem.size()), counter);
    ASSERT_NE(c, nullptr);
    DictionaryStoreReleaseRecord(c);
    // The variant is a key; the reading is not.
    EXPECT_NE(Read(slot, "描く"), "");
    EXPECT_EQ(Read(slot, "かく"), "");
    // The store has the key 書, but the entry's headword is 書く, so the entry reader returns nothing
    // for the bare stem.
    EXPECT_EQ(Read(slot, "書"), "");
}

TEST_F(JdcTest, ReplacingKeepsOneRecordPerBlock) {
    const int slot = JdcSlotOpen(Base().c_str(), "w", 1, false);
    auto entry = EntryOf(kStoredEntries[0][1]);
    ASSERT_EQ(JdcWriteEntry(slot, Sjis("犬").c_str(), *entry), 1);
    ASSERT_EQ(JdcWriteEntry(slot, Sjis("犬").c_str(), *entry), 1);
    EXPECT_EQ(JdcSlotStore(slot)->recordCount, 2);
    const int previous = JdcSetReplace(1);
    EXPECT_EQ(previous, 0);
    // One write in replace mode takes the place of both records stored before, so the count falls
    // from 2 to 1.
    ASSERT_EQ(JdcWriteEntry(slot, Sjis("犬").c_str(), *entry), 1);
    JdcSetReplace(previous);
    EXPECT_EQ(JdcSlotStore(slot)->recordCount, 1);
    EXPECT_EQ(Read(slot, "犬"), kStoredEntries[0][1]);
}

TEST_F(JdcTest, AHeadwordWithoutEndingRuleIsReportedAndNothingIsStored) {
    const int slot = JdcSlotOpen(Base().c_str(), "w", 1, false);
    // An entry from an image may pair a headword with a type whose ending it lacks.
    auto entry = EntryOf("*書く/V/K5/\n+ 1/が \n= 1 write/V\n*書く/N/\n+ \n= writing/N\n");
    // Only the verb block is made unfit. The noun block keeps its type, yet it must not be stored
    // either, since the entry is refused as a whole.
    entry->blocks[0].conj = attr::kG5;
    const int before = JdcSlotStore(slot)->recordCount;
    EXPECT_EQ(JdcWriteEntry(slot, Sjis("書く").c_str(), *entry), kJdcNoEndingRule);
    EXPECT_EQ(JdcSlotStore(slot)->recordCount, before);
    EXPECT_EQ(Read(slot, "書く"), "");
}

TEST_F(JdcTest, AllSlotsAreLookedUpInSlotOrder) {
    const int first = JdcSlotOpen(Base("a").c_str(), "w", 1, false);
    const int second = JdcSlotOpen(Base("b").c_str(), "w", 1, false);
    ASSERT_EQ(first, 0);
    ASSERT_EQ(second, 1);
    // The second slot is filled first, so dog before hound below can only come from the slot
    // order.
    ASSERT_EQ(JdcWriteEntry(second, Sjis("犬").c_str(), *EntryOf("*犬/N/\n+ \n= hound/N\n")), 1);
    ASSERT_EQ(JdcWriteEntry(first, Sjis("犬").c_str(), *EntryOf("*犬/N/\n+ \n= dog/N\n")), 1);
    auto record = DictEntryCreate();
    ASSERT_EQ(JdcReadEntry(-1, Sjis("犬").c_str(), *record), 1);
    // Blocks of equal type merge: there is one headword line, with a pattern from each slot under
    // it.
    EXPECT_EQ(LinesOf(*record), "*犬/N/\n+ \n= dog/N\n+ \n= hound/N\n");
    EXPECT_EQ(JdcFindFreeSlot(), 2);
    EXPECT_EQ(JdcSlotStore(7), nullptr);
    EXPECT_EQ(JdcWriteEntry(7, "x", *record), -1);
}

TEST_F(JdcTest, DeletingRemovesOnlyThePartOfSpeechAsked) {
    const int slot = JdcSlotOpen(Base().c_str(), "w", 1, false);
    ASSERT_EQ(JdcWriteEntry(slot, Sjis("研究").c_str(), *EntryOf(kStoredEntries[4][1])), 1);
    EXPECT_EQ(JdcDeleteHeadword(slot, Sjis("研究").c_str(), attr::kN, 0), 1);
    EXPECT_EQ(Read(slot, "研究"), "*研究/A/OO/\n+ 1/が \n= 1 be/V academic/A\n");
    // The noun block is gone by now, so a second deletion finds nothing and answers 0 rather than
    // an error code.
    EXPECT_EQ(JdcDeleteHeadword(slot, Sjis("研究").c_str(), attr::kN, 0), 0);
}

}  // namespace
}  // namespace tq
