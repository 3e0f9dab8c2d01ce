// The look-up tree over the stand-in servers: stored entries come back as the lines of a
// tree, the all-dictionaries look-up as one text, unknown headwords as one message line.
#include "tq/dictionary_ui/dict_lookup_result.h"

#include <gtest/gtest.h>

#include "lookup_engine_fixture.h"
#include "tq/core/error_codes.h"
#include "tq/dictionary/attribute_vocabulary.h"
#include "tq/dictionary_ui/dict_entry_cursor.h"
#include "tq/dictionary_ui/entry_formatter.h"

namespace tq {
namespace {

using tq_testing::Sjis;
using tq_testing::Utf8;

class DictLookupResultTest : public tq_testing::LookupEngineFixture {};

// Seven lines: the headword, two "+" patterns and four "=" translations, two under each pattern.
// The numbers 1 and 2 tie the places in a translation to those of its pattern.
constexpr const char* kEat =
    "*食べる/V/UL/\n"
    "+ 1/HUM/が 2/を\n"
    "= 1 eat/V/IT=eats,ate,eaten,eating/ 2\n"
    "= 1 have/V 2\n"
    "+ 1/HUM/が 2/で\n"
    "= 1 eat/V (with 2)\n"
    "= 1 dine/V (on 2)\n";

TEST_F(DictLookupResultTest, AStoredEntryBecomesATreeInBothForms) {
    RegisterJapanese("食べる", kEat);
    CDictEntryCursor cursor;
    DictLookupResult result(&cursor);
    result.SetEngine(je_.get());

    // The result counts the entry's lines, 1 headword + 2 patterns + 4 translations = 7, without
    // the dictionary's heading.
    ASSERT_EQ(result.LookUp(Sjis("食べる").c_str(), kEntryFormSource), 7);
    std::vector<std::pair<int, std::string>> tree;
    // The loop goes one past the count on purpose: item 0 is the heading, items 1 to 7 are the
    // entry's lines, and item 8 is an empty item of level 0 that ends the tree.
    for (int i = 0; i <= result.Count() + 1; ++i)
        tree.emplace_back(result.Item(i)->level, Utf8(result.ItemText(i)));
    EXPECT_EQ(tree, (std::vector<std::pair<int, std::string>>{
                        {1, "翻訳辞書"},
                        {2, "*食べる/V/UL/"},
                        {3, "  + 1/HUM/が 2/を"},
                        {4, "    = 1 eat/V/IT=eats,ate,eaten,eating 2"},
                        {4, "    = 1 have/V 2"},
                        {3, "  + 1/HUM/が 2/で"},
                        {4, "    = 1 eat/V (with 2)"},
                        {4, "    = 1 dine/V (on 2)"},
                        {0, ""},
                    }));
    // Parents are item indexes. Item 4 is "have", under the headword at 1 and the first pattern at
    // 2; item 7 is "dine", under the second pattern at 5.
    EXPECT_EQ(result.Item(4)->level2Parent, 1);
    EXPECT_EQ(result.Item(4)->level3Parent, 2);
    EXPECT_EQ(result.Item(7)->level3Parent, 5);
    // The forms count from 0 in stored order: eats, ate, eaten, eating.
    EXPECT_EQ(Utf8(result.Item(3)->forms[2]), "eaten");
    // The cursor now holds the entry, for the registration dialog to edit.
    EXPECT_EQ(Utf8(cursor.GetHeadword()), "食べる");
    EXPECT_EQ(cursor.GetRecord().blockCount, 1);

    // The display form still counts seven lines, but its text numbers the translations 1 to 4
    // straight through both patterns.
    ASSERT_EQ(result.LookUp(Sjis("食べる").c_str(), kEntryFormDisplay), 7);
    EXPECT_EQ(Utf8(result.DisplayText()),
              "【動:一段】食べる\r\n"
              "　1. eat [eats,ate,eaten,eating] ～　　 ～を 食べる\r\n"
              "　2. have ～　　 ～を 食べる\r\n"
              "　3. eat (with ～)　　 ～で 食べる\r\n"
              "　4. dine (on ～)　　 ～で 食べる\r\n");
    EXPECT_EQ(Utf8(result.AllTexts()).find("【動:一段】食べる\r\n"), 0u);
    std::string table;
    EXPECT_EQ(result.TranslationTable(table), 4);
    DictDisplayItem third;
    // Translations count from 1 across the patterns, so the third is "eat (with 2)", the first one
    // under "2/で". Its particle is found at index 2, the place number in the pattern, and asking
    // for a fifth of four fails.
    ASSERT_TRUE(result.NthTranslation(third, 3));
    EXPECT_EQ(Utf8(third.caseParticles[2]), "で");
    EXPECT_EQ(third.pos, attr::kV);
    EXPECT_FALSE(result.NthTranslation(third, 5));
}

// A read the cursor was loaded from just before is shown from the cursor as it stands:
// its bytes are neither decoded nor checked again. Without that, the same bytes are.
TEST_F(DictLookupResultTest, AReadTheCursorAlreadyHoldsIsShownWithoutLoadingItAgain) {
    RegisterJapanese("食べる", kEat);
    const std::string word = Sjis("食べる");
    std::vector<uint8_t> image(DictLookupResult::kResultBytes);
    // The length goes in as the room in the buffer and comes back as the bytes written; the image
    // is then cut to it, so no padding is decoded.
    int32_t length = DictLookupResult::kResultBytes;
    ASSERT_EQ(je_->GetEntry(word.c_str(), &length, image.data()), 0);
    image.resize(static_cast<size_t>(length));
    CDictEntryCursor cursor;
    ASSERT_EQ(cursor.LoadImage(image), 0);

    // Both results share one cursor. The first look-up decodes the same image the cursor was
    // loaded from, so the second still finds that entry in it.
    DictLookupResult fromBytes(&cursor), fromCursor(&cursor);
    ASSERT_EQ(fromBytes.LookUpRead(word.c_str(), kEntryFormDisplay, 0, image), 7);
    ASSERT_EQ(fromCursor.LookUpRead(word.c_str(), kEntryFormDisplay, 0, image, true), 7);
    EXPECT_EQ(Utf8(fromCursor.DisplayText()), Utf8(fromBytes.DisplayText()));

    // Bytes that cannot be decoded show which path was taken: with the flag the look-up succeeds
    // because they are never read, without it the same bytes give an error.
    std::vector<uint8_t> broken(image.size(), 0xFF);
    DictLookupResult shown(&cursor);
    EXPECT_EQ(shown.LookUpRead(word.c_str(), kEntryFormDisplay, 0, broken, true), 7);
    EXPECT_EQ(Utf8(shown.DisplayText()), Utf8(fromBytes.DisplayText()));
    EXPECT_LT(shown.LookUpRead(word.c_str(), kEntryFormDisplay, 0, broken), 0);
    // Not registered, or an engine's failure, shows the same with or without the cursor.
    EXPECT_EQ(shown.LookUpRead(word.c_str(), kEntryFormDisplay, kErrNotRegistered, {}, true), 0);
    // Only the not-registered code is turned into a count of 0; another engine error such as -112
    // is returned unchanged.
    EXPECT_EQ(shown.LookUpRead(word.c_str(), kEntryFormDisplay, -112, {}, true), -112);
}

TEST_F(DictLookupResultTest, UnknownAndEmptyHeadwordsGiveOneMessageLine) {
    DictLookupResult result;
    result.SetEngine(je_.get());
    struct Case {
        const char* headword;
        const char* text;
    };
    // The count is 0 in both cases, yet item 1 exists: it carries the message at level 0, so a
    // caller that goes by the count alone would miss it.
    for (Case c : {Case{"未登録語", "この見出し語は登録されていません"}, Case{"", "見出し語を入力して下さい"}}) {
        EXPECT_EQ(result.LookUp(Sjis(c.headword).c_str(), kEntryFormDisplay), 0);
        ASSERT_NE(result.Item(1), nullptr);
        EXPECT_EQ(result.Item(1)->level, 0);
        EXPECT_EQ(Utf8(result.ItemText(1)), c.text);
        EXPECT_EQ(Utf8(result.DisplayText()), std::string(c.text) + "\r\n");
    }
}

TEST_F(DictLookupResultTest, TextResultsBecomeOneItemCutOnACharacterBoundary) {
    // English headwords come back as their user-dictionary lines.
    const std::string lines = "apple (n,0) :" + Sjis("りんご") + "\r\n";
    int32_t status = -1;
    ASSERT_EQ(ej_->RegisterEntry("apple", reinterpret_cast<const uint8_t*>(lines.data()),
                                 static_cast<int32_t>(lines.size()), &status),
              0);
    DictLookupResult result;
    result.SetEngine(ej_.get());
    ASSERT_EQ(result.LookUp("apple", kEntryFormDisplay), 1);
    EXPECT_EQ(result.Item(1)->level, 2);
    // The stored line is tidied for display: the space before the colon goes, and the CR LF
    // becomes a single LF.
    EXPECT_EQ(Utf8(result.ItemText(1)), "apple (n,0):りんご\n");

    // The all-dictionaries look-up: the user's entry and the system dictionary's.
    ASSERT_EQ(result.LookUp("apple", DictLookupResult::kModeAllDictionaries | kEntryFormDisplay), 1);
    const std::string text = result.ItemText(1);
    EXPECT_NE(Utf8(text).find("りんご"), std::string::npos);
    // The text stays at least one byte below the item's text size, however much the dictionaries
    // return.
    EXPECT_LE(text.size(), DictDisplayItem::kTextBytes - 1);
}

TEST_F(DictLookupResultTest, ItemsKeepTheirTextsWhenTheTreeGrows) {
    std::string lines = "*走る/V/R5/\n+ 1/HUM/が\n";
    const char* words[] = {"run", "dash", "race", "sprint", "jog", "rush", "hurry", "speed"};
    for (const char* word : words) lines += std::string("= 1 ") + word + "/V\n";
    RegisterJapanese("走る", lines);
    DictLookupResult result;
    result.SetEngine(je_.get());
    // Ten lines: the headword, one pattern and eight translations. The translations therefore
    // start at item 3, and each is compared only after the whole tree has been built.
    ASSERT_EQ(result.LookUp(Sjis("走る").c_str(), kEntryFormSource), 10);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(Utf8(result.ItemText(3 + i)), std::string("    = 1 ") + words[i] + "/V");
}

// The entry stores just "scold" with PAS and no IT= list, so "scolded" cannot be copied from the
// line. The three lines are headword, pattern and translation, which makes item 3 the translation.
TEST_F(DictLookupResultTest, APassiveTranslationWithoutStoredFormsAsksTheEngineForTheParticiple) {
    RegisterJapanese("叱る", "*叱る/V/R5/\n+ 1/HUM/が 2/HUM/を\n= 2 scold/V/PAS/ (by 1)\n");
    DictLookupResult result;
    result.SetEngine(je_.get());
    ASSERT_EQ(result.LookUp(Sjis("叱る").c_str(), kEntryFormDisplay), 3);
    EXPECT_NE(Utf8(result.ItemText(3)).find(" be scolded"), std::string::npos)
        << Utf8(result.ItemText(3));
}

// Without an engine the caller gets an error code, not the count of 0 that an unknown headword
// gives.
TEST_F(DictLookupResultTest, NoEngineIsABadArgument) {
    DictLookupResult result;
    EXPECT_EQ(result.LookUp("word", kEntryFormDisplay), -1001);
}

}  // namespace
}  // namespace tq
