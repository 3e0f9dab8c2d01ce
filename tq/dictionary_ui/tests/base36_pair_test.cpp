/*
 * Tests the coding of the numbers 0 to 1295 as two characters, digits first and then capital
 * letters.
 */
#include "tq/dictionary_ui/base36_pair.h"

#include <gtest/gtest.h>

namespace tq {
namespace {

TEST(Base36Pair, EncodeTable) {
    // The higher digit comes first: 999 is 27 * 36 + 27, which gives RR, and 35 * 36 + 35 = 1295
    // is the largest value that fits.
    struct Case {
        int value;
        const char* chars;
        int result;
    } cases[] = {
        {0, "00", 0},    {10, "0A", 0},    {999, "RR", 0},
        {1295, "ZZ", 0}, {1296, " 0", -1}, {-5, "0 ", -1},
    };
    for (const auto& c : cases) {
        char out[3] = {'?', '?', 'x'};
        EXPECT_EQ(EncodeBase36Pair(out, c.value), c.result) << c.value;
        EXPECT_EQ(out[0], c.chars[0]) << c.value;
        EXPECT_EQ(out[1], c.chars[1]) << c.value;
        EXPECT_EQ(out[2], 'x') << "no terminator written";
    }
    EXPECT_EQ(EncodeBase36Pair(nullptr, 1), -1);
}

TEST(Base36Pair, DecodeTable) {
    EXPECT_EQ(DecodeBase36Pair("0A"), 10);
    EXPECT_EQ(DecodeBase36Pair("ZZ"), 1295);
    // Small letters and blanks are no digits, on either side.
    EXPECT_EQ(DecodeBase36Pair("0a"), -1);
    EXPECT_EQ(DecodeBase36Pair(" 1"), -1);
    EXPECT_EQ(DecodeBase36Pair("1 "), -1);
    EXPECT_EQ(DecodeBase36Pair(nullptr), -1);
    for (int v = 0; v <= 1295; ++v) {
        char out[2];
        ASSERT_EQ(EncodeBase36Pair(out, v), 0);
        ASSERT_EQ(DecodeBase36Pair(out), v);
    }
}

}  // namespace
}  // namespace tq
