// The detailed form over the dialog's control model: the page of the part of speech
// makes the entry, takes a registered one apart, or leaves it to be edited by hand.
#include "tq/dictionary_ui/dic_reg_pages.h"

#include <gtest/gtest.h>

#include "platform/testing/recording_message_ui.h"
#include "tq/dictionary_ui/case_feature_page.h"
#include "tq/dictionary/attribute_vocabulary.h"
#include "tq/dictionary/tests/entry_test_support.h"

namespace tq {
namespace {

using testing_support::Sjis;
using testing_support::Utf8;

TEST(DicRegPagesTest, EnglishEntriesGoThroughThePageOfTheirPartOfSpeech) {
    DicRegModel model;
    model.headword = "table";
    model.translation = Sjis("棚上げする");
    DicRegPages pages(model);
    pages.SetUp();
    ASSERT_EQ(pages.PageCount(), 7);
    model.currentPos = 2;
    pages.ShowPosPage();
    EXPECT_TRUE(pages.Page(2)->visible);
    EXPECT_FALSE(pages.Page(1)->visible);
    pages.BuildEntry();
    EXPECT_EQ(Utf8(model.content), "table(v,*):棚上げする");

    // A registered line brings its own translation along.
    model.translation.clear();
    model.content = Sjis("table(v,*):棚上げ\\:する::[ON<HUMAN>]{を}");
    ASSERT_TRUE(pages.LoadEntry());
    EXPECT_EQ(Utf8(model.translation), "棚上げ:する");
    pages.BuildEntry();
    EXPECT_EQ(Utf8(model.content), "table(v,*):棚上げ\\:する::[ON<HUMAN>]{を}");
    model.currentPos = 1;
    pages.ShowPosPage();
    model.content = Sjis("table(n,*):[HUMAN]机:N:[=N]{も}");
    ASSERT_TRUE(pages.LoadEntry());
    EXPECT_EQ(Utf8(model.translation), "机");

    // A line the page cannot show stays as it is, for the user to edit.
    model.content = Sjis("table(v,*):棚上げする:X:[ON]");
    EXPECT_FALSE(pages.LoadEntry());
    pages.BuildEntry();
    EXPECT_EQ(Utf8(model.content), "table(v,*):棚上げする:X:[ON]");
}

TEST(DicRegPagesTest, JapaneseEntriesTakeTheLinesTheLookUpShows) {
    tq_testing::ScopedRecordingMessageUi messages;
    DicRegModel model;
    model.direction = 1;
    model.headword = Sjis("食べる");
    model.lookedUp = model.headword;
    model.translation = "eat";
    DicRegPages pages(model);
    pages.SetUp();
    ASSERT_EQ(pages.PageCount(), 6);
    model.currentPos = 2;
    pages.ShowPosPage();
    ASSERT_EQ(pages.ConjugationPage(2)->Estimate(), 1);
    pages.BuildEntry();
    EXPECT_EQ(Utf8(model.patternLine), "+1/が");
    EXPECT_EQ(Utf8(model.translationLine), "=1 eat/V/");
    EXPECT_EQ(model.posCode, attr::kV);
    EXPECT_EQ(model.subCode, attr::kUL);
    EXPECT_EQ(Utf8(pages.HeadwordLine()), "*食べる/V/UL/");

    // The look-up's source form: a blank after the sign, codes not ended by "/".
    model.patternLine = Sjis("+ 1/が 2/を");
    model.translationLine = "= 1 \"eat up\"/V 2";
    model.headwordLine = Sjis("*食べる/V/UL/");
    EXPECT_EQ(pages.TranslationLineText(), " =1 \"eat up\"/V/ 2");
    ASSERT_TRUE(pages.LoadEntry());
    EXPECT_EQ(pages.Current()->Selection(CRegPosPage::kIdPatternCombo), 1);
    pages.BuildEntry();
    EXPECT_EQ(Utf8(model.patternLine), "+1/が 2/を");
    EXPECT_EQ(model.translation, "eat up");
    EXPECT_EQ(model.translationLine, "=1 eat/V/ up 2");
    EXPECT_TRUE(messages->boxes.empty());
}

TEST(DicRegPagesTest, EnglishEntriesWriteTheIrregularFormsOfTheirWord) {
    DicRegModel model;
    model.translation = Sjis("訳");
    DicRegPages pages(model);
    pages.SetInflectionSources(std::string(TQ_INSTALL_ROOT) + "/", nullptr);
    pages.SetUp();
    const struct {
        int position;
        const char* word;
        const char* line;
    } cases[] = {
        {2, "go", "go(v,9900,went,gone):訳"},
        {2, "tabled", "tabled(v,*):訳"},
        // Rules inflect the phrase as a whole: every form of an irregular one is given.
        {2, "give up", "give up(v,9999,gave up,given up,gives up,giving up):訳"},
        {2, "look up", "look up(v,*):訳"},
        {1, "goose", "goose(n,9,geese):訳"},
        {1, "table", "table(n,*):訳"},
        {3, "good", "good(a,99,better,best):訳"},
        {3, "tall", "tall(a,*):訳"},
    };
    for (const auto& c : cases) {
        model.headword = c.word;
        model.currentPos = c.position;
        pages.ShowPosPage();
        pages.BuildEntry();
        EXPECT_EQ(Utf8(model.content), c.line) << c.word;
        // The registered line comes back with its forms and is written again unchanged.
        model.content = Sjis(c.line);
        EXPECT_TRUE(pages.LoadEntry()) << c.word;
        pages.BuildEntry();
        EXPECT_EQ(Utf8(model.content), c.line) << c.word;
    }
    // A registered line's forms are written as it gives them, even against the word's own.
    model.headword = "go";
    model.currentPos = 2;
    pages.ShowPosPage();
    model.content = Sjis("go(v,0090,g\\,oes):訳");
    ASSERT_TRUE(pages.LoadEntry());
    pages.BuildEntry();
    EXPECT_EQ(Utf8(model.content), "go(v,0090,g\\,oes):訳");
}

// A registered verb's, adjective's or adverb's conjugation suffix leaves the translation
// field and comes back after it in the line; a noun's translation keeps what it holds.
TEST(DicRegPagesTest, ARegisteredTranslationKeepsItsConjugationSuffix) {
    DicRegModel model;
    model.headword = "run";
    DicRegPages pages(model);
    pages.SetUp();
    const struct {
        int pos;
        const char* line;
        const char* translation;
        const char* marker;
    } cases[] = {
        {2, "run(v,*):走る (R)", "走る", " (R)"},
        {2, "run(v,*):走る (R)::[ON]{を}", "走る", " (R)"},
        {3, "run(a,*):速い (I)", "速い", " (I)"},
        {4, "run(adv,*):速く (K)", "速く", " (K)"},
        {2, "run(v,*):走る", "走る", ""},
        {1, "run(n,*):走り", "走り", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        model.currentPos = c.pos;
        model.translationMarker.clear();
        pages.ShowPosPage();
        model.content = Sjis(c.line);
        ASSERT_TRUE(pages.LoadEntry());
        EXPECT_EQ(Utf8(model.translation), c.translation);
        EXPECT_EQ(pages.TranslationMarker(), c.marker);
        pages.BuildEntry();
        EXPECT_EQ(Utf8(model.content), c.line);
    }
}

// The four inflection edits belong to the part of speech shown: its labels, its forms,
// hidden where it has fewer; none for parts of speech without forms.
TEST(DicRegPagesTest, TheInflectionEditsFollowThePartOfSpeechShown) {
    DicRegModel model;
    model.headword = "go";
    DicRegPages pages(model);
    pages.SetInflectionSources(std::string(TQ_INSTALL_ROOT) + "/", nullptr);
    pages.SetUp();
    const struct {
        int pos;
        std::vector<const char*> labels;
        std::vector<const char*> forms;
    } cases[] = {
        {1, {"複数形"}, {"goes"}},
        {2, {"過去形", "過去分詞", "三単現", "進行形"}, {"went", "gone", "goes", "going"}},
        {3, {"比較級", "最上級"}, {"goer", "goest"}},
        {5, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pos);
        model.currentPos = c.pos;
        pages.ShowPosPage();
        for (size_t i = 0; i < model.inflections.size(); ++i) {
            const InflectionEdit& edit = model.inflections[i];
            EXPECT_EQ(edit.shown, i < c.labels.size()) << i;
            EXPECT_EQ(Utf8(edit.label), i < c.labels.size() ? c.labels[i] : "") << i;
            EXPECT_EQ(edit.text, i < c.forms.size() ? c.forms[i] : "") << i;
            EXPECT_FALSE(edit.modified);
        }
    }
    // A line edited by hand carries its forms: the edits take no input meanwhile.
    model.currentPos = 2;
    pages.ShowPosPage();
    pages.SetEditMode(true);
    EXPECT_FALSE(model.inflections[0].enabled);
    pages.SetEditMode(false);
    EXPECT_TRUE(model.inflections[0].enabled);
}

// The shown case page of a particle ("が", "を") on the page of the part of speech.
CCaseFeaturePage* CasePage(CRegPosPage& page, const char* particle) {
    for (RegPanelModel* child : page.Children()) {
        auto* casePage = dynamic_cast<CCaseFeaturePage*>(child);
        if (casePage && casePage->visible && casePage->title == Sjis(particle)) return casePage;
    }
    return nullptr;
}

class DicRegPagesFeatureTest : public testing::Test {
  protected:
    DicRegPagesFeatureTest() {
        model_.direction = 1;
        model_.headword = Sjis("食べる");
        model_.lookedUp = model_.headword;
        model_.translation = "eat";
        pages_.SetUp();
        model_.currentPos = 2;
        pages_.ShowPosPage();
        pages_.ConjugationPage(2)->Estimate();
    }
    ~DicRegPagesFeatureTest() override { SetFeatureListChooser({}); }
    tq_testing::ScopedRecordingMessageUi messages_;
    DicRegModel model_;
    DicRegPages pages_{model_};
};

TEST_F(DicRegPagesFeatureTest, AFeatureChosenForACaseLandsInItsSlotOfTheLine) {
    // Adds as the feature list dialog does: the tree's label, one per insert.
    std::vector<std::string> choices{Sjis("人間"), Sjis("人間"), Sjis("その他の動物")};
    SetFeatureListChooser([&](CCaseFeaturePage& page) {
        for (const std::string& label : choices) page.AddFeature(label);
    });
    CCaseFeaturePage* subject = CasePage(*pages_.Current(), "が");
    ASSERT_NE(subject, nullptr);
    EXPECT_TRUE(subject->IsEnabled(CCaseFeaturePage::kIdAdd));
    EXPECT_FALSE(subject->IsEnabled(CCaseFeaturePage::kIdDeleteFeature));
    subject->OnNotify(CCaseFeaturePage::kIdAdd, PageNotify::Clicked);
    ASSERT_EQ(subject->Find(CCaseFeaturePage::kIdList)->items.size(), 2u);
    EXPECT_EQ(Utf8(subject->Find(CCaseFeaturePage::kIdList)->items[1]), "その他の動物");
    pages_.BuildEntry();
    EXPECT_EQ(Utf8(model_.patternLine), "+1/HUM/XANI/が");

    // A selected feature is deleted through the page's own button.
    subject->Select(CCaseFeaturePage::kIdList, 0);
    subject->OnNotify(CCaseFeaturePage::kIdList, PageNotify::SelChange);
    EXPECT_TRUE(subject->IsEnabled(CCaseFeaturePage::kIdDeleteFeature));
    subject->OnNotify(CCaseFeaturePage::kIdDeleteFeature, PageNotify::Clicked);
    EXPECT_FALSE(subject->IsEnabled(CCaseFeaturePage::kIdDeleteFeature));
    pages_.BuildEntry();
    EXPECT_EQ(Utf8(model_.patternLine), "+1/XANI/が");

    // A full list refuses the add button.
    choices = {Sjis("鳥"), Sjis("魚"), Sjis("昆虫"), Sjis("植物")};
    subject->OnNotify(CCaseFeaturePage::kIdAdd, PageNotify::Clicked);
    EXPECT_EQ(subject->FeatureCount(), 5);
    EXPECT_FALSE(subject->IsEnabled(CCaseFeaturePage::kIdAdd));
    EXPECT_TRUE(messages_->boxes.empty());
}

TEST_F(DicRegPagesFeatureTest, ALineWithFeatureCodesLoadsIntoTheCaseLists) {
    model_.patternLine = Sjis("+ 1/HUM/XANI/が 2/を");
    model_.translationLine = "= 1 eat/V 2";
    model_.headwordLine = Sjis("*食べる/V/UL/");
    ASSERT_TRUE(pages_.LoadEntry());
    EXPECT_FALSE(pages_.Current()->resetByUser);
    CCaseFeaturePage* subject = CasePage(*pages_.Current(), "が");
    ASSERT_NE(subject, nullptr);
    const std::vector<std::string>& items = subject->Find(CCaseFeaturePage::kIdList)->items;
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(Utf8(items[0]), "人間");
    EXPECT_EQ(Utf8(items[1]), "その他の動物");
    pages_.BuildEntry();
    EXPECT_EQ(Utf8(model_.patternLine), "+1/HUM/XANI/が 2/を");

    // An unknown code is left to be edited by hand.
    model_.patternLine = Sjis("+ 1/NOSUCH/が 2/を");
    EXPECT_FALSE(pages_.LoadEntry());
    pages_.BuildEntry();
    EXPECT_EQ(Utf8(model_.patternLine), "+ 1/NOSUCH/が 2/を");
}

}  // namespace
}  // namespace tq
