// The settings sheet's pages and its OK without windows: what each page copies from
// the settings, what its reset gives, what it stores, and the order of OK's steps.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <ostream>

#include <string>
#include <vector>

#include "tq/core/app_settings.h"
#include "tq/core/sjis_text.h"
#include "tq/workspace/settings/font_color_page.h"
#include "tq/workspace/settings/mode_page_ej.h"
#include "tq/workspace/settings/mode_page_je.h"
#include "tq/workspace/settings/setup_sheet.h"
#include "tq/workspace/settings/spell_page.h"

namespace tq {
namespace {

TEST(ModePageEJTest, CopiesTheSettingsAndAlwaysTranslatesAutomatically) {
    CAppSettings s;
    s.Up = 0;
    s.Long = 1;
    s.Meirei = 1;
    s.Desumasu = 0;
    s.Nakaguro = 0;
    s.useLearn[0] = 0;
    s.TranAuto = 0;
    s.EJRetran = 0;
    s.learningDict[0] = "/u/ej/learn";
    ModePageEJModel page;
    page.Construct(s);
    EXPECT_EQ(page.TranAuto, 1);
    page.Store(s);
    EXPECT_EQ(s.TranAuto, 1);
    EXPECT_EQ((std::vector<int>{s.Up, s.Long, s.Meirei, s.Desumasu, s.Nakaguro, s.useLearn[0], s.EJRetran}),
              (std::vector<int>{0, 1, 1, 0, 0, 0, 0}));
    EXPECT_EQ(s.learningDict[0], CString("/u/ej/learn"));
    EXPECT_EQ(page.learningDictChanged, 0);
}

TEST(ModePageEJTest, ResetGivesTheDefaultsAndTheUserFoldersLearningDictionary) {
    CAppSettings s;
    ModePageEJModel page;
    page.Construct(s);
    page.exactSearch = 1;
    page.Reset("/home/u/Orvanta/tova1/");
    page.Store(s);
    EXPECT_EQ((std::vector<int>{s.Up, s.Long, s.Meirei, s.Desumasu, s.Nakaguro, s.useLearn[0], s.TranAuto,
                                s.EJRetran, page.exactSearch}),
              (std::vector<int>{1, 0, 0, 1, 1, 1, 1, 1, 0}));
    EXPECT_EQ(s.learningDict[0], CString("/home/u/Orvanta/tova1/") + SjisText("ej/学習"));
    EXPECT_EQ(page.learningDictChanged, 1);
}

struct SubjectCase {
    int yakuSyugo;
    int remainder;
    int choice;
    int person;
    int storedSyugo;
};

void PrintTo(const SubjectCase& c, std::ostream* out) { *out << "YakuSyugo " << c.yakuSyugo; }

class ModePageJESubjectTest : public ::testing::TestWithParam<SubjectCase> {};

TEST_P(ModePageJESubjectTest, SubjectChoiceRoundTrips) {
    const SubjectCase c = GetParam();
    CAppSettings s;
    s.YakuSyugo = c.yakuSyugo;
    s.yakuSyugoRemainder = c.remainder;
    s.sSyugo = "<S>";
    s.iSyugo = 1;
    s.sMokuteki = "<O>";
    s.iMokuteki = 1;
    s.YakuSiteiru = 2;
    ModePageJEModel page;
    page.Construct(s);
    EXPECT_EQ(page.subjectChoice, c.choice);
    EXPECT_EQ(page.personNumber, c.person);
    EXPECT_EQ(page.tense, 1);
    page.Store(s);
    EXPECT_EQ(s.YakuSyugo, c.storedSyugo);
    EXPECT_EQ(s.yakuSyugoRemainder, c.person);
    EXPECT_EQ(s.YakuSiteiru, 2);
}

INSTANTIATE_TEST_SUITE_P(Table, ModePageJESubjectTest,
                         ::testing::Values(SubjectCase{1, 2, ModePageJEModel::kSupplySubject, 2, 1},
                                           SubjectCase{2, 0, ModePageJEModel::kPassive, 0, 2},
                                           SubjectCase{3, 1, ModePageJEModel::kOmitSubject, 0, 3},
                                           SubjectCase{5, 0, ModePageJEModel::kOmitSubject, 2, 5}));

TEST(ModePageJETest, TypedSubjectsAndObjectsAreFoundInTheListCaseSensitively) {
    struct Case {
        const char* subject;
        int iSyugo;
        const char* sSyugo;
        const char* object;
        int iMokuteki;
        const char* sMokuteki;
    };
    const Case cases[] = {
        {"she", 5, "<S>", "them", 3, "<O>"},
        {"She", 0, "She", "That", 0, "That"},
        {"Bob", 0, "Bob", "that", 8, "<O>"},
        {"I", 1, "<S>", "it", 1, "<O>"},
    };
    for (const Case& c : cases) {
        CAppSettings s;
        s.sSyugo = "<S>";
        s.sMokuteki = "<O>";
        s.YakuSyugo = 1;
        s.YakuSiteiru = 1;
        ModePageJEModel page;
        page.Construct(s);
        page.subjectText = c.subject;
        page.objectText = c.object;
        page.Store(s);
        EXPECT_EQ(s.iSyugo, c.iSyugo) << c.subject;
        EXPECT_EQ(s.sSyugo, CString(c.sSyugo)) << c.subject;
        EXPECT_EQ(s.iMokuteki, c.iMokuteki) << c.object;
        EXPECT_EQ(s.sMokuteki, CString(c.sMokuteki)) << c.object;
    }
}

TEST(ModePageJETest, ComboEntriesStartWithTheCustomTextAndFollowTheStoredIndex) {
    CAppSettings s;
    s.sSyugo = "Taro";
    s.iSyugo = 0;
    s.sMokuteki = "<O>";
    s.iMokuteki = 4;
    s.YakuSyugo = 1;
    ModePageJEModel page;
    page.Construct(s);
    EXPECT_EQ(page.SubjectEntries().size(), 8u);
    EXPECT_EQ(page.ObjectEntries().size(), 9u);
    EXPECT_EQ(page.subjectText, CString("Taro"));
    EXPECT_EQ(page.objectText, CString("us"));
}

TEST(ModePageJETest, EnablingFollowsTheSubjectChoiceAndTheObjectCheck) {
    ModePageJEModel page;
    const bool expected[3][2] = {{true, false}, {false, false}, {false, true}};
    for (int choice = 0; choice < 3; ++choice) {
        page.subjectChoice = choice;
        EXPECT_EQ(page.SubjectComboEnabled(), expected[choice][0]);
        EXPECT_EQ(page.PersonComboEnabled(), expected[choice][1]);
    }
    page.YakuMokuteki = 0;
    EXPECT_FALSE(page.ObjectComboEnabled());
}

TEST(ModePageJETest, ResetStoresTheDefaultModeAndMarksTheLearningDictionary) {
    CAppSettings s;
    s.YakuSyugo = 4;
    s.NotShort = 1;
    s.YakuSiteiru = 3;
    s.useLearn[1] = 0;
    s.sSyugo = "x";
    s.iSyugo = 0;
    ModePageJEModel page;
    page.Construct(s);
    page.Reset("/u/");
    page.Store(s);
    EXPECT_EQ((std::vector<int>{s.YakuSyugo, s.iSyugo, s.iMokuteki, s.NotShort, s.YakuSiteiru, s.useLearn[1],
                                s.YakuMokuteki}),
              (std::vector<int>{1, 1, 1, 0, 1, 1, 1}));
    EXPECT_EQ(s.learningDict[1], CString("/u/") + SjisText("je/学習"));
    EXPECT_EQ(page.learningDictChanged, 1);
}

TEST(SpellPageTest, LevelStaysWhenOnlySpellingIsCheckedAndResetClearsBoth) {
    CAppSettings s;
    s.SPELL = 1;
    s.LEVEL = 2;
    SpellPageModel page;
    page.Construct(s);
    EXPECT_TRUE(page.LevelsEnabled());
    page.SPELL = 0;
    EXPECT_FALSE(page.LevelsEnabled());
    page.Store(s);
    EXPECT_EQ(s.SPELL, 0);
    EXPECT_EQ(s.LEVEL, 2);
    page.Reset();
    page.Store(s);
    EXPECT_EQ(s.SPELL, 0);
    EXPECT_EQ(s.LEVEL, 0);
}

class FixedPalette : public SettingsPalette {
  public:
    COLORREF DefaultBackgroundColour(int which) override { return 0x100 + which; }
    COLORREF GetBackTranslationColour() override { return 1; }
    COLORREF DefaultColor(int code) override { return 0x200 + code; }
    COLORREF DefaultAlternateColour(int which) override { return 0x300 + which; }
    COLORREF DefaultMarkerColour() override { return 0x400; }
    COLORREF WindowTextColour() override { return 0; }
    LogFont SystemFont() override {
        LogFont f;
        f.height = -13;
        std::strcpy(f.faceName, "System");
        return f;
    }
};

TEST(FontColorPageTest, StoresOneFontAndColourSetIntoBothDirections) {
    CAppSettings s;
    s.fonts[1].height = -20;
    std::strcpy(s.fonts[1].faceName, "Gothic");
    s.colours[1].background1 = 0x123456;
    s.colours[0].background1 = 0x999999;
    s.backTranslationColour = 0x777777;
    FontColorModel page;
    page.Construct(s, 1);
    EXPECT_EQ(page.faceName, CString("Gothic"));
    EXPECT_EQ(page.colours[kColourLevel1], 0x123456u);
    EXPECT_EQ(page.colours[kColourJEJFont], 0x777777u);
    LogFont chosen;
    chosen.height = -30;
    std::strcpy(chosen.faceName, "Mincho");
    page.TakeFont(chosen);
    page.colours[kColourLevel2] = 0xABCDEF;
    page.colours[kColourJEJFont] = 0x010203;
    page.Store(s, 1);
    for (int d = 0; d < 2; ++d) {
        EXPECT_EQ(s.fonts[static_cast<size_t>(d)].height, -30) << d;
        EXPECT_STREQ(s.fonts[static_cast<size_t>(d)].faceName, "Mincho") << d;
        EXPECT_EQ(s.colours[static_cast<size_t>(d)].background1, 0x123456u) << d;
        EXPECT_EQ(s.colours[static_cast<size_t>(d)].background2, 0xABCDEFu) << d;
    }
    EXPECT_EQ(s.backTranslationColour, 0x010203u);
}

TEST(FontColorPageTest, FontHeightsBeyond144InEitherSignBecomeMinus144) {
    const std::pair<int, int> cases[] = {{200, -144}, {-145, -144}, {144, 144}, {-144, -144}, {-12, -12}};
    for (const auto& [height, stored] : cases) {
        FontColorModel page;
        LogFont chosen;
        chosen.height = height;
        page.TakeFont(chosen);
        EXPECT_EQ(page.font.height, stored) << height;
    }
}

TEST(FontColorPageTest, ResetTakesTheSystemFontTheEditorsDefaultsAndGrey) {
    FixedPalette palette;
    FontColorModel page;
    page.Reset(&palette);
    EXPECT_EQ(page.faceName, CString("System"));
    EXPECT_EQ(page.colours[kColourLevel1], 0x101u);
    EXPECT_EQ(page.colours[kColourLevel4], 0x104u);
    EXPECT_EQ(page.colours[kColourNotTranslated], 0x200u);
    EXPECT_EQ(page.colours[kColourLearning], 0x202u);
    EXPECT_EQ(page.colours[kColourHtml], 0x203u);
    EXPECT_EQ(page.colours[kColourEdited], 0x300u);
    EXPECT_EQ(page.colours[kColourSimilar], 0x304u);
    EXPECT_EQ(page.colours[kColourSentenceBreak], 0x400u);
    EXPECT_EQ(page.colours[kColourJEJFont], 0x6D6D6Du);
}

// OK's steps as the settings object would run them.
class RecordingTarget : public SetupWriteTarget {
  public:
    std::vector<std::string> calls;
    void SaveFontsColors() override { calls.push_back("fonts"); }
    void SaveSpellLevel() override { calls.push_back("spell"); }
    void SaveModeEJ() override { calls.push_back("modeEJ"); }
    void SaveModeJE() override { calls.push_back("modeJE"); }
    void ApplyDictLists(int d) override { calls.push_back(d == 0 ? "dictEJ" : "dictJE"); }
};

struct WriteCase {
    const char* name;
    bool font, spell, ej, je;
    int dictEJ, dictJE;
    bool ejLearnOff;     // the EJ page unticks "訳語を学習する"
    bool jeReset;        // the JE page was reset
    std::vector<std::string> expected;
};

void PrintTo(const WriteCase& c, std::ostream* out) { *out << c.name; }

class SetupWriteTest : public ::testing::TestWithParam<WriteCase> {};

TEST_P(SetupWriteTest, StoresOnlyShownPagesAndSendsEachListOnce) {
    const WriteCase c = GetParam();
    CAppSettings s;
    s.useLearn = {1, 1};
    FontColorModel font;
    SpellPageModel spell;
    ModePageEJModel ej;
    ModePageJEModel je;
    font.Construct(s, 0);
    spell.Construct(s);
    ej.Construct(s);
    je.Construct(s);
    font.initialised = c.font;
    spell.initialised = c.spell;
    ej.initialised = c.ej;
    je.initialised = c.je;
    if (c.ejLearnOff) ej.UseLearn = 0;
    if (c.jeReset) je.Reset("/u/");
    SetupPageModels pages;
    pages.font = &font;
    pages.spell = &spell;
    pages.modeEJ = &ej;
    pages.modeJE = &je;
    pages.dictChanged[0] = c.dictEJ;
    pages.dictChanged[1] = c.dictJE;
    RecordingTarget target;
    WriteSetup(pages, s, target);
    EXPECT_EQ(target.calls, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SetupWriteTest,
    ::testing::Values(
        WriteCase{"nothing shown", false, false, false, false, 0, 0, false, false, {}},
        WriteCase{"opening page only", true, false, false, false, 0, 0, false, false, {"fonts"}},
        WriteCase{"EJ mode unchanged", false, false, true, false, 0, 0, false, false, {"modeEJ"}},
        WriteCase{"EJ learning off", false, false, true, false, 0, 0, true, false, {"modeEJ", "dictEJ"}},
        WriteCase{"EJ learning off, list changed", false, false, true, false, 1, 0, true, false,
                  {"dictEJ", "modeEJ"}},
        WriteCase{"JE reset", false, false, false, true, 0, 0, false, true, {"modeJE", "dictJE"}},
        WriteCase{"everything", true, true, true, true, 1, 1, false, false,
                  {"fonts", "spell", "dictEJ", "dictJE", "modeEJ", "modeJE"}}),
    [](const auto& info) {
        std::string name = info.param.name;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

TEST(SetupWriteTest, NothingReachesTheSettingsFromAPageNeverShown) {
    CAppSettings s;
    s.Up = 0;
    s.SPELL = 1;
    ModePageEJModel ej;
    ej.Construct(s);
    ej.Up = 1;
    SpellPageModel spell;
    spell.Construct(s);
    spell.SPELL = 0;
    SetupPageModels pages;
    pages.modeEJ = &ej;
    pages.spell = &spell;
    RecordingTarget target;
    WriteSetup(pages, s, target);
    EXPECT_EQ(s.Up, 0);
    EXPECT_EQ(s.SPELL, 1);
}

}  // namespace
}  // namespace tq
