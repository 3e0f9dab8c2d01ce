/*
 * Checks the state behind the toolbar: how the style and engine combos sort, select and store
 * their items, and how CIEOBar turns the installed products, the engine list and the settings into
 * button states, notices and translations. The engines come from the scripted control_, so a test
 * sets them before it builds a combo or retries. Choices travel through CIEORegistrySettings,
 * which lets a test change a setting behind an existing combo or bar and see how the next call
 * reacts.
 */
#include "ieoltrex/toolbar_model.h"

#include "addin_fixture.h"
#include "scripted_browser.h"

namespace ieoltrex {
namespace {

using ieoltrex_testing::Engine;

class ToolbarModelTest : public ieoltrex_testing::AddinFixture {
  protected:
    // Runs before the test body, so a combo built there already finds these engines. Here EJ also
    // sorts first by its text, so a test that must tell the default from the first item needs
    // other names.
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
        // Stored before the combo is built, because the selection under test is the one the combo
        // starts with. "XLATN" selects the item but the answer is the item's own spelling,
        // "xlatn"; an unknown value falls back to "both".
        CIEORegistrySettings().SetString("DisplayStyleId", c.stored);
        CIEOStyleCombo combo;
        EXPECT_EQ(combo.GetSelectedValue(), c.value) << c.stored;
    }
}

TEST_F(ToolbarModelTest, ChoiceIsStoredByTheExactTextAndOthersAreRefused) {
    CIEOStyleCombo combo;
    // The combo is told the shown text, not the value: Text(10009) belongs to the item whose value
    // is "xlatn", and the value is what gets stored.
    combo.OnSelChange(Text(10009));
    EXPECT_EQ(CIEORegistrySettings().GetString("DisplayStyleId", ""), "xlatn");
    // A text that is no item's changes nothing, and is not shown back.
    for (const std::string text : {std::string("訳文のみ "), std::string(1 << 20, 'x')}) {
        // The first text differs from a real item by a trailing space, so nothing is trimmed
        // before matching. The second is 1048576 characters long and must be refused in the same
        // way.
        combo.OnSelChange(text);
        EXPECT_EQ(CIEORegistrySettings().GetString("DisplayStyleId", ""), "xlatn");
        EXPECT_EQ(combo.ShownText(), Text(10009));
    }
}

TEST_F(ToolbarModelTest, PageSourceLanguageFromItsDeclarationElseItsCharacters) {
    struct Case {
        const char* declared;
        size_t japanese, latin;
        const char* language;
    };
    // A declared language wins over the counts: it is trimmed, lower-cased and cut at "-" or "_",
    // so " JA " gives "ja" even with 900 Latin characters. Without one, the share of Japanese
    // characters decides: 100 of 400 is enough for "ja", 10 of 310 is not, and 5 of 5 is. With no
    // characters at all the answer is empty.
    const Case cases[] = {
        {"en-US", 900, 0, "en"}, {" JA ", 0, 900, "ja"}, {"de_AT", 0, 0, "de"}, {"", 0, 300, "en"},
        {"", 100, 300, "ja"},    {"", 10, 300, "en"},    {"", 5, 0, "ja"},      {"", 0, 0, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PageSourceLanguage(c.declared, c.japanese, c.latin), c.language)
            << c.declared << " " << c.japanese << " " << c.latin;
    }
}

// Until the user has chosen, the engine shown is the one for the page's language, else
// the English-to-Japanese one: sorted by its text, the Japanese-to-English one comes first.
TEST_F(ToolbarModelTest, EngineForThePagesLanguageUntilTheUserChooses) {
    control_->engines = {Engine("EJ", u"英日翻訳", u"tq", 0xC01, "en"), Engine("JE", u"日英翻訳", u"tq", 0xC01, "ja")};
    CIEOEngineCombo combo;
    // Pins the order first, so that selecting EJ below cannot be the result of taking the first
    // item.
    EXPECT_EQ(combo.SortedItems()[0].value, "JE");
    EXPECT_FALSE(combo.HasStoredChoice());
    EXPECT_EQ(combo.GetSelectedValue(), "EJ");
    combo.SelectForLanguage("ja");
    EXPECT_EQ(combo.GetSelectedValue(), "JE");
    // No engine is for German, so the selection returns to EJ instead of staying on the JE chosen
    // by the previous call.
    combo.SelectForLanguage("de");
    EXPECT_EQ(combo.GetSelectedValue(), "EJ");
    // A choice by the user is stored and from then on outranks the page: "en" would otherwise
    // select EJ.
    combo.OnSelChange("日英翻訳");
    EXPECT_TRUE(combo.HasStoredChoice());
    combo.SelectForLanguage("en");
    EXPECT_EQ(combo.GetSelectedValue(), "JE");
}

TEST_F(ToolbarModelTest, BarWithoutTheAddinSaysSoAndOffersNoTranslation) {
    // Takes away the stored choice, the installed products and the loaded library, so the bar has
    // none of the three to draw on when it is built.
    platform::Registry::Default().DeleteValue(platform::RegRoot::CurrentUser, kSettingsKey, "Implementation");
    platform::Registry::Default().DeleteTree(platform::RegRoot::LocalMachine, "Software\\Orvanta\\Parlink2");
    UnloadImplementationLibrary();
    auto browser = std::make_shared<ieoltrex_testing::ScriptedBrowser>();
    CIEOTranslateCtrl ctrl(browser);
    CIEOBar bar(&ctrl);
    EXPECT_EQ(bar.Availability(), BarAvailability::kNoAddin);
    // There is no engine combo in this state, so callers have to check for null before using it.
    EXPECT_EQ(bar.engineCombo(), nullptr);
    EXPECT_EQ(bar.MissingNotice(), Text(20032));
    EXPECT_EQ(bar.TranslateButton(), ButtonState::kDisabled);
    EXPECT_EQ(bar.XlatSettingsButton(), ButtonState::kHidden);
    EXPECT_TRUE(ui_->boxes.empty());  // the bar says it; no box
    // The handler is called although the button is disabled. It must answer with the notice in a
    // box and must not navigate.
    bar.OnBnClickedTrans();
    EXPECT_EQ(ShownTexts(), std::vector<std::string>{Text(20032)});
    EXPECT_TRUE(browser->navigations.empty());
    // Installed again, but its engines not.
    platform::Registry::Default().CreateKey(platform::RegRoot::LocalMachine, "Software\\Orvanta\\Parlink2\\Fake");
    // Cleared before the retry, which would otherwise find the fixture's two engines and skip the
    // state under test.
    control_->engines.clear();
    // The same bar is kept throughout; RetryEngines is what moves it from no add-in to no engines
    // and later to ready.
    bar.RetryEngines();
    EXPECT_EQ(bar.Availability(), BarAvailability::kNoEngines);
    EXPECT_EQ(bar.MissingNotice(), Text(20033));
    EXPECT_EQ(bar.TranslateButton(), ButtonState::kDisabled);
    // And the engines.
    control_->engines = {Engine("EJ", u"English to Japanese", u"tq", 0xC01, "en")};
    bar.RetryEngines();
    EXPECT_EQ(bar.Availability(), BarAvailability::kReady);
    EXPECT_EQ(bar.MissingNotice(), "");
    EXPECT_EQ(bar.TranslateButton(), ButtonState::kEnabled);
}

TEST_F(ToolbarModelTest, EngineComboAndTheImplementationItWasFilledFor) {
    CIEOEngineCombo combo;
    EXPECT_EQ(combo.SortedItems().size(), 2u);
    EXPECT_EQ(combo.GetSelectedValue(), "EJ");
    EXPECT_TRUE(combo.IsImplementationCurrent());
    // The combo remembers which implementation it was filled for, so changing the setting behind
    // it makes it out of date. Deleting the setting does not make it current again.
    CIEORegistrySettings().SetString("Implementation", "Other");
    EXPECT_FALSE(combo.IsImplementationCurrent());
    platform::Registry::Default().DeleteValue(platform::RegRoot::CurrentUser, kSettingsKey, "Implementation");
    EXPECT_FALSE(combo.IsImplementationCurrent());
}

TEST_F(ToolbarModelTest, TranslateFollowsTheDisplayWindowSetting) {
    auto browser = std::make_shared<ieoltrex_testing::ScriptedBrowser>();
    // The scripted answer, which the test later finds as the title written into the page.
    control_->batches = {{{u"訳", 0, 1, 0, {}}}};
    CIEOTranslateCtrl ctrl(browser);
    CIEOBar bar(&ctrl);
    bar.OnBnClickedTrans();  // "new" by default
    ASSERT_EQ(browser->navigations.size(), 1u);
    EXPECT_EQ(browser->navigations[0].url, "http://eid=EJ,style=both/?http://127.0.0.1/page.html");
    // Read again at the click, so the existing bar now translates in place instead of navigating
    // to a translate URL.
    CIEORegistrySettings().SetString("DisplayWindow", "main");
    bar.OnBnClickedTrans();
    EXPECT_EQ(browser->document->writtenTitle, "訳");
    // Unlike the style id, this value is matched with its case: "Main" is neither "main" nor "new"
    // and ends in an error box.
    CIEORegistrySettings().SetString("DisplayWindow", "Main");
    bar.OnBnClickedTrans();
    EXPECT_EQ(ShownTexts(), std::vector<std::string>{Text(20012)});  // 0x103
    // Another product chosen since the list was filled.
    CIEORegistrySettings().SetString("DisplayWindow", "main");
    // The bar's engine list belongs to the previous product, so its engine id must not be passed
    // to this one. The window setting was put back to "main" first, so the refusal can only come
    // from the changed product.
    CIEORegistrySettings().SetString("Implementation", "FakeNoClear");
    platform::Registry::Default().CreateKey(platform::RegRoot::LocalMachine, "Software\\Orvanta\\Parlink2\\FakeNoClear");
    bar.OnBnClickedTrans();
    // The box from the "Main" click is still recorded, hence the look at the last one.
    EXPECT_EQ(ShownTexts().back(), Text(20024));
}

TEST_F(ToolbarModelTest, SettingsButtonIsHiddenWithoutTheLibrarysDialog) {
    // No control is needed as long as only button states are read.
    CIEOBar bar(nullptr);
    EXPECT_EQ(bar.XlatSettingsButton(), ButtonState::kHidden);
    CIEORegistrySettings().SetDword("EngineSettingsAvailability", 1);
    // The engine list is kept in one shared instance, so it is emptied for the next bar to take
    // the new setting into account. The button then changes from hidden to disabled: the dialog
    // exists, but the selected engine has no use for it.
    CIEOEngineListCache::Instance().ClearForTesting();
    CIEOBar again(nullptr);
    EXPECT_EQ(again.XlatSettingsButton(), ButtonState::kDisabled);  // EJ has no settings flag
}

}  // namespace
}  // namespace ieoltrex
