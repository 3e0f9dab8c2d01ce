/*
 * Checks the hash index file through its hash function, its table sizing and full rounds of open,
 * insert, probe, remove and close. A probe yields candidates rather than proven matches, so the
 * tests compare whole sets of values. The fixture's index_ is the state the steps share: a find
 * sets the start of the walk in it, and each probe goes on from there.
 */
#include "tq/dictionary/hash_index.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>

#include "platform/testing/temp_dir.h"

namespace tq {
namespace {

class HashIndexTest : public ::testing::Test {
  protected:
    ~HashIndexTest() override { HashIndexClose(index_); }
    std::string Base() const { return (dir_ / "ix").string(); }
    // Probing stops at 0, so 0 cannot be told from a value. The set drops order and repeats: a
    // value answered twice would not show here.
    std::set<uint32_t> Candidates(const char* key) {
        std::set<uint32_t> values;
        HashIndexFindFirst(index_, key, static_cast<int32_t>(std::strlen(key)));
        for (uint32_t v = HashIndexProbe(index_); v != 0; v = HashIndexProbe(index_)) values.insert(v);
        return values;
    }
    tq_testing::TempDir dir_;
    HashIndex index_;
};

TEST(HashIndexHashTest, HashHomeSlotAndSignatureOfAKey) {
    const uint32_t h = HashIndexHashKey("abc", 3);
    EXPECT_EQ(h, 0x6F2FED80u);
    EXPECT_EQ(h % 75011, 38420u);
    // Worked from the hash: 0x6F2FED80 / 75011 is 24868 or 0x6124, whose low seven bits, 0x24,
    // land in bits 24 to 30. The 24 bits below are left for the value.
    EXPECT_EQ(((h / 75011) << 24) & 0x7F000000u, 0x24000000u);
}

TEST(HashIndexHashTest, TableSizesArePrimesFromTheExpectedCount) {
    struct Case {
        int32_t expected;
        int32_t size;
    } cases[] = {{0, 75011}, {-5, 75011}, {1, 1}, {2, 41}, {27, 41}, {100, 151}, {1000, 1511}};
    for (const auto& c : cases) EXPECT_EQ(HashIndexTableSize(c.expected), c.size) << c.expected;
}

TEST_F(HashIndexTest, FindsEveryValueOfAKeyAcrossWrapAndOverflow) {
    ASSERT_EQ(HashIndexOpen(index_, Base().c_str(), "w", 20, true, false), 0);
    ASSERT_EQ(index_.size, 41);
    // 150 values under one key: the primary table fills, the rest goes to overflow areas.
    for (uint32_t v = 1; v <= 150; ++v) ASSERT_EQ(HashIndexInsert(index_, "k", v * 2), 0) << v;
    std::set<uint32_t> expected;
    for (uint32_t v = 1; v <= 150; ++v) expected.insert(v * 2);
    EXPECT_EQ(Candidates("k"), expected);
    EXPECT_EQ(index_.entryCount, 150);
    ASSERT_EQ(HashIndexClose(index_), 0);
    // 1024 + 4 * 41 is 1188 bytes. 150 entries cannot fit into 41 slots, so the file has to be
    // longer than that.
    EXPECT_GT(std::filesystem::file_size(Base() + ".idx"), 1024u + 4 * 41);

    // Reopened with another expected count: the size comes from the header.
    ASSERT_EQ(HashIndexOpen(index_, Base().c_str(), "u", 5000, true, false), 0);
    EXPECT_EQ(index_.size, 41);
    EXPECT_EQ(Candidates("k"), expected);
    // Removing one value leaves a deleted slot; the others are still found behind it.
    ASSERT_EQ(HashIndexRemove(index_, "k", 2), 0);
    EXPECT_EQ(HashIndexRemove(index_, "k", 2), -1);
    expected.erase(2);
    EXPECT_EQ(Candidates("k"), expected);
}

TEST_F(HashIndexTest, LargeValuesHaveNoSignatureAndBadOnesAreRefused) {
    ASSERT_EQ(HashIndexOpen(index_, Base().c_str(), "w", 0, true, false), 0);
    // 0x01000000 needs bit 24, which the signature otherwise uses; 0x80000001 has the top bit set
    // and is refused.
    ASSERT_EQ(HashIndexInsert(index_, "a", 0x01000000u), 0);
    EXPECT_EQ(HashIndexInsert(index_, "a", 0x80000001u), -1);
    EXPECT_EQ(HashIndexInsert(index_, std::string(255, 'x').c_str(), 5), -1);
    EXPECT_EQ(HashIndexInsert(index_, std::string(254, 'x').c_str(), 5), 0);
    // A value without a signature answers for every key whose walk passes it.
    const uint32_t home = HashIndexHashKey("a", 1) % 75011;
    std::string other;
    for (int i = 0; other.empty() && i < 100000; ++i) {
        const std::string k = "k" + std::to_string(i);
        if (HashIndexHashKey(k.c_str(), static_cast<int32_t>(k.size())) % 75011 == home) other = k;
    }
    // 100000 tries over 75011 home slots should give a match; without one the check below would
    // prove nothing.
    ASSERT_FALSE(other.empty());
    EXPECT_EQ(Candidates(other.c_str()).count(0x01000000u), 1u);
}

TEST_F(HashIndexTest, ForeignOrDamagedHeadersDoNotOpen) {
    ASSERT_EQ(HashIndexOpen(index_, Base().c_str(), "w", 0, true, false), 0);
    ASSERT_EQ(HashIndexClose(index_), 0);
    EXPECT_EQ(HashIndexOpen(index_, (dir_ / "absent").string().c_str(), "r", 0, true, false), -1);
    EXPECT_EQ(HashIndexOpen(index_, std::string(256, 'p').c_str(), "w", 0, true, false), -1);
    // A table size of zero or a huge one is damage.
    for (uint32_t size : {0u, 0x7FFFFFFFu}) {
        std::fstream f(Base() + ".idx", std::ios::in | std::ios::out | std::ios::binary);
        // The table size sits at offset 89, low byte first: 0x7FFFFFFF goes out as FF FF FF 7F.
        f.seekp(89);
        const char bytes[4] = {static_cast<char>(size), static_cast<char>(size >> 8), static_cast<char>(size >> 16),
                               static_cast<char>(size >> 24)};
        f.write(bytes, 4);
        // The stream is closed first, or the bytes could still be in its buffer when the index
        // opens the file.
        f.close();
        EXPECT_EQ(HashIndexOpen(index_, Base().c_str(), "r", 0, true, false), -1) << size;
    }
}

}  // namespace
}  // namespace tq
