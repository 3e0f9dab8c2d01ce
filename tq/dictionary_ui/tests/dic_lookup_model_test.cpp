/*
 * Tests the look-up dialog's model without an engine: the list of words, the cutting of words
 * handed over or selected, the list's text form and the texts kept for two tabs.
 */
#include "tq/dictionary_ui/dic_lookup_model.h"

#include <gtest/gtest.h>

#include "tq/dictionary/tests/entry_test_support.h"

namespace tq {
namespace {

using testing_support::Utf8;

TEST(DicLookupModelTest, AWordReplacesOnlyAnEqualEntryOfTheList) {
    std::vector<std::string> words;
    // The newest word goes to the front. APPLE takes out apple, so case is ignored, while app
    // leaves apple in place because a shared beginning is not enough.
    for (const char* w : {"apple", "pear", " app\t", "APPLE"}) AddLookupWord(words, w);
    EXPECT_EQ(words, (std::vector<std::string>{"APPLE", "app", "pear"}));
}

TEST(DicLookupModelTest, EmptyAndHalfWidthKanaWordsAreNotLookedUp) {
    // No engine is needed, as both words are refused before a look-up.
    EXPECT_EQ(Utf8(LookUpEnglish(nullptr, "").text), "見出し語を入力して下さい");
    const DicLookupOutcome kana = LookUpEnglish(nullptr, "\xB1\xB2");
    EXPECT_EQ(Utf8(kana.text), "半角カナは見出し語に使用できません");
    EXPECT_FALSE(kana.addedToList);
}

}  // namespace
}  // namespace tq

namespace tq {
namespace {

TEST(DicLookupModelTest, AHandedOverWordIsTrimmedAndCutOnACharacterBoundary) {
    EXPECT_EQ(HandedOverWord(" \tcat \t"), "cat");
    // The limit is 200 bytes. In the next case 199 + 2 would make 201, so the whole character
    // goes.
    EXPECT_EQ(HandedOverWord(std::string(300, 'a')).size(), 200u);
    // 199 single bytes then a double-byte character: the character does not fit.
    const std::string word = std::string(199, 'a') + "\x82\xA0" + "b";
    EXPECT_EQ(HandedOverWord(word), std::string(199, 'a'));
}

TEST(DicLookupModelTest, ASelectionLooksUpItsFirstLineAndRegistersAtMost100Bytes) {
    // True asks for a look-up, which ends at the line break; false asks for registration, which
    // keeps the break.
    EXPECT_EQ(SelectionWord("cat\r\ndog", true), "cat");
    EXPECT_EQ(SelectionWord("cat\ndog", false), "cat\ndog");
    EXPECT_EQ(SelectionWord(std::string(150, 'x'), false).size(), 100u);
}

TEST(DicLookupModelTest, TheViewsListKeepsCompleteLinesOfItsFirst1024Bytes) {
    // The last word has no line feed after it, so its line is not complete.
    EXPECT_EQ(WordsFromViewText("cat\ndog\npartial"), (std::vector<std::string>{"cat", "dog"}));
    const std::vector<std::string> words{"app", "apple"};
    EXPECT_EQ(WordsToViewText(words), "app\napple\n");
    EXPECT_EQ(WordsFromViewText(WordsToViewText(words)), words);
    // A word across the 1,024th byte is dropped.
    const std::string longText = std::string(1020, 'a') + "\nbcdefgh\n";
    EXPECT_EQ(WordsFromViewText(longText).size(), 1u);
}

TEST(DicLookupModelTest, SwitchingTabsAndBackRestoresBothWordsAndResults) {
    DicLookupTabs tabs;
    std::string word = "cat", result = "neko";
    // Switch keeps the texts of the tab being left and hands back those of the new one, empty on
    // the first visit.
    tabs.Switch(1, word, result);
    EXPECT_EQ(tabs.tab, 1);
    EXPECT_EQ(word, "");
    EXPECT_EQ(result, "");
    word = "inu";
    result = "dog";
    tabs.Switch(0, word, result);
    EXPECT_EQ(word, "cat");
    EXPECT_EQ(result, "neko");
    tabs.Switch(0, word, result);  // the shown tab again changes nothing
    EXPECT_EQ(word, "cat");
    tabs.Switch(1, word, result);
    EXPECT_EQ(word, "inu");
    EXPECT_EQ(result, "dog");
}

TEST(DicLookupModelTest, CopyIsEnabledOnlyWhileTextIsSelected) {
    // Equal start and end are a bare caret.
    EXPECT_FALSE(CopyEnabled(3, 3));
    EXPECT_TRUE(CopyEnabled(3, 4));
}

}  // namespace
}  // namespace tq
