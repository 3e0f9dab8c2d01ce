/*
 * Checks the fixed-size byte image of a dictionary entry from both sides: saving and loading must
 * reproduce the record, and loading must refuse bytes that break its tables. The fixture builds
 * one two-block record, and the tests save it, alter bytes at known offsets and load the result
 * into a record. A refused load has to leave its target as it was. An accepted one has to yield a
 * record that can still be parsed into, extended and emptied.
 */
#include "tq/dictionary/entry_image.h"

#include <gtest/gtest.h>

#include <random>

#include "tq/dictionary/attribute_vocabulary.h"
#include "tq/dictionary/tests/entry_test_support.h"

namespace tq {
namespace {
using namespace testing_support;

// Offsets of the image's tables.
constexpr size_t kBlocks = 12, kPatterns = 208, kCases = 3208, kTranslations = 10408, kItems = 12208,
                 kCodes = 23808, kGapStart = 27814, kSlotCount = 27820, kSlots = 27822, kText = 28824;

// Stores the low byte first, so 0x0105 lands as 05 01. A negative link such as -500 is 0xFE0C and
// lands as 0C FE.
void Put16(std::vector<uint8_t>& image, size_t at, int16_t value) {
    image[at] = static_cast<uint8_t>(value & 0xFF);
    image[at + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

int16_t Get16(const std::vector<uint8_t>& image, size_t at) {
    return static_cast<int16_t>(image[at] | (image[at + 1] << 8));
}

class EntryImageTest : public EntryTest {
  protected:
    // A noun and a verb block with patterns, cases, translations, items and codes.
    void Fill() {
        DictEntryRecord& r = record();
        DictEntryStartHeadword(r, Sjis("書く").c_str());
        ASSERT_EQ(DictEntryAddBlock(r, attr::kV), 0);
        ASSERT_EQ(DictEntryParseLine(r, Sjis("+ 1/HUM/ING/が (2/を) $/FUT/").c_str(), attr::kV),
                  kLinePattern);
        // Position 99 lies past the end of the list, so the row is appended; the two translations
        // below therefore get positions 0 and 1.
        ASSERT_EQ(DictEntryAddPattern(r, 0, 99), 0);
        ASSERT_EQ(DictEntryParseLine(r, "= write/V/IT=writes,wrote,written,writing/that/ 2", 0), kLineTranslation);
        ASSERT_EQ(DictEntryAddTranslation(r, 0, 0, 99), 0);
        ASSERT_EQ(DictEntryParseLine(r, "= ^ @'put down'/AN/ (2 on/P)", 0), kLineTranslation);
        ASSERT_EQ(DictEntryAddTranslation(r, 0, 0, 99), 1);
        ASSERT_EQ(DictEntryParseLine(r, Sjis("*書く/N/HUM/FIR/UNIT=a,b/").c_str(), 0),
                  kLineHeadword);
        // The headword line has filled the block after the last counted one. It has to be counted
        // before the translation below can name it as block 1, where pattern 0 is accepted
        // although no pattern line was read for it.
        DictEntryBumpBlockCount(r);
        ASSERT_EQ(DictEntryParseLine(r, "= book/IT=books/DE=de/C/", 0), kLineTranslation);
        ASSERT_EQ(DictEntryAddTranslation(r, 1, 0, 99), 0);
    }
};

TEST_F(EntryImageTest, SaveAndLoadGiveTheSameEntry) {
    Fill();
    const std::vector<uint8_t> image = DictEntrySaveImage(record());
    ASSERT_EQ(image.size(), kEntryImageSize);
    EXPECT_EQ(Get16(image, 4), record().headword);
    EXPECT_EQ(Get16(image, 6), 2);
    EXPECT_EQ(Get16(image, 27812), 4000);
    EXPECT_EQ(Get16(image, kSlotCount), 501);
    // Zeros here make images of equal records equal byte for byte, which the comparison after the
    // load relies on.
    for (size_t i : {0u, 1u, 2u, 3u, 27808u, 27809u, 27810u, 27811u}) EXPECT_EQ(image[i], 0) << i;

    // Bytes 0-3 and the pointer slot mean nothing on load.
    std::vector<uint8_t> noisy = image;
    for (size_t i = 0; i < 4; ++i) noisy[i] = noisy[kEntryImagePointerSlot + i] = 0xA5;
    auto other = DictEntryCreate();
    ASSERT_EQ(DictEntryLoadImage(*other, noisy), 0);
    EXPECT_EQ(Describe(*other), Describe(record()));
    // The image saved again equals the clean one, not the noisy one, so row and slot numbers
    // survive the load and the ignored bytes come out as zeros.
    EXPECT_EQ(DictEntrySaveImage(*other), image);

    // Writing into a buffer keeps its first four bytes.
    std::vector<uint8_t> buffer(kEntryImageSize, 0x11);
    DictEntryWriteImage(record(), std::span<uint8_t, kEntryImageSize>(buffer.data(), kEntryImageSize));
    EXPECT_EQ(buffer[0], 0x11);
    EXPECT_TRUE(std::equal(buffer.begin() + 4, buffer.end(), image.begin() + 4));
}

TEST_F(EntryImageTest, DamagedImagesAreRefusedBeforeAnyListIsWalked) {
    Fill();
    const std::vector<uint8_t> good = DictEntrySaveImage(record());
    const int patternRow = record().blocks[0].patterns.head;
    const int translationRow = record().patterns[static_cast<size_t>(patternRow)].translations.head;
    const int itemRow = record().translations[static_cast<size_t>(translationRow)].items.head;
    const int secondTranslation = record().translations[static_cast<size_t>(translationRow)].link;
    const int caseRow = record().patterns[static_cast<size_t>(patternRow)].cases.head;
    const size_t headword = kSlots + 2 * static_cast<size_t>(record().headword);
    // Each case changes one 16-bit cell of a good image. The tables have rows of fixed size, so a
    // field sits at table start + row size * row + field offset, such as 30 * row + 14 for a
    // pattern's translation head. Free entries are chained by negative numbers, so writing -500
    // into slot 500 makes it its own successor.
    struct Case {
        const char* name;
        size_t at;
        int16_t value;
    } cases[] = {
        {"eight blocks", 6, 8},
        {"negative block count", 6, -1},
        {"pattern head out of range", kBlocks + 12, 100},
        {"pattern count beyond its list", kBlocks + 10, 5},
        {"pattern list through row 0", kBlocks + 12, 0},
        {"pattern linked to itself", kPatterns + 30 * static_cast<size_t>(patternRow), static_cast<int16_t>(patternRow)},
        {"translation list points at a free row", kPatterns + 30 * static_cast<size_t>(patternRow) + 14, 299},
        {"item shared by two translations", kTranslations + 6 * static_cast<size_t>(secondTranslation) + 4,
         static_cast<int16_t>(itemRow)},
        {"case filler kind unknown", kCases + 24 * static_cast<size_t>(caseRow) + 12, 0x0105},
        {"item detail row out of range", kItems + 20 * static_cast<size_t>(itemRow) + 8, 100},
        {"headword slot out of range", 4, 501},
        {"headword slot free", 4, 400},
        {"text offset past the heap", headword, 4000},
        {"text offset inside the gap", headword, static_cast<int16_t>(record().text.gapStart + 1)},
        {"gap past the heap", kGapStart, 3999},
        {"slot count", kSlotCount, 500},
        {"free slot list cycle", kSlots + 2 * 500, -500},
        {"code area cell count", kCodes, 999},
        {"code free list cycle", kCodes + 4 * 999 + 2, -999},
        {"pattern free list into a used row", kPatterns, static_cast<int16_t>(-patternRow)},
        {"particle shared with the headword", kCases + 24 * static_cast<size_t>(caseRow) + 6, record().headword},
        {"block with another headword", kBlocks, static_cast<int16_t>(record().headword + 1)},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> bad = good;
        Put16(bad, c.at, c.value);
        auto other = DictEntryCreate();
        const std::string before = Describe(*other);
        EXPECT_EQ(DictEntryLoadImage(*other, bad), -3002) << c.name;
        EXPECT_EQ(Describe(*other), before) << c.name;
    }
    // The text area's last text without its NUL.
    std::vector<uint8_t> unterminated = good;
    const int16_t gapStart = Get16(good, kGapStart);
    // Texts are packed up to the gap, so the byte just before it is the last text's terminator.
    unterminated[kText + static_cast<size_t>(gapStart) - 1] = 'x';
    EXPECT_EQ(DictEntryLoadImage(record(), unterminated), -3002);
    // Two slots naming the same text.
    std::vector<uint8_t> shared = good;
    Put16(shared, kSlots + 2 * 500, Get16(good, headword));
    EXPECT_EQ(DictEntryLoadImage(record(), shared), -3002);
    // One byte short is a wrong size and has its own code, -1001, while a full-size image with bad
    // contents gives -3002.
    EXPECT_EQ(DictEntryLoadImage(record(), std::vector<uint8_t>(good.begin(), good.end() - 1)), -1001);
}

TEST_F(EntryImageTest, WhateverTheLoaderAcceptsCanBeEditedSafely) {
    Fill();
    const std::vector<uint8_t> good = DictEntrySaveImage(record());
    // The fixed seed makes mt19937 give the same numbers on each run, so a failing round can be
    // reproduced.
    std::mt19937 random(14);
    int accepted = 0;
    for (int round = 0; round < 400; ++round) {
        std::vector<uint8_t> image = good;
        const int flips = 1 + static_cast<int>(random() % 4);
        for (int i = 0; i < flips; ++i) {
            // Mostly the tables, where the links are.
            const size_t at = random() % 2 ? random() % kCodes : random() % kEntryImageSize;
            image[at] = static_cast<uint8_t>(random());
        }
        auto other = DictEntryCreate();
        if (DictEntryLoadImage(*other, image) != 0) continue;
        ++accepted;
        ASSERT_TRUE(DictEntryIsConsistent(*other));
        Describe(*other);
        ASSERT_EQ(DictEntryParseLine(*other, "= added", 0), kLineTranslation);
        ASSERT_TRUE(DictEntryIsConsistent(*other)) << "parse " << round;
        // The result is not checked, as altered tables may leave no place for the translation;
        // only consistency afterwards matters.
        DictEntryAddTranslation(*other, 0, 0, 0);
        ASSERT_TRUE(DictEntryIsConsistent(*other)) << "add " << round;
        while (other->blockCount > 0) {
            DictEntryDeleteBlock(*other, 0, nullptr);
            ASSERT_TRUE(DictEntryIsConsistent(*other)) << "delete " << round;
        }
        // The blocks name the same headword slot as the record, so the text is freed only after
        // they are gone, and the record's number is then cleared so that it names no freed slot.
        DictEntryFreeText(*other, other->headword);
        other->headword = 0;
        EXPECT_TRUE(DictEntryIsConsistent(*other));
    }
    // Without an accepted image the edits above would not have run and the test would pass empty.
    EXPECT_GT(accepted, 0);
}

}  // namespace
}  // namespace tq
