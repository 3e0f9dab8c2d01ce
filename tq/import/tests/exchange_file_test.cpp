/*
 * Checks the reading of bilingual exchange files, first record by record and then as an import
 * into a document. The reader tests build a file in memory, sometimes overwrite a few of its
 * bytes, open it through a memory stream and compare the records and the context's lastError. The
 * text form is read from a string instead. The import tests write such files to the temporary
 * folder, import them and look at the resulting entries, flags, messages and import mode. A read
 * that stops early looks like the end of the records, so lastError tells the two apart.
 */
#include "tq/import/exchange_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "tq/core/error_codes.h"
#include "tq/import/exchange_import.h"
#include "tq/import/import_messages.h"
#include "tq/import/tests/exchange_test_support.h"
#include "tq/import/tests/import_fixture.h"

namespace tq::imports {
namespace {

using testing::ExchangeFile;
using testing::ExchangeRecord;

// Opens the bytes through a memory stream.
std::unique_ptr<BiTextContext> OpenBytes(std::vector<uint8_t>& bytes) {
    // The stream reads straight from the caller's vector, so the vector must outlive the context
    // and must not be resized while it is open. The result of the opening is not returned; tests
    // look at lastError.
    auto context = BiTextNew();
    std::FILE* stream = fmemopen(bytes.data(), bytes.size(), "rb");
    BiTextOpenStream(context.get(), stream);
    return context;
}

// Stops at the first result other than 1, be it the end or a fault, and returns what was read
// until then. Check lastError afterwards to know which it was.
std::vector<BiTextRecord> ReadAll(BiTextContext* context) {
    std::vector<BiTextRecord> all;
    BiTextRecord record;
    while (BiTextReadRecord(context, &record) == 1) all.push_back(record);
    return all;
}

// The first record takes 36 bytes: head 16, attributes 4, texts 5 and 6 with their terminators,
// one pad byte, payload B 1 and payload A 3. With the header of 192 the second starts at 228 and
// takes 22 bytes. The damage cases below count on these positions.
ExchangeFile TwoRecords() {
    ExchangeFile file;
    file.records.push_back({1, "\x93\xFA\x96\x7B", "Japan", 5, 0, {1, 2, 3}, {9}});
    file.records.push_back({2, "x", "", 0, 0x40, {}, {}});
    return file;
}

TEST(BiTextTest, ReadsHeaderAndRecords) {
    ExchangeFile file = TwoRecords();
    file.infoByte = 2;
    file.blob1 = {4, 5, 6};
    std::vector<uint8_t> bytes = file.Build();
    auto context = OpenBytes(bytes);
    ASSERT_EQ(context->lastError, 0);
    int16_t info1 = 0;
    int16_t info2 = 0;
    // The result is infoByte; 7 and 8 are the fixed words that Build writes into the header.
    EXPECT_EQ(BiTextGetInfo(context.get(), &info1, &info2), 2);
    EXPECT_EQ(info1, 7);
    EXPECT_EQ(info2, 8);
    std::vector<uint8_t> blob;
    // The blob lies behind the records in the file, so reading it first also shows that the record
    // reader finds its own starting place.
    EXPECT_EQ(BiTextReadBlob1(context.get(), &blob), 3);
    EXPECT_EQ(blob, (std::vector<uint8_t>{4, 5, 6}));
    EXPECT_EQ(BiTextReadBlob2(context.get(), &blob), 0);
    std::vector<BiTextRecord> records = ReadAll(context.get());
    // Still 0 after the last record: running out of records is no error.
    EXPECT_EQ(context->lastError, 0);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].kind, 1);
    EXPECT_EQ(records[0].source, "\x93\xFA\x96\x7B");
    EXPECT_EQ(records[0].translation, "Japan");
    EXPECT_EQ(records[0].AttributeWord(), 5);
    EXPECT_EQ(records[0].payloadA, (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(records[0].payloadB, (std::vector<uint8_t>{9}));
    EXPECT_EQ(records[1].translation, "");
    EXPECT_EQ(records[1].LayoutFlags(), 0x40);
    EXPECT_TRUE(BiTextClose(context.get()));
}

// Build leaves payload B out below version 3 but writes payload A in all versions. For version 1
// the reader must therefore step over three bytes it does not report, or the second record would
// not come out as "x".
TEST(BiTextTest, OlderVersionsHaveNoPayloadBAndVersionOneReportsNoPayloadA) {
    for (uint8_t version : {uint8_t(1), uint8_t(2)}) {
        ExchangeFile file = TwoRecords();
        file.version = version;
        std::vector<uint8_t> bytes = file.Build();
        auto context = OpenBytes(bytes);
        std::vector<BiTextRecord> records = ReadAll(context.get());
        ASSERT_EQ(records.size(), 2u) << int(version);
        EXPECT_TRUE(records[0].payloadB.empty());
        EXPECT_EQ(records[0].payloadA.size(), version == 1 ? 0u : 3u);
        EXPECT_EQ(records[1].source, "x");
    }
}

TEST(BiTextTest, EmptyTextsAndNoRecords) {
    ExchangeFile file;
    // An empty text is stored with length 0 and without a terminator, so the reader must not ask
    // for one here.
    file.records.push_back({0, "", "", 0, 0, {}, {}});
    std::vector<uint8_t> bytes = file.Build();
    auto context = OpenBytes(bytes);
    std::vector<BiTextRecord> records = ReadAll(context.get());
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].source, "");
    EXPECT_EQ(records[0].translation, "");

