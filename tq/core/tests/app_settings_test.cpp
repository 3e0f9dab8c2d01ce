#include "engines/server/testing/settings_fixture.h"

namespace tq_testing {
namespace {

using tq::CAppSettings;

// Two inputs decide what a save does. It writes to the profile if the flag or the option file is
// set, and it applies the values if the flag is set or there is no option file. So flag 0 with an
// option file writes without applying, and 0 with 0 applies without writing.
TEST_F(SettingsTest, StoreProtocolFourFlagCombinations) {
    struct Case {
        int flag;
        int optionFile;
        bool writes;
        bool applies;
    } cases[] = {
        {0, 0, false, true},
        {1, 0, true, true},
        {0, 1, true, false},
        {1, 1, true, true},
    };
    ASSERT_EQ(settings->LoadSystem(&host), 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "flag " << c.flag << " option file " << c.optionFile);
        // Empties the sections between cases. Otherwise the values written by the second case
        // would still be there and satisfy the HasValue checks of the last two.
        profile_.WriteProfileString("Mode_JE", nullptr, nullptr);
        profile_.WriteProfileString("DISPLAY", nullptr, nullptr);
        profile_.WriteProfileString("SPELL", nullptr, nullptr);
        // The recorders are cleared before the loads, so an expected count of zero also shows that
        // loading applies nothing.
        je.modes.clear();
        ui.applyToolbarCalls = 0;
        ui.levels.clear();
        settings->grammarCheckNotStarted = 0;
        settings->LoadModeJE();
        settings->LoadToolbarButtons();
        settings->LoadSpellLevel();
        settings->optionFileFlag = c.optionFile;

        settings->SaveModeJE(c.flag);
        settings->SaveToolbarButtons(c.flag);
        EXPECT_EQ(settings->SaveSpellLevel(c.flag), 1);

        EXPECT_EQ(HasValue("Mode_JE", "YakuSyugo"), c.writes);
        EXPECT_EQ(HasValue("DISPLAY", "BARBUTTONL59"), c.writes);
        EXPECT_EQ(HasValue("SPELL", "LEVEL"), c.writes);
        EXPECT_EQ(je.modes.size(), c.applies ? 1u : 0u);
        EXPECT_EQ(ui.applyToolbarCalls, c.applies ? 1 : 0);
        EXPECT_EQ(ui.levels.size(), c.applies ? 1u : 0u);
    }
}

// With flag 0 and an option file, the usual rule is to write but not apply. ej.modes stays empty
// accordingly, yet the preferred-translation call is still made once.
TEST_F(SettingsTest, DeparturesFromTheProtocol) {
    ASSERT_EQ(settings->LoadSystem(&host), 1);
    settings->LoadModeEJ();
    settings->optionFileFlag = 1;
    settings->SaveModeEJ(0);
    // EJRetran and the preferred-translation call happen on every store.
    EXPECT_EQ(Int("Mode_EJ", "EJRetran"), 1);
    EXPECT_EQ(ej.yakuModeCalls, 1);
    EXPECT_TRUE(ej.modes.empty());
    EXPECT_TRUE(HasValue("Mode_EJ", "Up"));

    // With both at 0 an ordinary save would write nothing, but the window place is stored all the
    // same.
    settings->optionFileFlag = 0;
    settings->LoadMainWndPlace();
    settings->SaveMainWndPlace(0);
    EXPECT_EQ(Str("CORDINATE", "MainWndPlace"), "1,1,-1,-1,-1,-1,88,88,775,582");
}

// Reading happens once until ResetTranslationDirectionRead allows it again. Without a TransMode
// value the result is 2, even if the field held 0 before.
TEST_F(SettingsTest, TransModeDefaultsToBackTranslationDirection) {
    EXPECT_EQ(settings->g_TranslationDirection, 2);
    settings->ResetTranslationDirectionRead();
    settings->g_TranslationDirection = 0;
    settings->ReadTranslationDirectionOnce();
    EXPECT_EQ(settings->g_TranslationDirection, 2);

    profile_.WriteProfileInt("Mode", "TransMode", 1);
    settings->ReadTranslationDirectionOnce();
    EXPECT_EQ(settings->g_TranslationDirection, 2);  // read once only
    settings->ResetTranslationDirectionRead();
    settings->ReadTranslationDirectionOnce();
    EXPECT_EQ(settings->g_TranslationDirection, 1);
}

TEST_F(SettingsTest, ForcedDirectionIsNotStoredAtExit) {
    profile_.WriteProfileInt("Mode", "TransMode", 1);
    ASSERT_EQ(settings->LoadSystem(&host), 1);
    // 0 is a real direction, so it has to count as forced too. The profile keeping its 1 shows
    // that Shutdown did not store the 0.
    settings->forcedDirection = 0;
    settings->g_TranslationDirection = 0;
    settings->Shutdown();
    EXPECT_EQ(Int("Mode", "TransMode"), 1);

    CAppSettings other;
    ASSERT_EQ(other.LoadSystem(&host), 1);
    other.g_TranslationDirection = 2;
    other.Shutdown();
    EXPECT_EQ(Int("Mode", "TransMode"), 2);
}

// Without an OPTFILE value each direction gets its own file in the user folder; with one, both
// directions share that single path.
TEST_F(SettingsTest, OneOptionFileKeyNamesBothOptionFiles) {
    ASSERT_EQ(settings->LoadSystem(&host), 1);
    const std::string user = userFolder().string() + "/";
    EXPECT_EQ(settings->optionFileEJ.str(), user + "OPTIONEJ.INI");
    EXPECT_EQ(settings->optionFileJE.str(), user + "OPTIONJE.INI");

    profile_.WriteProfileString("SYSTEM", "OPTFILE", "/data/opts.ini");
    CAppSettings other;
    ASSERT_EQ(other.LoadSystem(&host), 1);
    EXPECT_EQ(other.optionFileEJ.str(), "/data/opts.ini");
    EXPECT_EQ(other.optionFileJE.str(), "/data/opts.ini");
}

// The derived folder strings end in a slash, so later code can append a file name directly. The
// paths from install() and userFolder() need it added for the comparison.
TEST_F(SettingsTest, LoadSystemDerivesFolders) {
    ASSERT_EQ(settings->LoadSystem(&host), 1);
    const std::string root = install().string() + "/";
    const std::string user = userFolder().string() + "/";
    EXPECT_EQ(settings->programFolder.str(), root);
    EXPECT_EQ(settings->dictionaryFolder.str(), root + "DIC/");
    EXPECT_EQ(settings->userFolder.str(), user);
    EXPECT_EQ(settings->commonFolder.str(), user + "common/");
    EXPECT_EQ(settings->workFolder.str(), user + "work/");
    EXPECT_EQ(*settings->userFolderCopy, user);
    for (const char* sub : {"ej", "je", "work", "common"}) {
        EXPECT_TRUE(std::filesystem::is_directory(userFolder() / sub)) << sub;
    }
    EXPECT_EQ(settings->rememberedFolders[0].str(), user);
    EXPECT_EQ(settings->furtherFolders[7].str(), user + "je/");
    EXPECT_EQ(settings->furtherFolders[8].str(), user + "ej/");
    EXPECT_EQ(settings->defaultToolbarSequence[0], 9);
}

// The program folder is the parent of the BIN folder that holds the module. A module outside such
// a folder stops the start with message 40420, and the folder found by the earlier successful load
// is cleared.
TEST_F(SettingsTest, ProgramFolderNeedsBinFolder) {
    std::filesystem::create_directories(dir_.path() / "Tools" / "X" / "BIN");
    host.modulePath = (dir_.path() / "Tools" / "X" / "BIN" / "prog").string().c_str();
    ASSERT_EQ(settings->LoadSystem(&host), 1);
    EXPECT_EQ(settings->programFolder.str(), (dir_.path() / "Tools" / "X").string() + "/");

    host.modulePath = (install() / "prog").string().c_str();
    EXPECT_EQ(settings->LoadSystem(&host), 0);
    EXPECT_TRUE(settings->programFolder.IsEmpty());
    EXPECT_TRUE(host.Shown(40420));
}

// The configured directory does not exist, so the user folder is built below the home directory
// instead. The engine is then told of the change as a pair: the old path with a trailing slash and
// the new one without.
TEST_F(SettingsTest, MissingUlmaUserDirFallsBackToDocumentsAndSyncsEngine) {
    host.ulmaUserDir = (dir_.path() / "gone").string().c_str();
    ASSERT_EQ(settings->LoadSystem(&host), 1);
    EXPECT_EQ(settings->userFolder.str(), userFolder().string() + "/");
    ASSERT_FALSE(host.syncCalls.empty());
    EXPECT_EQ(host.syncCalls[0].first, (dir_.path() / "gone").string() + "/");
    EXPECT_EQ(host.syncCalls[0].second, home().string());
}

TEST_F(SettingsTest, ExistingUlmaUserDirIsTheBase) {
    std::filesystem::create_directories(dir_.path() / "data");
    host.ulmaUserDir = (dir_.path() / "data").string().c_str();
    ASSERT_EQ(settings->LoadSystem(&host), 1);
    EXPECT_EQ(settings->userFolder.str(),
              (dir_.path() / "data" / "Orvanta" / "tova1").string() + "/");
    EXPECT_TRUE(host.syncCalls.empty());
}

TEST_F(SettingsTest, UnusableUserFolderStopsStartAndSwitchesLearningOff) {
    // A file where the user folder should be.
    Touch(home() / "Orvanta" / "tova1");
    EXPECT_EQ(settings->LoadSystem(&host), 0);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_NE(host.boxes[0].find(tq::SjisText("が利用できないため起動できません。").str()),
              std::string::npos);
    EXPECT_EQ(Int("Mode_EJ", "UseLearn"), 0);
    EXPECT_TRUE(settings->userFolder.IsEmpty());
}

TEST_F(SettingsTest, StopWordsCopiedOnlyWhenFoldersAreNew) {
    Touch(install() / "data" / "stopwords.txt", "the\n");
    ASSERT_EQ(settings->LoadSystem(&host), 1);
    auto copy = userFolder() / "ej" / "stopwords.txt";
    ASSERT_TRUE(std::filesystem::exists(copy));

    // An existing list is never replaced, and existing folders copy nothing.
    Touch(copy, "mine\n");
    Touch(install() / "data" / "stopwords.txt", "new\n");
    CAppSettings again;
    ASSERT_EQ(again.LoadSystem(&host), 1);
    std::ifstream in(copy);
    std::string word;
    in >> word;
    EXPECT_EQ(word, "mine");

    // The list is gone but its folder remains, so nothing is copied: a new folder triggers the
    // copy, not a missing file.
    std::filesystem::remove(copy);
    CAppSettings third;
    ASSERT_EQ(third.LoadSystem(&host), 1);
    EXPECT_FALSE(std::filesystem::exists(copy));
}

// Case is ignored, and anything starting with .ht counts as 7, .html5 included. A name without an
// extension gets 6, the same as .txt. In dir.ht/readme the dot belongs to the folder, so it does
// not count as an extension.
TEST(FileKindByExtension, Table) {
    struct Case {
        const char* path;
        int kind;
    } cases[] = {
        {"X.HTML", 7}, {"x.htm", 7},         {"x.ht", 7},   {"x.html5", 7}, {"x", 6},
        {"x.EDR", 14}, {"a.jdr", 14},        {"a.emr", 22}, {"a.JPR", 15},  {"a.edk", 1},
        {"a.jdv", 1},  {"a.out", 2},         {"a.bmp", 18}, {"a.edt", 8},   {"a.tpl", 13},
        {"a.txt", 6},  {"dir.ht/readme", 6},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tq::CAppSettings::FileKindByExtension(c.path), c.kind) << c.path;
}

}  // namespace
}  // namespace tq_testing
