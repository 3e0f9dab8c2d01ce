/*
 * Checks the profile calls (section, entry, value) against the registry hive they are stored in. A
 * profile builds its key path from a registry key and a profile name, and a section becomes a
 * subkey of that path. Callers pass and receive Shift-JIS text while the hive holds UTF-8, so
 * several tests write through the profile and read the same value directly from the hive. The last
 * test uses the process-wide profile and hive, which have to be reset together with the
 * environment variable that names the hive file.
 */
#include "platform/profile.h"

#include <gtest/gtest.h>

#include "platform/testing/temp_dir.h"

namespace {

using platform::AppProfile;
using platform::Registry;
using platform::RegRoot;
using tq_testing::ScopedEnv;
using tq_testing::TempDir;

// "トヴァル V6" as the hive holds it.
const std::string kAppKey = "Software\\Orvanta\\トヴァル V6";

// Members are built in this order and destroyed in reverse: the hive needs the folder, and the
// profile works on the hive.
class ProfileTest : public ::testing::Test {
protected:
    TempDir dir_;
    Registry hive_{dir_ / "hive.sqlite"};
    AppProfile profile_{hive_};
};

TEST_F(ProfileTest, DefaultsNameTheApplicationKey) {
    EXPECT_STREQ(profile_.GetRegistryKey(), "Orvanta");
    // These bytes are the Shift-JIS spelling of the name that kAppKey holds in UTF-8, so the path
    // can match only after a conversion.
    EXPECT_STREQ(profile_.GetProfileName(), "\x83\x67\x83\x94\x83\x40\x83\x8B V6");
    EXPECT_EQ(profile_.AppKeyPath(), kAppKey);
    ASSERT_TRUE(profile_.WriteProfileInt("Mode", "TransMode", 1));
    EXPECT_EQ(hive_.QueryDword(RegRoot::CurrentUser, kAppKey + "\\Mode", "TransMode"), 1u);
}

TEST_F(ProfileTest, IntsStringsAndBinariesRoundTrip) {
    ASSERT_TRUE(profile_.WriteProfileInt("DISPLAY", "BARDISP", -1));
    // Integers come back unsigned: -1 is stored as 0xFFFFFFFF and needs the cast to compare as -1.
    // The lower-case names find the same entry.
    EXPECT_EQ(static_cast<int>(profile_.GetProfileInt("display", "bardisp", 5)), -1);
    EXPECT_EQ(profile_.GetProfileInt("DISPLAY", "missing", 5), 5u);
    EXPECT_EQ(profile_.GetProfileInt("NoSection", "BARDISP", 7), 7u);

    // Shift-JIS text goes in and comes back byte for byte.
    const char* sjisPath = "/home/u/\x8A\x77\x8F\x4B\\x";  // 学習, then a backslash
    ASSERT_TRUE(profile_.WriteProfileString("SYSTEM", "OPTFILE", sjisPath));
    EXPECT_STREQ(profile_.GetProfileString("SYSTEM", "OPTFILE"), sjisPath);
    EXPECT_EQ(hive_.QueryString(RegRoot::CurrentUser, kAppKey + "\\SYSTEM", "OPTFILE"),
              "/home/u/学習\\x");
    EXPECT_STREQ(profile_.GetProfileString("SYSTEM", "OCR"), "");
    EXPECT_STREQ(profile_.GetProfileString("SYSTEM", "OCR", "dflt"), "dflt");
    ASSERT_TRUE(profile_.WriteProfileString("SYSTEM", "Empty", ""));
    // A stored empty string counts as present, so the default is not used.
    EXPECT_STREQ(profile_.GetProfileString("SYSTEM", "Empty", "dflt"), "");

    // The zero bytes inside and at the end show that the given length decides what is stored, not
    // a terminator.
    const BYTE place[] = {44, 0, 0, 0, 0xFF, 0};
    ASSERT_TRUE(profile_.WriteProfileBinary("CORDINATE", "MainWndPlace", place, sizeof place));
    std::vector<BYTE> back;
    ASSERT_TRUE(profile_.GetProfileBinary("CORDINATE", "MainWndPlace", back));
    EXPECT_EQ(back, std::vector<BYTE>(place, place + sizeof place));
    EXPECT_FALSE(profile_.GetProfileBinary("CORDINATE", "Missing", back));
    // The vector still held the six bytes of the previous read; a failed read empties it, so stale
    // data cannot pass for a result.
    EXPECT_TRUE(back.empty());
    // A null pointer with a length of 4 is refused before anything can be read through it.
    EXPECT_FALSE(profile_.WriteProfileBinary("CORDINATE", "Bad", nullptr, 4));
}

TEST_F(ProfileTest, ValuesOfAnotherTypeGiveTheDefault) {
    ASSERT_TRUE(profile_.WriteProfileString("S", "Text", "12"));
    ASSERT_TRUE(profile_.WriteProfileInt("S", "Int", 12));
    // Text is not parsed as a number: "12" stored as a string yields the default 3, not 12.
    EXPECT_EQ(profile_.GetProfileInt("S", "Text", 3), 3u);
    EXPECT_STREQ(profile_.GetProfileString("S", "Int", "d"), "d");
    std::vector<BYTE> data;
    EXPECT_FALSE(profile_.GetProfileBinary("S", "Text", data));
    // A string another program stored that code page 932 cannot hold reads as absent.
    ASSERT_TRUE(
        hive_.SetString(RegRoot::CurrentUser, kAppKey + "\\S", "Emoji", "\xF0\x9F\x98\x80"));
    EXPECT_STREQ(profile_.GetProfileString("S", "Emoji", "d"), "d");
}

TEST_F(ProfileTest, NullValueDeletesTheEntryAndNullEntryTheSection) {
    ASSERT_TRUE(profile_.WriteProfileString("UsedEMailAdr", "0", "a@b"));
    ASSERT_TRUE(profile_.WriteProfileInt("UsedEMailAdr", "Count", 1));
    ASSERT_TRUE(profile_.WriteProfileString("Other", "Keep", "k"));

    EXPECT_TRUE(profile_.WriteProfileString("UsedEMailAdr", "0", nullptr));
    EXPECT_STREQ(profile_.GetProfileString("UsedEMailAdr", "0", "gone"), "gone");
    // Deleting one entry leaves its neighbours in the section alone.
    EXPECT_EQ(profile_.GetProfileInt("UsedEMailAdr", "Count", 0), 1u);

    // With a null entry the whole section key goes, here found under another spelling of its name.
    EXPECT_TRUE(profile_.WriteProfileString("usedemailadr", nullptr, nullptr));
    EXPECT_EQ(profile_.GetProfileInt("UsedEMailAdr", "Count", 0), 0u);
    EXPECT_FALSE(hive_.KeyExists(RegRoot::CurrentUser, kAppKey + "\\UsedEMailAdr"));
    EXPECT_STREQ(profile_.GetProfileString("Other", "Keep"), "k");
}

TEST_F(ProfileTest, RegistryKeyMovesTheProfile) {
    profile_.SetRegistryKey("Maker");
    ASSERT_TRUE(profile_.WriteProfileInt("S", "v", 9));
    EXPECT_EQ(hive_.QueryDword(RegRoot::CurrentUser, "Software\\Maker\\トヴァル V6\\S", "v"), 9u);
    profile_.SetProfileName("App");
    // The new name takes effect at once and values are not carried along: the 9 stays under the
    // old name's key.
    EXPECT_EQ(profile_.GetProfileInt("S", "v", 0), 0u);
    EXPECT_EQ(profile_.AppKeyPath(), "Software\\Maker\\App");

    // Without names or a section nothing is written anywhere.
    profile_.SetRegistryKey("");
    // An empty registry key leaves no path to write under, so the write is refused.
    EXPECT_FALSE(profile_.WriteProfileInt("S", "v", 1));
    profile_.SetRegistryKey("Maker");
    EXPECT_FALSE(profile_.WriteProfileInt(nullptr, "v", 1));
    EXPECT_FALSE(profile_.WriteProfileInt("S", nullptr, 1));
    EXPECT_EQ(profile_.GetProfileInt(nullptr, "v", 4), 4u);
}

TEST(ProfileCurrentTest, FollowsTheProcessHiveAfterReset) {
    TempDir dir;
    // The variable must be set before the reset, since the next use of the default hive opens
    // whatever file it names then.
    ScopedEnv hive("ORVANTA_REGISTRY", (dir / "one.sqlite").string());
    Registry::ResetDefault();
    AppProfile::Reset();
    AppProfile::Current().SetRegistryKey("Elsewhere");
    ASSERT_TRUE(AppProfile::Current().WriteProfileInt("S", "v", 1));

    // Resetting the profile brings back the default names but touches no stored value, which is
    // why the 1 is still found under "Elsewhere".
    AppProfile::Reset();
    EXPECT_STREQ(AppProfile::Current().GetRegistryKey(), "Orvanta");
    EXPECT_EQ(Registry::Default().QueryDword(RegRoot::CurrentUser,
                                             "Software\\Elsewhere\\トヴァル V6\\S", "v"),
              1u);
    // Drops the shared objects tied to this test's folder, so that later tests open their own
    // hive.
    AppProfile::Reset();
    Registry::ResetDefault();
}

}  // namespace
