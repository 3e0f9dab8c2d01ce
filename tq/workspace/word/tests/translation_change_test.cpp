// The change of translation and part of speech over a real editor and engines that know
// their sentences: the dialog's input, the change with and without learning, the row
// map of candidates whose code does not decode, and the special rows.
#include "tq/workspace/word/translation_change.h"

#include "tq/workspace/base/call_words.h"
#include "tq/workspace/word/tests/scripted_word_engine.h"
#include "tq/workspace/word/tests/word_commands_fixture.h"
#include "tq/workspace/word/word_correspondence.h"

namespace tq_testing {
namespace {

using namespace tq;

// Takes a change of translation or part of speech from the caret to the engine call, with one
// scripted engine per direction in the host's two slots. A test makes an engine know a sentence,
// stores the same texts and the engine's record in the document, and scripts the dialog's answer
// through host.choose. It then calls the handler and compares the engine's recorded calls, the
// document's text and flags, and the posted commands. Document and engine have to agree
// beforehand, because SetInfo refuses a sentence whose translation or record differs.
class TranslationChangeTest : public WordCommandsTest {
  protected:
    ScriptedWordEngine ej{true};
    ScriptedWordEngine je{false};
    WordCorrespondence correspondence{host};
    // Holds on to `correspondence`, so it has to be declared after it.
    TranslationChange change{host, correspondence};

