/*
 * Exercises RecordDb, a sorted record file, through a subclass that supplies a plain byte order.
 * Records go in by Find and Insert or by Append, and most tests then close the file and reopen it
 * for reading, so that the checks see what reached the disk. Small block sizes passed to Open make
 * a few records spread over several blocks. Find, First, Last, Next and Prev share one current
 * position in the database, which GetKey and the marking calls act on.
 */
#include "tq/dictionary/record_db.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/testing/temp_dir.h"

namespace tq {
namespace {

class BytesDb : public RecordDb {
  public:
    // Compares the common length first and puts the shorter key ahead on a tie, so "k1" comes
    // before "k12". This is also the order of std::string, which lets the tests check against
    // std::sort.
    int Compare(const uint8_t* a, uint32_t an, const uint8_t* b, uint32_t bn) override {
        const int c = std::memcmp(a, b, std::min(an, bn));
        if (c) return c;
        return an < bn ? -1 : an > bn ? 1 : 0;
    }
};

class RecordDbTest : public ::testing::Test {
  protected:
    std::string Path(const std::string& name = "db") const { return (dir_ / name).string(); }
    // Find has to run first, because it sets the position where Insert places the record. Its 0
    // and 1 are both fine, so equal keys are stored again; a negative result is handed back.
    static int Insert(RecordDb& db, const std::string& key, int32_t offset) {
        const auto* k = reinterpret_cast<const uint8_t*>(key.data());
        const int found = db.Find(k, static_cast<uint32_t>(key.size()));
        if (found < 0) return found;
        return db.Insert(k, static_cast<uint32_t>(key.size()), 10, offset);
    }
    static std::string Key(RecordDb& db) {
        uint8_t buffer[256];
        // The size goes in as the room in the buffer and comes back as the length of the key.
        uint32_t size = sizeof buffer;
        if (db.GetKey(size, buffer) != 1) return "<none>";
        return std::string(reinterpret_cast<const char*>(buffer), size);
    }
    static std::vector<std::string> All(RecordDb& db) {
        std::vector<std::string> keys;
        // An error ends the loop like the end of the data does, so it shows up as a list that is
        // too short.
        for (int r = db.First(); r == 1; r = db.Next()) keys.push_back(Key(db));
        return keys;
    }
    tq_testing::TempDir dir_;
};

TEST_F(RecordDbTest, AnEmptyDatabaseIsItsHeaderAlone) {
    BytesDb db;
    ASSERT_EQ(db.Open(Path(), "r+"), 0);
    ASSERT_EQ(db.Close(), 0);
    EXPECT_EQ(std::filesystem::file_size(Path()), 36u);
    ASSERT_EQ(db.Open(Path(), "r"), 0);
    EXPECT_EQ(db.header().blockSize, 16396u);
    EXPECT_EQ(db.header().directoryOffset, 36u);
    EXPECT_EQ(db.First(), 0);
    db.Close();
    std::ofstream(Path("empty"), std::ios::binary).flush();
    // An empty file has no header to read. The 36 bytes below are enough for one but do not
    // identify a database, hence the different code.
    EXPECT_EQ(db.Open(Path("empty"), "r"), kErrRead);
    std::ofstream(Path("foreign"), std::ios::binary) << std::string(36, 'x');
    EXPECT_EQ(db.Open(Path("foreign"), "r"), kDbErrNotDatabase);
    EXPECT_EQ(db.Open(Path(), "q"), kErrInvalidArgument);
}

TEST_F(RecordDbTest, ManyRecordsStaySortedAcrossSplitsAndReopening) {
    BytesDb db;
    // Small blocks: eight records each.
    ASSERT_EQ(db.Open(Path(), "w+", 0, 8, 8), 0);
    std::vector<std::string> keys;
    std::mt19937 random(3);
    for (int i = 0; i < 300; ++i) {
        // The fixed seed repeats the same keys in each run. A key may come up twice, and the
        // sorted list then expects it twice.
        const std::string key = "k" + std::to_string(random() % 100000);
        keys.push_back(key);
        ASSERT_EQ(Insert(db, key, i + 1), 0) << key;
    }
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(All(db), keys);
    ASSERT_EQ(db.Close(), 0);
    // At eight records a block, 300 records take at least 38 blocks, so the order must hold across
    // many block borders.
    ASSERT_EQ(db.Open(Path(), "r"), 0);
    EXPECT_EQ(All(db), keys);
    EXPECT_EQ(db.header().recordCount, 300u);
    // A missing key leaves the neighbours: Next is the smallest greater, Prev the greatest smaller.
    const std::string probe = keys[150] + "0";
    EXPECT_EQ(db.Find(reinterpret_cast<const uint8_t*>(probe.data()), static_cast<uint32_t>(probe.size())), 0);
    ASSERT_EQ(db.Next(), 1);
    EXPECT_EQ(Key(db), *std::upper_bound(keys.begin(), keys.end(), probe));
    // Next has moved the position, so the probe is looked up again before stepping the other way.
    EXPECT_EQ(db.Find(reinterpret_cast<const uint8_t*>(probe.data()), static_cast<uint32_t>(probe.size())), 0);
    ASSERT_EQ(db.Prev(), 1);
    EXPECT_EQ(Key(db), *(std::upper_bound(keys.begin(), keys.end(), probe) - 1));
}

TEST_F(RecordDbTest, EqualKeysAreFoundFromTheFirstEvenAcrossBlocks) {
    BytesDb db;
    ASSERT_EQ(db.Open(Path(), "w+", 0, 4, 8), 0);
    // Ten equal keys at four to a block need at least three blocks.
    for (int i = 0; i < 10; ++i) ASSERT_EQ(Insert(db, "same", i + 1), 0);
    ASSERT_EQ(Insert(db, "aaa", 100), 0);
    // Counting forward reaches ten only if Find stops at the first of the equal records.
    ASSERT_EQ(db.Find(reinterpret_cast<const uint8_t*>("same"), 4), 1);
    int n = 0;
    do {
        if (Key(db) != "same") break;
        ++n;
    } while (db.Next() == 1);
    EXPECT_EQ(n, 10);
    ASSERT_EQ(db.Find(reinterpret_cast<const uint8_t*>("aaa"), 3), 1);
    EXPECT_TRUE(db.IsAtFirstRecord());
}

TEST_F(RecordDbTest, MarksKeysAndAppending) {
    BytesDb db;
    ASSERT_EQ(db.Open(Path(), "w+", 0, 4, 8), 0);
    for (int i = 0; i < 20; ++i) {
        char key[8];
        // Append runs without a Find before it, so the keys must come in order; the zero padding
        // puts "a009" before "a010".
        std::snprintf(key, sizeof key, "a%03d", i);
        ASSERT_EQ(db.Append(reinterpret_cast<const uint8_t*>(key), 4, 7, i + 1), 0);
    }
    ASSERT_EQ(db.Find(reinterpret_cast<const uint8_t*>("a005"), 4), 1);
    EXPECT_EQ(db.MarkDeleted(), 1);
    EXPECT_EQ(db.MarkDeleted(), kErrInvalidArgument);
    EXPECT_TRUE(db.IsDeleted());
    // A marked record can still be found, which is how Undelete gets to it.
    ASSERT_EQ(db.Find(reinterpret_cast<const uint8_t*>("a005"), 4), 1);
    EXPECT_EQ(db.Undelete(), 1);
    uint8_t small[3];
    uint32_t size = sizeof small;
    // Four bytes do not fit into three: the call fails but still reports the size needed.
    EXPECT_EQ(db.GetKey(size, small), kErrTooSmall);
    EXPECT_EQ(size, 4u);
    ASSERT_EQ(db.Last(), 1);
    EXPECT_EQ(Key(db), "a019");
    EXPECT_TRUE(db.IsAtLastRecord());
    EXPECT_EQ(db.Next(), 0);
    ASSERT_EQ(db.Close(), 0);
    ASSERT_EQ(db.Open(Path(), "r"), 0);
    EXPECT_EQ(All(db).size(), 20u);
}

TEST_F(RecordDbTest, AMemoryImageIsWrittenBackAtClose) {
    BytesDb db;
    ASSERT_EQ(db.Open(Path(), "w+"), 0);
    for (int i = 0; i < 50; ++i) ASSERT_EQ(Insert(db, "key" + std::to_string(i), i + 1), 0);
    ASSERT_EQ(db.Close(), 0);
    ASSERT_EQ(db.Open(Path(), "r+1000000"), 0);
    // The new record is in the file afterwards only if Close writes the image back: 50 keys and
    // this one make 51.
    ASSERT_EQ(Insert(db, "zzz", 99), 0);
    ASSERT_EQ(db.Close(), 0);
    ASSERT_EQ(db.Open(Path(), "r"), 0);
    EXPECT_EQ(All(db).size(), 51u);
}

}  // namespace
}  // namespace tq
