/*
 * Drives the name pool from an empty start through adding, saving, loading and freeing. A pool
 * must be set up by Reset or by a successful Load before Add or Save works. Names then get
 * consecutive indexes, and Save turns the list into a blob of two bytes of start index, high byte
 * first, followed by zero-terminated names. Load reads the same layout back, so indexes survive
 * the trip. Negative results stand for refusals, and the tests also check what a refusal leaves
 * behind.
 */
#include "tq/dictionary_ui/name_pool.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tq {
namespace {

TEST(NamePool, IndexesFromStartIgnoringCase) {
    NamePool pool;
    ASSERT_EQ(pool.Reset(), 0);
    EXPECT_EQ(pool.Capacity(), 4096);
    EXPECT_EQ(pool.Add("c:\\dic\\A"), 10);
    EXPECT_EQ(pool.Add("c:\\dic\\B"), 11);
    // Differs from the first name in letter case alone, so it gets that name's index 10 instead of
    // a new 12.
    EXPECT_EQ(pool.Add("C:\\DIC\\a"), 10);
}

TEST(NamePool, SaveSizesWritesAndRefusesSmallBuffer) {
    NamePool pool;
    pool.Reset();
    pool.Add("abcdefgh");
    pool.Add("ijklmnop");
    // A null buffer asks for the size: 2 bytes of start index plus 9 for each name with its zero,
    // 2 + 9 + 9 = 20.
    EXPECT_EQ(pool.Save(nullptr, 0), 20);
    // The 0xEE filling shows that a refused save writes nothing, not even the part that would fit.
    std::vector<uint8_t> small(19, 0xEE);
    EXPECT_EQ(pool.Save(small.data(), 19), -2);
    EXPECT_EQ(small, std::vector<uint8_t>(19, 0xEE));
    std::vector<uint8_t> out(21, 0xEE);
    ASSERT_EQ(pool.Save(out.data(), 21), 20);
    // The start index is a literal of its own because a hex escape would swallow the "abcdef" that
    // follows. The explicit length keeps the embedded zeros.
    std::string expected(
        "\x00\x0A"
        "abcdefgh\0ijklmnop\0",
        20);
    EXPECT_EQ(std::string(out.begin(), out.begin() + 20), expected);

    NamePool loaded;
    ASSERT_EQ(loaded.Load(out.data(), 20), 0);
    EXPECT_EQ(loaded.Add("ijklmnop"), 11);
    EXPECT_EQ(loaded.Add("third"), 12);
}

TEST(NamePool, BlobStartIndexAndShortBlobs) {
    NamePool pool;
    // 0x0014 is 20, so the blob's own start index replaces the usual 10.
    const uint8_t blob[] = {0x00, 0x14, 'x', 0};
    ASSERT_EQ(pool.Load(blob, sizeof blob), 0);
    EXPECT_EQ(pool.Add("X"), 20);

    // Without names the start index in the blob is ignored: 0x1234 is dropped and the pool starts
    // at 10 again.
    const uint8_t two[] = {0x12, 0x34};
    ASSERT_EQ(pool.Load(two, 2), 0);
    EXPECT_EQ(pool.StartIndex(), 10);
    EXPECT_EQ(pool.Save(nullptr, 0), 2);
}

TEST(NamePool, MalformedBlobIsRejectedAndPoolKept) {
    NamePool pool;
    pool.Reset();
    pool.Add("kept");
    const std::vector<std::string> bad = {
        std::string("\x00\x0A"
                    "unterminated",
                    14),
        std::string("\x00\x0A"
                    "a\0\0b\0",
                    7),  // empty name inside
        std::string("\x00\x0A", 2) + std::string(1024, 'n') + std::string(1, '\0'),
        std::string("\x00\x01"
                    "a\0",
                    4),  // would hand out the basic dictionary's id
        std::string("\x03\xE8"
                    "a\0",
                    4),  // starts beyond the last index
    };
    for (const auto& b : bad) {
        EXPECT_EQ(
            pool.Load(reinterpret_cast<const uint8_t*>(b.data()), static_cast<int32_t>(b.size())),
            -3);
        // Index 10 shows the old name is still there, and the size 7 is 2 + 4 letters + 1 zero, so
        // nothing of the bad blob was added.
        EXPECT_EQ(pool.Add("KEPT"), 10);
        EXPECT_EQ(pool.Save(nullptr, 0), 7);
    }
}

TEST(NamePool, NameLengthLimits) {
    NamePool pool;
    pool.Reset();
    EXPECT_EQ(pool.Add(""), -3);
    EXPECT_EQ(pool.Add(nullptr), -3);
    EXPECT_EQ(pool.Add(std::string(1024, 'a').c_str()), -3);
    EXPECT_EQ(pool.Add(std::string(1023, 'a').c_str()), 10);
}

TEST(NamePool, FullAtIndexThousandAndGrowsBuffer) {
    NamePool pool;
    pool.Reset();
    // The 989 names take indexes 10 to 998, which leaves 999 as the last free one.
    for (int i = 0; i < 989; ++i) ASSERT_EQ(pool.Add(("name" + std::to_string(i)).c_str()), 10 + i);
    EXPECT_EQ(pool.Add("last"), 999);
    EXPECT_EQ(pool.Add("one too many"), -2);
    // A full pool still finds a name it holds: 10 + 5 = 15.
    EXPECT_EQ(pool.Add("name5"), 15);
    EXPECT_GE(pool.Capacity(), pool.Save(nullptr, 0) - 2);
}

TEST(NamePool, LargeBlobGrowsBufferAndKeepsNames) {
    std::string blob("\x00\x0A", 2);
    for (int i = 0; i < 600; ++i)
        blob += "c:\\dictionaries\\n" + std::to_string(i) + std::string(1, '\0');
    NamePool pool;
    pool.Reset();
    ASSERT_EQ(
        pool.Load(reinterpret_cast<const uint8_t*>(blob.data()), static_cast<int32_t>(blob.size())),
        0);
    // The blob is larger than the initial 4096 bytes, so the buffer must grow; it gets the blob's
    // size plus another 4096.
    EXPECT_EQ(pool.Capacity(), static_cast<int32_t>(blob.size()) + 4096);
    EXPECT_EQ(pool.Add("c:\\dictionaries\\n599"), 609);
}

TEST(NamePool, FreeAndReuse) {
    NamePool pool;
    EXPECT_EQ(pool.Add("a"), -1);
    pool.Reset();
    EXPECT_EQ(pool.Free(), 0);
    EXPECT_EQ(pool.Add("a"), -1);
    EXPECT_EQ(pool.Save(nullptr, 0), -1);
    EXPECT_EQ(pool.Free(), -1);
    pool.Reset();
    EXPECT_EQ(pool.Add("a"), 10);
}

TEST(NamePool, SameNameMasksEveryByte) {
    EXPECT_TRUE(NamePool::SameName("aB", 2, "Ab", 2));
    // 0xA0 and 0x80 differ in bit 0x20, the bit that separates ASCII letter cases. It is masked in
    // the second byte of a double-byte character too.
    EXPECT_TRUE(NamePool::SameName("\x82\xA0", 2, "\x82\x80", 2));
    EXPECT_FALSE(NamePool::SameName("ab", 2, "abc", 3));
}

TEST(NamePoolFunctions, OperateOnTheProgramPool) {
    ASSERT_EQ(NamePoolReset(), 0);
    EXPECT_EQ(NamePoolAdd("x"), 10);
    EXPECT_EQ(NamePoolSave(nullptr, 0), 4);
    EXPECT_EQ(NamePoolFree(), 0);
}

}  // namespace
}  // namespace tq
