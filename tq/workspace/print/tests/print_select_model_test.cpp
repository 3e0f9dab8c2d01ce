/*
 * Checks the static rules of CPrintSelectModel with plain numbers, then its storing of margins and
 * font. The first four tests try values on both sides of a limit or run through a table of
 * choices. The last two go through profileHost_, with ViewFont as the fallback whose face no test
 * stores, so a fallback shows.
 */
#include "tq/workspace/print/print_select_model.h"

#include <gtest/gtest.h>

#include "tq/workspace/print/print_layout.h"
#include "tq/workspace/testing/view_fixture.h"

namespace tq_testing {
namespace {

using M = tq::CPrintSelectModel;

TEST(PrintSelectModel, PrintKindByButtonAndDirection) {
    struct Case {
        int button, direction, columns, expected;
    };
    // Bilingual in direction 2 depends on the columns: 0, 1 and 2 give 2, 15 and 13. Button 0 is
    // no known choice and gets the fourth argument, 99, back.
    const Case cases[] = {
        {tq::kIdcSourceOnly, 0, 0, 1},         {tq::kIdcSourceOnly, 1, 0, 0},
        {tq::kIdcSourceOnly, 2, 0, 0},         {tq::kIdcTranslationOnly, 0, 0, 12},
        {tq::kIdcTranslationOnly, 1, 0, 1},    {tq::kIdcTranslationOnly, 2, 0, 1},
        {tq::kIdcJapaneseOutputOnly, 2, 0, 12}, {tq::kIdcBilingual, 0, 2, 15},
        {tq::kIdcBilingual, 1, 2, 2},          {tq::kIdcBilingual, 2, 0, 2},
        {tq::kIdcBilingual, 2, 1, 15},         {tq::kIdcBilingual, 2, 2, 13},
        {0, 0, 0, 99},
    };
    for (const Case& c : cases)
        EXPECT_EQ(M::PrintKindFor(c.button, c.direction, c.columns, 99), c.expected)
            << c.button << " in direction " << c.direction;
}

TEST(PrintSelectModel, RangeClampsIntoTheDocument) {
    EXPECT_EQ(M::ClampFirst(0, 40, 40), 1);
    EXPECT_EQ(M::ClampFirst(99, 40, 40), 40);
    // 30 lies within the 40 but past the last, 20, so it drops to 20; ClampLast mirrors this,
    // raising 5 to a first of 10.
    EXPECT_EQ(M::ClampFirst(30, 40, 20), 20);
    EXPECT_EQ(M::ClampLast(99, 40, 1), 40);
    EXPECT_EQ(M::ClampLast(0, 40, 1), 1);
    EXPECT_EQ(M::ClampLast(5, 40, 10), 10);
}

TEST(PrintSelectModel, MarginsMustLeaveThreeTenthsOfThePaper) {
    // The order is top, bottom, left, right. Left and right may take 146 of 210 but not 147,
    // exactly seven tenths; top and bottom may take 206 of 297 but not 207.
    EXPECT_EQ(M::CheckMargins({10, 10, 73, 73}, 210, 297), 0);
    EXPECT_EQ(M::CheckMargins({10, 10, 74, 73}, 210, 297), tq::kIdcMarginLeft);
    EXPECT_EQ(M::CheckMargins({100, 106, 10, 10}, 210, 297), 0);
    EXPECT_EQ(M::CheckMargins({100, 107, 10, 10}, 210, 297), tq::kIdcMarginTop);
    EXPECT_EQ(M::MillimetresToPixels(10, 600), 236);
    EXPECT_EQ(M::MillimetresToPixels(25, 96), 94);
}

TEST(PrintSelectModel, FontHeightIsCapped) {
    EXPECT_EQ(M::CapFontHeight(-200), -144);
    // The cap goes by size, not sign: 200 becomes -144 just as -200 does.
    EXPECT_EQ(M::CapFontHeight(200), -144);
    EXPECT_EQ(M::CapFontHeight(-144), -144);
    EXPECT_EQ(M::CapFontHeight(-12), -12);
}

class PrintProfileTest : public ViewTest {
  protected:
    tq::LogFont ViewFont() {
        tq::LogFont f;
        f.height = -16;
        std::strcpy(f.faceName, "View Face");
        return f;
    }
};

TEST_F(PrintProfileTest, DefaultsAndRoundTripOfMarginsAndFont) {
    const tq::PrintMargins none = M::ReadMargins(profileHost_);
    EXPECT_EQ(none.top + none.bottom + none.left + none.right, 40);
    EXPECT_STREQ(M::ReadFont(profileHost_, ViewFont()).faceName, "View Face");

    tq::LogFont chosen;
    chosen.height = -20;
    chosen.weight = 700;
    chosen.charSet = 128;
    std::strcpy(chosen.faceName, "IPA Gothic");  // a blank in the face name
    M::WriteProfile(profileHost_, {12, 13, 14, 15}, chosen);
    const tq::PrintMargins m = M::ReadMargins(profileHost_);
    EXPECT_EQ(m.top, 12);
    EXPECT_EQ(m.right, 15);
    // Eleven fields: height first, weight fifth, character set sixth, face last.
    EXPECT_EQ(profileHost_.GetProfileString("PRINT", "FONT", "").str(), "-20,0,0,0,700,128,0,0,0,0,IPA Gothic");
    const tq::LogFont read = M::ReadFont(profileHost_, ViewFont());
    EXPECT_STREQ(read.faceName, "IPA Gothic");
    EXPECT_EQ(read.height, -20);
    EXPECT_EQ(read.weight, 700);
}

TEST_F(PrintProfileTest, IncompleteFontValuesFallBackToTheViewFont) {
    // This value stops at the weight, and the face in FONTNAME does not make up for the missing
    // fields.
    profileHost_.WriteProfileString("PRINT", "FONT", "-20,0,0,0,400");
    profileHost_.WriteProfileString("PRINT", "FONTNAME", "Other");
    EXPECT_STREQ(M::ReadFont(profileHost_, ViewFont()).faceName, "View Face");
    profileHost_.WriteProfileString("PRINT", "FONT", "-20,0,0,0,400,0,0,0,0,0,Other");
    profileHost_.WriteProfileString("PRINT", "FONTNAME", "");
    EXPECT_STREQ(M::ReadFont(profileHost_, ViewFont()).faceName, "View Face");
}

}  // namespace
}  // namespace tq_testing
