// The detailed form over the dialog's control model: the page of the part of speech
// makes the entry, takes a registered one apart, or leaves it to be edited by hand.
#include "tq/dictionary_ui/dic_reg_pages.h"

#include <gtest/gtest.h>

#include "platform/testing/recording_message_ui.h"
#include "tq/dictionary/attribute_vocabulary.h"
#include "tq/dictionary/tests/entry_test_support.h"

namespace tq {
namespace {

using testing_support::S;
using testing_support::U;

TEST(DicRegPagesTest, EnglishEntriesGoThroughThePageOfTheirPartOfSpeech) {
    DicRegModel model;
    model.headword = "table";
    model.translation = S("棚上げする");
    DicRegPages pages(model);
    pages.SetUp();
    ASSERT_EQ(pages.PageCount(), 7);
    model.currentPos = 2;
    pages.ShowPosPage();
    EXPECT_TRUE(pages.Page(2)->visible);
    EXPECT_FALSE(pages.Page(1)->visible);
    pages.BuildEntry();
    EXPECT_EQ(U(model.content), "table(v,*):棚上げする");

    // A registered line brings its own translation along.
    model.translation.clear();
    model.content = S("table(v,*):棚上げ\\:する::[ON<HUMAN>]{を}");
    ASSERT_TRUE(pages.LoadEntry());
    EXPECT_EQ(U(model.translation), "棚上げ:する");
    pages.BuildEntry();
    EXPECT_EQ(U(model.content), "table(v,*):棚上げ\\:する::[ON<HUMAN>]{を}");
    model.currentPos = 1;
    pages.ShowPosPage();
    model.content = S("table(n,*):[HUMAN]机:N:[=N]{も}");
    ASSERT_TRUE(pages.LoadEntry());
    EXPECT_EQ(U(model.translation), "机");

    // A line the page cannot show stays as it is, for the user to edit.
    model.content = S("table(v,*):棚上げする:X:[ON]");
    EXPECT_FALSE(pages.LoadEntry());
    pages.BuildEntry();
    EXPECT_EQ(U(model.content), "table(v,*):棚上げする:X:[ON]");
}

TEST(DicRegPagesTest, JapaneseEntriesTakeTheLinesTheLookUpShows) {
    tq_testing::ScopedRecordingMessageUi messages;
    DicRegModel model;
    model.direction = 1;
    model.headword = S("食べる");
    model.lookedUp = model.headword;
    model.translation = "eat";
    DicRegPages pages(model);
    pages.SetUp();
    ASSERT_EQ(pages.PageCount(), 6);
    model.currentPos = 2;
    pages.ShowPosPage();
    ASSERT_EQ(pages.ConjugationPage(2)->Estimate(), 1);
    pages.BuildEntry();
    EXPECT_EQ(U(model.patternLine), "+1/が");
    EXPECT_EQ(U(model.translationLine), "=1 eat/V/");
    EXPECT_EQ(model.posCode, attr::kV);
    EXPECT_EQ(model.subCode, attr::kUL);
    EXPECT_EQ(U(pages.HeadwordLine()), "*食べる/V/UL/");

    // The look-up's source form: a blank after the sign, codes not ended by "/".
    model.patternLine = S("+ 1/が 2/を");
    model.translationLine = "= 1 \"eat up\"/V 2";
    model.headwordLine = S("*食べる/V/UL/");
    EXPECT_EQ(pages.TranslationLineText(), " =1 \"eat up\"/V/ 2");
    ASSERT_TRUE(pages.LoadEntry());
    EXPECT_EQ(pages.Current()->Selection(CRegPosPage::kIdPatternCombo), 1);
    pages.BuildEntry();
    EXPECT_EQ(U(model.patternLine), "+1/が 2/を");
    EXPECT_EQ(model.translation, "eat up");
    EXPECT_EQ(model.translationLine, "=1 eat/V/ up 2");
    EXPECT_TRUE(messages->boxes.empty());
}

}  // namespace
}  // namespace tq
