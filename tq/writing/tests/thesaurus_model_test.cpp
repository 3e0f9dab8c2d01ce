/*
 * Runs the thesaurus model against the real data file under the default binary folder, from
 * opening through search to taking a related word. The kept entries and the open thesaurus outlive
 * a single model, so the fixture clears the first before each test and closes the second after it.
 */
#include "tq/writing/thesaurus_model.h"

#include <gtest/gtest.h>

#include "engines/thesaurus/thesaurus.h"

namespace tq {
namespace {

class ThesaurusModelTest : public ::testing::Test {
  protected:
    void SetUp() override { ThesaurusModel::KeptEntries().clear(); }
    void TearDown() override { thesaurus::ThesaurusClose(); }
    const std::string folder = TQ_DEFAULT_BINARY_DIR "/";
};

TEST_F(ThesaurusModelTest, TranslateListsMeaningsAndRelatedWordsWithoutNotesWhenTaken) {
    ThesaurusModel model;
    model.searchWord = "translate";
    ASSERT_TRUE(model.Open(folder));
    ASSERT_GE(model.meanings.size(), 2u);
    EXPECT_EQ(model.meanings[0], "[verb] interpret");
    EXPECT_EQ(model.selectedMeaning, 0);
    ASSERT_GE(model.related.size(), 3u);
    // The note in brackets is shown in the list but cut off when the word is taken. What goes into
    // the kept entries is the text being replaced, "translate", not the new word.
    EXPECT_EQ(model.related[2], "repeat(generic term)");
    model.TakeRelated(2, "translate");
    EXPECT_EQ(model.comboText, "repeat");
    EXPECT_EQ(ThesaurusModel::KeptEntries().front(), "translate");
}

TEST_F(ThesaurusModelTest, UnknownWordShowsTheMessageAndEmptyLists) {
    ThesaurusModel model;
    // An empty search word does not fail the opening; only the message tells of it.
    ASSERT_TRUE(model.Open(folder));
    EXPECT_EQ(model.message, ThesaurusMessage(kMsgThesaurusNoSearchWord));
    model.Search("xyzzyq");
    EXPECT_EQ(model.message, ThesaurusMessage(kMsgThesaurusNoWord));
    EXPECT_TRUE(model.meanings.empty());
    EXPECT_TRUE(model.related.empty());
}

TEST_F(ThesaurusModelTest, ComboNeverHoldsMoreThanSixEntries) {
    ThesaurusModel model;
    model.searchWord = "translate";
    ASSERT_TRUE(model.Open(folder));
    // Taking a word leaves the related list as it is, so index 0 stays valid through all ten
    // rounds.
    for (int i = 0; i < 10; ++i) model.TakeRelated(0, "w" + std::to_string(i));
    EXPECT_LE(ThesaurusModel::KeptEntries().size(), kThesaurusComboEntries);
}

TEST_F(ThesaurusModelTest, MissingDataFileFailsTheOpening) {
    ThesaurusModel model;
    EXPECT_FALSE(model.Open("/nonexistent/"));
    EXPECT_TRUE(model.beeped);
    // An empty folder is refused before the data file is tried.
    EXPECT_FALSE(ThesaurusModel().Open(""));
}

}  // namespace
}  // namespace tq
