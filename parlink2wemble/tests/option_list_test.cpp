// Option lists and the mode strings and preferred translations made of them.
#include <gtest/gtest.h>

#include "parlink2wemble/option_list.h"
#include "platform/codepage.h"

namespace plk {
namespace {

// These tests check lists of named options and the texts built from them. A list is filled from
// built-in defaults or entry by entry with Add; Set then changes entries that exist, and Merge
// lays one list over another. The builders read the finished list, and for mode strings a few
// flags from the caller, and give letters, digit fields or table rows in a fixed order, so the
// tests compare whole strings.
TEST(OptionList, EnglishDefaultsGiveKX) {
    OptionList options;
    options.LoadEJDefaults();
    EXPECT_EQ(BuildEJModeString(options, false, false), "KX");
    // With both flags on, W and P come in front and S at the end; the letters that come from
    // options keep their place between them.
    EXPECT_EQ(BuildEJModeString(options, true, true), "WPKXS");
    // Without Nakaguro and Compound their letters still come; without Up no C.
    OptionList empty;
    EXPECT_EQ(BuildEJModeString(empty, false, false), "KX");
    options.Set("Up", "1");
    // Any text that is not read as false will do, so "yes" switches the option on just as "1"
    // does.
    options.Set("Desumasu", "yes");
    EXPECT_EQ(BuildEJModeString(options, false, false), "CDKX");
}

TEST(OptionList, JapaneseDefaultsModeString) {
    OptionList options;
    options.LoadJEDefaults();
    EXPECT_EQ(BuildJEModeString(options, false),
              "X0:00111:[S],I,you,it,he,she,we,they:1:[O],it,you,them,us,me,him,her,that");
    // The third digit of the first group joins two options: Syugo 3 plus ShugoRyaku 2 gives the 5
    // in "10511". The leading 1 comes from the flag.
    options.Set("Syugo", "3");
    options.Set("ShugoRyaku", "2");
    // Switching the object off turns its digit to 0 and drops the mark [O], but the comma behind
    // the mark stays.
    options.Set("Mokuteki", "false");
    EXPECT_EQ(BuildJEModeString(options, true),
              "X0:10511:[S],I,you,it,he,she,we,they:0:,it,you,them,us,me,him,her,that");
    // ShugoRyaku is still 2 here but counts only with Syugo 3, so the digit is 2 and not 4.
    options.Set("Syugo", "2");
    EXPECT_EQ(BuildJEModeString(options, false).substr(0, 7), "X0:0021");
}

TEST(OptionList, ValuesReadAsNumbersAndTruths) {
    OptionList options;
    options.Add("a", "FALSE", "0", "number");
    options.Add("b", "no", "0", "number");
    options.Add("c", "", "0", "number");
    options.Add("d", "12ab", "0", "number");
    EXPECT_FALSE(options.GetBool("a", true));
    // Only certain texts are false, among them "FALSE" and the empty text; "no" is not one of
    // them.
    EXPECT_TRUE(options.GetBool("b", false));
    EXPECT_FALSE(options.GetBool("c", true));
    EXPECT_TRUE(options.GetBool("unknown", true));
    // Reading stops at the first character that is no digit. A text without leading digits gives
    // 0, not the fallback; the fallback is for unknown names.
    EXPECT_EQ(options.GetNumber("d", 5), 12);
    EXPECT_EQ(options.GetNumber("b", 5), 0);
    EXPECT_EQ(options.GetNumber("unknown", 5), 5);
    // Set refuses a name that is not in the list and adds nothing, so the size stays 4.
    EXPECT_FALSE(options.Set("unknown", "1"));
    EXPECT_EQ(options.size(), 4u);
    options.ResetToDefaults();
    EXPECT_EQ(options.GetString("a", ""), "0");
}

TEST(OptionList, MergeReplacesEntriesOfTheSameName) {
    OptionList a, b;
    a.Add("x", "1", "1", "number");
    a.Add("y", "1", "1", "number");
    b.Add("y", "2", "2", "string");
    // The whole entry is taken over, type included, and y is not listed twice.
    a.Merge(b);
    EXPECT_EQ(a.GetString("y", ""), "2");
    EXPECT_EQ(a.entries().at("y").type, "string");
    EXPECT_EQ(a.size(), 2u);
}

TEST(OptionList, PreferredTranslationRowsJoinRowsOfOneWord) {
    OptionList options;
    options.LoadEJDefaults();
    options.Set("CONJ02", "x");
    YakuModeRows rows;
    // The count returned is of rows, not options: the row of "and" below gathers several CONJ
    // options, parted by tabs.
    ASSERT_EQ(BuildYakuModeRows(options, rows), 25);
    const std::string dict = platform::Utf8ToSjis("<< 辞書の訳 >>");
    EXPECT_EQ(rows.words[0], "can");
    EXPECT_EQ(rows.partsOfSpeech[0], "X");
    EXPECT_EQ(rows.words[9], "and");
    EXPECT_EQ(rows.notes[9], platform::Utf8ToSjis("文接続\t動詞・形容詞接続\t名詞接続\t副詞・前置詞接続"));
    // CONJ02 fills the second of four places; the others show the text that leaves the choice to
    // the dictionary. The places line up with those in the notes.
    EXPECT_EQ(rows.translations[9], dict + "\tx\t" + dict + "\t" + dict);
    EXPECT_EQ(rows.words[11], "for");
    EXPECT_EQ(rows.words[21], platform::Utf8ToSjis("数字"));
    EXPECT_EQ(rows.translations[24], platform::Utf8ToSjis("、 (読点)"));
}

}  // namespace
}  // namespace plk
