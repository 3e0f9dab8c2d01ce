/*
 * Checks that window placement, fonts, colours, toolbar layout and the grammar checker's level
 * pass correctly between profile text and the settings object. Most tests load the system
 * settings, write or save profile values, load them again and compare fields, while ui counts the
 * repaints and starts that result. The screen and font text helpers are static and are tested
 * without a fixture.
 */
#include "tq/core/display_settings.h"

#include <cstring>

#include "engines/server/testing/settings_fixture.h"

namespace tq_testing {
namespace {

using tq::CAppSettings;

// The text holds ten numbers: flags, show state, two points and the rectangle. The stored 2 and 3
// are overridden by 1 and 1, so a window closed in another state opens as a normal one. The length
// is not stored; 44 is eleven four-byte fields.
TEST_F(SettingsTest, MainWindowPlacementLoadsAsNormalWindow) {
    ASSERT_EQ(settings->LoadSystem(&host), 1);
    profile_.WriteProfileString("CORDINATE", "MainWndPlace", "2,3,0,0,0,0,10,10,300,200");
    settings->LoadMainWndPlace();
    const auto& p = settings->mainWindowPlacement;
    EXPECT_EQ(p.length, 44u);
    EXPECT_EQ(p.flags, 1u);
    EXPECT_EQ(p.showCmd, 1u);
    EXPECT_EQ(p.normalPosition, (tq::Rect{10, 10, 300, 200}));

    profile_.WriteProfileString("CORDINATE", "MainWndPlace", "garbage");
    settings->LoadMainWndPlace();
    // Text that does not parse gives the default rectangle, not the one left from the load before.
    EXPECT_EQ(settings->mainWindowPlacement.normalPosition, (tq::Rect{88, 88, 775, 582}));
}

// A bottom edge of 768 on a screen 768 high still passes, while 1025 on a width of 1024 does not.
// A rectangle without height (top and bottom both 50) fails although it lies on the screen.
TEST(ScreenTest, BoundsAreInclusive) {
    EXPECT_TRUE(CAppSettings::PassesScreenTest({0, 0, 100, 768}, 1024, 768));
    EXPECT_FALSE(CAppSettings::PassesScreenTest({0, 50, 100, 50}, 1024, 768));
    EXPECT_FALSE(CAppSettings::PassesScreenTest({-1, 0, 100, 100}, 1024, 768));
    EXPECT_FALSE(CAppSettings::PassesScreenTest({0, 0, 1025, 100}, 1024, 768));
}

// Ten numbers and a face name are required; a missing or empty eleventh field fails. The face
// inside the text ends at the first space, so "MS Gothic" gives "MS". A second argument that is
// not empty replaces it and may contain spaces.
TEST(FontText, ParsesElevenFieldsAndFaceName) {
    tq::LogFont font;
    ASSERT_TRUE(CAppSettings::ParseFont("-12,0,0,0,400,128,3,2,1,49,MS Gothic", "", font));
    EXPECT_EQ(font.height, -12);
    EXPECT_EQ(font.weight, 400);
    EXPECT_EQ(font.charSet, 128);
    EXPECT_EQ(font.pitchAndFamily, 49);
    EXPECT_STREQ(font.faceName, "MS");
    ASSERT_TRUE(CAppSettings::ParseFont("-12,0,0,0,400,128,3,2,1,49,MS", "IPA Gothic", font));
    EXPECT_STREQ(font.faceName, "IPA Gothic");
    EXPECT_FALSE(CAppSettings::ParseFont("-12,0,0,0,400,128,3,2,1,49", "", font));
    EXPECT_FALSE(CAppSettings::ParseFont("-12,0,0,0,400,128,3,2,1,49,", "", font));
    EXPECT_FALSE(CAppSettings::ParseFont("a,b", "", font));

    // A long face name is cut at 31 bytes, never inside a double-byte character.
    std::string longName = "A" + tq::SjisText("ゴシック体ゴシック体ゴシック体ゴシック").str();
    ASSERT_TRUE(CAppSettings::ParseFont("1,1,1,1,1,1,1,1,1,1,x", longName.c_str(), font));
    // One byte for A and fifteen two-byte characters make exactly 31.
    EXPECT_EQ(std::strlen(font.faceName), 31u);
    ASSERT_TRUE(CAppSettings::ParseFont("1,1,1,1,1,1,1,1,1,1,x",
                                        ("AB" + longName.substr(1)).c_str(), font));
    // With AB in front, fourteen characters reach byte 30 and the next would need bytes 31 and 32,
    // so it is left out whole.
    EXPECT_EQ(std::strlen(font.faceName), 30u);

    tq::LogFont back;
    ASSERT_TRUE(CAppSettings::ParseFont(CAppSettings::FormatFont(font), "", back));
    EXPECT_EQ(back.height, font.height);
}

TEST_F(SettingsTest, ToolbarDefaultsAndSequenceEnd) {
    ASSERT_EQ(settings->LoadSystem(&host), 1);
    settings->LoadToolbarButtons();
    EXPECT_EQ(settings->toolbarStyle, 3);
    EXPECT_EQ(settings->toolbarButtons[8], 1);
    EXPECT_EQ(settings->toolbarButtons[10], 0);
    EXPECT_EQ(settings->toolbarButtons[28], 1);
    EXPECT_EQ(tq::ToolbarSequenceLength(settings->toolbarSequence), 12);
    EXPECT_EQ(ui.loadStyleCalls, 1);

    // An entry of -1 ends the sequence: entry 2 is the end, so the length is 2. Entry 3 is still
    // loaded as 16 behind it, so code must go by the length and not by what the array holds.
    profile_.WriteProfileInt("DISPLAY", "BARBUTTONL2", -1);
    settings->LoadToolbarButtons();
    EXPECT_EQ(settings->toolbarSequence[3], 16);
    EXPECT_EQ(tq::ToolbarSequenceLength(settings->toolbarSequence), 2);
}

TEST_F(SettingsTest, ColoursRepaintOnlyTheCurrentDirection) {
    ASSERT_EQ(settings->LoadSystem(&host), 1);
    settings->LoadFontsColors(tq::kSettingsDirectionEJ);
    settings->g_TranslationDirection = 1;
    settings->SaveFontsColors(1, tq::kSettingsDirectionEJ, 1);
    EXPECT_TRUE(ui.colourCalls.empty());
    // The values are stored even when no repaint follows; the current direction decides the
    // repaint alone.
    EXPECT_TRUE(HasValue("COLOR", "JEJ Font"));
    settings->SaveFontsColors(1, tq::kSettingsDirectionJE, 1);
    EXPECT_EQ(ui.colourCalls, std::vector<int>{1});

    settings->g_TranslationDirection = 0;
    settings->SaveFontsColors(0, tq::kSettingsDirectionJE, 0);
    EXPECT_EQ(ui.colourCalls.size(), 1u);
    settings->SaveFontsColors(0, tq::kSettingsDirectionEJ, 0);
    EXPECT_EQ(ui.colourCalls.size(), 2u);
    settings->g_TranslationDirection = 2;
}

// A second settings object does the loading, so the values can come only from the profile. Slot 1,
// saved for JE, is expected in slot 0 of an object loaded for EJ.
TEST_F(SettingsTest, FontAndColoursRoundTripThroughProfile) {
    ASSERT_EQ(settings->LoadSystem(&host), 1);
    settings->LoadFontsColors(tq::kSettingsDirectionJE);
    settings->colours[1].background1 = 0x00112233;
    settings->backTranslationColour = 0x00445566;
    // The face is given separately because it has a space; the font text alone would bring it back
    // as "Face".
    ASSERT_TRUE(CAppSettings::ParseFont("-16,0,0,0,700,128,3,2,1,49,Face", "Face Name",
                                        settings->fonts[1]));
    settings->SaveFontsColors(1, tq::kSettingsDirectionJE, 0);

    CAppSettings other;
    ASSERT_EQ(other.LoadSystem(&host), 1);
    other.LoadFontsColors(tq::kSettingsDirectionEJ);
    EXPECT_EQ(other.colours[0].background1, 0x00112233u);
    EXPECT_EQ(other.backTranslationColour, 0x00445566u);
    EXPECT_EQ(other.fonts[0].weight, 700);
    EXPECT_STREQ(other.fonts[0].faceName, "Face Name");
}

// A failed start makes the save return 0 and leaves the not-started flag set, so the next save
// tries again. Once a start succeeds the flag is cleared and later saves just pass the level on:
// the count stays at 2 over three saves.
TEST_F(SettingsTest, GrammarCheckerStartsOnceAndRetriesAfterMissingData) {
    ASSERT_EQ(settings->LoadSystem(&host), 1);
    settings->LoadSpellLevel();
    ui.grammarStartResult = -2;
    EXPECT_EQ(settings->SaveSpellLevel(0), 0);
    EXPECT_TRUE(host.Shown(40610));
    EXPECT_EQ(settings->grammarCheckNotStarted, 1);

    ui.grammarStartResult = 0;
    settings->LEVEL = 2;
    EXPECT_EQ(settings->SaveSpellLevel(1), 1);
    EXPECT_EQ(settings->grammarCheckNotStarted, 0);
    EXPECT_EQ(ui.grammarStarts, 2);
    EXPECT_EQ(settings->SaveSpellLevel(0), 1);
    EXPECT_EQ(ui.grammarStarts, 2);
    EXPECT_EQ(ui.levels.back(), 2);
}

}  // namespace
}  // namespace tq_testing
