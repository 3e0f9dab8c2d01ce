// The rows of the alternatives dialog: tags by where a candidate comes from, the special
// rows by the caller's flags, and what OK answers.
#include "tq/workspace/word/alternatives_model.h"

#include "tq/workspace/word/tests/word_commands_fixture.h"

namespace tq_testing {
namespace {

using namespace tq;

// Packs entries the way the model reads them, each closed by a zero byte. The zero is added as a
// char, since appending the literal "\0" would add nothing.
std::string Coded(std::initializer_list<std::pair<const char*, const char*>> entries) {
    std::string out;
    for (auto [code, text] : entries) out += std::string(code) + Sjis(text) + '\0';
    return out;
}

// Ids 5 and 10 match the codes "05" and "0A". The second entry has no name, so its tag must come
// from the file's base name.
DictListArray Dictionaries() {
    DictListArray list;
    list.emplace_back(CString("/dic/sys.dic"), kDictBasic, CString(Sjis("基本辞書")), 5, 0);
    list.emplace_back(CString("/home/me/ej/mywords.udc"), kDictUser, CString(), 10, 0);
    return list;
}

// Converts the rows back to UTF-8 so that they compare with the literals in this source.
std::vector<std::string> Rows(const ChoiceListModel& model) {
    std::vector<std::string> rows;
    for (const ChoiceRow& row : model.rows()) rows.push_back(Utf8(row.text));
    return rows;
}

TEST(ChoiceListModelTest, CandidatesAreTaggedByWhereTheyComeFrom) {
    ChoiceDialogInput input;
    input.stage = 0;
    input.candidates =
        Coded({{"02", "子猫"}, {"05", "猫"}, {"0A", "ねこ"}, {"0Z", "ネコ"}, {"00", "キャット"}, {"01", "ニャー"}});
    // The codes cover each branch of CandidateTag outside part-of-speech lists: 2 is learned, 5
    // and 10 are found, "0Z" is 35 and in neither entry, and 0 and 1 carry no tag.
    input.count = 6;
    ChoiceListModel model(input, Dictionaries());
    EXPECT_EQ(Rows(model), (std::vector<std::string>{"子猫 ←[学習]", "猫 ←基本辞書", "ねこ ←mywords",
                                                     "ネコ ←[未設定辞書]", "キャット", "ニャー", "((学習解除))"}));
    EXPECT_TRUE(model.hasLearned());
}

TEST(ChoiceListModelTest, SpecialRowsFollowTheFlags) {
    // The expected rows are the special ones alone, in order. The third case shows that
    // kChoiceRecommended needs kChoiceListMode beside it, and the fifth that kChoiceOfferPos has
    // no effect at stage 1.
    struct Case {
        int stage;
        uint16_t flags;
        int learn;
        std::vector<std::string> special;
    } cases[] = {
        {0, kChoiceOfferRegister | kChoiceOfferPos, 0, {"((学習解除))", "((品詞変更))", "((辞書登録))"}},
        {0, kChoiceRecommended | kChoiceListMode, 0, {"((学習解除))", "((推奨リスト))"}},
        {0, kChoiceRecommended, 0, {"((学習解除))"}},
        {0, kChoicePartsOfSpeech | kChoiceOfferRegister, 0, {"((学習解除))", "((訳語変更))"}},
        {1, kChoiceOfferPos | kChoiceOfferRegister, 0, {"((辞書登録))"}},
        {1, 0, 1, {"((学習解除))"}},
    };
    for (const Case& c : cases) {
        ChoiceDialogInput input;
        input.stage = c.stage;
        input.flags = c.flags;
        input.learn = c.learn;
        // A learned candidate is present in every case, so only the stage and learn decide whether
        // the reset row appears.
        input.candidates = Coded({{"02", "cat"}});
        input.count = 1;
        ChoiceListModel model(input, {});
        std::vector<std::string> rows = Rows(model);
        // Cutting at candidateRows() leaves the special rows, so a wrong border would fail the
        // comparison as well.
        rows.erase(rows.begin(), rows.begin() + model.candidateRows());
        EXPECT_EQ(rows, c.special) << c.stage << " " << c.flags;
    }
}

TEST(ChoiceListModelTest, PartsOfSpeechHaveNoTags) {
    ChoiceDialogInput input;
    input.stage = 0;
    input.flags = kChoicePartsOfSpeech;
    input.candidates = Coded({{"01", "名詞"}, {"01", "動詞"}});
    input.count = 2;
    ChoiceListModel model(input, Dictionaries());
    // The stage 0 part-of-speech list gets its change-translation row without any offer flag.
    EXPECT_EQ(Rows(model), (std::vector<std::string>{"名詞", "動詞", "((訳語変更))"}));
    EXPECT_FALSE(model.RetranslateShown());
    EXPECT_TRUE(model.MiddleEmpty());
}

TEST(ChoiceListModelTest, ListIsReadWithinItsBytesAndRowsKeepTheirCandidateNumbers) {
    ChoiceDialogInput input;
    input.stage = 1;
    // The count claims more entries than the bytes hold; one code does not decode.
    input.candidates = std::string("01cat\0??dog\0" "01pussy", 19);
    // The entries start at 0, 6 and 12, and the last runs to byte 19 without a zero, so reading
    // stops after three despite the count of 9. The length is passed because the text holds zeros,
    // and the literal is split so that "\0" and "01" do not join into one octal escape.
    input.count = 9;
    ChoiceListModel model(input, {});
    ASSERT_EQ(model.candidateRows(), 2);
    EXPECT_EQ(model.rows()[0].candidate, 0);
    // The undecodable entry took number 1, so the second row keeps the engine's number 2.
    EXPECT_EQ(model.rows()[1].candidate, 2);
    EXPECT_EQ(Utf8(model.rows()[1].text).substr(0, 5), "pussy");
    ChoiceDialogResult result;
    ASSERT_TRUE(model.Accept(1, true, true, &result));
    EXPECT_EQ(result.code, kChoiceCandidate);
    EXPECT_EQ(result.candidate, 2);
    EXPECT_EQ(result.row, 1);
    // With no flags and no learned entry there are no special rows, so index 2 is just past the
    // end.
    EXPECT_FALSE(model.Accept(2, true, true, &result)) << "no row there";
    EXPECT_FALSE(model.Accept(-1, true, true, &result));
}

TEST(ChoiceListModelTest, RetranslateAppliesToAnUnlockedJejStageOneChange) {
    ChoiceDialogInput input;
    input.stage = 1;
    input.jejDirection = true;
    input.sentenceNotLocked = 1;
    input.retranslateDefault = 1;
    input.candidates = Coded({{"01", "cat"}});
    input.count = 1;
    // Adds the register row at index 1, which the special-row check below needs.
    input.flags = kChoiceOfferRegister;
    ChoiceListModel model(input, {});
    EXPECT_TRUE(model.RetranslateShown());
    EXPECT_TRUE(model.RetranslateChecked());
    EXPECT_TRUE(model.RetranslateEnabledFor(0));
    EXPECT_FALSE(model.RetranslateEnabledFor(1)) << "a special row";
    ChoiceDialogResult result;
    ASSERT_TRUE(model.Accept(0, false, true, &result));
    EXPECT_EQ(result.retranslate, 1);
    input.sentenceNotLocked = 0;
    // The model copied its input when built, so the changed lock state needs a new model.
    ChoiceListModel locked(input, {});
    EXPECT_FALSE(locked.RetranslateChecked());
    ASSERT_TRUE(locked.Accept(0, false, true, &result));
    // The box is passed as ticked, yet the locked sentence still forces 0.
    EXPECT_EQ(result.retranslate, 0);
    input.jejDirection = false;
    // Stage and flags are unchanged here, so the direction alone hides the box.
    EXPECT_FALSE(ChoiceListModel(input, {}).RetranslateShown());
}

}  // namespace
}  // namespace tq_testing
