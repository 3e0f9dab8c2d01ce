/*
 * Checks a dictionary store kept as two files, records in ".jdc" and their index in ".idx",
 * through its open, append, find, scan, delete and close calls. The fixture owns one store in a
 * temporary folder; a test creates it, appends records built by Record and looks them up by key.
 * Tests that inspect or alter the files close the store first and then reopen it, which also
 * proves that the result reached the disk. Other tests cover the value codes inside record bodies
 * and the header functions that work on a path.
 */
#include "tq/dictionary/dictionary_store.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <vector>

#include "platform/testing/temp_dir.h"
#include "tq/dictionary/attribute_vocabulary.h"
#include "tq/dictionary/tests/file_size_limit.h"

namespace tq {
namespace {

// A record with keys and a body of items.
std::vector<uint8_t> Record(const std::vector<std::string>& keys, const std::vector<uint8_t>& body) {
    // Builds a 16-byte head, the NUL-ended keys and then the body. Byte 8 holds the offset of the
    // first key, bytes 10 onward those of the further keys, and byte 4 that of the body. For "abc"
    // and "xyz" these are 16, 20 and 24.
    std::vector<uint8_t> r(16, 0);
    for (size_t k = 0; k < keys.size(); ++k) {
        const size_t at = r.size();
        r.insert(r.end(), keys[k].begin(), keys[k].end());
        r.push_back(0);
        if (k == 0) {
            r[8] = static_cast<uint8_t>(at);
        } else {
            r[9 + k] = static_cast<uint8_t>(at);
        }
    }
    r[4] = static_cast<uint8_t>(r.size());
    r.insert(r.end(), body.begin(), body.end());
    return r;
}

class DictionaryStoreTest : public ::testing::Test {
  protected:
    // Closes the store while its folder still exists, since members are destroyed after this body.
    // Some tests have closed it already, so a second close has to be harmless.
    ~DictionaryStoreTest() override { DictionaryStoreClose(store_); }
    std::string Base() const { return (dir_ / "store").string(); }
    // Mode 1 stores records unpadded; mode 0, used by the alignment test, pads them to even
    // lengths.
    DictionaryStore* Create(int32_t mode = 1) { return DictionaryStoreOpen(store_, Base().c_str(), "w", 0, mode, false); }
    int Append(const std::vector<std::string>& keys, std::vector<uint8_t> body = {}) {
        auto r = Record(keys, body);
        return DictionaryStoreAppend(store_, r.data(), static_cast<int32_t>(r.size()));
    }
    std::vector<int32_t> Find(const std::string& key) {
        std::vector<int32_t> offsets;
        int32_t counter = 0;
        // The counter carries the search position from call to call, so it starts at 0 and must
        // not be touched in between. A null cursor ends the matches, and each cursor received has
        // to be released.
        while (StoreCursor* c = DictionaryStoreFind(store_, key.c_str(), static_cast<int32_t>(key.size()), counter)) {
            offsets.push_back(c->offset);
            DictionaryStoreReleaseRecord(c);
        }
        return offsets;
    }
    tq_testing::TempDir dir_;
    DictionaryStore store_;
};

TEST(ValueCodeTest, ItemsAreSixBitGroupsWithTheKindInTheLastByte) {
    uint8_t buffer[16];
    const uint8_t* end = buffer + sizeof buffer;
    struct Case {
        uint32_t value;
        uint8_t tag;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {5, kValueTagCode, {0x45}},
        {100, kValueTagCode, {0x24, 0x41}},
        {0, kValueTagInteger, {0xC0}},
        {4096, kValueTagInteger, {0x00, 0x00, 0xC1}},
        {3, kValueTagString, {0x83}},
    };
    // The lowest six bits come first and the last byte carries the tag in its top two bits. 100 is
    // 1 * 64 + 36, giving 24 and then 40 + 01 = 41 in hex; 4096 is 64 * 64 and needs three bytes.
    for (const auto& c : cases) {
        uint8_t* after = ValueCodeEncode(c.value, c.tag, buffer, end);
        ASSERT_NE(after, nullptr);
        EXPECT_EQ(std::vector<uint8_t>(buffer, after), c.bytes) << c.value;
    }
    // Three bytes are needed and two are offered, so the encoder returns null.
    EXPECT_EQ(ValueCodeEncode(4096, kValueTagInteger, buffer, buffer + 2), nullptr);
}

TEST_F(DictionaryStoreTest, NewFileHoldsHeaderGapAndValueNamePage) {
    ASSERT_TRUE(Create());
    // The sizes below are those on disk, so the store is closed before they are taken.
    ASSERT_EQ(DictionaryStoreClose(store_), 0);
    EXPECT_EQ(std::filesystem::file_size(Base() + ".jdc"), 1024u + 4 + 32764);
    EXPECT_EQ(std::filesystem::file_size(Base() + ".idx"), 1024u + 4 * 75011);
    ASSERT_TRUE(DictionaryStoreOpen(store_, Base().c_str(), "r", 0, 1, false));
    // The 20 parts of speech and the 30 conjugation types have the low local codes.
    EXPECT_EQ(store_.localCount, 51);
    // Local codes start at 1, which is why 50 names give a count of 51.
    for (int local = 1; local <= 50; ++local)
        EXPECT_EQ(AttrKindOf(store_.localToGlobal[static_cast<size_t>(local)]), local <= 20 ? kKindPos : kKindIt);
    // The offset is counted from the end of the 1024-byte header, so the page begins at file
    // position 1028.
    EXPECT_EQ(store_.valueNamePageOffset, 4);
    EXPECT_EQ(JdcGetMode(Base().c_str()), 1);
}

// The format numbers at most 2,047 local codes: a value-name page listing more (a
// damaged or foreign file) is refused at open instead of overrunning the code tables.
TEST_F(DictionaryStoreTest, AValueNamePageWithMoreNamesThanLocalCodesIsRefused) {
    ASSERT_TRUE(Create());
    ASSERT_EQ(DictionaryStoreClose(store_), 0);
    const std::string path = Base() + ".jdc";
    auto withNames = [&](int names) {
        // Opening for both reading and writing keeps the file's content; output alone would empty
        // it.
        std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
        std::vector<uint8_t> page(32764);
        f.seekg(1024 + 4);
        f.read(reinterpret_cast<char*>(page.data()), static_cast<std::streamsize>(page.size()));
        // Bytes 2 and 3 of the page hold its used length, low byte first. New names go in at that
        // point, and the length is written back afterwards.
        size_t used = page[2] | (page[3] << 8);
        for (int n = 0; n < names; ++n) {
            page[used++] = 0x81;  // a string item of one byte
            page[used++] = 'x';
        }
        page[2] = static_cast<uint8_t>(used);
        page[3] = static_cast<uint8_t>(used >> 8);
        f.seekp(1024 + 4);
        f.write(reinterpret_cast<const char*>(page.data()), static_cast<std::streamsize>(page.size()));
    };
    // The 50 names of a new file and 1,997 more: local codes 1 to 2,047, and it opens.
    withNames(1997);
    ASSERT_TRUE(DictionaryStoreOpen(store_, Base().c_str(), "r", 0, 1, false));
    // Code 0 counts as well, so 2,047 names fill the table exactly.
    EXPECT_EQ(store_.localCount, kLocalCodeCount);
    ASSERT_EQ(DictionaryStoreClose(store_), 0);
    // The 1,997 names added before are still in the file, so this single name is number 2,048, one
    // too many.
    withNames(1);
    EXPECT_FALSE(DictionaryStoreOpen(store_, Base().c_str(), "r", 0, 1, false));
}

TEST_F(DictionaryStoreTest, RecordsAreFoundUnderEveryKeyButNotUnderPrefixes) {
    ASSERT_TRUE(Create());
    ASSERT_EQ(Append({"abc", "xyz"}), 0);
    ASSERT_EQ(Append({"abc"}), 0);
    ASSERT_EQ(Append({"abcd"}), 0);
    // The records sharing the key "abc" are both returned, while "abcd" is not, although it begins
    // the same way.
    EXPECT_EQ(Find("abc").size(), 2u);
    EXPECT_EQ(Find("xyz").size(), 1u);
    EXPECT_EQ(Find("ab").size(), 0u);
    // A long key lies past the first 128 bytes read: it is still found.
    const std::string longKey(200, 'k');
    // The second key starts at 16 + 101 = 117 and runs to 317.
    ASSERT_EQ(Append({std::string(100, 'a'), longKey}), 0);
    EXPECT_EQ(Find(longKey).size(), 1u);
    // Keys that do not fit the index, or lie outside the record, are refused.
    EXPECT_EQ(Append({std::string(255, 'z')}), -1);
    auto bad = Record({"q"}, {});
    // The record is only 18 bytes long, so a key offset of 200 points outside it.
    bad[8] = 200;
    EXPECT_EQ(DictionaryStoreAppend(store_, bad.data(), static_cast<int32_t>(bad.size())), -1);
    int32_t keys = 0, translations = 0;
    ASSERT_EQ(DictionaryStoreStatistics(store_, &keys, &translations), 0);
    // Keys are counted per record, so "abc" counts twice: 2 + 1 + 1 + 2 = 6. The two refused
    // appends add nothing.
    EXPECT_EQ(keys, 6);
    EXPECT_EQ(translations, 4);
}

// An append whose record cannot be written (a full disk) is reported and leaves no
// index entry that points past the data.
TEST_F(DictionaryStoreTest, AnAppendThatCannotBeWrittenIsReported) {
    ASSERT_TRUE(Create());
    ASSERT_EQ(Append({"kept"}), 0);
    {
        // Leaves 64 bytes of growth, while the record for "lost" takes 16 + 5 + 300 = 321.
        testing_support::FileSizeLimit full(std::filesystem::file_size(Base() + ".jdc") + 64);
        ASSERT_TRUE(full.active());
        EXPECT_EQ(Append({"lost"}, std::vector<uint8_t>(300, 0x41)), -1);
    }
    // Looked up both before and after reopening, so that neither the index in memory nor the one
    // on disk may know the key.
    EXPECT_TRUE(Find("lost").empty());
    ASSERT_EQ(DictionaryStoreClose(store_), 0);
    ASSERT_TRUE(DictionaryStoreOpen(store_, Base().c_str(), "r", 0, 1, false));
    EXPECT_EQ(Find("kept").size(), 1u);
    EXPECT_TRUE(Find("lost").empty());
}

TEST_F(DictionaryStoreTest, DeletedRecordsAreNotFoundScannedOrCounted) {
    ASSERT_TRUE(Create());
    ASSERT_EQ(Append({"one"}), 0);
    ASSERT_EQ(Append({"two"}), 0);
    int32_t counter = 0;
    StoreCursor* c = DictionaryStoreFind(store_, "one", 3, counter);
    ASSERT_NE(c, nullptr);
    const auto size = std::filesystem::file_size(Base() + ".jdc");
    ASSERT_EQ(DictionaryStoreDelete(store_, c), 0);
    // Deleting does not free the cursor; it still has to be released.
    DictionaryStoreReleaseRecord(c);
    EXPECT_TRUE(Find("one").empty());
    int visited = 0;
    DictionaryStoreScan(store_, [&](StoreCursor*) { ++visited; });
    EXPECT_EQ(visited, 1);
    EXPECT_EQ(store_.recordCount, 1);
    // The file keeps its size: a deleted record is passed over, but its space is not given back.
    EXPECT_EQ(std::filesystem::file_size(Base() + ".jdc"), size);
}

TEST_F(DictionaryStoreTest, AlignedStoresPadOddRecords) {
    ASSERT_TRUE(Create(0));
    ASSERT_EQ(Append({"ab"}), 0);  // 19 bytes
    ASSERT_EQ(Append({"cd"}), 0);
    std::vector<int32_t> offsets;
    DictionaryStoreScan(store_, [&](StoreCursor* c) {
        offsets.push_back(c->offset);
        // The 16-byte head, "ab" and its NUL make 19 bytes. The stride to the next record is
        // rounded up to 20, while the length stays the true 19.
        EXPECT_EQ(static_cast<uint16_t>(c->stride), 20);
        EXPECT_EQ(c->length, 19);
    });
    ASSERT_EQ(offsets.size(), 2u);
    EXPECT_EQ(offsets[1] - offsets[0], 20);
    EXPECT_EQ(offsets[1] % 2, 0);
    // The index has to follow the padding, or this lookup would land one byte early.
    EXPECT_EQ(Find("cd"), std::vector<int32_t>{offsets[1]});
}

TEST_F(DictionaryStoreTest, StringsAreCutAtTheirLimitButSkippedWhole) {
    ASSERT_TRUE(Create());
    std::vector<uint8_t> body(3000);
    // The length 3000 takes two six-bit groups, so the string needs 3,002 bytes.
    uint8_t* out = ValueCodePutString(std::string(3000, 's').c_str(), 3000, body.data(), body.data() + body.size());
    ASSERT_EQ(out, nullptr);  // does not fit its own length item
    body.assign(3100, 0);
    out = ValueCodePutString(std::string(3000, 's').c_str(), 3000, body.data(), body.data() + body.size());
    ASSERT_NE(out, nullptr);
    // The integer behind the string is a marker: it reads back as 77 only if the decoder has
    // passed over the whole string.
    out = ValueCodePutInteger(77, out, body.data() + body.size());
    body.resize(static_cast<size_t>(out - body.data()));
    ASSERT_EQ(Append({"s"}, body), 0);
    int32_t counter = 0;
    StoreCursor* c = DictionaryStoreFind(store_, "s", 1, counter);
    ASSERT_NE(c, nullptr);
    // Decoding moves the cursor forward, so its start is kept for the second pass.
    uint8_t* start = c->position;
    uint32_t value = 0;
    char text[2048];
    EXPECT_EQ(ValueCodeDecode(c, value, text), kValueString);
    // The plain decoder stores at most 255 characters and the long one 2,047, which with the
    // terminator fills text exactly. Both still advance over all 3,000.
    EXPECT_EQ(value, 255u);
    EXPECT_EQ(ValueCodeDecode(c, value, text), kValueInteger);
    EXPECT_EQ(value, 77u);
    c->position = start;
    EXPECT_EQ(ValueCodeDecodeLong(c, value, text), kValueString);
    EXPECT_EQ(value, 2047u);
    EXPECT_EQ(ValueCodeDecode(c, value, text), kValueInteger);
    EXPECT_EQ(ValueCodeDecode(c, value, text), kValueEnd);
}

TEST_F(DictionaryStoreTest, ForeignHeadersAreRefusedByOpenButReadByTheHeaderReader) {
    ASSERT_TRUE(Create());
    ASSERT_EQ(DictionaryStoreClose(store_), 0);
    std::filesystem::copy_file(Base() + ".idx", (dir_ / "x.jdc").string());
    std::filesystem::copy_file(Base() + ".idx", (dir_ / "x.idx").string());
    // The index copy has a valid header of the wrong kind for a ".jdc" file. Open and JdcGetMode
    // check the kind, whereas the plain header reader returns whatever header it finds.
    EXPECT_EQ(DictionaryStoreOpen(store_, (dir_ / "x").string().c_str(), "r", 0, 1, false), nullptr);
    StoreHeader header{};
    EXPECT_EQ(DictionaryStoreReadHeader((dir_ / "x.jdc").string().c_str(), header), 0);
    EXPECT_EQ(JdcGetMode((dir_ / "x").string().c_str()), -1);
}

TEST_F(DictionaryStoreTest, TitleIsKeptInTheHeader) {
    ASSERT_TRUE(Create());
    ASSERT_EQ(DictionaryStoreClose(store_), 0);
    // The title is set by path on a closed store. Of its 80 characters, 63 are kept.
    ASSERT_EQ(JdcSetTitle(Base().c_str(), std::string(80, 't').c_str()), 0);
    char title[100];
    ASSERT_EQ(JdcGetTitle(Base().c_str(), sizeof title, title), 0);
    EXPECT_EQ(std::string(title), std::string(63, 't'));
    char small[5];
    // The size includes the terminator, so a buffer of 5 receives 4 characters.
    ASSERT_EQ(JdcGetTitle(Base().c_str(), sizeof small, small), 0);
    EXPECT_EQ(std::string(small), "tttt");
}

TEST_F(DictionaryStoreTest, AStoreHeldForWritingIsNotOpenedForWritingTwice) {
    ASSERT_TRUE(Create());
    DictionaryStore second;
    // The fixture's store is still open for writing, which shuts out a second writer but not a
    // reader.
    EXPECT_EQ(DictionaryStoreOpen(second, Base().c_str(), "u", 0, 1, false), nullptr);
    EXPECT_NE(DictionaryStoreOpen(second, Base().c_str(), "r", 0, 1, false), nullptr);
    // The fixture closes only its own store, so this one is closed by hand.
    DictionaryStoreClose(second);
}

}  // namespace
}  // namespace tq