    ExchangeFile none;
    std::vector<uint8_t> header = none.Build();
    header.resize(192);  // nothing past the header
    auto empty = OpenBytes(header);
    BiTextRecord record;
    EXPECT_EQ(BiTextReadRecord(empty.get(), &record), 0);
    EXPECT_EQ(empty->lastError, 0);
}

// The version byte pair and the maker field must match. The maker is compared with case, and its
// sixteenth byte counts too: the third case fills the field with 16 characters and leaves no
// closing zero.
TEST(BiTextTest, RefusesAForeignHeader) {
    for (auto damage : std::vector<std::function<void(ExchangeFile&)>>{
             [](ExchangeFile& f) { f.subVersion = 1; },
             [](ExchangeFile& f) { f.maker = "ULMA INC. TOKYO"; },
             [](ExchangeFile& f) { f.maker = "ULMA Inc. Tokyo!"; }}) {
        ExchangeFile file = TwoRecords();
        damage(file);
        std::vector<uint8_t> bytes = file.Build();
        auto context = OpenBytes(bytes);
        EXPECT_EQ(context->lastError, kErrRead);
        // A refused header also leaves the context without a stream.
        EXPECT_EQ(context->file, nullptr);
    }
    // 100 bytes are fewer than the 192 of the header, which is a read error, whereas a path that
    // cannot be opened gives kErrOpen.
    std::vector<uint8_t> shortFile(100, 0);
    EXPECT_EQ(OpenBytes(shortFile)->lastError, kErrRead);
    auto context = BiTextNew();
    EXPECT_FALSE(BiTextOpen(context.get(), "/nonexistent/file.edk"));
    EXPECT_EQ(context->lastError, kErrOpen);
}

// One way to spoil a well-formed file. The name becomes part of the test's name, so it must be
// unique and hold only letters, digits and underscores.
struct Damage {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> apply;
};

// Record 1 of TwoRecords().
size_t Head(const std::vector<uint8_t>& f) { return testing::RecordOffset(f, 1); }

// Runs one test per Damage, so a failure names the case that was let through.
class DamagedRecordTest : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedRecordTest, IsRefusedAsDamaged) {
    std::vector<uint8_t> bytes = TwoRecords().Build();
    GetParam().apply(bytes);
    auto context = OpenBytes(bytes);
    // Opening succeeds even where the header's record list or attribute size is spoiled; the fault
    // has to show while records are read.
    ASSERT_EQ(context->lastError, 0);
    ReadAll(context.get());
    // A seek a memory stream cannot make fails as a seek.
    EXPECT_TRUE(context->lastError == kErrRead || context->lastError == kErrSeek)
        << context->lastError;
}

