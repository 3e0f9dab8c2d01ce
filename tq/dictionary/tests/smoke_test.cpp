/*
 * Takes one verb entry through its whole life: lines are parsed, added to a record, read back as
 * text, saved as an image and loaded into a second record. The order matters, because the add
 * calls take no text and store what the preceding DictEntryParseLine left in the record.
 */
#include "tq/dictionary/entry_syntax.h"
#include "tq/dictionary/entry_image.h"
#include "tq/dictionary/tests/entry_test_support.h"

namespace tq {
namespace {
using namespace testing_support;

class SmokeTest : public EntryTest {};

TEST_F(SmokeTest, VerbEntryRoundTrip) {
    DictEntryRecord& r = record();
    DictEntryStartHeadword(r, S("食べる").c_str());
    ASSERT_EQ(DictEntryAddBlock(r, 0), 0) << DictEntryLastError();
    EXPECT_EQ(r.blocks[0].pos, 5);
    ASSERT_EQ(DictEntryParseLine(r, S("+ 1/HUM/が 2/を").c_str(), r.blocks[0].pos), 2) << DictEntryLastError();
    ASSERT_EQ(DictEntryAddPattern(r, 0, -1), 0) << DictEntryLastError();
    std::string text;
    DictEntryGetPatternText(r, 0, 0, text);
    EXPECT_EQ(U(text), "+ 1/HUM/が 2/を ");
    // The line spells out two elements but 3 is returned; the text read back has a 1 in front of
    // eat.
    ASSERT_EQ(DictEntryParseLine(r, "= eat/V/IT=eats,ate,eaten,eating/ 2", 0), 3) << DictEntryLastError();
    ASSERT_EQ(DictEntryAddTranslation(r, 0, 0, -1), 0) << DictEntryLastError();
    DictEntryGetTranslationText(r, 0, 0, 0, text);
    EXPECT_EQ(text, "= 1 eat/V/IT=eats,ate,eaten,eating/ 2");
    auto image = DictEntrySaveImage(r);
    ASSERT_EQ(image.size(), kEntryImageSize);
    auto other = DictEntryCreate();
    ASSERT_EQ(DictEntryLoadImage(*other, image), 0);
    std::string again;
    DictEntryGetTranslationText(*other, 0, 0, 0, again);
    EXPECT_EQ(again, text);
}

}  // namespace
}  // namespace tq
