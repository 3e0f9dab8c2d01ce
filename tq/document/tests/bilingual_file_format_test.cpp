/*
 * Tests the byte format of bilingual files by serialising built contents, parsing them back and
 * checking single fields at worked offsets. SmallContent supplies a file with its optional parts
 * filled, and the damage tests cut or change copies of its bytes. Broken structure has to be
 * refused with an error, whereas alignment that points outside its text costs just that alignment.
 * The offsets in the damage tests are added up from the sizes in SmallContent, so a change to its
 * strings or blocks must be carried into them.
 */
#include "tq/document/bilingual_file_format.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tq/document/result_codes.h"

namespace tq {
namespace {

BilingualFileSide Side(const std::string& text, std::vector<int16_t> alignment = {0}) {
    BilingualFileSide side;
    side.text = text;
    // Mixing the index into the word makes neighbouring words differ, so a shifted or swapped
    // attribute array shows up in a comparison.
    for (size_t i = 0; i < text.size(); ++i)
        side.attributes.push_back(static_cast<uint16_t>(0x800 | i));
    // A text that is not empty has one word more than it has bytes; "Japan" gets 6. An empty side
    // has no words at all, not even this last one.
    if (!text.empty()) side.attributes.push_back(0x5800);
    side.alignment = std::move(alignment);
    return side;
}

// A small file with every optional part present: a catalogue path, a pool, both
// settings blocks, texts on both sides, a record and alignment on both sides.
BilingualFileContent SmallContent() {
    BilingualFileContent c;
    // The 256 gives the mode word a kind other than 0, and that is what puts the catalogue block
    // into the file.
    c.modeWord = 256 | kModeWordJE;
    c.name = "SGML";
    c.kind = "TovaruV5/je";
    c.cataloguePath = "/opt/tq/catalog";
    for (int i = 0; i < kColourCodeCount - 1; ++i) c.colourCodes[i] = static_cast<uint16_t>(i * 3);
    c.hasNamePool = true;
    c.namePool = {0x00, 0x0A, 'a', 0};
    c.modeBlock = {1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
    c.dictionaryBlock = {4, 0, 0, 0, 'x', 0, 0, 0};
    BilingualFileEntry e;
    e.hint = 3;
    e.flags = 0x2;
    e.original = "\x93\xFA\x96\x7B";
    // The first word is the number of marks, followed by five words for each. This one runs from
    // byte 0 to byte 3, the last of the 4-byte text.
    e.source = Side("\x93\xFA\x96\x7B", {1, 0x11, 0, 3, 1, 2});
    e.target = Side("Japan", {1, 0, 0, 4, -1, -1});
    e.analysisRecord = {9, 8, 7};
    c.entries.push_back(e);
    BilingualFileEntry brk;
    brk.flags = 0x8;
    brk.source = Side("\n");
    c.entries.push_back(brk);
    return c;
}

void ExpectSame(const BilingualFileContent& a, const BilingualFileContent& b) {
    EXPECT_EQ(a.modeWord, b.modeWord);
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.kind, b.kind);
    EXPECT_EQ(a.cataloguePath, b.cataloguePath);
    EXPECT_EQ(a.colourCodes, b.colourCodes);
    EXPECT_EQ(a.hasNamePool, b.hasNamePool);
    EXPECT_EQ(a.namePool, b.namePool);
    EXPECT_EQ(a.modeBlock, b.modeBlock);
    EXPECT_EQ(a.dictionaryBlock, b.dictionaryBlock);
    // The loop indexes both vectors, so a size mismatch has to end the helper here. ASSERT leaves
    // just this function; the calling test carries on.
    ASSERT_EQ(a.entries.size(), b.entries.size());
    for (size_t i = 0; i < a.entries.size(); ++i) {
        const auto& x = a.entries[i];
        const auto& y = b.entries[i];
        EXPECT_EQ(x.hint, y.hint);
        EXPECT_EQ(x.flags, y.flags);
        EXPECT_EQ(x.original, y.original);
        for (auto [s, t] : {std::pair{&x.source, &y.source}, std::pair{&x.target, &y.target}}) {
            EXPECT_EQ(s->text, t->text);
            EXPECT_EQ(s->attributes, t->attributes);
            EXPECT_EQ(s->alignment, t->alignment);
        }
        EXPECT_EQ(x.analysisRecord, y.analysisRecord);
    }
}

int32_t I32At(const std::vector<uint8_t>& b, size_t at) {
    int32_t v;
    // Copied with memcpy since a field may start at an odd address. The value is taken in the byte
    // order of the machine running the test.
    std::memcpy(&v, b.data() + at, 4);
    return v;
}
void PutI32(std::vector<uint8_t>& b, size_t at, int32_t v) {
    std::memcpy(b.data() + at, &v, 4);
}
void PutI16(std::vector<uint8_t>& b, size_t at, int16_t v) {
    std::memcpy(b.data() + at, &v, 2);
}

TEST(BilingualFileFormat, RoundTripKeepsEveryPart) {
    BilingualFileContent c = SmallContent();
    std::vector<uint8_t> bytes = SerializeBilingualFile(c);
    BilingualFileContent back;
    ASSERT_EQ(ParseBilingualFile(bytes, &back), 0);
    ExpectSame(c, back);
}

TEST(BilingualFileFormat, HeaderAndBlockLayout) {
    BilingualFileContent c;
    c.modeWord = kModeWordJE;
    c.name = "0123456789ABCDEFG";  // 17 bytes: the field keeps 16 without terminator
    c.kind = "TovaruV5/je";
    c.modeBlock = {1, 2, 3, 4};
    std::vector<uint8_t> b = SerializeBilingualFile(c);
    // The header takes 40 bytes, the colour codes a count and 119 words, the missing pool its
    // length alone, the mode block a length and 4 bytes, the empty dictionary block a length: 40 +
    // 242 + 4 + 8 + 4 = 298.
    ASSERT_EQ(b.size(), 40u + 4 + 2 * 119 + 4 + 4 + 4 + 4);
    EXPECT_EQ(b[0], 1);
    EXPECT_EQ(b[1], 0);
    EXPECT_EQ(b[2], 0x10);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(&b[4]), 16), "0123456789ABCDEF");
    EXPECT_EQ(std::string(reinterpret_cast<char*>(&b[20])), "TovaruV5/je");
    EXPECT_EQ(I32At(b, 36), 0);
    EXPECT_EQ(I32At(b, 40), 119);           // no catalogue block for kind 0
    EXPECT_EQ(I32At(b, 40 + 4 + 238), -1);  // no pool
    EXPECT_EQ(I32At(b, 40 + 4 + 238 + 4), 4);
    BilingualFileContent back;
    ASSERT_EQ(ParseBilingualFile(b, &back), 0);
    EXPECT_FALSE(back.hasNamePool);
    EXPECT_EQ(back.name, "0123456789ABCDEF");
}

