/*
 * Covers the translation mode settings in the profile, in the strings sent to the two engines and
 * in binary blocks. Loading fills the fields from the profile or defaults; saving sends a mode
 * string built from the fields to the engine, and the flag decides whether the mode keys are
 * written to the profile too. The block functions carry the same fields without the profile, and a
 * damaged block must leave the target as it was. The engines are doubles that record the strings
 * and calls they receive.
 */
#include "tq/core/mode_settings.h"

#include "engines/server/testing/settings_fixture.h"

namespace tq_testing {
namespace {

// Colons part the fields: a digit group, the subject list, a flag for the object and the object
// list. The third digit follows YakuSyugo, so 5 there gives 10311.
const char* kDefaultJE =
    "X0:10111:<S>,I,you,it,he,she,we,they:1:<O>,it,you,them,us,me,him,her,that";

// A save with flag 0 still reaches the engine. The two directions differ: EJ also makes an apply
// call, JE just sets its mode.
TEST_F(SettingsTest, EmptyProfileSendsDefaultModeStrings) {
    ASSERT_EQ(settings->LoadSystem(&host), 1);
    settings->LoadModeEJ();
    settings->SaveModeEJ(0);
    settings->LoadModeJE();
    settings->SaveModeJE(0);
    ASSERT_EQ(ej.modes.size(), 1u);
    EXPECT_EQ(ej.modes[0], "WPCDK");
    EXPECT_EQ(ej.applyCalls, 1);
    ASSERT_EQ(je.modes.size(), 1u);
    EXPECT_EQ(je.modes[0], kDefaultJE);
    EXPECT_EQ(je.applyCalls, 0);
    // Nothing but EJRetran was written by the stores with flag 0.
    EXPECT_FALSE(HasValue("Mode_EJ", "Up"));
    EXPECT_FALSE(HasValue("Mode_JE", "sSyugo"));
}

// Flags that are 0 add no letter, so clearing all six gives an empty string, and Long and Meirei
// alone give "OI". By default four of them are set and yield the five letters WPCDK, so letters
// and flags do not match one to one.
TEST_F(SettingsTest, ModeStringEdgeCases) {
    ASSERT_EQ(settings->LoadSystem(&host), 1);
    settings->LoadModeEJ();
    settings->useLearn[0] = settings->Up = settings->Long = settings->Meirei = settings->Desumasu =
        settings->Nakaguro = 0;
    EXPECT_EQ(settings->BuildModeStringEJ().str(), "");
    settings->Long = settings->Meirei = 1;
    EXPECT_EQ(settings->BuildModeStringEJ().str(), "OI");

    // Above 3 the excess is split off: 5 leaves 2 in yakuSyugoRemainder, and the digit in the
    // string is 3.
    profile_.WriteProfileInt("Mode_JE", "YakuSyugo", 5);
    settings->LoadModeJE();
    EXPECT_EQ(settings->yakuSyugoRemainder, 2);
    EXPECT_EQ(settings->BuildModeStringJE().str().substr(0, 8), "X0:10311");
    EXPECT_EQ(settings->YakuSyugo, 3);

    // With these two values the object slot stays empty and "zz" does not appear. The subject text
    // goes in as it stands, colon and comma included.
    settings->YakuMokuteki = 0;
    settings->iMokuteki = 7;
    settings->sMokuteki = "zz";
    settings->sSyugo = "a:b,c";
    EXPECT_EQ(settings->BuildModeStringJE().str(),
              "X0:10311:a:b,c,I,you,it,he,she,we,they:0:,it,you,them,us,me,him,her,that");
}

// A negative engine result is shown under its positive number, and it stops neither the apply call
// nor changes the fields.
TEST_F(SettingsTest, EngineRefusalIsShownAndEJStillApplies) {
    ASSERT_EQ(settings->LoadSystem(&host), 1);
    settings->LoadModeEJ();
    ej.setModeResult = -30010;
    settings->SaveModeEJ(1);
    EXPECT_TRUE(host.Shown(30010));
    EXPECT_EQ(ej.applyCalls, 1);
    EXPECT_EQ(settings->Up, 1);
}

TEST_F(SettingsTest, PreferredTranslationsDefaultToFirstChoice) {
    ASSERT_EQ(settings->LoadSystem(&host), 1);
    // Key numbers start at 1 and rows at 0, so PREP15 is row 14 of group 2, the last of its 15
    // rows.
    profile_.WriteProfileString("Mode_EJ", "PREP15", tq::SjisText("の上の"));
    settings->LoadModeEJ();
    const std::array<size_t, 5> sizes = {9, 6, 15, 5, 4};
    for (size_t g = 0; g < 5; ++g) EXPECT_EQ(settings->preferredTranslations[g].size(), sizes[g]);
    EXPECT_EQ(settings->preferredTranslations[0][0], tq::SjisText("<< 辞書の訳 >>"));
    EXPECT_EQ(settings->preferredTranslations[4][0], tq::SjisText("<< 自動変換 >>"));
    EXPECT_EQ(settings->preferredTranslations[2][14], tq::SjisText("の上の"));
    // Rows of one group need not share a default: row 0 of this group starts with automatic
    // conversion, row 2 with the full stop.
    EXPECT_EQ(settings->preferredTranslations[4][2], tq::SjisText("。 (句点)"));
}

TEST_F(SettingsTest, ChosenPreferredTranslationsAreKeptWhenWritten) {
    ASSERT_EQ(settings->LoadSystem(&host), 1);
    settings->LoadModeEJ();
    settings->preferredTranslations[0][8] = tq::SjisText("～必要がある");
    settings->SaveModeEJ(0);
    EXPECT_FALSE(HasValue("Mode_EJ", "AUX09"));
    settings->SaveModeEJ(1);
    EXPECT_EQ(Str("Mode_EJ", "AUX09"), tq::SjisText("～必要がある").str());
    // A flagged save writes untouched rows as well: ETC04 was not changed here but is stored with
    // its default.
    EXPECT_EQ(Str("Mode_EJ", "ETC04"), tq::SjisText("、 (読点)").str());
    tq::CAppSettings other;
    ASSERT_EQ(other.LoadSystem(&host), 1);
    other.LoadModeEJ();
    EXPECT_EQ(other.preferredTranslations[0][8], tq::SjisText("～必要がある"));
    EXPECT_EQ(ej.yakuModeCalls, 2);
}

// Every mode key: its default from an empty profile, read under its name, written
// under its name by an explicit store; only EJRetran is written without the flag.
TEST_F(SettingsTest, EveryModeKeyIsReadAndWrittenUnderItsName) {
    using Field = int& (*)(tq::CAppSettings&);
    // The field accessor returns a reference, so one row serves both to read the setting and to
    // change it.
    struct Number {
        const char* section;
        const char* key;
        Field field;
        int byDefault;
        bool writtenWithoutFlag;
    };
    // UseLearn exists in both sections and belongs to a different element of useLearn in each, so
    // a key is identified by its section and name together.
    const Number numbers[] = {
        {"Mode_EJ", "UseLearn", [](tq::CAppSettings& s) -> int& { return s.useLearn[0]; }, 1,
         false},
        {"Mode_EJ", "Up", [](tq::CAppSettings& s) -> int& { return s.Up; }, 1, false},
        {"Mode_EJ", "Long", [](tq::CAppSettings& s) -> int& { return s.Long; }, 0, false},
        {"Mode_EJ", "Meirei", [](tq::CAppSettings& s) -> int& { return s.Meirei; }, 0, false},
        {"Mode_EJ", "Desumasu", [](tq::CAppSettings& s) -> int& { return s.Desumasu; }, 1,
         false},
        {"Mode_EJ", "Nakaguro", [](tq::CAppSettings& s) -> int& { return s.Nakaguro; }, 1,
         false},
        {"Mode_EJ", "EJRetran", [](tq::CAppSettings& s) -> int& { return s.EJRetran; }, 1, true},
        {"Mode_EJ", "TranAuto", [](tq::CAppSettings& s) -> int& { return s.TranAuto; }, 1,
         false},
        {"Mode_JE", "YakuSyugo", [](tq::CAppSettings& s) -> int& { return s.YakuSyugo; }, 1,
         false},
        {"Mode_JE", "iSyugo", [](tq::CAppSettings& s) -> int& { return s.iSyugo; }, 1, false},
        {"Mode_JE", "YakuSiteiru", [](tq::CAppSettings& s) -> int& { return s.YakuSiteiru; }, 1,
         false},
        {"Mode_JE", "YakuMokuteki", [](tq::CAppSettings& s) -> int& { return s.YakuMokuteki; },
         1, false},
        {"Mode_JE", "iMokuteki", [](tq::CAppSettings& s) -> int& { return s.iMokuteki; }, 1,
         false},
        {"Mode_JE", "NotShort", [](tq::CAppSettings& s) -> int& { return s.NotShort; }, 0, false},
        {"Mode_JE", "UseLearn", [](tq::CAppSettings& s) -> int& { return s.useLearn[1]; }, 1,
         false},
        {"Mode_JE", "JEJClipMode", [](tq::CAppSettings& s) -> int& { return s.JEJClipMode; }, 0,
         false},
    };
    using TextField = CString& (*)(tq::CAppSettings&);
    struct Text {
        const char* key;
        TextField field;
        const char* byDefault;
    };
    const Text texts[] = {
        {"sSyugo", [](tq::CAppSettings& s) -> CString& { return s.sSyugo; }, "<S>"},
        {"sMokuteki", [](tq::CAppSettings& s) -> CString& { return s.sMokuteki; }, "<O>"},
    };
    ASSERT_EQ(settings->LoadSystem(&host), 1);
    auto load = [&](const std::string& section) {
        section == "Mode_EJ" ? settings->LoadModeEJ() : settings->LoadModeJE();
    };
    auto save = [&](const std::string& section, int flag) {
        section == "Mode_EJ" ? settings->SaveModeEJ(flag) : settings->SaveModeJE(flag);
    };
    // The defaults are checked before the loops below write to the profile, as a key written
    // earlier would hide its default.
    settings->LoadModeEJ();
    for (const Number& n : numbers) {
        if (std::string(n.section) == "Mode_EJ") EXPECT_EQ(n.field(*settings), n.byDefault) << n.key;
    }
    settings->LoadModeJE();
    for (const Number& n : numbers) {
        if (std::string(n.section) == "Mode_JE") EXPECT_EQ(n.field(*settings), n.byDefault) << n.key;
    }
    for (const Text& t : texts) EXPECT_EQ(t.field(*settings).str(), t.byDefault) << t.key;

    for (const Number& n : numbers) {
        SCOPED_TRACE(std::string(n.section) + "/" + n.key);
        // Flips 0 and 1, so the stored value differs from the default and a load that missed the
        // key would be noticed. This relies on defaults being 0 or 1.
        const int read = 1 - n.byDefault;
        profile_.WriteProfileInt(n.section, n.key, read);
        load(n.section);
        EXPECT_EQ(n.field(*settings), read);
        // The field goes back to its default while the profile holds the flipped value. After a
        // save with flag 0 the profile shows which of the two won: the default for EJRetran, the
        // flipped value for the other keys.
        n.field(*settings) = n.byDefault;
        save(n.section, 0);
        EXPECT_EQ(Int(n.section, n.key), n.writtenWithoutFlag ? n.byDefault : read);
        // 2 differs from both values used so far, so finding it proves that the flagged save wrote
        // this key.
        n.field(*settings) = 2;
        save(n.section, 1);
        EXPECT_EQ(Int(n.section, n.key), 2);
    }
    for (const Text& t : texts) {
        SCOPED_TRACE(t.key);
        profile_.WriteProfileString("Mode_JE", t.key, "read");
        settings->LoadModeJE();
        EXPECT_EQ(t.field(*settings).str(), "read");
        t.field(*settings) = "written";
        settings->SaveModeJE(0);
        EXPECT_EQ(Str("Mode_JE", t.key), "read");
        settings->SaveModeJE(1);
        EXPECT_EQ(Str("Mode_JE", t.key), "written");
    }
}

// A counted string is a four-byte length, low byte first, that includes the closing zero, then the
// text, padded to a multiple of four. "" takes 4 + 1, padded to 8; "abcd" takes 4 + 5, padded to
// 12, with its length 5 at offset 8.
TEST(CountedString, LayoutAndChecks) {
    platform::ByteWriter out;
    tq::WriteCountedString(out, "");
    tq::WriteCountedString(out, "abcd");
    ASSERT_EQ(out.size(), 8u + 12u);
    EXPECT_EQ(out.bytes()[0], 1);
    EXPECT_EQ(out.bytes()[8], 5);

    platform::ByteReader in(out.bytes());
    CString a, b;
    EXPECT_TRUE(tq::ReadCountedString(in, a));
    EXPECT_TRUE(tq::ReadCountedString(in, b));
    EXPECT_EQ(b.str(), "abcd");
    EXPECT_EQ(in.remaining(), 0u);

    // n that disagrees with the text, or runs past the end, fails.
    const uint8_t wrongLength[] = {3, 0, 0, 0, 'a', 'b', 'c', 0};
    platform::ByteReader bad(wrongLength, sizeof wrongLength);
    EXPECT_FALSE(tq::ReadCountedString(bad, a));
    // The length is 0x7FFFFFFF with four bytes left, so it has to be compared with what remains
    // before reading.
    const uint8_t huge[] = {0xFF, 0xFF, 0xFF, 0x7F, 'a', 0, 0, 0};
    platform::ByteReader tooLong(huge, sizeof huge);
    EXPECT_FALSE(tq::ReadCountedString(tooLong, a));
}

TEST_F(SettingsTest, ModeBlocksRoundTrip) {
    settings->LoadModeEJ();
    settings->LoadModeJE();
    settings->Up = 0;
    settings->Meirei = 1;
    settings->TranAuto = 0;
    // An emptied row must not blank the reader's own choice: the table compares equal to its state
    // before the load.
    settings->preferredTranslations[1][0] = "";
    auto ej = settings->SaveModeEJToBuffer();
    EXPECT_EQ(ej.size() % 4, 0u);

    settings->sSyugo = "subject";
    settings->YakuSyugo = 4;
    settings->useLearn[1] = 0;
    auto jeBlock = settings->SaveModeJEToBuffer();
    // A fixed part of 32 bytes, "subject" as 4 + 8, "<O>" as 4 + 4, and four closing bytes.
    EXPECT_EQ(jeBlock.size(), 32u + 12u + 8u + 4u);

    tq::CAppSettings other;
    other.LoadModeEJ();
    other.LoadModeJE();
    auto before = other.preferredTranslations;
    ASSERT_EQ(other.LoadModeEJFromBuffer(ej.size(), ej.data()), 1);
    EXPECT_EQ(other.Up, 0);
    EXPECT_EQ(other.Meirei, 1);
    EXPECT_EQ(other.TranAuto, 0);
    EXPECT_EQ(other.preferredTranslations, before);

    ASSERT_EQ(other.LoadModeJEFromBuffer(jeBlock.size(), jeBlock.data()), 1);
    EXPECT_EQ(other.sSyugo.str(), "subject");
    EXPECT_EQ(other.sMokuteki.str(), "<O>");
    EXPECT_EQ(other.YakuSyugo, 4);
    // Here the field keeps 4 and the excess over 3 is 1. Because the full value survives, saving
    // again gives an identical block.
    EXPECT_EQ(other.yakuSyugoRemainder, 1);
    EXPECT_EQ(other.useLearn[1], 0);
    EXPECT_EQ(other.SaveModeJEToBuffer(), jeBlock);
}

// The loader must check a whole block before it assigns anything, since a late error would
// otherwise leave the target half changed.
TEST_F(SettingsTest, DamagedModeBlocksChangeNothing) {
    settings->LoadModeEJ();
    settings->LoadModeJE();
    settings->Up = 0;
    settings->NotShort = 1;
    settings->sSyugo = "from file";
    const auto ejBlock = settings->SaveModeEJToBuffer();
    const auto jeBlock = settings->SaveModeJEToBuffer();

    tq::CAppSettings target;
    target.LoadModeEJ();
    target.LoadModeJE();
    const auto ejBefore = target.SaveModeEJToBuffer();
    const auto jeBefore = target.SaveModeJEToBuffer();
    // Compares saved blocks instead of single fields, which covers whatever the blocks contain,
    // but nothing that they leave out.
    auto unchanged = [&] {
        return target.SaveModeEJToBuffer() == ejBefore && target.SaveModeJEToBuffer() == jeBefore;
    };

    // Every truncation fails.
    for (size_t n = 0; n < ejBlock.size(); ++n) {
        ASSERT_EQ(target.LoadModeEJFromBuffer(n, ejBlock.data()), 0) << n;
    }
    for (size_t n = 0; n < jeBlock.size(); ++n) {
        ASSERT_EQ(target.LoadModeJEFromBuffer(n, jeBlock.data()), 0) << n;
    }
    EXPECT_TRUE(unchanged());

    // Trailing bytes, a wrong marker, an oversized record or group.
    auto longer = jeBlock;
    // Four extra bytes keep the size a multiple of four, so the block fails for its surplus and
    // not for its alignment.
    longer.insert(longer.end(), {0, 0, 0, 0});
    EXPECT_EQ(target.LoadModeJEFromBuffer(longer.size(), longer.data()), 0);
    auto badMarker = jeBlock;
    badMarker[28] = 0;
    EXPECT_EQ(target.LoadModeJEFromBuffer(badMarker.size(), badMarker.data()), 0);
    auto hugeRecord = jeBlock;
    // This is the high byte of the subject's length: "from file" has length 10, which becomes
    // 0x4000000A, far past the end.
    hugeRecord[32 + 3] = 0x40;
    EXPECT_EQ(target.LoadModeJEFromBuffer(hugeRecord.size(), hugeRecord.data()), 0);
    auto badEnd = jeBlock;
    badEnd.back() = 0;
    EXPECT_EQ(target.LoadModeJEFromBuffer(badEnd.size(), badEnd.data()), 0);
    auto bigGroup = ejBlock;
    bigGroup[32] = 10;  // nine AUX rows exist
    EXPECT_EQ(target.LoadModeEJFromBuffer(bigGroup.size(), bigGroup.data()), 0);
    EXPECT_EQ(target.LoadModeEJFromBuffer(ejBlock.size(), nullptr), 0);
    EXPECT_TRUE(unchanged());

    // The undamaged block loads into the same target, so the refusals above came from the damage.
    EXPECT_EQ(target.LoadModeEJFromBuffer(ejBlock.size(), ejBlock.data()), 1);
    EXPECT_EQ(target.Up, 0);
}

}  // namespace
}  // namespace tq_testing
