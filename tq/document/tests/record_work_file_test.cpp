/*
 * Checks a file that keeps records in slots made of an 8-byte head, the data and 32 spare bytes.
 * WriteRecord with offset -1 appends and returns the new offset. With an existing offset it
 * rewrites in place, or moves the record to the end when it no longer fits, so callers must keep
 * the offset it returns. ReadRecord returns the slot size and gives the data length separately.
 * Many of the tests share a fixture that opens an empty file in a temporary folder.
 */
#include "tq/document/record_work_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "platform/testing/temp_dir.h"
#include "tq/document/result_codes.h"
#include "tq/document/tests/test_printing.h"

namespace tq {
namespace {

// Only the address counts: it is not null and stays the same for the whole run. It points to an
// int, so it must never be dereferenced as a document.
BilingualDocument* FakeOwner() {
    static int owner;
    return reinterpret_cast<BilingualDocument*>(&owner);
}

class RecordWorkFileTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(file.Open(FakeOwner(), dir.path().c_str(), 3, 0), 0); }
    std::vector<char> Data(int32_t length, char fill) {
        return std::vector<char>(static_cast<size_t>(length), fill);
    }
    uintmax_t FileSize() { return std::filesystem::file_size(file.name()); }
    // Declared before file, so it is destroyed after it and the folder outlives the open file.
    tq_testing::TempDir dir;
    RecordWorkFile file;
};

TEST_F(RecordWorkFileTest, NamesFileAfterPrefixAndNumber) {
    EXPECT_EQ(file.name(), (dir.path() / "#EJ00003").string());
    EXPECT_TRUE(std::filesystem::exists(file.name()));
    // A separator is added only when the folder lacks one; a null folder gives the bare name. The
    // number is padded to five digits.
    EXPECT_EQ(RecordWorkFile::BuildName("/w/", 12, 1), "/w/#JE00012");
    EXPECT_EQ(RecordWorkFile::BuildName("/w", 12, 1), "/w/#JE00012");
    EXPECT_EQ(RecordWorkFile::BuildName(nullptr, 7, 0), "#EJ00007");
}

TEST_F(RecordWorkFileTest, NewRecordsGetSlotsWithSpare) {
    auto a = Data(100, 'a');
    EXPECT_EQ(file.WriteRecord(-1, 100, a.data()), 0);
    // 8 + 100 + 32 = 140. The second slot is 8 + 10 + 32 = 50, which puts the end at 190.
    EXPECT_EQ(FileSize(), 140u);
    EXPECT_EQ(file.WriteRecord(-1, 10, a.data()), 140);
    EXPECT_EQ(file.end(), 190);
}

struct RewriteCase {
    int32_t newLength;
    int32_t expectedOffset;
};

void PrintTo(const RewriteCase& c, std::ostream* os) {
    *os << "rewrite as " << c.newLength << " bytes lands at " << c.expectedOffset;
}

class RecordRewrite : public RecordWorkFileTest,
                      public ::testing::WithParamInterface<RewriteCase> {};

TEST_P(RecordRewrite, RewritesInPlaceOrMoves) {
    auto a = Data(100, 'a');
    ASSERT_EQ(file.WriteRecord(-1, 100, a.data()), 0);
    auto b = Data(GetParam().newLength, 'b');
    int32_t offset = file.WriteRecord(0, GetParam().newLength, b.data());
    EXPECT_EQ(offset, GetParam().expectedOffset);
    std::vector<char> buffer(300);
    int32_t length = -1;
    EXPECT_GT(file.ReadRecord(offset, &length, buffer.data(), 300), 0);
    EXPECT_EQ(length, GetParam().newLength);
    EXPECT_EQ(std::string(buffer.data(), static_cast<size_t>(length)),
              std::string(b.begin(), b.end()));
}

// The slot at 0 holds 140 - 8 = 132 bytes of data. 132 just fits; 133 moves to 140, the end of the
// only slot. Shorter records stay where they are, even with length 0.
INSTANTIATE_TEST_SUITE_P(Cases, RecordRewrite,
                         ::testing::Values(RewriteCase{130, 0}, RewriteCase{132, 0},
                                           RewriteCase{133, 140}, RewriteCase{50, 0},
                                           RewriteCase{0, 0}));

TEST_F(RecordWorkFileTest, ShorterRewriteKeepsSlotSizeAndOldTail) {
    auto a = Data(100, 'a');
    ASSERT_EQ(file.WriteRecord(-1, 100, a.data()), 0);
    auto b = Data(10, 'b');
    ASSERT_EQ(file.WriteRecord(0, 10, b.data()), 0);
    std::vector<char> buffer(200);
    int32_t length = 0;
    EXPECT_EQ(file.ReadRecord(0, &length, buffer.data(), 200), 140);
    EXPECT_EQ(length, 10);
    EXPECT_EQ(FileSize(), 140u);
    // The bytes after the new data are what the earlier record left.
    std::FILE* raw = std::fopen(file.name().c_str(), "rb");
    ASSERT_NE(raw, nullptr);
    char bytes[140];
    ASSERT_EQ(std::fread(bytes, 1, 140, raw), 140u);
    std::fclose(raw);
    // Data starts after the 8-byte head: b fills bytes 8 to 17, the old a bytes remain up to 107,
    // and byte 108, the first spare one, is zero.
    EXPECT_EQ(bytes[8 + 9], 'b');
    EXPECT_EQ(bytes[8 + 10], 'a');
    EXPECT_EQ(bytes[8 + 99], 'a');
    EXPECT_EQ(bytes[8 + 100], 0);
}

