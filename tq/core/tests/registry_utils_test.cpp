/*
 * Checks the helpers that read and write product and engine settings, and the one that moves
 * dictionary paths to a new folder. Each test seeds a private registry hive directly, calls a
 * helper and compares the result or reads the hive back. The readers take an INI path as their
 * last argument, and a non-empty one replaces the registry as the source. Text passes through the
 * helpers as Shift-JIS, while the hive is seeded and read in UTF-8, so conversion is tested along
 * the way.
 */
#include "tq/core/registry_utils.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

#include "platform/registry.h"
#include "platform/testing/private_hive.h"

namespace {

using platform::Registry;
using platform::RegRoot;
using tq_testing::PrivateHive;

constexpr RegRoot kHkcu = RegRoot::CurrentUser;
// The hive holds names as UTF-8.
const std::string kJeKey = "Software\\Ulma\\トヴァルJE/V4";
const char kApp[] = "\x83\x67\x83\x94\x83\x40\x83\x8B V6";  // トヴァル V6
const char kLearn[] = "\x8A\x77\x8F\x4B";                   // 学習

class RegistryUtilsTest : public ::testing::Test {
  protected:
    // The helpers take no registry argument, so the tests must seed and inspect the default one.
    Registry& hive() { return Registry::Default(); }
    // An absent value comes back as "<missing>", which keeps it apart from one that is set but
    // empty; the sync tests depend on that difference.
    std::string Je(const char* section, const std::string& name) {
        return hive().QueryString(kHkcu, kJeKey + "\\" + section, name).value_or("<missing>");
    }

