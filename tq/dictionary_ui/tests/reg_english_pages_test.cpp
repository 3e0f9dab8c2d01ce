// The pages of English headwords: every page's entry line read into its controls and
// written again, the lines the controls make, and the lines a page cannot show.
#include "tq/dictionary_ui/reg_english_pages.h"

#include <gtest/gtest.h>

#include "reg_page_host_fake.h"
#include "tq/dictionary/tests/entry_test_support.h"

namespace tq {
namespace {

using testing_support::Sjis;
using testing_support::Utf8;
using tq_testing_pages::FakeRegPageHost;

class EnglishPagesTest : public testing::Test {
  protected:
    CRegEnglishPage& Page(int position) {
        host_.currentPos = position;
        page_ = MakeEnglishPage(&host_, position);
        return *page_;
    }
    std::string Build() {
        std::string line, unused;
        EXPECT_EQ(page_->BuildSource(line, unused), 1);
        return Utf8(line);
    }
    FakeRegPageHost host_;
    std::unique_ptr<CRegEnglishPage> page_;
};

TEST_F(EnglishPagesTest, EveryPageReadsItsLinesAndWritesThemAgain) {
    struct Case {
        int position;
        const char* line;
        int item;  // pattern item shown after the load, 0 for pages without one
    };
    const Case rows[] = {
        {1, "take(n,*):取る", 1},
        {1, "take(n,*):取る:N:[=N]{も}", 1},
        {1, "take(n,*):[HUMAN,ANIMAL]取る", 1},
        {1, "take(n,*):取る::[P(with)N<HUMAN>]{と}", 2},
        {1, "take(n,*):取る::[PV]T{}", 3},
        {2, "take(v,*):取る", 1},
        {2, "take(v,*):取る::[ON]{を}", 2},
        {2, "take(v,*):取る:P", 1},
        {2, "take(v,*):取る::[ON<HUMAN>]{を}[P(with)N]{と}", 9},
        {2, "take(v,*):取る::[D(away)D]", 4},
        {2, "take(v,*):取る::[D(away)D][P(into)N]{に}", 5},
        {2, "take(v,*):取る::[OC]S{と}", 16},
        {2, "take(v,*):取る::[OV]S{のを}", 17},
        {2, "take(v,*):取る::[OW]", 19},
        {2, "take(v,*):取る::[QN]{に}[ON]{を}", 8},
        {2, "take(v,*):取る::[QN]{に}[OC]S{と}", 14},
        {2, "take(v,*):取る:P:[P(for)N]{に}", 9},
        {3, "take(a,*):取る", 1},
        {3, "take(a,*):取る:N", 1},
        {3, "take(a,*):取る::[P(of)N]{}", 2},
        {3, "take(a,*):取る::[CV]Y{}", 3},
        {3, "take(a,*):取る::[OC]S{}", 6},
        {4, "take(adv,*):取る", 0},
        {4, "take(adv,*):取る:N", 0},
        {5, "take(conj):取る", 0},
        {6, "take(prep):取る", 1},
        {6, "take(prep):取る::[-N][ON]", 2},
        {6, "take(prep):取る::[-V][ON<HUMAN>]", 3},
        {7, "take(unit):取る", 0},
    };
    for (const Case& c : rows) {
        SCOPED_TRACE(c.line);
        host_.english = "take";
        host_.japanese = Sjis("取る");
        CRegEnglishPage& page = Page(c.position);
        host_.content = Sjis(c.line);
        ASSERT_EQ(page.LoadFromSource(), 1);
        if (c.item) {
            EXPECT_EQ(page.Selection(CRegPosPage::kIdPatternCombo), c.item - 1);
        }
        EXPECT_EQ(Build(), c.line);
    }
}

TEST_F(EnglishPagesTest, LinesAPageCannotShowAreRefused) {
    struct Case {
        int position;
        const char* line;
    };
    const Case rows[] = {
        {1, "take(n,*):取る:X"},                        // a code letter the noun page lacks
        {1, "take(n,*):取る:N:X:[=N]{も}"},             // two code letters
        {1, "take(n,*):取る::[ZZ]"},                     // a group no slot page takes
        {2, "take(v,*):取る::[XX]"},
        {2, "take(v,*):取る::[ON]{を}[ON]{に}[ON]{が}[ON]{と}"},  // four groups
        {2, "take(v,*):取る::[ON]{を}[CN]{に}[CN]{と}"},  // no item has these slots
        {2, "take(v,*):取る:P:[OW]"},                    // passive with no item for its slots
        {3, "take(a,*):取る:P"},
        {4, "take(adv,*):取る::[ON]"},
        {5, "take(conj):取る:N"},
        {5, "take(conj):取る::[ON]"},
        {6, "take(prep):取る:N"},
        {6, "take(prep):取る::[ON]"},
        {7, "take(unit):取る:X"},
    };
    for (const Case& c : rows) {
        SCOPED_TRACE(c.line);
        CRegEnglishPage& page = Page(c.position);
        host_.content = Sjis(c.line);
        EXPECT_EQ(page.LoadFromSource(), 0);
    }
}

TEST_F(EnglishPagesTest, ControlsMakeTheLineOfTheChosenItem) {
    host_.english = "take";
    host_.japanese = Sjis("取る");
    CRegEnglishPage& verb = Page(2);
    EXPECT_EQ(Build(), "take(v,*):取る");
    verb.Select(CRegPosPage::kIdPatternCombo, 1);
    verb.OnNotify(CRegPosPage::kIdPatternCombo, PageNotify::SelChange);
    EXPECT_EQ(Build(), "take(v,*):取る::[ON]{を}");
    // The passive translation: the object writes nothing and the last colon goes.
    verb.SetCheck(CRegPosPage::kIdSpecialCheck, true);
    EXPECT_EQ(Build(), "take(v,*):取る:P");
    // Items without an object have no passive translation.
    verb.Select(CRegPosPage::kIdPatternCombo, 3);
    verb.OnNotify(CRegPosPage::kIdPatternCombo, PageNotify::SelChange);
    EXPECT_FALSE(verb.IsEnabled(CRegPosPage::kIdSpecialCheck));
    EXPECT_TRUE(verb.ShownPage(1)->visible);

    CRegEnglishPage& noun = Page(1);
    noun.SetCheck(CRegPosPage::kIdSpecialCheck, true);
    EXPECT_EQ(Build(), "take(n,*):取る:N:[=N]{も}");
    // The headword's feature: chosen from the drop-down while it is open.
    CPatternSlotPage& head = *noun.ShownPage(1);
    head.OnNotify(CPatternSlotPage::kIdFeatureCombo, PageNotify::DropDown);
    head.Select(CPatternSlotPage::kIdFeatureCombo,
                head.FindItemExact(CPatternSlotPage::kIdFeatureCombo, Sjis("人間")));
    head.OnNotify(CPatternSlotPage::kIdFeatureCombo, PageNotify::SelEndOk);
    head.OnNotify(CPatternSlotPage::kIdFeatureCombo, PageNotify::CloseUp);
    EXPECT_EQ(Build(), "take(n,*):[HUMAN]取る:N:[=N]{も}");
    EXPECT_LT(head.FindItemExact(CPatternSlotPage::kIdFeatureCombo, "oneself"), 0);

    host_.english = "a:b(c,d|e]";
    host_.japanese = Sjis("語");
    Page(5);
    EXPECT_EQ(Build(), "a\\:b\\(c\\,d\\|e](conj):語");
    host_.marker = " (x)";
    Page(4);
    EXPECT_EQ(Build(), "a\\:b\\(c\\,d\\|e](adv,*):語 (x)");
}

TEST_F(EnglishPagesTest, APrepositionLineWithBothGroupsIsTheVerbItem) {
    host_.english = "by";
    host_.japanese = Sjis("によって");
    CRegEnglishPage& page = Page(6);
    host_.content = Sjis("by(prep):によって::[-V][ON]::[-N]");
    page.LoadFromSource();
    EXPECT_EQ(page.Selection(CRegPosPage::kIdPatternCombo), 2);
}

TEST_F(EnglishPagesTest, ALineTheInflectionsCannotShowIsRefused) {
    class Refusing : public RegInflectionCodes {
        int ParseDictEntryCodes(std::string&) override { return 0; }
        int BuildInflectionCodes(std::string& out) override {
            out.clear();
            return 1;
        }
    };
    struct Host : FakeRegPageHost {
        Refusing refusing;
        RegInflectionCodes& InflectionsOf(int) override { return refusing; }
    } host;
    host.content = "take(adv):x";
    auto page = MakeEnglishPage(&host, 4);
    EXPECT_EQ(page->LoadFromSource(), 0);
}

// Lines far longer than a dialog's are read whole: places past 32 KB are found, colons
// behind a backslash stay escaped, and a double-byte character whose second byte is a
// backslash's escapes nothing. (How the time grows with the length: the benchmark.)
TEST_F(EnglishPagesTest, LongLinesAreReadWhole) {
    const std::string filler(40000, 'x');
    host_.english = "take";
    host_.japanese = Sjis("取る") + filler;
    CRegEnglishPage& noun = Page(1);
    host_.content = Sjis("take(n,*):取る") + filler + Sjis(":N:[=N]{も}");
    ASSERT_EQ(noun.LoadFromSource(), 1);
    EXPECT_TRUE(noun.Checked(CRegPosPage::kIdSpecialCheck));
    EXPECT_EQ(Sjis(Build().c_str()), host_.content);

    std::string escaped;
    for (int i = 0; i < 20000; ++i) escaped += "\\:[";
    host_.japanese = Sjis("取る") + escaped;
    CRegEnglishPage& adverb = Page(4);
    host_.content = Sjis("take(adv,*):取る") + escaped + ":N";
    ASSERT_EQ(adverb.LoadFromSource(), 1);
    EXPECT_TRUE(adverb.Checked(CRegPosPage::kIdSpecialCheck));

    // ソ ends in the byte of a backslash: the colon after it is a colon.
    host_.japanese = Sjis("ウソ");
    CRegEnglishPage& again = Page(1);
    host_.content = Sjis("lie(n,*):ウソ:N:[=N]{も}");
    ASSERT_EQ(again.LoadFromSource(), 1);
    EXPECT_TRUE(again.Checked(CRegPosPage::kIdSpecialCheck));
}

}  // namespace
}  // namespace tq
