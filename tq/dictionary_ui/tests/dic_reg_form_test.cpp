// The simple form's entry lines and the enable rules of the registration dialog.
#include "tq/dictionary_ui/dic_reg_form.h"

#include <gtest/gtest.h>

#include "tq/dictionary/attribute_vocabulary.h"
#include "tq/dictionary/tests/entry_test_support.h"

namespace tq {
namespace {

using testing_support::S;
using testing_support::U;

TEST(DicRegFormTest, SimpleEntriesByDirectionAndPartOfSpeech) {
    struct Case {
        int direction;
        int pos;
        const char* headword;
        const char* translation;
        const char* content;  // direction 0; direction 1: pattern and translation line
    };
    const Case rows[] = {
        {0, 1, "apple", "りんご", "apple(n,*):りんご"},
        {0, 2, "table", "棚上げする", "table(v,*):棚上げする"},
        {0, 3, "a:b", "形", "a\\:b(a,*):形"},
        {0, 4, "fast", "速く", "fast(adv,*):速く"},
        {1, 1, "机", "desk", "+|= desk/N"},
        {1, 2, "食べる", "eat", "+ 1/が 2/を|= 1 eat/V 2"},
        {1, 3, "速い", "fast", "+ 1/が|= 1 be fast/A"},
        {1, 4, "速く", "two words", "+|= \"two words\"/D"},
    };
    for (const Case& c : rows) {
        SCOPED_TRACE(c.headword);
        DicRegModel model;
        model.direction = c.direction;
        model.currentPos = c.pos;
        model.lookedUp = S(c.headword);
        model.translation = S(c.translation);
        ASSERT_TRUE(BuildSimpleEntry(model));
        EXPECT_EQ(c.direction ? U(model.patternLine) + "|" + U(model.translationLine) : U(model.content), c.content);
    }
    DicRegModel verb;
    verb.direction = 1;
    verb.currentPos = 2;
    verb.lookedUp = S("食べる");
    verb.translation = "eat";
    ASSERT_TRUE(BuildSimpleEntry(verb));
    EXPECT_EQ(verb.posCode, attr::kV);
    EXPECT_EQ(verb.subCode, attr::kUL);
    verb.translation = S("　 ");
    EXPECT_FALSE(BuildSimpleEntry(verb));
    EXPECT_EQ(RegPosNames(0).size(), 4u);
    EXPECT_EQ(U(RegPosNames(1)[2]), "形容(動)詞");
}

TEST(DicRegFormTest, EnableRulesOfTheRefresh) {
    DicRegModel m;
    EXPECT_FALSE(ComputeEnables(m).lookUp);
    m.headword = "word";
    DicRegEnables e = ComputeEnables(m);
    EXPECT_TRUE(e.lookUp);
    EXPECT_FALSE(e.registerWord);
    EXPECT_FALSE(e.content);
    m.lookedUp = "word";
    e = ComputeEnables(m);
    EXPECT_FALSE(e.lookUp);
    EXPECT_TRUE(e.content);
    EXPECT_TRUE(e.posList);
    EXPECT_FALSE(e.registerWord);
    EXPECT_FALSE(e.deleteWord);
    m.translation = "x";
    m.listEnabled = true;
    e = ComputeEnables(m);
    EXPECT_TRUE(e.registerWord);
    EXPECT_TRUE(e.deleteWord);
    EXPECT_FALSE(e.deleteTranslation);
    m.selIndex = 1;
    e = ComputeEnables(m);
    EXPECT_TRUE(e.deleteTranslation);
    EXPECT_TRUE(e.replaceTranslation);
    m.translation.clear();
    m.editMode = true;
    e = ComputeEnables(m);
    EXPECT_TRUE(e.registerWord);
    EXPECT_FALSE(e.posList);
}

TEST(DicRegFormTest, HeadwordsAreCutAtTheLimitNotAboveIt) {
    std::string word(100, 'a');
    EXPECT_FALSE(CutHeadword(word));
    word += 'b';
    EXPECT_TRUE(CutHeadword(word));
    EXPECT_EQ(word.size(), 100u);
    word = std::string(99, 'a') + S("あ");
    EXPECT_TRUE(CutHeadword(word));
    EXPECT_EQ(word.size(), 99u);
}

// The list belongs to the headword looked up: another word typed in shows none of it
// until it is looked up, and the word typed back shows it again.
TEST(DicRegFormTest, TheListShowsOnlyTheEntriesOfTheHeadwordInTheField) {
    struct Case {
        const char* headword;
        const char* lookedUp;
        bool shown;
    };
    const Case cases[] = {{"apple", "apple", true}, {"pear", "apple", false}, {"", "apple", false},
                          {"appl", "apple", false}, {"", "", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.headword);
        DicRegModel m;
        m.headword = c.headword;
        m.lookedUp = c.lookedUp;
        m.listRows = {"apple (n):x"};
        EXPECT_EQ(ShownListRows(m), c.shown ? m.listRows : std::vector<std::string>{});
    }
}

TEST(DicRegFormTest, HeadwordLimitsByDirection) {
    std::string fifty;
    for (int i = 0; i < 50; ++i) fifty += S("語");
    struct Case {
        int direction;
        std::string headword;
        bool fits;
    };
    const Case cases[] = {{0, std::string(100, 'a'), true}, {0, std::string(101, 'a'), false},
                          {0, std::string(50, 'a') + S("語語"), true},
                          {1, fifty, true},          {1, fifty + "a", false},
                          {1, std::string(50, 'a'), true}, {1, std::string(51, 'a'), false}};
    for (const Case& c : cases) EXPECT_EQ(HeadwordFits(c.direction, c.headword), c.fits) << c.headword.size();
}

}  // namespace
}  // namespace tq
