// The view's mode files (the scripts' "modesave" and "modeload"): both directions' modes
// in one file, read back into the current direction after the user edited it, and the
// profile left as it was.
#include <gtest/gtest.h>

#include <string>

#include "platform/ini_file.h"
#include "tq/workspace/testing/view_fixture.h"

namespace tq_testing {
namespace {

class ModeFileTest : public ViewTest {
  protected:
    ModeFileTest() {
        auto& s = settings;
        s.LoadToolbarButtons();
        s.LoadModeEJ();
        s.LoadModeJE();
        s.LoadSpellLevel();
        s.LoadFontsColors(tq::kSettingsDirectionJE);
    }
    std::string File(const char* name) const { return (dir / name).string(); }
    static bool InProfile(const char* section, const char* key) {
        return platform::AppProfile::Current().GetProfileString(section, key, "<none>").str() != "<none>";
    }
};

TEST_F(ModeFileTest, SavedFileEditedByTheUserLoadsIntoTheCurrentDirection) {
    auto& s = settings;
    s.Up = 0;
    s.sSyugo = "someone";
    s.LEVEL = 2;
    const std::string file = File("modes.ini");
    ASSERT_EQ(view.SaveModeFile(file.c_str()), 0);
    // Both directions went into the one file; nothing into the profile.
    EXPECT_EQ(platform::ReadIniString("Mode_EJ", "Up", "", file.c_str()).str(), "0");
    EXPECT_EQ(platform::ReadIniString("Mode_JE", "sSyugo", "", file.c_str()).str(), "someone");
    EXPECT_EQ(platform::ReadIniString("SPELL", "LEVEL", "", file.c_str()).str(), "2");
    EXPECT_FALSE(InProfile("Mode_EJ", "Up"));
    EXPECT_EQ(s.optionFileFlag, 0);

    // The user edits the file by hand.
    ASSERT_TRUE(::WritePrivateProfileString("Mode_EJ", "Up", "1", file.c_str()));
    ASSERT_TRUE(::WritePrivateProfileString("Mode_JE", "sSyugo", "nobody", file.c_str()));
    ASSERT_TRUE(::WritePrivateProfileString("SPELL", "LEVEL", "3", file.c_str()));
    s.Up = 0;
    settings.g_TranslationDirection = 0;
    ASSERT_EQ(view.LoadModeFile(file.c_str()), 0);
    EXPECT_EQ(s.Up, 1);
    EXPECT_EQ(s.LEVEL, 3);
    // Only the current direction's modes are read.
    EXPECT_EQ(s.sSyugo.str(), "someone");
    EXPECT_EQ(s.optionFileEJ.str(), file);
    EXPECT_EQ(s.optionFileFlag, 0);
    EXPECT_TRUE(s.currentOptionFileEJ.IsEmpty());

    settings.g_TranslationDirection = 1;
    ASSERT_EQ(view.LoadModeFile(file.c_str()), 0);
    EXPECT_EQ(s.sSyugo.str(), "nobody");
    EXPECT_EQ(s.optionFileJE.str(), file);
    // Afterwards the settings come from the profile again, which holds none of these.
    s.Up = 0;
    s.LoadModeEJ();
    EXPECT_EQ(s.Up, 1);
    EXPECT_FALSE(InProfile("Mode_JE", "sSyugo"));
}

TEST_F(ModeFileTest, MissingFileLoadsNothing) {
    auto& s = settings;
    s.Up = 0;
    s.LEVEL = 2;
    const std::string missing = File("none.ini");
    EXPECT_EQ(view.LoadModeFile(missing.c_str()), -1);
    EXPECT_EQ(s.Up, 0);
    EXPECT_EQ(s.LEVEL, 2);
    EXPECT_TRUE(s.optionFileEJ.str() != missing);
}

}  // namespace
}  // namespace tq_testing
