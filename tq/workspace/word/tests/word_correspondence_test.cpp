// The correspondence display over a real editor and engines that know their sentences
// word by word: the stages of EJ and JE, the JEJ chain with its word merge, the record
// clamp, and the restore of a sentence the engine does not hold.
#include "tq/workspace/word/word_correspondence.h"

#include "tq/document/editor/layout_types.h"
#include "tq/workspace/base/call_words.h"
#include "tq/workspace/word/tests/scripted_word_engine.h"
#include "tq/workspace/word/tests/word_commands_fixture.h"

namespace tq_testing {
namespace {

using namespace tq;

// Checks the record parser and the part-of-speech classes on tables of cases, then drives
// OnShowCorrespondence through a fixture. The correspondence tests teach the scripted engines
// their words, make a document in one direction, store the records a translation would leave, set
// the caret, and then read back the highlight, the mode, the engine queries and the status
// message. The test of the messages leaves the records out. Offsets and lengths count Shift-JIS
// bytes, so 猫 in 大きい猫 starts at 6 and is 2 long.
TEST(EquivRecordParse, CountsAreClampedToTheRecordsTenSpans) {
    struct Case {
        int16_t source, target;
        int32_t length;
        int16_t wantSource, wantTarget;
    } cases[] = {
        {1, 1, 44, 1, 1},   {8, 8, 44, 8, 2},     {10, 5, 44, 10, 0}, {-3, 4, 44, 0, 4},
        {30000, 30000, 44, 10, 0}, {2, 2, 12, 2, 0}, {1, 1, 3, 0, 0},
    };
    // A record has 4 bytes of counts and then 4 bytes for each span, so 44 bytes hold ten spans.
    // Sources are served first: 8 and 8 leave room for 2 targets, 10 and 5 for none, and a
    // negative count becomes 0. A short length cuts as well: 12 bytes hold two spans, both taken
    // by the sources, and 3 bytes do not even hold the counts.
    for (const Case& c : cases) {
        uint8_t bytes[44] = {};
        // The counts are stored low byte first. -3 goes in as FD FF and has to be read back as a
        // signed number to end up as 0.
        bytes[0] = static_cast<uint8_t>(c.source & 0xFF);
        bytes[1] = static_cast<uint8_t>((c.source >> 8) & 0xFF);
        bytes[2] = static_cast<uint8_t>(c.target & 0xFF);
        bytes[3] = static_cast<uint8_t>((c.target >> 8) & 0xFF);
        EquivRecord r = EquivRecord::Parse(bytes, c.length);
        EXPECT_EQ(r.sourceCount, c.wantSource) << c.source << "/" << c.target << "/" << c.length;
        EXPECT_EQ(r.targetCount, c.wantTarget) << c.source << "/" << c.target << "/" << c.length;
        EXPECT_LE(r.sourceCount + r.targetCount, EquivRecord::kSpans);
    }
}

TEST(PartOfSpeechClassTable, FirstMatchingRowByStage) {
    struct Case {
        int stage;
        const char* pos;
        int16_t cls;
    } cases[] = {
        {0, "名詞", 0},   {0, "他動詞", 1},   {0, "動詞(原形)", 1}, {0, "現在分詞", 1}, {0, "形容詞", 2},
        {0, "副詞句", 4}, {0, "前置詞句", 4}, {0, "前置詞", 5},     {0, "単位", 6},     {0, "形容動詞", -1},
        {1, "形容動詞", 3}, {1, "格助詞", 5}, {1, "連体助詞", 6},   {1, "他動詞", -1},  {1, "動詞", 1},
    };
    // The same name can differ by stage: 他動詞 is class 1 in stage 0 and has no class in stage 1,
    // although it ends in 動詞. Text after a name is accepted, as in 動詞(原形), so 前置詞句 must meet its
    // own row before that of 前置詞, or it would get class 5 instead of 4.
    for (const Case& c : cases)
        EXPECT_EQ(PartOfSpeechClass(c.stage, Sjis(c.pos).c_str()), c.cls) << c.pos;
}

// Puts the scripted engines where the commands look for them: index 0 is English to Japanese,
// index 1 Japanese to English. The stage numbers used with state() follow the same order.
class CorrespondenceTest : public WordCommandsTest {
  protected:
    ScriptedWordEngine ej{true};
    ScriptedWordEngine je{false};
    WordCorrespondence words{host};