// Offsets from Head are those of the record head: total at 0, payload A length at 4, source length
// at 10, translation length at 12, payload B length at 14. The source text starts at 20, after the
// head and four attribute bytes, so 21 is the terminator of "x". In the file header, 24 is the
// attribute size, 68 the first record's offset and 72 the record count.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedRecordTest,
    ::testing::Values(
        Damage{"TotalBelowHead", [](auto& f) { testing::PutI32(f, Head(f), 8); }},
        Damage{"NegativeTotal", [](auto& f) { testing::PutI32(f, Head(f), -100); }},
        Damage{"NegativePayloadA", [](auto& f) { testing::PutI32(f, Head(f) + 4, -1); }},
        Damage{"NegativeSource", [](auto& f) { testing::PutI16(f, Head(f) + 10, -2); }},
        Damage{"NegativeTranslation", [](auto& f) { testing::PutI16(f, Head(f) + 12, -2); }},
        Damage{"NegativePayloadB", [](auto& f) { testing::PutI16(f, Head(f) + 14, -5); }},
        Damage{"TextsLongerThanTheRecord", [](auto& f) { testing::PutI16(f, Head(f) + 10, 400); }},
        Damage{"SourceBeyondItsBuffer",
               [](auto& f) {
                   // The total grows along with the source length, so 5000 bytes fit into the
                   // stated 8016 and comparing the two lengths alone would not catch the case.
                   testing::PutI32(f, Head(f), 16 + 8000);
                   testing::PutI16(f, Head(f) + 10, 5000);
               }},
        Damage{"MiddleBeyondItsBuffer", [](auto& f) { testing::PutI32(f, Head(f), 16 + 9000); }},
        Damage{"PayloadABeyondItsBuffer", [](auto& f) {
                   // Payload A is given 99976 bytes, which leaves 24 for head, attributes and
                   // texts, so the lengths agree with each other and only the size itself is
                   // wrong.
                   testing::PutI32(f, Head(f), 100000);
                   testing::PutI32(f, Head(f) + 4, 100000 - 24);
               }},
        Damage{"SourceWithoutTerminator", [](auto& f) { f[Head(f) + 16 + 4 + 1] = 'y'; }},
        Damage{"NegativeRecordCount", [](auto& f) { testing::PutI16(f, 64 + 8, -1); }},
        Damage{"NegativeFirstOffset", [](auto& f) { testing::PutI32(f, 64 + 4, -192); }},
        Damage{"FirstOffsetPastTheEnd", [](auto& f) { testing::PutI32(f, 64 + 4, 1 << 20); }},
        Damage{"NegativeAttributeSize", [](auto& f) { testing::PutI16(f, 24, -4); }},
        Damage{"MoreRecordsThanTheFileHolds", [](auto& f) { testing::PutI16(f, 64 + 8, 3); }},
        Damage{"CutInsideARecord", [](auto& f) { f.resize(Head(f) + 10); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BiTextTest, BlobBeyondItsBufferIsRefused) {
    std::vector<uint8_t> bytes = TwoRecords().Build();
    // Offset 80 holds the length of the first blob.
    testing::PutI32(bytes, 80, 70000);
    auto context = OpenBytes(bytes);
    std::vector<uint8_t> blob;
    EXPECT_EQ(BiTextReadBlob1(context.get(), &blob), -1);
    EXPECT_EQ(context->lastError, kErrRead);
}

// The kind 3 group has a single text line, so the next head is "0 64". The second read returns 0
// and sets position to -1, and reading on after that keeps returning 0.
TEST(BiTextTextTest, ReadsGroupsAndSkipsKindThree) {
    auto context = BiTextNew();
    ASSERT_TRUE(BiTextOpenTextFromMemory(context.get(), "OltrexJE v1\n3 0\nx\n0 64\nabc\ndef\n"));
    BiTextRecord record;
    ASSERT_EQ(BiTextReadTextRecord(context.get(), &record), 1);
    EXPECT_EQ(record.kind, 0);
    EXPECT_EQ(record.source, "abc");
    EXPECT_EQ(record.translation, "def");
    EXPECT_EQ(record.AttributeWord(), 15);
    EXPECT_EQ(record.LayoutFlags(), 1);
    EXPECT_EQ(BiTextReadTextRecord(context.get(), &record), 0);
    EXPECT_EQ(context->position, -1);
    EXPECT_EQ(BiTextReadTextRecord(context.get(), &record), 0);
}

// The last line has no line break, so a reader that always dropped a final character would return
// "tr". A group that lacks its translation line gives 0 rather than half a record.
TEST(BiTextTextTest, IncompleteGroupGivesNoRecordAndLastLineKeepsItsCharacters) {
    auto context = BiTextNew();
    ASSERT_TRUE(BiTextOpenTextFromMemory(context.get(), "OltrexJE\r\n1 0\r\nsrc\r\ntrn"));
    BiTextRecord record;
    ASSERT_EQ(BiTextReadTextRecord(context.get(), &record), 1);
    EXPECT_EQ(record.source, "src");
    EXPECT_EQ(record.translation, "trn");
    EXPECT_EQ(record.AttributeWord(), 0);
    EXPECT_EQ(record.LayoutFlags(), 2);
    ASSERT_TRUE(BiTextOpenTextFromMemory(context.get(), "OltrexJE\n1 0\nonly source\n"));
    EXPECT_EQ(BiTextReadTextRecord(context.get(), &record), 0);
    EXPECT_FALSE(BiTextOpenTextFromMemory(context.get(), "Oltrex\n1 0\na\nb\n"));
    EXPECT_EQ(context->lastError, kErrRead);
}

class ExchangeImportTest : public ImportTest {
  protected:
    // Building the string from a range keeps the zero bytes, at which a C string would end.
    std::string WriteBytes(const std::string& name, const std::vector<uint8_t>& bytes) {
        return Write(name, std::string(bytes.begin(), bytes.end()));
    }
};

// Entry numbers start at 1 and the vectors at 0, so Flags()[1] belongs to entry 2, "a". It is
// literal because it has a translation; "b" has none and gets 0. The attribute word 4 of "b"
// arrives as the hint of entry 4.
TEST_F(ExchangeImportTest, BinaryFileLaysOutGroupsAndLayoutFlags) {
    Open(kDirectionJE);
    ExchangeFile file;
    file.infoByte = 2;
    file.records.push_back({1, "a", "A", 0, 0, {}, {}});
    file.records.push_back({1, "b", "", 4, 0x40, {}, {}});
    file.records.push_back({2, "c", "C", 0, 0x20, {}, {}});
    std::string path = WriteBytes("x.jdk", file.Build());
    EXPECT_EQ(ImportBilingualRecordFile(doc, path.c_str()), 9);
    EXPECT_EQ(Column(kKindJapanese), (std::vector<std::string>{"\n", "a", "\t", "b", "\n", "\n\n",
                                                                "\n\n", "c", "\n\n"}));
    EXPECT_EQ(Text(2, kKindEnglish), "A");
    EXPECT_EQ(Flags()[1], kEntryLiteral);
    EXPECT_EQ(Flags()[3], 0);
    EXPECT_EQ(Flags()[0], kFlagNotTarget);
    EXPECT_EQ(doc.GetSentenceHint(4, 0), 4);
    EXPECT_EQ(importer->GetImportMode(), kImportClaims);
    EXPECT_EQ(LastStatus(), MessageText(kMsgSentencesRead, 9));
}

// The first record is sound and only the second has a negative source length, so an import that
// kept what it had read before the fault would change the column.
TEST_F(ExchangeImportTest, DamagedFileLeavesTheDocumentAsItWas) {
    Open(kDirectionJE);
    ASSERT_GE(doc.InsertSentence(0, "\x93\xFA", "day", "", 0, 0, 0, "\x93\xFA", 1), 0);
    const std::vector<std::string> before = Column(kKindJapanese);
    ExchangeFile file = TwoRecords();
    std::vector<uint8_t> bytes = file.Build();
    testing::PutI16(bytes, testing::RecordOffset(bytes, 1) + 10, -2);
    std::string path = WriteBytes("damaged.jdk", bytes);
    EXPECT_EQ(ImportBilingualRecordFile(doc, path.c_str()), 0);
    EXPECT_EQ(Column(kKindJapanese), before);
    EXPECT_EQ(importer->GetImportMode(), kImportPlain);
    EXPECT_FALSE(messages->boxes.empty());
}

TEST_F(ExchangeImportTest, MissingFileIsReported) {
    Open(kDirectionJE);
    EXPECT_EQ(ImportBilingualRecordFile(doc, (dir.path() / "none.jdk").c_str()), 0);
    EXPECT_EQ(ImportTextRecords(doc, (dir.path() / "none.jdt").c_str()), 0);
    EXPECT_EQ(messages->boxes.size(), 2u);
    EXPECT_EQ(editor.beeps, 2);
}

// Unlike the binary form, no break follows the last sentence: two records give four entries. The
// record with an empty translation gets flag 0 instead of kEntryLiteral.
TEST_F(ExchangeImportTest, TextFormGivesABreakAndASentencePerRecord) {
    Open(kDirectionJE);
    std::string path =
        Write("old.jdt", "OltrexJE\r\n0 0\r\n\x93\xFA\r\nday\r\n1 0\r\n\x8C\x8E\r\n\r\n");
    EXPECT_EQ(ImportTextRecords(doc, path.c_str()), 4);
    EXPECT_EQ(Column(kKindJapanese), (std::vector<std::string>{"\n", "\x93\xFA", "\n", "\x8C\x8E"}));
    EXPECT_EQ(Column(kKindEnglish), (std::vector<std::string>{"\n", "day", "\n", ""}));
    EXPECT_EQ(Flags(), (std::vector<int32_t>{kFlagNotTarget, kEntryLiteral, kFlagNotTarget, 0}));
}

TEST_F(ExchangeImportTest, TextFormInUtf8IsConvertedOrReportedWithItsPlace) {
    Open(kDirectionJE);
    std::string good = Write("u.jdt", "OltrexJE\n0 0\n\xE6\x97\xA5\nday\n");
    EXPECT_EQ(ImportTextRecords(doc, good.c_str()), 2);
    EXPECT_EQ(Text(2, kKindJapanese), "\x93\xFA");
    // The character after "ab" has no Shift_JIS code. It is the third character of the third line,
    // and both numbers must appear in the message.
    std::string bad = Write("bad.jdt", "OltrexJE\n0 0\nab\xC3\xA9\nday\n");
    EXPECT_EQ(ImportTextRecords(doc, bad.c_str()), 0);
    ASSERT_FALSE(messages->boxes.empty());
    EXPECT_NE(messages->boxes.back().text.find("3 \x8D\x73 3"), std::string::npos);
}

}  // namespace
}  // namespace tq::imports
