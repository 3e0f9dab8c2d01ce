/*
 * Checks which strings file is chosen for a language, how its lines are read and how a missing
 * string is reported. Most cases write small files of id, tab and text into a temporary directory,
 * while the last test reads the shipped ones.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "ieoltrex/ieo_exception.h"
#include "ieoltrex/satellite_strings.h"
#include "platform/testing/temp_dir.h"

namespace ieoltrex {
namespace {

// The stream is a temporary, closed at the end of the statement, so the file is complete before a
// satellite reads it.
void WriteStrings(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << "10002\t" << text << "\n";
}

TEST(SatelliteTest, FallsBackToPrimaryLanguageThenNeutral) {
    struct Case {
        std::vector<uint16_t> installed;
        uint16_t language;
        uint16_t loadedFor;
        const char* title;
    };
    // 2057 and 1033 share the primary language in their low ten bits (9), so the second case
    // settles for 1033. With nothing installed the language is 0, as for the neutral file, and
    // only IsLoaded tells the two apart.
    const Case cases[] = {
        {{0}, 1041, 0, "neutral"},
        {{1033, 0}, 2057, 1033, "1033"},
        {{2057, 1033, 0}, 2057, 2057, "2057"},
        {{1041}, 1041, 1041, "1041"},
        {{}, 1041, 0, nullptr},
    };
    for (const Case& c : cases) {
        tq_testing::TempDir dir;
        for (uint16_t language : c.installed) {
            WriteStrings(dir / SatelliteFileName(language), language ? std::to_string(language) : "neutral");
        }
        CIEOSatellite satellite(dir.path(), c.language);
        EXPECT_EQ(satellite.Language(), c.loadedFor);
        EXPECT_EQ(satellite.IsLoaded(), c.title != nullptr);
        if (c.title) {
            EXPECT_EQ(satellite.Find(10002), c.title);
        }
    }
}

TEST(SatelliteTest, LanguageOfTheLocale) {
    const std::pair<const char*, uint16_t> cases[] = {
        {"ja_JP.UTF-8", 1041}, {"ja", 1041},  {"en_US.UTF-8", 1033}, {"en_GB", 2057}, {"en_IE", 1033},
        {"C", 0},              {"POSIX", 0},  {"jax", 0},            {"", 0},          {"de_AT.UTF-8", 1031},
    };
    for (const auto& [locale, id] : cases) EXPECT_EQ(LanguageIdFromLocale(locale), id) << locale;
}

TEST(SatelliteTest, StringsUnescapeAndMissingOnesFail) {
    tq_testing::TempDir dir;
    // The line without a tab comes before 10007, so finding that string shows that reading goes on
    // past a bad line.
    std::ofstream(dir / "Satellite1041.txt", std::ios::binary) << "# comment\n20030\tone\\ntwo\nbad line\n10007\tja\n";
    SetSatelliteForTesting(CIEOSatellite(dir.path(), 1041));
    EXPECT_EQ(LoadStringToBstr(20030), "one\ntwo");
    EXPECT_EQ(LoadStringToStdString(10007), "ja");
    EXPECT_EQ(LoadStringToStdString(1), "");
    try {
        LoadStringToBstr(1);
        FAIL();
    } catch (const CIEOException& e) {
        EXPECT_EQ(e.GetCode(), IEO_RESOURCE_GET);
    }
    std::string cut;
    // The limit is one more than the characters it lets through: of the seven in the string, 4
    // gives "one" and returns 3.
    EXPECT_EQ(LoadSatelliteString(20030, cut, 4), 3u);
    EXPECT_EQ(cut, "one");
    // The satellite set above outlives this test's objects, so it is taken out again for the tests
    // that follow.
    SetSatelliteForTesting(std::nullopt);
}

TEST(SatelliteTest, ShippedFilesHoldEveryStringTheAddinUses) {
    const uint32_t used[] = {10002, 10003, 10004, 10005, 10007, 10008, 10009, 11001, 11004, 11017, 11019,
                             13001, 13002, 14001, 14002, 20004, 20005, 20009, 20010, 20012, 20014, 20019,
                             20024, 20025, 20029, 20030};
    for (uint16_t language : {1041, 1033}) {
        CIEOSatellite satellite(tq_testing::SourceDir() / "ieoltrex" / "data", language);
        // Without this check, strings found through a fallback to another language's file could
        // pass for the shipped file's own.
        ASSERT_EQ(satellite.Language(), language);
        for (uint32_t id : used) EXPECT_TRUE(satellite.Find(id)) << language << " " << id;
    }
}

}  // namespace
}  // namespace ieoltrex