TEST(BilingualFileFormat, EntryRecordLayout) {
    BilingualFileContent c;
    c.hasNamePool = true;
    c.namePool = {0, 10};
    BilingualFileEntry e;
    e.hint = -2;
    e.flags = 0x102;
    e.original = "Hi.";
    e.source = Side("Hi.", {1, 0, 0, 1, -1, -1});
    e.analysisRecord = {0xAB};
    c.entries.push_back(e);
    std::vector<uint8_t> b = SerializeBilingualFile(c);
    // Adds up header, colour codes, the 2-byte pool with its length, and the lengths of the two
    // empty blocks, so the entry head starts at 296.
    size_t head = 40 + 4 + 238 + 4 + 2 + 4 + 4;
    EXPECT_EQ(I32At(b, 36), 1);
    // The low byte comes first: a hint of -2 starts with 0xFE, and flags 0x102 are stored as 0x02,
    // 0x01.
    EXPECT_EQ(b[head], 0xFE);
    EXPECT_EQ(b[head + 2], 0x02);
    EXPECT_EQ(b[head + 3], 0x01);
    EXPECT_EQ(I32At(b, head + 4), 3);   // original without terminator
    EXPECT_EQ(I32At(b, head + 8), 4);   // source with its NUL
    EXPECT_EQ(I32At(b, head + 12), 0);  // no target text
    EXPECT_EQ(I32At(b, head + 16), 1);
    // The mark counts are 16-bit words at the end of the 24-byte head. The source count of 1 is
    // repeated as the first of its 6 alignment words, while a target count of 0 adds no words.
    EXPECT_EQ(b[head + 20], 1);
    EXPECT_EQ(b[head + 22], 0);
    // head, original, text + NUL, 4 attribute words, record, 6 alignment words
    EXPECT_EQ(b.size(), head + 24 + 3 + 4 + 8 + 1 + 12);
    EXPECT_EQ(b[head + 24 + 3 + 3], 0);  // the source's NUL
}