    void SetUp() override {
        WordCommandsTest::SetUp();
        host.engines[0] = &ej;
        host.engines[1] = &je;
        // The settings outlive a single test and one test below turns learning off, so both
        // entries are set again each time.
        TheSettings().useLearn = {1, 1};
    }
    void BigCat() {
        ej.Know({{"big", {"01" + Sjis("大きい")}, {Sjis("形容詞")}},
                 {"cat",
                  {"01" + Sjis("猫"), "!!" + Sjis("化け猫"), "0A" + Sjis("子猫")},
                  {Sjis("名詞"), Sjis("動詞")}}});
        Make(0, {{"big cat", "大きい猫"}});
        const std::string record = ej.RecordOf("big cat");
        // Without this record, "REC:big cat", the engine would refuse the sentence.
        doc().StoreAnalysisRecord(1, 1, static_cast<int32_t>(record.size()), record.data(), nullptr, nullptr,
                                  kNoColours, 1);
        // Added to the existing flags, so the English default flag that Add gives an EJ sentence
        // is kept.
        SetFlags(1, static_cast<uint16_t>(Flags(1) | 0x100));
        // Offset 5 is the "a" of "cat", which covers 4..7 and is word 1.
        Caret(1, 5, 1);
    }
    // The dialog answers with the row of its list that shows `text`.
    void ChooseRow(const char* text, bool learn) {
        // Only the pointer is captured, so the text must live until the dialog is run; the
        // literals passed here do.
        host.choose = [text, learn](const ChoiceDialogInput& input, ChoiceDialogResult* result) {
            // Builds the list from the input the command really passed, so a row number here has
            // the same meaning as in the dialog.
            ChoiceListModel model(input, TheSettings().UsedList(input.stage == 0 ? 0 : 1));
            for (size_t row = 0; row < model.rows().size(); ++row) {
                // Compares the beginning only: "猫" finds the row of 猫 but not that of 子猫, and text
                // after the word in a row does not matter.
                if (Utf8(model.rows()[row].text).rfind(text, 0) == 0)
                    return model.Accept(static_cast<int>(row), learn, false, result);
            }
            // No such row counts as a cancelled dialog.
            return false;
        };
    }
};

TEST_F(TranslationChangeTest, ChosenWithoutLearningLocksTheSentence) {
    BigCat();
    ChooseRow("子猫", false);
    change.OnChangeTranslation();
    ASSERT_EQ(host.dialogs.size(), 1u);
    const ChoiceDialogInput& input = host.dialogs[0];
    // Counts the engine's candidates, including the one that gets no row.
    EXPECT_EQ(input.count, 3);
    EXPECT_EQ(Utf8(input.title.str()), "cat");
    EXPECT_EQ(input.stage, 0);
    EXPECT_EQ(input.flags & (kChoiceOfferPos | kChoiceOfferRegister | kChoiceLearnUsable),
              kChoiceOfferPos | kChoiceOfferRegister | kChoiceLearnUsable);
    EXPECT_GT(input.y, 0);
    // The row of 子猫 is the list's second (化け猫's code does not decode), but the
    // engine gets its own number for it.
    ASSERT_EQ(ej.changes.size(), 1u);
    // Counted from 0, "cat" is word 1 and 子猫 candidate 2. Sending its row number, 1, would have
    // chosen 化け猫.
    EXPECT_EQ(ej.changes[0], std::make_pair(1, 2));
    EXPECT_EQ(ej.learnCalls, std::vector<int32_t>{0});
    EXPECT_EQ(Text(1, 12), "大きい子猫");
    EXPECT_EQ(Flags(1) & kFlagLocked, kFlagLocked);
    // Shows too that the buffer sizes and word numbers passed were ones the engine accepts.
    EXPECT_EQ(ej.refused, 0);
    // The stored record and translation belong together: the engine takes them back.
    EXPECT_EQ(editor.GetCurrentSentence(), 1);
}

TEST_F(TranslationChangeTest, ChosenWithLearningLeavesTheSentenceUnlocked) {
    BigCat();
    ChooseRow("猫", true);
    change.OnChangeTranslation();
    EXPECT_EQ(ej.learnCalls, std::vector<int32_t>{1});
    // Candidate 0 was already the chosen one; the change is sent to the engine all the same.
    EXPECT_EQ(ej.changes[0], std::make_pair(1, 0));
    EXPECT_EQ(Flags(1) & kFlagLocked, 0);
}

TEST_F(TranslationChangeTest, LearningOffInTheSettingsOffersNoLearning) {
    BigCat();
    TheSettings().useLearn[0] = 0;
    // No answer is scripted, so the host reports a cancel, but it has recorded the dialog's input
    // before that.
    change.OnChangeTranslation();  // cancelled
    ASSERT_EQ(host.dialogs.size(), 1u);
    EXPECT_EQ(host.dialogs[0].learn, 0);
    EXPECT_EQ(host.dialogs[0].flags & kChoiceLearnUsable, 0);
    EXPECT_TRUE(ej.changes.empty());
    EXPECT_EQ(correspondence.state(0).listMode, 0);
}

TEST_F(TranslationChangeTest, SpecialRowsPostTheirCommands) {
    struct Case {
        int code;
        // The recommended list has to come last: the check of the list mode after the loop relies
        // on it.
        int posted;
    } cases[] = {{kChoiceChangePos, kCmdChangePartOfSpeech}, {kChoiceRegister, 32800}, {kChoiceRecommendedList, 32776}};
    BigCat();
    for (const Case& c : cases) {
        host.choose = [&](const ChoiceDialogInput&, ChoiceDialogResult* result) {
            result->code = c.code;
            return true;
        };
        change.OnChangeTranslation();
        ASSERT_FALSE(host.posted.empty());
        // Posted commands pile up over the loop, so the newest is the one that belongs to this
        // case.
        EXPECT_EQ(host.posted.back(), c.posted) << c.code;
    }
    // "((推奨リスト))" switched the next list to the recommended one.
    EXPECT_EQ(correspondence.state(0).listMode, 1);
    EXPECT_TRUE(ej.changes.empty());
}

TEST_F(TranslationChangeTest, PartOfSpeechChangeOffersTheWordsParts) {
    BigCat();
    host.choose = [](const ChoiceDialogInput& input, ChoiceDialogResult* result) {
        EXPECT_EQ(input.flags & kChoicePartsOfSpeech, kChoicePartsOfSpeech);
        EXPECT_EQ(input.count, 2);
        // Row 1 is the second part of speech, 動詞; the engine is expected to get word 1 and part 1.
        ChoiceListModel model(input, {});
        return model.Accept(1, true, false, result);
    };
    ASSERT_TRUE(change.OnUpdateChangePartOfSpeech());
    change.OnChangePartOfSpeech();
    EXPECT_EQ(ej.posChanges, (std::vector<std::pair<int32_t, int32_t>>{{1, 1}}));
    EXPECT_EQ(Flags(1) & kFlagLocked, 0);
    // Changes only what the host reports; the document itself stays EJ.
    host.direction = 1;
    EXPECT_FALSE(change.OnUpdateChangePartOfSpeech()) << "not in the JE direction";
}

TEST_F(TranslationChangeTest, AWordWithoutCorrespondenceCannotBeChanged) {
    BigCat();
    // Offset 3 lies between the spans 0..3 and 4..7, so the engine finds no word and no dialog may
    // open.
    Caret(1, 3, 1);  // the blank
    change.OnChangeTranslation();
    EXPECT_TRUE(host.dialogs.empty());
    EXPECT_EQ(LastStatus(), "この単語の訳語変更はできません。");
}

TEST_F(TranslationChangeTest, JejStageOneChangeMarksTheBackTranslationOutOfDate) {
    je.Know({{Sjis("子猫"), {"01kitten", "01kitty"}, {Sjis("名詞")}}});
    ej.Know({{"kitten", {"01" + Sjis("子猫")}, {Sjis("名詞")}}});
    Make(2, {{"子猫", "kitten", "子猫"}});
    // Each half of the chain has its own engine and record: pass 1 goes from 子猫 to "kitten", pass
    // 0 from "kitten" back.
    for (auto [engine, source, pass] : {std::tuple{&je, Sjis("子猫"), int16_t{1}},
                                        std::tuple{&ej, std::string("kitten"), int16_t{0}}}) {
        const std::string record = engine->RecordOf(source);
        doc().StoreAnalysisRecord(1, 1, static_cast<int32_t>(record.size()), record.data(), nullptr, nullptr,
                                  kNoColours, pass);
    }
    SetFlags(1, static_cast<uint16_t>(Flags(1) | 0x100));
    Caret(1, 0, 0);
    correspondence.OnShowCorrespondence();  // the word was shown first: stage 1 is chosen
    ChooseRow("kitty", true);
    change.OnChangeTranslation();
    // Word 0 gets candidate 1, "kitty".
    EXPECT_EQ(je.changes, (std::vector<std::pair<int32_t, int32_t>>{{0, 1}}));
    EXPECT_EQ(Text(1, 1), "kitty");
    EXPECT_EQ(Flags(1) & 0x20, 0x20);
    // The back-translation is only flagged, by the bit 0x20 above; the host is not asked to renew
    // it.
    EXPECT_TRUE(host.retranslated.empty());
}

}  // namespace
}  // namespace tq_testing
