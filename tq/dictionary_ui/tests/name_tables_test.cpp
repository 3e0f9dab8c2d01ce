/*
 * Checks the fixed tables that pair a displayed text with a dictionary code, and the lookups that
 * go from one to the other. The tables are compared row by row in order, because a lookup returns
 * the row number as well as copying the matching string out. Two families of lookups are covered:
 * the feature lookups skip row 0 and leave the output alone on a miss, while the table lookups
 * take a table as argument, start at row 0 and empty the output on a miss.
 */
#include "tq/dictionary_ui/name_tables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/codepage.h"
#include "platform/testing/sjis.h"

namespace tq {
namespace {

using Rows = std::vector<std::pair<std::string, std::string>>;

// The rows of a table up to its empty row, texts as UTF-8.
Rows RowsOf(const NameTableRow* table) {
    Rows rows;
    // Both fields must be empty to end the table; a row with one of them filled still counts as a
    // row.
    for (; table->text[0] != 0 || table->code[0] != 0; ++table) {
        // The length must stay below the array size so that the terminating zero fits as well.
        EXPECT_LT(std::strlen(table->text), sizeof(table->text));
        EXPECT_LT(std::strlen(table->code), sizeof(table->code));
        rows.emplace_back(platform::SjisToUtf8(table->text), table->code);
    }
    return rows;
}

using tq_testing::Sjis;

TEST(NameTables, SemanticFeaturesAreTheThirtySixRows) {
    const Rows expected = {
        {"追加...", ""},
        {"生物", "ANIMATE"},
        {"動物", "ANIMAL"},
        {"人間", "HUMAN"},
        {"植物", "PLANT"},
        {"原料・物質", "MATERIAL"},
        {"食物", "FOOD"},
        {"薬", "MEDICINE"},
        {"ガス", "GAS"},
        {"機械", "MACHINE"},
        {"乗り物", "VEHICLE"},
        {"コンピュータ", "COMPUTER"},
        {"場所", "LOCATION"},
        {"位置", "POSITION"},
        {"建造物", "BUILDING"},
        {"国", "NATION"},
        {"組織・機関", "ORGANIZATION"},
        {"時間", "TIME"},
        {"期間", "PERIOD"},
        {"こと", "THING"},
        {"行為", "ACTION"},
        {"思考", "IDEA"},
        {"遊び", "PLAY"},
        {"方法", "METHOD"},
        {"法律", "LAW"},
        {"権利", "RIGHT"},
        {"条件", "CONDITION"},
        {"関係", "RELATION"},
        {"天気", "WEATHER"},
        {"絵", "PICTURE"},
        {"音", "SOUND"},
        {"色", "COLOR"},
        {"数", "NUMBER"},
        {"単位", "UNIT"},
        {"oneself", "oneself"},
        {"it", "it"},
    };
    // Comparing in order also fixes the row numbers that the lookups return, such as 3 for "HUMAN"
    // and 16 for "ORGANIZATION". Inserting a row would shift the ones after it.
    EXPECT_EQ(RowsOf(g_SemanticFeatureTable), expected);
}

TEST(NameTables, ConjugationFormsAndAdverbialParticles) {
    const Rows forms = {{"未然形", "M{"}, {"連用形", "Y{"}, {"終止形", "S{"},
                        {"連体形", "T{"}, {"仮定形", "K{"}, {"音便形", "O{"}};
    EXPECT_EQ(RowsOf(g_ConjugationFormTable), forms);

    Rows particles;
    for (const char* p :
         {"ahead", "apart", "aside", "away", "back", "behind", "down", "forward", "in", "off", "on",
          "out", "over", "round", "around", "through", "together", "up"}) {
        // A single word is coded in plain parentheses, as in (away).
        particles.emplace_back(p, std::string("(") + p + ")");
    }
    for (const char* p :
         {"on and off", "off and on", "up and down", "in and out", "inside and outside"}) {
        // A phrase with spaces gets quotes inside the parentheses, as in ("in and out"). These
        // rows follow the 18 single words, so they begin at row 18.
        particles.emplace_back(p, std::string("(\"") + p + "\")");
    }
    EXPECT_EQ(RowsOf(g_AdverbialParticleTable), particles);
}

TEST(NameTables, FeatureLookupsSkipTheFirstRow) {
    // The marker text shows whether a lookup wrote to the output: a hit replaces it and a miss
    // must leave it.
    char out[64] = "untouched";
    EXPECT_EQ(LookupFeatureCode(out, Sjis("人間").c_str()), 3);
    EXPECT_STREQ(out, "HUMAN");
    std::strcpy(out, "untouched");
    // This text does stand in the table, but in row 0, which the feature lookups pass over.
    EXPECT_EQ(LookupFeatureCode(out, Sjis("追加...").c_str()), -1);
    EXPECT_EQ(LookupFeatureCode(out, "human"), -1);  // case counts
    EXPECT_STREQ(out, "untouched");
    // Rows count from 0, so the last of the 36 rows is 35.
    EXPECT_EQ(LookupFeatureText(out, "it"), 35);
    EXPECT_STREQ(out, "it");
    EXPECT_EQ(LookupFeatureText(out, "ORGANIZATION"), 16);
    EXPECT_EQ(platform::SjisToUtf8(out), "組織・機関");
    std::strcpy(out, "untouched");
    EXPECT_EQ(LookupFeatureText(out, ""), -1);
    EXPECT_STREQ(out, "untouched");
}

TEST(NameTables, TableLookupsEmptyTheOutputWhenNothingMatches) {
    char out[64] = "untouched";
    EXPECT_EQ(LookupTableCode(out, Sjis("連用形").c_str(), g_ConjugationFormTable), 1);
    EXPECT_STREQ(out, "Y{");
    EXPECT_EQ(LookupTableText(out, "(away)", g_AdverbialParticleTable), 3);
    EXPECT_STREQ(out, "away");
    // Row 21 is the 18 single words plus the three phrases before this one.
    EXPECT_EQ(LookupTableText(out, "(\"in and out\")", g_AdverbialParticleTable), 21);
    EXPECT_STREQ(out, "in and out");
    // The output still holds "in and out" from the lookup before, so the empty string below shows
    // that a miss clears it.
    EXPECT_EQ(LookupTableCode(out, "sideways", g_AdverbialParticleTable), -1);
    EXPECT_STREQ(out, "");
    std::strcpy(out, "untouched");
    EXPECT_EQ(LookupTableText(out, "Z{", g_ConjugationFormTable), -1);
    EXPECT_STREQ(out, "");
    // Row 0 counts here: the table lookups start at it.
    EXPECT_EQ(LookupTableCode(out, Sjis("追加...").c_str(), g_SemanticFeatureTable), 0);
    EXPECT_STREQ(out, "");
}

}  // namespace
}  // namespace tq
