#include "tq/dictionary_ui/dic_lookup_model.h"

#include <gtest/gtest.h>

#include "tq/dictionary/tests/entry_test_support.h"

namespace tq {
namespace {

using testing_support::U;

TEST(DicLookupModelTest, AWordReplacesOnlyAnEqualEntryOfTheList) {
    std::vector<std::string> words;
    for (const char* w : {"apple", "pear", " app\t", "APPLE"}) AddLookupWord(words, w);
    EXPECT_EQ(words, (std::vector<std::string>{"APPLE", "app", "pear"}));
}

TEST(DicLookupModelTest, EmptyAndHalfWidthKanaWordsAreNotLookedUp) {
    EXPECT_EQ(U(LookUpEnglish(nullptr, "").text), "見出し語を入力して下さい");
    const DicLookupOutcome kana = LookUpEnglish(nullptr, "\xB1\xB2");
    EXPECT_EQ(U(kana.text), "半角カナは見出し語に使用できません");
    EXPECT_FALSE(kana.addedToList);
}

}  // namespace
}  // namespace tq