TEST_F(RecordWorkFileTest, RefusesBadRequests) {
    auto a = Data(4, 'a');
    EXPECT_EQ(file.WriteRecord(-1, 0, a.data()), kErrBadArgument);
    EXPECT_EQ(FileSize(), 0u);
    EXPECT_EQ(file.WriteRecord(-1, -3, a.data()), kErrBadArgument);
    EXPECT_EQ(file.WriteRecord(-1, 4, nullptr), kErrBadArgument);
    // The refused writes left the file empty, so 50 lies past its end and there is no record to
    // rewrite.
    EXPECT_EQ(file.WriteRecord(50, 4, a.data()), kErrSeek);
    int32_t length;
    char buffer[8];
    EXPECT_EQ(file.ReadRecord(0, nullptr, buffer, 8), kErrBadArgument);
    EXPECT_EQ(file.ReadRecord(0, &length, buffer, 8), kErrRead);  // empty file
}

TEST_F(RecordWorkFileTest, ZeroLengthRecordReadsNoData) {
    auto a = Data(100, 'a');
    ASSERT_EQ(file.WriteRecord(-1, 100, a.data()), 0);
    // Length 0 with null data is accepted for an existing slot, while length 0 is refused for a
    // new record.
    ASSERT_EQ(file.WriteRecord(0, 0, nullptr), 0);
    char buffer[4] = {'q', 'q', 'q', 'q'};
    int32_t length = -1;
    EXPECT_EQ(file.ReadRecord(0, &length, buffer, 4), 140);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(buffer[0], 'q');
}

TEST_F(RecordWorkFileTest, ReadTakesCallerCapacity) {
    auto a = Data(100, 'a');
    ASSERT_EQ(file.WriteRecord(-1, 100, a.data()), 0);
    std::vector<char> small(50, 'q');
    int32_t length = 0;
    EXPECT_EQ(file.ReadRecord(0, &length, small.data(), 50), kErrBadArgument);
    // The length is filled in even though the read is refused, so a caller can learn the size it
    // needs.
    EXPECT_EQ(length, 100);
    EXPECT_EQ(small[49], 'q');
}

TEST_F(RecordWorkFileTest, ManyRecordsRewrittenAndGrown) {
    std::vector<int32_t> offsets;
    for (int i = 0; i < 20; ++i) {
        auto d = Data(10 + i, static_cast<char>('a' + i));
        offsets.push_back(file.WriteRecord(-1, 10 + i, d.data()));
        ASSERT_GE(offsets.back(), 0);
    }
    for (int i = 0; i < 20; i += 3) {
        auto d = Data(60 + i, static_cast<char>('A' + i));
        // Record i has room for 42 + i bytes, so 60 + i forces a move and the new offset has to
        // replace the old one.
        offsets[static_cast<size_t>(i)] =
            file.WriteRecord(offsets[static_cast<size_t>(i)], 60 + i, d.data());
        ASSERT_GE(offsets[static_cast<size_t>(i)], 0);
    }
    for (int i = 0; i < 20; ++i) {
        std::vector<char> buffer(100);
        int32_t length = 0;
        ASSERT_GT(file.ReadRecord(offsets[static_cast<size_t>(i)], &length, buffer.data(), 100), 0);
        bool grown = i % 3 == 0;
        EXPECT_EQ(length, grown ? 60 + i : 10 + i);
        EXPECT_EQ(buffer[0], static_cast<char>((grown ? 'A' : 'a') + i));
    }
}

