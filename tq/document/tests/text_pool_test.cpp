/*
 * Checks a pool that keeps numbered strings in one buffer with a movable gap. Strings are numbered
 * from 1, and an insertion names the string it goes behind, with 0 for the front. The larger tests
 * repeat edits on a plain vector and compare the whole pool with it, since a wrongly moved gap can
 * damage strings other than the edited one. Others check how the buffer grows in whole blocks and
 * when its room is reused.
 */
#include "tq/document/text_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tq/document/result_codes.h"

namespace tq {
namespace {

// The length comes from the pool and not from a terminator. A missing string reads as "<null>", so
// that it cannot be confused with an empty one.
std::string At(const TextPool& pool, int32_t i) {
    const char* p = static_cast<const char*>(pool.Get(i));
    return p ? std::string(p, static_cast<size_t>(pool.Length(i))) : "<null>";
}

std::vector<std::string> All(const TextPool& pool) {
    std::vector<std::string> all;
    for (int32_t i = 1; i <= pool.count(); ++i) all.push_back(At(pool, i));
    return all;
}

// Passes the size in bytes as the number of units, so it fits only pools created with one-byte
// units.
int16_t Add(TextPool& pool, int32_t after, const std::string& s) {
    return pool.Insert(after, s.data(), static_cast<int32_t>(s.size()));
}

TEST(TextPool, MinimumsApply) {
    TextPool pool;
    // Arguments are unit size, step and block. Zero for the last two is raised to 10 and 1024, and
    // the empty pool's gap is its entire first block.
    ASSERT_EQ(pool.Create(1, 0, 0), 0);
    EXPECT_EQ(pool.block(), 1024);
    EXPECT_EQ(pool.step(), 10);
    EXPECT_EQ(pool.GapSize(), 1024);
    TextPool bad;
    // A unit size of 0 is refused rather than raised to a minimum.
    EXPECT_EQ(bad.Create(0, 10, 10), kErrBadArgument);
}

TEST(TextPool, GetOutsideRangeIsNull) {
    TextPool pool;
    ASSERT_EQ(pool.Create(1, 10, 1024), 0);
    ASSERT_EQ(Add(pool, 0, "a"), 0);
    // With one string only number 1 is valid, so 0 and 2 test both edges. Reading gives null and
    // length 0, while changing gives an error.
    EXPECT_EQ(pool.Get(0), nullptr);
    EXPECT_EQ(pool.Get(2), nullptr);
    EXPECT_EQ(pool.Length(0), 0);
    EXPECT_EQ(pool.Length(2), 0);
    EXPECT_EQ(pool.Remove(0), kErrBadArgument);
    EXPECT_EQ(pool.Replace(2, "x", 1), kErrBadArgument);
}

TEST(TextPool, InsertClampsPosition) {
    TextPool pool;
    ASSERT_EQ(pool.Create(1, 10, 1024), 0);
    ASSERT_EQ(Add(pool, 0, "b"), 0);
    // A position below 0 acts as 0 and puts "a" in front. The next one, 2 + 3 = 5, acts as 2 and
    // appends "c".
    ASSERT_EQ(Add(pool, -5, "a"), 0);
    ASSERT_EQ(Add(pool, pool.count() + 3, "c"), 0);
    EXPECT_EQ(All(pool), (std::vector<std::string>{"a", "b", "c"}));
}

// Edits at scattered places move the gap back and forth; every string keeps its content.
TEST(TextPool, GapMovesKeepContent) {
    TextPool pool;
    ASSERT_EQ(pool.Create(1, 10, 1024), 0);
    std::vector<std::string> model;
    // Each value is at most the number of strings present at that step, because the vector, unlike
    // the pool, does not clamp its position.
    const int32_t afters[] = {0, 1, 1, 3, 0, 2, 5, 4, 6, 0, 3};
    int n = 0;
    for (int32_t after : afters) {
        ++n;
        // The texts get zero to three extra letters, so that strings differ in length and a wrong
        // offset shows up in the comparison.
        std::string s = "s" + std::to_string(n) + std::string(static_cast<size_t>(n % 4), 'x');
        ASSERT_EQ(Add(pool, after, s), 0);
        // Inserting behind string N, counted from 1, is inserting at index N of the vector,
        // counted from 0. Removal below needs i - 1 for the same reason.
        model.insert(model.begin() + after, s);
        ASSERT_EQ(All(pool), model);
    }
    // Eleven strings shrink to six here. Each number is valid for the count left at its turn.
    const int32_t removals[] = {1, 7, 4, 4, 2};
    for (int32_t i : removals) {
        ASSERT_EQ(pool.Remove(i), 0);
        model.erase(model.begin() + (i - 1));
        ASSERT_EQ(All(pool), model);
    }
    ASSERT_EQ(pool.Replace(1, "first", 5), 0);
    model[0] = "first";
    // The last string becomes empty but keeps its number; replacing by nothing is not removing.
    ASSERT_EQ(pool.Replace(static_cast<int32_t>(model.size()), "", 0), 0);
    model.back() = "";
    EXPECT_EQ(All(pool), model);
}

TEST(TextPool, ReplaceInOneStringPool) {
    TextPool pool;
    ASSERT_EQ(pool.Create(1, 10, 1024), 0);
    ASSERT_EQ(Add(pool, 0, "old"), 0);
    // The only string is first and last at once, so there is no neighbour on either side.
    ASSERT_EQ(pool.Replace(1, "newer", 5), 0);
    EXPECT_EQ(pool.count(), 1);
    EXPECT_EQ(At(pool, 1), "newer");
}

// Replacing a text takes the old text's room: the buffer grows to hold the larger of
// the two, never both, whichever string of the pool is replaced.
TEST(TextPool, ReplaceReusesTheRoomOfTheReplacedText) {
    struct Case {
        int32_t oldBytes, newBytes;
        int32_t replaced;  // 1..3: before, between or after the two short strings
    };
    // Covers equal, shrinking and growing texts at all three places. 3 << 19 is one and a half
    // times 1 << 20.
    for (const Case c : {Case{1 << 20, 1 << 20, 2}, Case{1 << 20, 1000, 1}, Case{1 << 20, 3 << 19, 3},
                         Case{3 << 19, 1 << 20, 2}, Case{5000, 20000, 1}}) {
        SCOPED_TRACE(std::to_string(c.oldBytes) + " -> " + std::to_string(c.newBytes) + " at " +
                     std::to_string(c.replaced));
        TextPool pool;
        ASSERT_EQ(pool.Create(1, 10, 1024), 0);
        std::vector<std::string> model = {"short one", "short two"};
        model.insert(model.begin() + (c.replaced - 1), std::string(static_cast<size_t>(c.oldBytes), 'o'));
        for (size_t k = 0; k < model.size(); ++k) ASSERT_EQ(Add(pool, static_cast<int32_t>(k), model[k]), 0);
        // The buffer may stay as large as it was when the text shrinks. Otherwise the limit is the
        // new text, 18 bytes for the two short strings and three blocks: 1,051,666 for a new text
        // of 1 << 20 bytes, where holding old and new together would take over 2,097,152.
        const int32_t before = pool.bufferUnits();
        const std::string text(static_cast<size_t>(c.newBytes), 'n');
        ASSERT_EQ(pool.Replace(c.replaced, text.data(), c.newBytes), 0);
        model[static_cast<size_t>(c.replaced - 1)] = text;
        EXPECT_EQ(All(pool), model);
        // Room for the larger text and the short ones, and a few blocks to spare.
        EXPECT_LE(pool.bufferUnits(), std::max(before, c.newBytes + 18 + 3 * 1024));
        EXPECT_EQ(pool.bufferUnits() % 1024, 0);
    }
}

// The new text may be a piece of the pool itself, also of the text it replaces.
TEST(TextPool, ReplaceTakesTextFromThePoolItself) {
    TextPool pool;
    ASSERT_EQ(pool.Create(1, 10, 1024), 0);
    const std::string big(5000, 'b');
    ASSERT_EQ(Add(pool, 0, "left"), 0);
    ASSERT_EQ(Add(pool, 1, big), 0);
    ASSERT_EQ(Add(pool, 2, "right"), 0);
    // Into a longer string: the buffer grows while the source lies in it.
    ASSERT_EQ(pool.Replace(1, pool.Get(2), pool.Length(2)), 0);
    EXPECT_EQ(All(pool), (std::vector<std::string>{big, big, "right"}));
    // The source is bytes 10 to 29 of the very string being replaced, so it must not be
    // overwritten before it has been copied.
    ASSERT_EQ(pool.Replace(2, static_cast<const char*>(pool.Get(2)) + 10, 20), 0);
    EXPECT_EQ(All(pool), (std::vector<std::string>{big, std::string(20, 'b'), "right"}));
    ASSERT_EQ(pool.Replace(3, static_cast<const char*>(pool.Get(3)) + 1, 3), 0);
    EXPECT_EQ(All(pool), (std::vector<std::string>{big, std::string(20, 'b'), "igh"}));
}

TEST(TextPool, LongStringGrowsByWholeBlocks) {
    TextPool pool;
    ASSERT_EQ(pool.Create(1, 10, 1024), 0);
    ASSERT_EQ(Add(pool, 0, "keep1"), 0);
    ASSERT_EQ(Add(pool, 1, "keep2"), 0);
    std::string big(3000, 'z');
    ASSERT_EQ(Add(pool, 1, big), 0);
    EXPECT_EQ(pool.bufferUnits() % 1024, 0);
    // Growth is the new string rounded up to whole blocks, 3000 to 3072, without deducting the
    // free room in the first block. Covering only the shortfall would have taken 2048.
    EXPECT_EQ(pool.bufferUnits(), 1024 + 3072);
    EXPECT_EQ(All(pool), (std::vector<std::string>{"keep1", big, "keep2"}));
}

TEST(TextPool, TwoByteUnits) {
    TextPool pool;
    ASSERT_EQ(pool.Create(2, 10, 1024), 0);
    const uint16_t words[] = {0x0801, 0x1801, 0x5800};
    ASSERT_EQ(pool.Insert(0, words, 3), 0);
    // Inserted at the front, so the three words become string 2. Lengths count units, not bytes: 3
    // and not 6.
    ASSERT_EQ(pool.Insert(0, words + 2, 1), 0);
    EXPECT_EQ(pool.Length(2), 3);
    const auto* stored = static_cast<const uint16_t*>(pool.Get(2));
    EXPECT_EQ(stored[1], 0x1801);
    EXPECT_EQ(static_cast<const uint16_t*>(pool.Get(1))[0], 0x5800);
}

TEST(TextPool, SoftResetReusesBuffer) {
    TextPool pool;
    ASSERT_EQ(pool.Create(1, 10, 1024), 0);
    for (int i = 0; i < 8; ++i) ASSERT_EQ(Add(pool, i, "0123456789"), 0);
    int32_t units = pool.bufferUnits();
    ASSERT_EQ(pool.Reset(0), 0);
    EXPECT_EQ(pool.count(), 0);
    // A reset with 0 drops the strings but keeps the buffer, so all of it is gap and the shorter
    // strings that follow fit without growth.
    EXPECT_EQ(pool.GapSize(), units);
    for (int i = 0; i < 8; ++i) ASSERT_EQ(Add(pool, i, "abc"), 0);
    EXPECT_EQ(pool.bufferUnits(), units);
    EXPECT_EQ(At(pool, 8), "abc");
    ASSERT_EQ(pool.Reset(1), 0);
    EXPECT_EQ(pool.count(), 0);
    EXPECT_EQ(pool.bufferUnits(), 1024);
}

TEST(TextPool, ManyStringsGrowOffsetArray) {
    TextPool pool;
    ASSERT_EQ(pool.Create(1, 10, 1024), 0);
    // A step of 10 makes the offset array grow many times. String i + 1 holds the text of i, so
    // the first is "0" and the last "499".
    for (int i = 0; i < 500; ++i) ASSERT_EQ(Add(pool, i, std::to_string(i)), 0);
    EXPECT_EQ(pool.count(), 500);
    EXPECT_GE(pool.capacity(), 502);
    EXPECT_EQ(At(pool, 1), "0");
    EXPECT_EQ(At(pool, 500), "499");
}

}  // namespace
}  // namespace tq
