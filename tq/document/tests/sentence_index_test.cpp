/*
 * Checks an index whose entries are counted from 1, where sentences get running numbers and break
 * entries get 0. Inserting, removing or changing the break flag has to renumber what follows, and
 * the tests read this back as a list of numbers. FindEntry goes the other way, from a sentence
 * number to its entry. Many of the tests start from an index built from a list of flags, one
 * appended entry for each.
 */
#include "tq/document/sentence_index.h"

#include <gtest/gtest.h>

#include <vector>

#include "tq/document/result_codes.h"

namespace tq {
namespace {

// Builds an index from a list of flags (kFlagNotTarget for break entries).
SentenceIndex Build(const std::vector<uint16_t>& flags, int32_t step = 100) {
    SentenceIndex index;
    EXPECT_EQ(index.Create(step), 0);
    for (uint16_t f : flags) EXPECT_EQ(index.Insert(index.count(), f, 0, -1), 0);
    return index;
}

std::vector<int32_t> Numbers(const SentenceIndex& index) {
    std::vector<int32_t> numbers;
    for (int32_t i = 1; i <= index.count(); ++i) numbers.push_back(index.Entry(i)->number);
    return numbers;
}

constexpr uint16_t B = kFlagNotTarget;

TEST(SentenceIndex, NewIndexIsEmpty) {
    SentenceIndex index;
    ASSERT_EQ(index.Create(100), 0);
    EXPECT_EQ(index.count(), 0);
    EXPECT_EQ(index.lastHit(), 0);
    EXPECT_EQ(index.FindEntry(5, 1), 0);
    EXPECT_EQ(index.Entry(0), nullptr);
    EXPECT_EQ(index.Entry(1), nullptr);
    SentenceIndex small;
    // A step of 3 is raised to 10.
    ASSERT_EQ(small.Create(3), 0);
    EXPECT_EQ(small.step(), 10);
}

TEST(SentenceIndex, FindEntryOfPositionZeroWithOnlyBreaksGivesCount) {
    SentenceIndex index = Build({B, B, B});
    // With no sentence to find, the result is the last entry, 3. In the mixed index position 0
    // gives the first sentence, entry 2.
    EXPECT_EQ(index.FindEntry(0, 1), 3);
    SentenceIndex mixed = Build({B, 0, 0});
    EXPECT_EQ(mixed.FindEntry(0, 1), 2);
}

TEST(SentenceIndex, EntryModePassesPositionThrough) {
    SentenceIndex index = Build({0, 0});
    // Mode 0 takes the value as an entry already and checks no range: 7 comes back although there
    // are two entries.
    EXPECT_EQ(index.FindEntry(7, 0), 7);
    EXPECT_EQ(index.FindEntry(-2, 0), -2);
}

TEST(SentenceIndex, FindsEverySentenceInAnyOrder) {
    // Sentences 1..4 with breaks between some of them.
    SentenceIndex index = Build({0, B, 0, 0, B, B, 0});
    const std::vector<std::pair<int32_t, int32_t>> expected = {{1, 1}, {2, 3}, {3, 4}, {4, 7}};
    // The index remembers a last hit, so the numbers are asked upward, downward and in jumps to
    // show that the answer does not depend on the lookup before.
    for (auto [number, entry] : expected) EXPECT_EQ(index.FindEntry(number, 1), entry);
    for (auto it = expected.rbegin(); it != expected.rend(); ++it) {
        EXPECT_EQ(index.FindEntry(it->first, 1), it->second);
    }
    EXPECT_EQ(index.FindEntry(3, 1), 4);
    EXPECT_EQ(index.FindEntry(1, 1), 1);
    EXPECT_EQ(index.FindEntry(4, 1), 7);
}

TEST(SentenceIndex, NumberBeyondLastSentenceGivesCountForward) {
    SentenceIndex index = Build({0, 0, B});
    // Only two sentences exist, yet 9 gives the last entry, a break, and no error; a caller has to
    // check what it got.
    EXPECT_EQ(index.FindEntry(9, 1), 3);
}

TEST(SentenceIndex, InsertingBreakKeepsNumbersAndSentenceShiftsThem) {
    SentenceIndex index = Build({0, 0, 0, 0, 0});
    ASSERT_EQ(index.Insert(3, B, 0, -1), 0);  // between sentences 3 and 4
    EXPECT_EQ(Numbers(index), (std::vector<int32_t>{1, 2, 3, 0, 4, 5}));
    EXPECT_EQ(index.numbered(), 5);
    // The new entry goes after entry 3, in front of the break, and takes number 4, so the old 4
    // and 5 become 5 and 6.
    ASSERT_EQ(index.Insert(3, 0, 0, -1), 0);
    EXPECT_EQ(Numbers(index), (std::vector<int32_t>{1, 2, 3, 4, 0, 5, 6}));
    EXPECT_EQ(index.numbered(), 6);
    EXPECT_EQ(index.lastHit(), 4);
}

TEST(SentenceIndex, InsertClampsAfterAndStoresOffsets) {
    SentenceIndex index = Build({0, 0});
    // -5 is clamped to the front, and 99 below to the end. The single offset given fills both
    // directions.
    ASSERT_EQ(index.Insert(-5, 0x20, 7, 140), 0);
    EXPECT_EQ(index.Entry(1)->flags, 0x20);
    EXPECT_EQ(index.Entry(1)->hint, 7);
    EXPECT_EQ(index.Entry(1)->jeRecordOffset, 140);
    EXPECT_EQ(index.Entry(1)->ejRecordOffset, 140);
    ASSERT_EQ(index.Insert(99, 0, 0, -1), 0);
    EXPECT_EQ(Numbers(index), (std::vector<int32_t>{1, 2, 3, 4}));
}

TEST(SentenceIndex, TogglingBreakFlagRenumbers) {
    SentenceIndex index = Build({0, 0, B, 0, 0});
    // Clearing the flag turns entry 3 into a sentence, so the old 3 and 4 become 4 and 5; setting
    // it again reverses this.
    ASSERT_EQ(index.SetFlags(3, 0), 0);
    EXPECT_EQ(Numbers(index), (std::vector<int32_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(index.numbered(), 5);
    ASSERT_EQ(index.SetFlags(3, B | 0x2), 0);
    EXPECT_EQ(Numbers(index), (std::vector<int32_t>{1, 2, 0, 3, 4}));
    EXPECT_EQ(index.numbered(), 4);
    EXPECT_EQ(index.Entry(3)->flags, B | 0x2);
    // Other flag bits change without renumbering.
    ASSERT_EQ(index.SetFlags(1, 0x0F21), 0);
    EXPECT_EQ(Numbers(index), (std::vector<int32_t>{1, 2, 0, 3, 4}));
}

TEST(SentenceIndex, RemoveRenumbersAndRefusesOutsideRange) {
    SentenceIndex index = Build({0, B, 0, 0});
    EXPECT_EQ(index.Remove(0), kErrBadArgument);
    EXPECT_EQ(index.Remove(5), kErrBadArgument);
    EXPECT_EQ(index.count(), 4);
    ASSERT_EQ(index.Remove(1), 0);
    EXPECT_EQ(Numbers(index), (std::vector<int32_t>{0, 1, 2}));
    // Entry 1 is now the break, so removing it leaves the numbers 1 and 2 as they are.
    ASSERT_EQ(index.Remove(1), 0);
    EXPECT_EQ(Numbers(index), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(index.numbered(), 2);
    EXPECT_EQ(index.FindEntry(2, 1), 2);
}

TEST(SentenceIndex, GrowsByStepKeepingSpareSlots) {
    SentenceIndex index;
    ASSERT_EQ(index.Create(10), 0);
    for (int i = 0; i < 10; ++i) ASSERT_EQ(index.Insert(index.count(), 0, 0, -1), 0);
    // Ten entries already have 20 slots and the eleventh brings 30, so the array grows ahead of
    // need, not when it is full.
    EXPECT_EQ(index.capacity(), 20);
    ASSERT_EQ(index.Insert(index.count(), 0, 0, -1), 0);
    EXPECT_EQ(index.capacity(), 30);
    EXPECT_EQ(index.FindEntry(11, 1), 11);
}

TEST(SentenceIndex, PreviousAndNextNumber) {
    SentenceIndex index = Build({B, 0, B, 0});
    int32_t found = -1;
    EXPECT_EQ(index.PreviousNumber(4, &found), 1);
    EXPECT_EQ(found, 2);
    // Entry 2 holds the first sentence: 0 says that none comes before it, and found ends at entry
    // 1.
    EXPECT_EQ(index.PreviousNumber(2, &found), 0);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(index.NextNumber(2, &found), 2);
    EXPECT_EQ(found, 4);
    EXPECT_EQ(index.NextNumber(4, &found), 0);
}

TEST(SentenceIndex, WorkOffsetsAndResets) {
    SentenceIndex index = Build({0, 0});
    ASSERT_EQ(index.SetWorkOffset(2, 280, 1), 0);
    ASSERT_EQ(index.SetWorkOffset(2, 140, 0), 0);
    EXPECT_EQ(index.GetWorkOffset(2, 1), 280);
    EXPECT_EQ(index.GetWorkOffset(2, 0), 140);
    EXPECT_EQ(index.lastHit(), 2);
    EXPECT_EQ(index.GetWorkOffset(3, 1), -1);
    ASSERT_EQ(index.Reset(0), 0);
    EXPECT_EQ(index.count(), 0);
    EXPECT_EQ(index.capacity(), 100);
    ASSERT_EQ(index.Reset(1), 0);
    EXPECT_EQ(index.capacity(), 100);
    ASSERT_EQ(index.Insert(0, 0, 0, -1), 0);
    // After both kinds of reset the index still takes entries and numbers them from 1.
    EXPECT_EQ(index.FindEntry(1, 1), 1);
}

}  // namespace
}  // namespace tq