TEST(BilingualFileFormat, EveryTruncationIsRefused) {
    std::vector<uint8_t> bytes = SerializeBilingualFile(SmallContent());
    for (size_t n = 0; n < bytes.size(); ++n) {
        std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
        BilingualFileContent out;
        out.name = "untouched";
        ASSERT_EQ(ParseBilingualFile(cut, &out), kErrRead) << "cut at " << n;
        // The caller's content must keep its old values when parsing fails, however far the parser
        // got.
        EXPECT_EQ(out.name, "untouched");
    }
}

TEST(BilingualFileFormat, ExtremeCountsAreRefused) {
    const std::vector<uint8_t> good = SerializeBilingualFile(SmallContent());
    // Offsets of the stored counts of SmallContent: header, catalogue, colours, pool,
    // blocks, then the first entry's head.
    const size_t catalogue = 40;
    // The catalogue block is a 4-byte length and 16 bytes, the 15 characters of the path with its
    // NUL. The offsets below add up the same way and put the entry head at 334.
    const size_t colours = catalogue + 4 + 16;
    const size_t pool = colours + 4 + 238;
    const size_t mode = pool + 4 + 4;
    const size_t dict = mode + 4 + 8;
    const size_t head = dict + 4 + 8;
    struct Field {
        const char* name;
        size_t at;
        int width;
    };
    const Field fields[] = {
        {"entry count", 36, 4},    {"catalogue", catalogue, 4},    {"colours", colours, 4},
        {"pool", pool, 4},         {"mode block", mode, 4},        {"dict block", dict, 4},
        {"original", head + 4, 4}, {"source", head + 8, 4},        {"target", head + 12, 4},
        {"record", head + 16, 4},  {"source count", head + 20, 2}, {"target count", head + 22, 2},
    };
    // -1 is left out because, as a pool length, it is the valid mark for having no pool.
    const int32_t extremes32[] = {INT32_MAX, INT32_MIN, -2, 0x7FFF, 64001, 1 << 24};
    // The stored counts are 1, so even the small value 2 has to be refused; it disagrees with the
    // count word that opens the alignment array.
    const int16_t extremes16[] = {INT16_MAX, INT16_MIN, -1, 33, 2};
    for (const Field& f : fields) {
        if (f.width == 4) {
            for (int32_t v : extremes32) {
                std::vector<uint8_t> b = good;
                PutI32(b, f.at, v);
                BilingualFileContent out;
                EXPECT_EQ(ParseBilingualFile(b, &out), kErrRead) << f.name << " = " << v;
            }
        } else {
            for (int16_t v : extremes16) {
                std::vector<uint8_t> b = good;
                PutI16(b, f.at, v);
                BilingualFileContent out;
                EXPECT_EQ(ParseBilingualFile(b, &out), kErrRead) << f.name << " = " << v;
            }
        }
    }
}

// Offsets in SmallContent()'s file: the first entry's head, and its source alignment
// array (the count word).
constexpr size_t kSmallFirstEntry = 40 + 20 + 242 + 8 + 12 + 12;
// Behind the 24-byte head come the original (4), the source text with NUL and its words (5 + 10),
// the target's (6 + 12) and the record (3), so the source alignment starts at 334 + 64 = 398.
constexpr size_t kSmallSourceAlignment = kSmallFirstEntry + 24 + 4 + (5 + 10) + (6 + 12) + 3;

// A 16-bit word of the file set to a value.
struct WordDamage {
    const char* what;
    size_t at;
    int16_t value;
};

TEST(BilingualFileFormat, DamagedValuesAreRefused) {
    const std::vector<uint8_t> good = SerializeBilingualFile(SmallContent());
    // The second case writes two bytes, replacing the NUL at the end of the source text and the
    // low byte of the first attribute word behind it.
    const WordDamage cases[] = {
        {"alignment count word differs from head", kSmallSourceAlignment, 2},
        {"source text without its NUL", kSmallFirstEntry + 24 + 4 + 4, 0x4141},
    };
    for (const WordDamage& c : cases) {
        std::vector<uint8_t> b = good;
        PutI16(b, c.at, c.value);
        BilingualFileContent out;
        EXPECT_EQ(ParseBilingualFile(b, &out), kErrRead) << c.what;
    }
}