    void SetUp() override {
        WordCommandsTest::SetUp();
        host.engines[0] = &ej;
        host.engines[1] = &je;
    }
    // A sentence translated as the run leaves it: status "machine translation" and the
    // engine's record of each stage it went through.
    void Translated(int32_t sentence, bool jeRecord, bool ejRecord, const std::string& jeSource,
                    const std::string& ejSource) {
        const int16_t mode = 1;
        auto store = [&](ScriptedWordEngine& engine, const std::string& source, int16_t jePass) {
            const std::string record = engine.RecordOf(source);
            doc().StoreAnalysisRecord(sentence, mode, static_cast<int32_t>(record.size()), record.data(), nullptr,
                                      nullptr, kNoColours, jePass);
        };
        if (jeRecord) store(je, jeSource, 1);
        // In a JEJ document the EJ record describes the back-translation and is stored under pass
        // 0, beside the JE record under pass 1. In the other directions the single record goes
        // under pass 1.
        if (ejRecord) store(ej, ejSource, doc().direction() == kDirectionJEJ ? 0 : 1);
        doc().SetSentenceFlags(sentence, static_cast<uint16_t>(Flags(sentence) | 0x100), mode, 0);
        doc().FlushEditBuffer(1);
    }
    // In the spans returned, pair 0 holds the number of source and of target spans. The source
    // spans follow, then the target spans, each as offset and length.
    AlignmentSpans Highlight(AlignmentSpans* second = nullptr) {
        int32_t sentence = 0;
        AlignmentSpans first{};
        AlignmentSpans other{};
        editor.GetAlignmentHighlight(&sentence, &first, &other);
        if (second) *second = other;
        return first;
    }
};

TEST_F(CorrespondenceTest, EnglishWordShowsItsJapaneseWordAndPartOfSpeech) {
    ej.Know({{"big", {"01" + Sjis("大きい")}, {Sjis("形容詞")}},
             {"cat", {"01" + Sjis("猫"), "01" + Sjis("子猫")}, {Sjis("名詞")}}});
    Make(0, {{"big cat", "大きい猫"}});
    Translated(1, false, true, "", "big cat");
    Caret(1, 5, 1);  // in "cat"
    words.OnShowCorrespondence();
    EXPECT_EQ(words.g_CorrespondenceMode, 0);
    EXPECT_EQ(ej.setInfos, 1) << "the engine is given the sentence back first";
    // The second number is the caret's offset as it stands, inside the word; the engine finds the
    // word that covers it.
    EXPECT_EQ(ej.queries.back(), std::make_pair(0, 5));
    const AlignmentSpans shown = Highlight();
    EXPECT_EQ(shown.pairs[0], (std::array<int16_t, 2>{1, 1}));
    EXPECT_EQ(shown.pairs[1], (std::array<int16_t, 2>{4, 3}));  // "cat"
    EXPECT_EQ(shown.pairs[2], (std::array<int16_t, 2>{6, 2}));  // 猫: both bytes count
    EXPECT_NE(editor.GetSelectionType() & kSelAlignment, 0);
    // Word indexes count from 0, so "cat" after "big" is 1.
    EXPECT_EQ(words.state(0).wordIndex, 1);
    EXPECT_EQ(words.state(0).posClass, 0);
    EXPECT_EQ(LastStatus(), "英⇔日対応を行いました。品詞は 名詞 です。");
    // Again on the sentence the engine holds: no second SetInfo.
    words.OnShowCorrespondence();
    EXPECT_EQ(ej.setInfos, 1);
    EXPECT_EQ(ej.refused, 0);
}

TEST_F(CorrespondenceTest, JapaneseWordInTheJEDirection) {
    je.Know(
        {{Sjis("大きい"), {"01big"}, {Sjis("形容詞")}}, {Sjis("猫"), {"01cat"}, {Sjis("名詞")}}});
    Make(1, {{"大きい猫", "big cat"}});
    Translated(1, true, false, Sjis("大きい猫"), "");
    Caret(1, 6, 0);  // 猫
    words.OnShowCorrespondence();
    EXPECT_EQ(words.g_CorrespondenceMode, 1);
    EXPECT_EQ(je.queries.back(), std::make_pair(0, 6));
    // Source and target follow the direction of translation, so here the Japanese span comes
    // before the English one.
    const AlignmentSpans shown = Highlight();
    EXPECT_EQ(shown.pairs[1], (std::array<int16_t, 2>{6, 2}));
    EXPECT_EQ(shown.pairs[2], (std::array<int16_t, 2>{4, 3}));
    EXPECT_EQ(LastStatus(), "日⇔英対応を行いました。品詞は 名詞 です。");
}

TEST_F(CorrespondenceTest, MessagesWhenThereIsNothingToAsk) {
    ej.Know({{"cat", {"01" + Sjis("猫")}, {}}});
    Make(0, {{"cat", "猫"}, {"dog", ""}});
    Caret(1, 1, 1);
    words.OnShowCorrespondence();  // no record yet
    EXPECT_EQ(LastStatus(), "翻訳情報がありません。先に機械翻訳をしてください。");
    Caret(2, 1, 1);
    words.OnShowCorrespondence();  // no translation
    EXPECT_EQ(LastStatus(), "対応する単語がありません。");
    // Sentence 1 still has no record at this point, so the database message also shows that this
    // flag wins over the "no translation information" answer.
    SetFlags(1, static_cast<uint16_t>(Flags(1) | 0x200));
    Caret(1, 1, 1);
    words.OnShowCorrespondence();
    EXPECT_EQ(LastStatus(), "対訳ﾃﾞｰﾀﾍﾞｰｽにﾏｯﾁしました。");
    EXPECT_TRUE(ej.queries.empty());
}

// The caret at byte 6 leads the JE engine to "cat" at byte 4 of the English, and that offset is
// what the EJ engine is asked about. The first highlight holds source and English, the second
// English and back-translation.
TEST_F(CorrespondenceTest, JejChainFollowsTheJapaneseWordThroughItsEnglish) {
    je.Know(
        {{Sjis("大きい"), {"01big"}, {Sjis("形容詞")}}, {Sjis("猫"), {"01cat"}, {Sjis("名詞")}}});
    ej.Know({{"big", {"01" + Sjis("大きい")}, {Sjis("形容詞")}},
             {"cat", {"01" + Sjis("猫")}, {Sjis("名詞")}}});
    Make(2, {{"大きい猫", "big cat", "大きい猫"}});
    Translated(1, true, true, Sjis("大きい猫"), "big cat");
    Caret(1, 6, 0);
    words.OnShowCorrespondence();
    EXPECT_EQ(words.g_CorrespondenceMode, 2);
    ASSERT_FALSE(je.queries.empty());
    ASSERT_FALSE(ej.queries.empty());
    EXPECT_EQ(ej.queries.front(), std::make_pair(0, 4)) << "stage 0 asks at the English the first found";
    AlignmentSpans second{};
    const AlignmentSpans first = Highlight(&second);
    EXPECT_EQ(first.pairs[1], (std::array<int16_t, 2>{6, 2}));  // 猫 of the source
    EXPECT_EQ(first.pairs[2], (std::array<int16_t, 2>{4, 3}));  // cat
    EXPECT_EQ(second.pairs[0], (std::array<int16_t, 2>{1, 1}));
    EXPECT_EQ(second.pairs[1], (std::array<int16_t, 2>{4, 3}));
    EXPECT_EQ(second.pairs[2], (std::array<int16_t, 2>{6, 2}));  // 猫 of the back-translation
    EXPECT_EQ(LastStatus(), "日⇔英⇔日対応を行いました。品詞は 名詞 です。");
}

TEST_F(CorrespondenceTest, JejMergeHoldsAtMostFivePairs) {
    // One Japanese word whose English is seven words, each with a word of its own.
    std::vector<ScriptedWord> english;
    std::string back;
    for (const char* w : {"a", "b", "c", "d", "e", "f", "g"}) {
        english.push_back({w, {"01" + Sjis("あ")}, {Sjis("名詞")}});
        back += "あ";
    }
    je.Know({{Sjis("甲"), {"01a b c d e f g"}, {Sjis("名詞")}}});
    ej.Know(english);
    Make(2, {{"甲", "a b c d e f g", back}});
    Translated(1, true, true, Sjis("甲"), "a b c d e f g");
    Caret(1, 0, 0);
    words.OnShowCorrespondence();
    AlignmentSpans second{};
    Highlight(&second);
    // Five sources and five targets use up the ten spans of a record, so "f" and "g" at offsets 10
    // and 12 are dropped. Word i starts at byte 2*i on both sides: a letter and a space in the
    // English, one two-byte character in the Japanese.
    EXPECT_EQ(second.pairs[0], (std::array<int16_t, 2>{5, 5}));
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(second.pairs[1 + i], (std::array<int16_t, 2>{static_cast<int16_t>(2 * i), 1})) << i;
        EXPECT_EQ(second.pairs[6 + i], (std::array<int16_t, 2>{static_cast<int16_t>(2 * i), 2})) << i;
    }
}

TEST_F(CorrespondenceTest, OutOfDateBackTranslationIsShownJapaneseToEnglish) {
    je.Know({{Sjis("猫"), {"01cat"}, {Sjis("名詞")}}});
    ej.Know({{"cat", {"01" + Sjis("猫")}, {Sjis("名詞")}}});
    Make(2, {{"猫", "cat", "猫"}});
    Translated(1, true, true, Sjis("猫"), "cat");
    // Flag 0x20 marks the back-translation as older than the English. Both records are stored, yet
    // the EJ engine must not be asked, because its record no longer fits the text.
    SetFlags(1, static_cast<uint16_t>(Flags(1) | 0x20));
    Caret(1, 0, 0);
    words.OnShowCorrespondence();
    EXPECT_EQ(words.g_CorrespondenceMode, 1);
    EXPECT_TRUE(ej.queries.empty());
    EXPECT_EQ(LastStatus(), "日⇔英対応を行いました。品詞は 名詞 です。英日対応のためには再翻訳してください。");
}

}  // namespace
}  // namespace tq_testing
