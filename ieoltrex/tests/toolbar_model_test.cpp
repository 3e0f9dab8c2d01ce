#include "ieoltrex/toolbar_model.h"

#include "addin_fixture.h"
#include "scripted_browser.h"

namespace ieoltrex {
namespace {

using ieoltrex_testing::Engine;

class ToolbarModelTest : public ieoltrex_testing::AddinFixture {
  protected:
    ToolbarModelTest() {
        control_->engines = {Engine("EJ", u"English to Japanese", u"tq", 0xC01),
                             Engine("JE", u"Japanese to English", u"tq", 0x30C01)};
    }
};

TEST_F(ToolbarModelTest, StyleComboMatchesStoredValuesWithoutRegardToCase) {
    struct Case {
        const char* stored;
        const char* value;
    };
    // Sorted by text, "原文と訳文" (both) comes before "訳文のみ" (xlatn).
    const Case cases[] = {{"", "both"}, {"nothing", "both"}, {"XLATN", "xlatn"}, {"both", "both"}};
    for (const Case& c : cases) {
        CIEORegistrySettings().SetString("DisplayStyleId", c.stored);
        CIEOStyleCombo combo;
        EXPECT_EQ(combo.GetSelectedValue(), c.value) << c.stored;
    }
}

TEST_F(ToolbarModelTest, ChoiceIsStoredByTheExactText) {
    CIEOStyleCombo combo;
    combo.OnSelChange(Text(10009));
    EXPECT_EQ(CIEORegistrySettings().GetString("DisplayStyleId", ""), "xlatn");
    combo.OnSelChange("訳文のみ ");
    EXPECT_EQ(CIEORegistrySettings().GetString("DisplayStyleId", "x"), "");
}

TEST_F(ToolbarModelTest, EngineComboAndTheImplementationItWasFilledFor) {
    CIEOEngineCombo combo;
    EXPECT_EQ(combo.SortedItems().size(), 2u);
    EXPECT_EQ(combo.GetSelectedValue(), "EJ");
    EXPECT_TRUE(combo.IsImplementationCurrent());
    CIEORegistrySettings().SetString("Implementation", "Other");
    EXPECT_FALSE(combo.IsImplementationCurrent());
    platform::Registry::Default().DeleteValue(platform::RegRoot::CurrentUser, kSettingsKey, "Implementation");
    EXPECT_FALSE(combo.IsImplementationCurrent());
}

TEST_F(ToolbarModelTest, TranslateFollowsTheDisplayWindowSetting) {
    auto browser = std::make_shared<ieoltrex_testing::ScriptedBrowser>();
    control_->batches = {{{u"訳", 0, 1, 0, {}}}};
    CIEOTranslateCtrl ctrl(browser);
    CIEOBar bar(&ctrl);
    bar.OnBnClickedTrans();  // "new" by default
    ASSERT_EQ(browser->navigations.size(), 1u);
    EXPECT_EQ(browser->navigations[0].url, "http://eid=EJ,style=both/?http://127.0.0.1/page.html");
    CIEORegistrySettings().SetString("DisplayWindow", "main");
    bar.OnBnClickedTrans();
    EXPECT_EQ(browser->document->writtenTitle, "訳");
    CIEORegistrySettings().SetString("DisplayWindow", "Main");
    bar.OnBnClickedTrans();
    EXPECT_EQ(ShownTexts(), std::vector<std::string>{Text(20012)});  // 0x103
    // Another product chosen since the list was filled.
    CIEORegistrySettings().SetString("DisplayWindow", "main");
    CIEORegistrySettings().SetString("Implementation", "FakeNoClear");
    platform::Registry::Default().CreateKey(platform::RegRoot::LocalMachine, "Software\\Orvanta\\Parlink2\\FakeNoClear");
    bar.OnBnClickedTrans();
    EXPECT_EQ(ShownTexts().back(), Text(20024));
}

TEST_F(ToolbarModelTest, SettingsButtonIsHiddenWithoutTheLibrarysDialog) {
    CIEOBar bar(nullptr);
    EXPECT_EQ(bar.XlatSettingsButton(), ButtonState::kHidden);
    CIEORegistrySettings().SetDword("EngineSettingsAvailability", 1);
    CIEOEngineListCache::Instance().ClearForTesting();
    CIEOBar again(nullptr);
    EXPECT_EQ(again.XlatSettingsButton(), ButtonState::kDisabled);  // EJ has no settings flag
}

}  // namespace
}  // namespace ieoltrex
