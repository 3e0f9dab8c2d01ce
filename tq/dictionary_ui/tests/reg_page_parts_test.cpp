// The parts the registration pages share: the item binders, the page base's cutting of
// patterns and finding of items, the pattern-slot pages and the conjugation-type page.
#include <gtest/gtest.h>

#include "platform/testing/recording_message_ui.h"
#include "reg_page_host_fake.h"
#include "tq/dictionary/attribute_vocabulary.h"
#include "tq/dictionary/tests/entry_test_support.h"
#include "tq/dictionary_ui/case_feature_page.h"
#include "tq/dictionary_ui/combo_item_binder.h"
#include "tq/dictionary_ui/conjugation_type_page.h"
#include "tq/dictionary_ui/reg_english_pages.h"
#include "tq/dictionary_ui/reg_japanese_pages.h"

namespace tq {
namespace {

using testing_support::Sjis;
using testing_support::Utf8;
using tq_testing_pages::FakeRegPageHost;

// Drives the pages as models of their controls. The binder tests put a bare panel under a binder
// and follow a code to the selected row and back. The page tests prepare a FakeRegPageHost, make
// the page, load a pattern text into it and compare what it builds from its controls. The
// conjugation tests let the page read the headword from the host and write its result through a
// pointer into the fixture. Literals are UTF-8, so Sjis converts them on the way in and Utf8 on
// the way out.
const ComboItemRow kArticle[] = {{"冠詞なし", "/NOINDEF/NODEF/"}, {"常に定冠詞生成", "/DEF/"},
                                 {"定冠詞禁止", "/NODEF/"},        {"常に不定冠詞生成", "/INDEF/"},
                                 {"不定冠詞禁止", "/NOINDEF/"},    {"", ""}};

PageControl Control(int id, PageControlKind kind, const std::string& text = {}) {
    PageControl c;
    c.id = id;
    c.kind = kind;
    c.text = text;
    return c;
}

// The binders are handed these control ids, 1 to 4. The radio captions must equal captions in the
// radio binder's table, because that is how a row finds its button.
struct BinderPage : RegPanelModel {
    BinderPage() : RegPanelModel(1, 10, 10) {
        Add(Control(1, PageControlKind::DropDown));
        Add(Control(2, PageControlKind::Check));
        Add(Control(3, PageControlKind::Radio, Sjis("述語")));
        Add(Control(4, PageControlKind::Radio, Sjis("動詞")));
    }
};

TEST(ComboItemBinderTest, CodesAreFoundInTableOrderAndNotBehindABackslash) {
    BinderPage page;
    CComboItemBinder binder(&page);
    binder.Bind(kArticle, 1, 2);
    binder.Fill();
    // The text also contains the codes of rows 2 and 4, but the search goes down the table and
    // stops at row 0. A row with a combined code must therefore stand before the rows with its
    // parts.
    EXPECT_EQ(binder.SelectByCode("x/NOINDEF/NODEF/"), 1);
    EXPECT_EQ(binder.GetSelection(), 0);
    EXPECT_TRUE(page.Checked(2));
    std::string code;
    ASSERT_EQ(binder.GetCode(code), 1);
    EXPECT_EQ(code, "/NOINDEF/NODEF/");
    EXPECT_EQ(binder.SelectByCode("x/DEF/"), 1);
    EXPECT_EQ(binder.GetSelection(), 1);
    // The slash that opens the code is escaped here, so no row matches: the binder goes back to
    // row 0 and clears the check box.
    EXPECT_EQ(binder.SelectByCode("x\\/DEF/"), 0);
    EXPECT_EQ(binder.GetSelection(), 0);
    EXPECT_FALSE(page.Checked(2));
    EXPECT_EQ(binder.GetCode(code), 0);  // the check box is clear
}

TEST(ComboItemBinderTest, TheIndexedBinderFindsItemsByNumberAfterDeletions) {
    BinderPage page;
    CIndexedComboBinder binder(&page);
    binder.Bind(g_AdjectiveConjugationTable, 1);
    binder.Fill();
    // Deleting the higher index first removes table rows 0 and 1. The other way round, index 1
    // would by then be row 2.
    binder.DeleteItem(1);
    binder.DeleteItem(0);
    // Rows 2 and 3 have moved up to 0 and 1 but keep their numbers, so number 3 is found at index
    // 1, while number 0 is gone.
    EXPECT_EQ(binder.SelectByNumber(3), 1);
    EXPECT_EQ(binder.GetSelection(), 1);
    EXPECT_EQ(binder.GetItemNumber(), 3);
    std::string code;
    ASSERT_EQ(binder.GetCode(code), 1);
    EXPECT_EQ(code, "D3/");
    EXPECT_EQ(binder.SelectByNumber(0), 0);
    EXPECT_EQ(binder.SelectByCode("OO/"), 1);
    EXPECT_EQ(Utf8(page.SelectedText(1)), "無活用");
}

TEST(ComboItemBinderTest, RadioBinderChecksByCaptionAndFallsBackToTheFirst) {
    const ComboItemRow rows[] = {{"述語", "M_S/"}, {"動詞", "M_V/"}, {"", ""}};
    BinderPage page;
    CRadioItemBinder binder(&page);
    binder.SetTable(rows);
    binder.SetButtons({3, 4});
    EXPECT_EQ(binder.SelectByCode("$/M_V/"), 1);
    EXPECT_TRUE(page.Checked(4));
    EXPECT_FALSE(page.Checked(3));
    // No row's code is in the text. The first button is checked all the same, and only the return
    // value 0 tells that nothing matched.
    EXPECT_EQ(binder.SelectByCode("$/"), 0);
    EXPECT_TRUE(page.Checked(3));
    page.SetCheck(3, false);
    EXPECT_EQ(binder.GetChecked(), 1);  // none checked: the last button
}

class PageBaseTest : public testing::Test {
  protected:
    // GoogleTest builds a new fixture for each test, so the host starts again at direction 0 and
    // position 1.
    FakeRegPageHost host_;
};

TEST_F(PageBaseTest, PatternItemsMatchTheShownSlotsInAnyOrder) {
    host_.currentPos = 2;
    auto page = MakeEnglishPage(&host_, 2);
    page->shownSlots[1] = 9;
    page->shownSlots[2] = 1;
    // The result is the number of a pattern item, not of a slot; that slot 9 is also shown is
    // chance. Slots 15 and 1 give item 10 in the next test.
    EXPECT_EQ(page->FindPatternItem(), 9);
    page->shownSlots[3] = 3;
    EXPECT_EQ(page->FindPatternItem(), -1);
    // Showing no slots is a pattern of its own, item 1, and not the -1 case.
    page->shownSlots[1] = page->shownSlots[2] = page->shownSlots[3] = 0;
    EXPECT_EQ(page->FindPatternItem(), 1);
}

TEST_F(PageBaseTest, PatternsAreCutIntoAtMostThreePieces) {
    host_.currentPos = 2;
    auto page = MakeEnglishPage(&host_, 2);
    // Text without a bracket group loads successfully yet shows no page, so a result of 1 does not
    // promise that ShownPage(1) exists.
    EXPECT_EQ(page->LoadPatternPieces("no group"), 1);
    EXPECT_EQ(page->ShownPage(1), nullptr);
    // Four groups are refused as a whole instead of being cut to the first three.
    EXPECT_EQ(page->LoadPatternPieces(Sjis("[ON]{を}[ON]{に}[ON]{が}[ON]{と}")), 0);
    // A brace group belongs to the bracket before it, so this is two pieces, the adverb in slot 15
    // and the object in slot 1.
    EXPECT_EQ(page->LoadPatternPieces(Sjis("[D(away)D][ON]{を}")), 1);
    EXPECT_EQ(page->shownSlots[1], 15);
    EXPECT_EQ(page->shownSlots[2], 1);
    EXPECT_TRUE(page->ShownPage(1)->visible);
    EXPECT_EQ(page->ShownPage(1)->x, 38);
    EXPECT_EQ(page->ShownPage(2)->x, 163);
    // Swapping changes where the pages stand, not what the load found.
    page->SwapSlotPages(1, 2);
    page->LayoutSlotPages();
    EXPECT_EQ(page->ShownPage(1)->x, 38);
    EXPECT_EQ(page->ShownPage(1), page->SlotPage(1));
    EXPECT_EQ(page->FindPatternItem(), 10);

    FakeRegPageHost japanese;
    japanese.direction = 1;
    auto verb = MakeJapanesePage(&japanese, 2);
    // Japanese patterns are numbered cases after a plus sign, and extra blanks do not matter. Slot
    // numbers hold for one page only: を is slot 4 here, but [ON]{を} was slot 1 on the English
    // page.
    EXPECT_EQ(verb->LoadPatternPieces(Sjis("  +   1/が    2/を  ")), 1);
    EXPECT_EQ(verb->shownSlots[1], 1);
    EXPECT_EQ(verb->shownSlots[2], 4);
}

TEST_F(PageBaseTest, ColonCodesCountTheLettersAfterTheAttributePart) {
    auto page = MakeEnglishPage(&host_, 1);
    // Counted are the letters between the second colon and the next one, here the single N.
    EXPECT_EQ(page->CountColonCodes(Sjis("take(n,*):取る:N:[=N]{も}")), 1);
    // Two colons in a row leave that part empty, and the letters of the pattern behind it do not
    // count.
    EXPECT_EQ(page->CountColonCodes(Sjis("by(prep):によって::[-V][ON]")), 0);
    EXPECT_EQ(page->CountColonCodes("x(v):y:P:N"), 1);
    // The escaped colon belongs to the translation, so there is no second separator and no code
    // part.
    EXPECT_EQ(page->CountColonCodes("x(v):y\\:AB"), 0);
    EXPECT_EQ(page->CountColonCodes("x(v):y:AB"), 2);
}

class SlotPagesTest : public testing::Test {
  protected:
    template <class Page>
    std::unique_ptr<Page> Make(int role) {
        // The role is set before OnInitDialog so that the set-up already sees it; for the same
        // reason the tests set host_.currentPos before they call Make.
        auto page = std::make_unique<Page>(&owner_, &host_);
        page->role = role;
        page->OnInitDialog();
        return page;
    }
    static std::string Text(CPatternSlotPage& page) {
        std::string out;
        page.BuildText(out);
        return Utf8(out);
    }
    FakeRegPageHost host_;
    RegPanelModel owner_{264, 315, 92};
};

TEST_F(SlotPagesTest, FormSlotsWriteTheFormChosenAndReadItBack) {
    host_.currentPos = 2;
    auto page = Make<CSlotToInfinitivePage>(1);
    EXPECT_EQ(Text(*page), "[OV]S{のを}");
    ASSERT_EQ(page->LoadText(Sjis("[OV]S{こと}")), 1);
    EXPECT_EQ(Utf8(page->SelectedText(CPatternSlotPage::kIdForm)), "終止形");
    EXPECT_EQ(Utf8(page->Text(CPatternSlotPage::kIdParticle)), "こと");
    // A missing brace group is accepted but written back as an empty one, so the text does not
    // return unchanged.
    EXPECT_EQ(page->LoadText(Sjis("[OV]T")), 1);
    EXPECT_EQ(Text(*page), "[OV]T{}");
    // The next three are refused for a feature list this slot does not take, an unknown form
    // letter and another bracket code.
    EXPECT_EQ(page->LoadText(Sjis("[OV<HUMAN>]S{}")), 0);
    EXPECT_EQ(page->LoadText(Sjis("[OV]Q{}")), 0);
    EXPECT_EQ(page->LoadText(Sjis("[PV]S{}")), 0);
    page->Reset();
    EXPECT_EQ(Text(*page), "[OV]S{のを}");
}

TEST_F(SlotPagesTest, ObjectSlotsCarryFeaturesAndParticle) {
    host_.currentPos = 1;
    auto noun = Make<CSlotNounPage>(8);
    EXPECT_EQ(Text(*noun), "");
    // The noun slot reads its features in angle brackets but writes them in square ones, and
    // writes nothing when it has none.
    ASSERT_EQ(noun->LoadText("<HUMAN>"), 1);
    EXPECT_EQ(Text(*noun), "[HUMAN]");

    host_.currentPos = 2;
    auto object = Make<CSlotObjectPage3>(0);
    EXPECT_EQ(Text(*object), "[ON]{を}");
    ASSERT_EQ(object->LoadText(Sjis("[ON<HUMAN,ANIMAL>]{に}")), 1);
    EXPECT_EQ(Text(*object), "[ON<HUMAN,ANIMAL>]{に}");
    EXPECT_EQ(object->LoadText("[ON<NOSUCHCODE>]"), 0);
    // Six features are one more than the feature list can hold.
    EXPECT_EQ(object->LoadText("[ON<HUMAN,ANIMAL,PLANT,FOOD,GAS,TIME>]"), 0);
    // A particle may have up to 63 bytes; at 64 the load fails and nothing is cut to fit.
    EXPECT_EQ(object->LoadText("[ON]{" + std::string(64, 'a') + "}"), 0);
    EXPECT_EQ(object->LoadText("[ON]{" + std::string(63, 'a') + "}"), 1);
    EXPECT_EQ(object->LoadText("[QN]{x}"), 0);
    // The verb page's passive translation leaves out its object.
    owner_.Add(Control(1044, PageControlKind::Check)).checked = true;
    EXPECT_EQ(Text(*object), "");
}

TEST_F(SlotPagesTest, TheFeatureListHoldsFiveAndFallsBackToItsPlaceholder) {
    host_.currentPos = 2;
    auto page = Make<CSlotObjectPage>(5);
    // Sends the notifications of one choice in the order a user causes them, with the row selected
    // after the list opens and before the choice is confirmed.
    auto choose = [&](const char* utf8) {
        page->OnNotify(CPatternSlotPage::kIdFeatureCombo, PageNotify::DropDown);
        page->Select(CPatternSlotPage::kIdFeatureCombo,
                     page->FindItemExact(CPatternSlotPage::kIdFeatureCombo, Sjis(utf8)));
        page->OnNotify(CPatternSlotPage::kIdFeatureCombo, PageNotify::SelEndOk);
        page->OnNotify(CPatternSlotPage::kIdFeatureCombo, PageNotify::CloseUp);
    };
    EXPECT_FALSE(page->IsEnabled(CPatternSlotPage::kIdFeatureList));
    // 人間 comes twice and is taken once, so six choices give five features. That fills the list and
    // disables the combo box.
    for (const char* f : {"人間", "動物", "人間", "植物", "食物", "ガス"}) choose(f);
    EXPECT_EQ(page->Find(CPatternSlotPage::kIdFeatureList)->items.size(), 5u);
    EXPECT_FALSE(page->IsEnabled(CPatternSlotPage::kIdFeatureCombo));
    EXPECT_EQ(Text(*page), "[QN<HUMAN,ANIMAL,PLANT,FOOD,GAS>]{に}");
    for (int i = 0; i < 5; ++i) {
        // The remaining rows move up after each deletion, so index 0 is right every time.
        page->Select(CPatternSlotPage::kIdFeatureList, 0);
        page->OnNotify(CPatternSlotPage::kIdDelete, PageNotify::Clicked);
    }
    // The placeholder is a real row in items, so an empty feature list has one item. The disabled
    // state marks it, and BuildText leaves it out.
    EXPECT_EQ(Utf8(page->Find(CPatternSlotPage::kIdFeatureList)->items.at(0)), "意味素性");
    EXPECT_FALSE(page->IsEnabled(CPatternSlotPage::kIdFeatureList));
    EXPECT_EQ(Text(*page), "[QN]{に}");
}

TEST_F(SlotPagesTest, PrepositionAndAdverbSlots) {
    host_.currentPos = 2;
    auto prep = Make<CSlotPrepPhrasePage>(0);
    EXPECT_EQ(Text(*prep), "[P(about)N]{に}");
    ASSERT_EQ(prep->LoadText(Sjis("[P(with)N<HUMAN>]{と}")), 1);
    EXPECT_EQ(Text(*prep), "[P(with)N<HUMAN>]{と}");
    EXPECT_EQ(prep->LoadText("[P(zzz)N]"), 0);
    auto adverb = Make<CSlotAdverbPage>(0);
    ASSERT_EQ(adverb->LoadText("[D(away)D]"), 1);
    EXPECT_EQ(adverb->SelectedText(CPatternSlotPage::kIdChoice), "away");
    EXPECT_EQ(Text(*adverb), "[D(away)D]");
    // The word in parentheses must be one of the rows of the choice list, as away is.
    EXPECT_EQ(adverb->LoadText("[D(nowhere)D]"), 0);
    auto question = Make<CSlotQuestionClausePage>(1);
    EXPECT_EQ(Text(*question), "[OW]");
    EXPECT_EQ(question->LoadText("[OW]"), 1);
    // This slot has no particle, so a brace group after [OW] is an error.
    EXPECT_EQ(question->LoadText("[OW]{x}"), 0);
}

TEST(CaseFeaturePageTest, TheCaseParticleMustBeInTheText) {
    FakeRegPageHost host;
    host.direction = 1;
    CCaseFeaturePage page(&host);
    page.OnInitDialog();
    page.SetKind(2);
    EXPECT_EQ(Utf8(page.Text(CCaseFeaturePage::kIdFrame)), "を");
    EXPECT_EQ(page.LoadText(Sjis(" 1/が")), 0);
    EXPECT_EQ(page.LoadText(Sjis(" 2/を")), 1);
    std::string out;
    EXPECT_EQ(page.BuildText(out), 1);
    // The case number is read but not written back: " 2/を" comes out as "/を".
    EXPECT_EQ(Utf8(out), "/を");
    CCaseFeaturePage whole(&host);
    whole.OnInitDialog();
    whole.SetKind(0);
    // The string still holds "/を" from the first page, so this also shows that BuildText empties
    // it.
    EXPECT_EQ(whole.BuildText(out), 0);
    EXPECT_EQ(out, "");
}

class ConjugationPageTest : public testing::Test {
  protected:
    // Direction 1 makes the Japanese text the headword, which Estimate reads.
    ConjugationPageTest() { host_.direction = 1; }
    FakeRegPageHost host_;
    tq_testing::ScopedRecordingMessageUi messages_;
    // The pages get a pointer to this, and Estimate stores the number of the chosen type in it.
    int subCode_ = 0;
};

TEST_F(ConjugationPageTest, TheEndingOfTheHeadwordChoosesTheType) {
    CConjugationTypePage verb(&host_, RegistrationCodeNumbers(), &subCode_);
    verb.SetRole(2);
    host_.japanese = Sjis("書く");
    ASSERT_EQ(verb.Estimate(), 1);
    EXPECT_EQ(Utf8(verb.SelectedText(CConjugationTypePage::kIdList)), "カ行五段");
    EXPECT_EQ(subCode_, attr::kK5);
    std::string code;
    ASSERT_EQ(verb.GetCode(code), 1);
    EXPECT_EQ(code, "K5/");
    // The list offers just the types that fit the ending, and く rules out サ行五段.
    EXPECT_LT(verb.FindItemExact(CConjugationTypePage::kIdList, Sjis("サ行五段")), 0);

    CConjugationTypePage adjective(&host_, RegistrationCodeNumbers(), &subCode_);
    adjective.SetRole(3);
    host_.japanese = Sjis("机");
    adjective.Estimate();
    EXPECT_EQ(adjective.Find(CConjugationTypePage::kIdList)->items.size(), 1u);
    EXPECT_EQ(Utf8(adjective.SelectedText(CConjugationTypePage::kIdList)), "無活用");
    EXPECT_EQ(subCode_, attr::kOO);

    // An arbitrary value that must survive: without a headword Estimate shows its message, returns
    // 0 and leaves the code as it was.
    subCode_ = 7;
    host_.japanese.clear();
    EXPECT_EQ(verb.Estimate(), 0);
    EXPECT_EQ(subCode_, 7);
    ASSERT_EQ(messages_->boxes.size(), 1u);
    EXPECT_EQ(Utf8(messages_->boxes[0].text), "見出し語が入力されていません。");

    CConjugationTypePage noun(&host_, RegistrationCodeNumbers(), &subCode_);
    noun.SetRole(0);
    EXPECT_FALSE(noun.Find(CConjugationTypePage::kIdList)->visible);
    // A role without conjugation still succeeds, with the old "K5/" replaced by an empty code.
    EXPECT_EQ(noun.GetCode(code), 1);
    EXPECT_EQ(code, "");
}

TEST_F(ConjugationPageTest, AnEmptyChoiceRestoresThePreviousSelection) {
    CConjugationTypePage verb(&host_, RegistrationCodeNumbers(), &subCode_);
    verb.SetRole(2);
    host_.japanese = Sjis("書く");
    verb.Estimate();
    const int before = verb.Selection(CConjugationTypePage::kIdList);
    // Items and itemData run in parallel, one entry for each row, so the blank row needs both.
    verb.Find(CConjugationTypePage::kIdList)->items.push_back("");
    verb.Find(CConjugationTypePage::kIdList)->itemData.push_back(99);
    verb.Select(CConjugationTypePage::kIdList, static_cast<int>(verb.Find(CConjugationTypePage::kIdList)->items.size()) - 1);
    verb.OnNotify(CConjugationTypePage::kIdList, PageNotify::SelEndOk);
    EXPECT_EQ(verb.Selection(CConjugationTypePage::kIdList), before);
}

}  // namespace
}  // namespace tq