// An entry whose offsets leave its text is dropped and counted; the file still reads.
TEST(BilingualFileFormat, AlignmentOutsideTheTextIsDropped) {
    const std::vector<uint8_t> good = SerializeBilingualFile(SmallContent());
    // Byte 4 of the array holds the mark's first offset and byte 6 its last. The text has 4 bytes,
    // so 99 lies outside it. -1 is accepted in the last two words of a mark but not as its first
    // offset.
    const WordDamage cases[] = {
        {"offset beyond the text", kSmallSourceAlignment + 4, 99},
        {"offset below -1", kSmallSourceAlignment + 6, -5},
        {"first before the text", kSmallSourceAlignment + 4, -1},
    };
    for (const WordDamage& c : cases) {
        std::vector<uint8_t> b = good;
        PutI16(b, c.at, c.value);
        BilingualFileContent out;
        ASSERT_EQ(ParseBilingualFile(b, &out), 0) << c.what;
        EXPECT_EQ(out.entries.at(0).droppedAlignment, 1) << c.what;
        // Dropping the only mark leaves the array with its count word, now 0, and not empty.
        EXPECT_EQ(out.entries.at(0).source.alignment, std::vector<int16_t>{0}) << c.what;
    }
}

TEST(BilingualFileFormat, WrongVersionIsItsOwnError) {
    std::vector<uint8_t> b = SerializeBilingualFile(SmallContent());
    // The version is the first field. The rest of the file stays valid, so the separate error can
    // come from this byte alone.
    b[0] = 2;
    BilingualFileContent out;
    EXPECT_EQ(ParseBilingualFile(b, &out), kErrWrongVersion);
}

TEST(BilingualFileFormat, LongCataloguePathIsCutToItsField) {
    BilingualFileContent c;
    c.modeWord = 512;
    c.cataloguePath = std::string(400, 'p');
    BilingualFileContent back;
    ASSERT_EQ(ParseBilingualFile(SerializeBilingualFile(c), &back), 0);
    // The 400 characters are cut to 259, which makes 260 bytes with the NUL.
    EXPECT_EQ(back.cataloguePath, std::string(259, 'p'));
}

}  // namespace
}  // namespace tq

namespace tq {
namespace {

// Visiting the texts checks the file as the whole parse does: the same answer for the
// file whole, cut anywhere or with any byte changed, and the same texts when it reads.
TEST(BilingualFileFormat, VisitingTextsAnswersAsTheWholeParse) {
    const std::vector<uint8_t> good = SerializeBilingualFile(SmallContent());
    // The list holds the whole file and, for each of its positions, one file cut there and three
    // with that byte replaced. Where a replacement equals the old byte, the file is unchanged and
    // still reads.
    std::vector<std::vector<uint8_t>> files{good};
    for (size_t n = 0; n < good.size(); ++n) {
        files.emplace_back(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
        for (uint8_t v : {uint8_t{0x00}, uint8_t{0xFF}, uint8_t{0x21}}) {
            files.push_back(good);
            files.back()[n] = v;
        }
    }
    int read = 0;
    for (const std::vector<uint8_t>& file : files) {
        BilingualFileContent whole;
        const int16_t parsed = ParseBilingualFile(file, &whole);
        std::vector<std::string> visited;
        const int16_t answer = VisitBilingualFileTexts(file, [&](const BilingualFileEntry& e) {
            // Visited entries carry the texts without attributes or record, so a visitor cannot
            // rely on those being filled in.
            EXPECT_TRUE(e.source.attributes.empty() && e.analysisRecord.empty());
            visited.insert(visited.end(), {e.original, e.source.text, e.target.text});
        });
        ASSERT_EQ(answer, parsed) << "file of " << file.size() << " bytes";
        // For a refused file just the answers are compared, not what the visitor was given.
        if (parsed != 0) continue;
        ++read;
        std::vector<std::string> texts;
        for (const BilingualFileEntry& e : whole.entries)
            texts.insert(texts.end(), {e.original, e.source.text, e.target.text});
        EXPECT_EQ(visited, texts);
    }
    // Makes sure the text comparison ran for more than the undamaged file, since a refused file
    // skips it.
    EXPECT_GT(read, 1);
}

}  // namespace
}  // namespace tq