// Reads are served from bytes read ahead; a write in between, in place or moving the
// record, is always seen by the next read.
TEST_F(RecordWorkFileTest, ReadAfterWriteSeesTheNewRecord) {
    std::vector<int32_t> offsets;
    for (int i = 0; i < 50; ++i) {
        auto d = Data(100, static_cast<char>('a' + i % 26));
        offsets.push_back(file.WriteRecord(-1, 100, d.data()));
    }
    std::vector<char> buffer(5000);
    int32_t length = 0;
    // Record 3 sits at 420, and the bytes read ahead from there can include records 4 to 6. The
    // later reads must not return old copies of them.
    ASSERT_GT(file.ReadRecord(offsets[3], &length, buffer.data(), 5000), 0);
    auto inPlace = Data(120, 'X');
    // 120 bytes fit the 132 the slot can hold, so the offset stays; the 4000 below do not and go
    // past the last record.
    ASSERT_EQ(file.WriteRecord(offsets[4], 120, inPlace.data()), offsets[4]);
    ASSERT_GT(file.ReadRecord(offsets[4], &length, buffer.data(), 5000), 0);
    EXPECT_EQ(std::string(buffer.data(), static_cast<size_t>(length)), std::string(120, 'X'));
    auto moved = Data(4000, 'Y');
    const int32_t at = file.WriteRecord(offsets[5], 4000, moved.data());
    ASSERT_GT(at, offsets.back());
    ASSERT_GT(file.ReadRecord(at, &length, buffer.data(), 5000), 0);
    EXPECT_EQ(std::string(buffer.data(), static_cast<size_t>(length)), std::string(4000, 'Y'));
    ASSERT_GT(file.ReadRecord(offsets[6], &length, buffer.data(), 5000), 0);
    EXPECT_EQ(std::string(buffer.data(), static_cast<size_t>(length)), std::string(100, 'a' + 6));
}

// A record longer than the read-ahead comes whole.
TEST_F(RecordWorkFileTest, RecordLongerThanTheReadAheadReadsWhole) {
    std::string big(300 << 10, 'b');
    // A different byte at every 997th place makes a shifted or repeated block show up in the
    // comparison.
    for (size_t i = 0; i < big.size(); i += 997) big[i] = 'c';
    ASSERT_EQ(file.WriteRecord(-1, 40, Data(40, 'z').data()), 0);
    const int32_t at = file.WriteRecord(-1, static_cast<int32_t>(big.size()), big.data());
    ASSERT_GT(at, 0);
    std::vector<char> buffer(big.size());
    int32_t length = 0;
    ASSERT_GT(file.ReadRecord(0, &length, buffer.data(), 40), 0);
    ASSERT_GT(file.ReadRecord(at, &length, buffer.data(), static_cast<int32_t>(buffer.size())), 0);
    EXPECT_EQ(std::string(buffer.data(), static_cast<size_t>(length)), big);
}

TEST_F(RecordWorkFileTest, RemoveDeletesAndReopenStartsEmpty) {
    auto a = Data(8, 'a');
    ASSERT_EQ(file.WriteRecord(-1, 8, a.data()), 0);
    std::string name = file.name();
    file.Remove();
    EXPECT_FALSE(std::filesystem::exists(name));
    // Reopening with null keeps the old name, and the next write starts at offset 0 again.
    EXPECT_EQ(file.Reopen(nullptr), 0);
    EXPECT_EQ(file.name(), name);
    EXPECT_EQ(std::filesystem::file_size(name), 0u);
    EXPECT_EQ(file.WriteRecord(-1, 8, a.data()), 0);
    file.Close();
    EXPECT_FALSE(std::filesystem::exists(name));
    EXPECT_EQ(file.owner(), nullptr);
}

TEST(RecordWorkFileOpen, UnwritableFolderFallsBackToCurrentFolder) {
    tq_testing::TempDir cwd;
    auto old = std::filesystem::current_path();
    std::filesystem::current_path(cwd.path());
    RecordWorkFile file;
    EXPECT_EQ(file.Open(FakeOwner(), "/nonexistent/folder", 4, 1), 0);
    EXPECT_EQ(file.name(), "#JE00004");
    EXPECT_TRUE(std::filesystem::exists(cwd.path() / "#JE00004"));
    // The name has no folder in it, so Close comes before the current folder changes back;
    // afterwards the name would point elsewhere.
    file.Close();
    std::filesystem::current_path(old);
    EXPECT_EQ(file.Open(nullptr, "/tmp", 4, 1), kErrBadArgument);
}

}  // namespace
}  // namespace tq

namespace tq {
namespace {

TEST(RecordWorkFileDamage, HeadClaimingMoreThanItsSlotFailsCleanly) {
    tq_testing::TempDir dir;
    RecordWorkFile file;
    static int owner;
    ASSERT_EQ(file.Open(reinterpret_cast<BilingualDocument*>(&owner), dir.path().c_str(), 9, 1), 0);
    std::vector<char> data(10, 'd');
    ASSERT_EQ(file.WriteRecord(-1, 10, data.data()), 0);
    // Damage the record length of the head: 4000 bytes in a 50-byte slot.
    std::FILE* raw = std::fopen(file.name().c_str(), "r+b");
    ASSERT_NE(raw, nullptr);
    // 0x0FA0 is 4000, stored low byte first; the record length sits at byte 4 of the head.
    const unsigned char length[4] = {0xA0, 0x0F, 0, 0};
    std::fseek(raw, 4, SEEK_SET);
    std::fwrite(length, 1, 4, raw);
    std::fclose(raw);
    // Room for 8000 bytes keeps the capacity check out of play, so the error has to come from the
    // record itself.
    std::vector<char> buffer(8000);
    int32_t read = 0;
    EXPECT_EQ(file.ReadRecord(0, &read, buffer.data(), 8000), kErrRead);
}

}  // namespace
}  // namespace tq