    // Also serves as the folder for the INI files the tests write.
    PrivateHive dir_;
};

TEST_F(RegistryUtilsTest, ProductIntsComeFromTheRegistryOrTheSettingsFile) {
    // An empty and a null file path both mean the registry, and an unset value gives the default.
    EXPECT_EQ(ReadProductRegInt(kApp, "Mode", "TransMode", 2, ""), 2);
    EXPECT_EQ(ReadProductRegInt(kApp, "Mode", "TransMode", 2, nullptr), 2);
    ASSERT_TRUE(hive().SetDword(kHkcu, "Software\\Orvanta\\トヴァル V6\\Mode", "TransMode", 1));
    // Section and value names match without regard to case.
    EXPECT_EQ(ReadProductRegInt(kApp, "mode", "transmode", 2, ""), 1);
    // The stored 32 bits are returned as a signed int, so 0xFFFFFFFF reads as -1.
    ASSERT_TRUE(hive().SetDword(kHkcu, "Software\\Orvanta\\トヴァル V6\\Mode", "Neg", 0xFFFFFFFFu));
    EXPECT_EQ(ReadProductRegInt(kApp, "Mode", "Neg", 0, ""), -1);
    // A value of another type is no 4-byte value.
    ASSERT_TRUE(hive().SetString(kHkcu, "Software\\Orvanta\\トヴァル V6\\Mode", "Text", "1"));
    EXPECT_EQ(ReadProductRegInt(kApp, "Mode", "Text", 5, ""), 5);

    // With a settings file the registry is never asked.
    const auto ini = dir_ / "OPTIONJE.INI";
    std::ofstream(ini) << "[Mode]\r\nOther=7\r\n";
    // The registry still holds 1 here, so the answer 2 is the default and not a fallback to the
    // registry.
    EXPECT_EQ(ReadProductRegInt(kApp, "Mode", "TransMode", 2, ini.c_str()), 2);
    EXPECT_EQ(ReadProductRegInt(kApp, "Mode", "Other", 2, ini.c_str()), 7);
}

TEST_F(RegistryUtilsTest, EngineStringsWithAndWithoutSection) {
    ASSERT_TRUE(hive().SetString(kHkcu, "Software\\Ulma", "UserDir", "/home/u/tq/"));
    ASSERT_TRUE(hive().SetString(kHkcu, kJeKey + "\\DICT", "LearnDic", "/home/u/学習"));
    // Without a section, null or empty, the value is found directly under Software\Ulma, even when
    // a product is named.
    EXPECT_STREQ(ReadEngineRegString(kJeEngineProduct, nullptr, "UserDir", "d", ""), "/home/u/tq/");
    EXPECT_STREQ(ReadEngineRegString(kJeEngineProduct, "", "UserDir", "d", ""), "/home/u/tq/");
    EXPECT_STREQ(ReadEngineRegString(nullptr, nullptr, "USERDIR", "d", nullptr), "/home/u/tq/");
    EXPECT_STREQ(ReadEngineRegString(kJeEngineProduct, "dict", "learndic", "d", ""),
                 (std::string("/home/u/") + kLearn).c_str());
    // With a section there is no fallback to the UserDir stored under Software\Ulma.
    EXPECT_STREQ(ReadEngineRegString(kJeEngineProduct, "DICT", "UserDir", "dflt", ""), "dflt");
    // A null default is returned as an empty string.
    EXPECT_STREQ(ReadEngineRegString("Other", "DICT", "LearnDic", nullptr, ""), "");

    // The answer is cut to 259 bytes, never inside a character.
    std::string longText = "a" + std::string(300, 'x');
    ASSERT_TRUE(hive().SetString(kHkcu, "Software\\Ulma", "Long", longText));
    EXPECT_EQ(std::string(ReadEngineRegString(nullptr, nullptr, "Long", "", "")),
              longText.substr(0, 259));
    std::string japanese = "a";
    for (int i = 0; i < 150; ++i) japanese += "学";
    ASSERT_TRUE(hive().SetString(kHkcu, "Software\\Ulma", "LongJa", japanese));
    // In Shift-JIS this is 1 + 150 * 2 = 301 bytes. The limit falls between characters, as 1 + 129
    // * 2 = 259, so all 259 bytes are used.
    EXPECT_EQ(std::strlen(ReadEngineRegString(nullptr, nullptr, "LongJa", "", "")), 259u);
    ASSERT_TRUE(hive().SetString(kHkcu, "Software\\Ulma", "LongJa", "b" + japanese));
    // One more leading byte shifts the pairs: 2 + 128 * 2 = 258, and byte 259 would be half a
    // character, so it is left out.
    EXPECT_EQ(std::strlen(ReadEngineRegString(nullptr, nullptr, "LongJa", "", "")), 258u);

    const auto ini = dir_ / "engine.ini";
    std::ofstream(ini) << "[DICT]\nLearnDic=/from/file\n";
    EXPECT_STREQ(ReadEngineRegString(kJeEngineProduct, "DICT", "LearnDic", "d", ini.c_str()),
                 "/from/file");
    EXPECT_STREQ(ReadEngineRegString(kJeEngineProduct, "DICT", "Missing", "d", ini.c_str()), "d");
    // A file lookup without a section does not search the sections, so the LearnDic under [DICT]
    // is not found.
    EXPECT_STREQ(ReadEngineRegString(kJeEngineProduct, nullptr, "LearnDic", "d", ini.c_str()), "d");
}

TEST_F(RegistryUtilsTest, WriteCreatesTheKeysItNames) {
    EXPECT_EQ(WriteEngineRegString(nullptr, nullptr, "UserDir", "/u/"), 0);
    EXPECT_EQ(hive().QueryString(kHkcu, "Software\\Ulma", "UserDir"), "/u/");
    // A write with a product but no section goes to the product's own key, unlike the sectionless
    // reads above, which look in Software\Ulma.
    EXPECT_EQ(WriteEngineRegString(kJeEngineProduct, nullptr, "P", "p"), 0);
    EXPECT_EQ(hive().QueryString(kHkcu, kJeKey, "P"), "p");
    // The Shift-JIS bytes 8A 77 are stored as the UTF-8 text 学 and turned back into the same bytes
    // on reading.
    EXPECT_EQ(WriteEngineRegString(kJeEngineProduct, "DICT", "PATH0", "/x/\x8A\x77.udc"), 0);
    EXPECT_EQ(Je("DICT", "PATH0"), "/x/学.udc");
    EXPECT_STREQ(ReadEngineRegString(kJeEngineProduct, "DICT", "PATH0", "", ""), "/x/\x8A\x77.udc");
    EXPECT_NE(WriteEngineRegString(kJeEngineProduct, "DICT", "Bad", "\x81"), 0);  // not Shift-JIS
}

// The seeded values mark the edges of what is moved: PATH0 to PATH127 under DICT, PATH0 to PATH11
// under DICTLIST, and LearnDic in both. PATH128 and PATH12 lie just past the ends and must keep
// the old folder.
TEST_F(RegistryUtilsTest, SyncMovesTheUserDictionariesToTheNewFolder) {
    const std::string dict = kJeKey + "\\DICT", list = kJeKey + "\\DICTLIST";
    ASSERT_TRUE(hive().SetString(kHkcu, dict, "LearnDic", "/home/u/tq/tova1/je/学習"));
    ASSERT_TRUE(hive().SetString(kHkcu, list, "LearnDic", "/home/u/tq/tova1/je/学習"));
    ASSERT_TRUE(hive().SetString(kHkcu, dict, "PATH0", "/home/u/tq/tova1/je/user/a.udc"));
    ASSERT_TRUE(hive().SetString(kHkcu, dict, "PATH1", "/opt/tq/dic/system.jdc"));
    ASSERT_TRUE(hive().SetString(kHkcu, dict, "PATH2", ""));
    // The match ignores case. The whole matched folder is replaced by the new spelling, and only
    // the tail b.udc is kept.
    ASSERT_TRUE(hive().SetString(kHkcu, dict, "PATH3", "/HOME/U/TQ/Tova1/JE/User/b.udc"));
    ASSERT_TRUE(hive().SetString(kHkcu, dict, "PATH127", "/home/u/tq/tova1/je/user/last.udc"));
    ASSERT_TRUE(hive().SetString(kHkcu, dict, "PATH128", "/home/u/tq/tova1/je/user/beyond.udc"));
    ASSERT_TRUE(hive().SetString(kHkcu, list, "PATH11", "/home/u/tq/tova1/je/user/c.udc"));
    ASSERT_TRUE(hive().SetString(kHkcu, list, "PATH12", "/home/u/tq/tova1/je/user/beyond.udc"));
    // The old folder is replaced even when it does not stand at the start of the path.
    ASSERT_TRUE(hive().SetString(kHkcu, list, "PATH4", "/elsewhere/home/u/tq/tova1/je/user/d.udc"));
    // A path longer than the 259-byte read limit is moved whole.
    const std::string longTail(300, 'z');
    ASSERT_TRUE(hive().SetString(kHkcu, list, "PATH5", "/home/u/tq/tova1/je/user/" + longTail));

    // The old folder ends in a slash and the new one does not; with the flag set, the results
    // still have exactly one separator at the join.
    SyncJeEngineDictPaths("/home/u/tq/", "/home/u/Documents", TRUE);

    EXPECT_EQ(Je("DICTLIST", "NewDicPath"), "/home/u/Documents/tova1/je");
    EXPECT_EQ(Je("DICT", "LearnDic"), "/home/u/Documents/tova1/je/学習");
    EXPECT_EQ(Je("DICTLIST", "LearnDic"), "/home/u/Documents/tova1/je/学習");
    EXPECT_EQ(Je("DICT", "PATH0"), "/home/u/Documents/tova1/je/user/a.udc");
    EXPECT_EQ(Je("DICT", "PATH1"), "/opt/tq/dic/system.jdc");
    EXPECT_EQ(Je("DICT", "PATH2"), "");
    EXPECT_EQ(Je("DICT", "PATH3"), "/home/u/Documents/tova1/je/user/b.udc");
    EXPECT_EQ(Je("DICT", "PATH127"), "/home/u/Documents/tova1/je/user/last.udc");
    EXPECT_EQ(Je("DICT", "PATH128"), "/home/u/tq/tova1/je/user/beyond.udc");
    EXPECT_EQ(Je("DICTLIST", "PATH11"), "/home/u/Documents/tova1/je/user/c.udc");
    EXPECT_EQ(Je("DICTLIST", "PATH12"), "/home/u/tq/tova1/je/user/beyond.udc");
    EXPECT_EQ(Je("DICTLIST", "PATH4"), "/elsewhere/home/u/tq/tova1/je/user/d.udc");
    EXPECT_EQ(Je("DICTLIST", "PATH5"), "/home/u/Documents/tova1/je/user/" + longTail);
    // Empty values are not created where there were none.
    EXPECT_FALSE(hive().QueryString(kHkcu, dict, "PATH4"));
}

TEST_F(RegistryUtilsTest, SyncWithoutUserFlagMovesTheWholeFolderAndSkipsUnsetValues) {
    const std::string dict = kJeKey + "\\DICT";
    ASSERT_TRUE(hive().SetString(kHkcu, dict, "PATH0", "/old/dic/x.udc and /old/dic/y.udc"));
    ASSERT_TRUE(hive().SetString(kHkcu, dict, "PATH1", "/older/z.udc"));
    SyncJeEngineDictPaths("/old", "/new/place/", FALSE);
    // Without the flag the folder texts are swapped exactly as given, at each occurrence. "/old"
    // leaves "/dic/x.udc", and "/new/place/" in front of that gives two slashes.
    EXPECT_EQ(Je("DICT", "PATH0"), "/new/place//dic/x.udc and /new/place//dic/y.udc");
    // The match does not need to end at a separator: "/old" within "/older" is replaced and "er"
    // stays.
    EXPECT_EQ(Je("DICT", "PATH1"), "/new/place/er/z.udc");
    // Without learning dictionaries, neither the folder nor the learning paths are written.
    EXPECT_EQ(Je("DICTLIST", "NewDicPath"), "<missing>");
    EXPECT_EQ(Je("DICT", "LearnDic"), "<missing>");
}

// The two LearnDic values are judged separately: the empty one stays empty while the other is
// moved. One that is set is enough for NewDicPath to be written.
TEST_F(RegistryUtilsTest, SyncMovesEachLearningDictionaryThatIsSet) {
    ASSERT_TRUE(hive().SetString(kHkcu, kJeKey + "\\DICT", "LearnDic", ""));
    ASSERT_TRUE(hive().SetString(kHkcu, kJeKey + "\\DICTLIST", "LearnDic", "/old/tova1/je/学習"));
    SyncJeEngineDictPaths("/old/", "/new", TRUE);
    EXPECT_EQ(Je("DICT", "LearnDic"), "");
    EXPECT_EQ(Je("DICTLIST", "LearnDic"), "/new/tova1/je/学習");
    EXPECT_EQ(Je("DICTLIST", "NewDicPath"), "/new/tova1/je");
}

TEST_F(RegistryUtilsTest, SyncWithAnEmptyOldFolderChangesNoPath) {
    const std::string dict = kJeKey + "\\DICT";
    ASSERT_TRUE(hive().SetString(kHkcu, dict, "PATH0", "/a/b.udc"));
    SyncJeEngineDictPaths("", "/new", FALSE);
    // Null folders are accepted and, like the empty old folder, leave the path alone.
    SyncJeEngineDictPaths(nullptr, nullptr, FALSE);
    EXPECT_EQ(Je("DICT", "PATH0"), "/a/b.udc");
}

}  // namespace
