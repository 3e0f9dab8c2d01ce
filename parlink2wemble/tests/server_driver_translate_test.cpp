// Sentence translation and correspondences: the byte-to-character arithmetic above all.
#include <atomic>

#include "parlink2wemble/sentence_text.h"
#include "parlink2wemble/tests/plk_fixture.h"

namespace plk_testing {
namespace {

// Feeds UTF-16 text through the driver to the scripted engine, which works on Shift-JIS bytes, and
// checks that the offsets coming back count UTF-16 units. A test prepares engine_ with
// translations, word ranges or failures, calls Translate, and reads the sentence array through
// Sentences. Sentence starts are relative to the whole text, while translation starts and word
// ranges are relative to their own sentence. Several tests also compare lock and unlock calls,
// which must balance on success, failure and stop alike.
class TranslateTest : public PlkFixture {
  protected:
    // Passes no stop flag; the test that needs one calls the driver directly.
    HRESULT Translate(plk::Transvr& driver, const char* utf8, uint32_t flags, Sentences& out) {
        return driver.Translate(platform::Utf8ToUtf16(utf8), flags, &out.count, &out.items);
    }
};

TEST_F(TranslateTest, OneSegmentCoversTheWholeTextInCharacters) {
    auto driver = StartedDriver("tq6ej");
    Sentences s;
    ASSERT_EQ(Translate(*driver, "Hello world", 0, s), S_OK);
    ASSERT_EQ(s.count, 1);
    EXPECT_EQ(s.items[0].OriginalStart, 0u);
    EXPECT_EQ(s.items[0].OriginalLength, 11u);
    EXPECT_EQ(s.Translation(0), u"[Hello world]");
    // The script wraps the source in brackets when no translation is set, so 11 characters become
    // 13.
    EXPECT_EQ(s.items[0].TranslationLength, 13u);
    EXPECT_EQ(s.items[0].TranslationStart, 0u);
    // Flags 0: no correspondences were asked for.
    EXPECT_EQ(s.items[0].EquivCount, 0u);
    EXPECT_EQ(s.items[0].Equivs, nullptr);
    EXPECT_TRUE(engine_.CallsOf(kGetEquiv).empty());
    EXPECT_EQ(engine_.CallsOf(kLock).size(), engine_.CallsOf(kUnlock).size());
}

TEST_F(TranslateTest, DoubleByteTextGivesCharacterOffsets) {
    auto driver = StartedDriver("tq6je");
    Sentences s;
    ASSERT_EQ(Translate(*driver, "これはペンです。大きい猫を持つ。", 0, s), S_OK);
    ASSERT_EQ(s.count, 2);
    EXPECT_EQ(s.items[0].OriginalStart, 0u);
    EXPECT_EQ(s.items[0].OriginalLength, 8u);
    // Each sentence is 16 bytes in Shift-JIS but 8 characters, so a byte offset left unconverted
    // would show up here as 16.
    EXPECT_EQ(s.items[1].OriginalStart, 8u);
    EXPECT_EQ(s.items[1].OriginalLength, 8u);
    // Each sentence went to the engine on its own, as Shift-JIS.
    auto sent = engine_.CallsOf(kTranslateSimple);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(FakeEngine::Text(*sent[0], 2), Sjis("これはペンです。"));
}

TEST_F(TranslateTest, CharactersOutsideShiftJisKeepTheirUnitOffsets) {
    auto driver = StartedDriver("tq6ej");
    Sentences s;
    // The emoji is two UTF-16 units; each stays one character on the engine's side.
    ASSERT_EQ(Translate(*driver, "I see \xF0\x9F\x98\x80 here. It is red.", 0, s), S_OK);
    ASSERT_EQ(s.count, 2);
    // Six units before the emoji, two for it and six after make 14. The blank at 14 belongs to
    // neither sentence, so the second starts at 15; counting the emoji as one unit would give 14.
    EXPECT_EQ(s.items[0].OriginalLength, 14u);
    EXPECT_EQ(s.items[1].OriginalStart, 15u);
}

TEST_F(TranslateTest, CorrespondencesCountCharactersOnBothSides) {
    auto driver = StartedDriver("tq6je");
    const std::string source = Sjis("これはペンです。");
    engine_.translations[source] = "this is pen";
    // Each entry is a word number, its source ranges and its translation ranges, as start and
    // length in bytes. The range {6, 4} covers bytes 6 to 9 and becomes character 3, length 2,
    // since each character before and inside it takes two bytes.
    engine_.words = {
        {0, {{0, 4}}, {{0, 4}}},            // これ - this
        // ペン - pen: the same range reported twice, and one starting on a trail byte
        {1, {{6, 4}, {6, 4}, {7, 2}}, {{8, 3}}},
        {2, {{10, 4}}, {{5, 2}}},           // です - is
    };
    Sentences s;
    ASSERT_EQ(Translate(*driver, "これはペンです。", 2, s), S_OK);
    ASSERT_EQ(s.count, 1);
    using E = std::array<uint32_t, 4>;
    // Each row is word, side (0 source, 1 translation), start and length. The three source ranges
    // of word 1 come out as two rows: {3, 2} once, and an empty one.
    EXPECT_EQ(s.Equivs(0), (std::vector<E>{{0, 0, 0, 2},
                                           {0, 1, 0, 4},
                                           {1, 0, 0, 0},
                                           {1, 0, 3, 2},
                                           {1, 1, 8, 3},
                                           {2, 0, 5, 2},
                                           {2, 1, 5, 2}}));
    // Every word was asked for once per side: the loop skips to the end of a word found.
    size_t sourceQueries = 0;
    // Adds one for each query on the source side. A hit jumps to the word's end (0 to 4, 6 to 10,
    // 10 to 14), while a miss moves on by one byte, which is why 5 and 15 are asked for too.
    for (const FakeCall* c : engine_.CallsOf(kGetEquiv)) sourceQueries += std::get<int32_t>(c->args[1]) == 0;
    EXPECT_EQ(sourceQueries, 7u);  // positions 0, 4, 5, 6, 10, 14 and 15
    EXPECT_EQ(engine_.CallsOf(kGetInfo).size(), 1u);
    EXPECT_EQ(engine_.CallsOf(kSetInfo).size(), 1u);
}

TEST_F(TranslateTest, TranslationRangesStartAtZeroForEverySentence) {
    auto driver = StartedDriver("tq6ej");
    engine_.translations["A cat."] = Sjis("猫です");
    engine_.translations["A dog."] = Sjis("犬です");
    engine_.words = {{0, {{2, 3}}, {{0, 2}}}, {1, {{0, 1}}, {{2, 4}}}};
    Sentences s;
    ASSERT_EQ(Translate(*driver, "A cat. A dog.", 1, s), S_OK);
    ASSERT_EQ(s.count, 2);
    using E = std::array<uint32_t, 4>;
    // The same word script serves both sentences. The word at source bytes 2 to 4 maps to the
    // first two translation bytes, one character; the other word's bytes 2 to 5 become characters
    // 1 and 2. Offsets running on across sentences would make the second set differ from the
    // first.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(s.items[i].TranslationLength, 3u);
        EXPECT_EQ(s.Equivs(i), (std::vector<E>{{0, 0, 2, 3}, {0, 1, 0, 1}, {1, 0, 0, 1}, {1, 1, 1, 2}}));
    }
}

TEST_F(TranslateTest, FailedSentenceEndsWithEarlierSentencesComplete) {
    auto driver = StartedDriver("tq6ej");
    engine_.failingSentences.insert("Second one.");
    Sentences s;
    ASSERT_EQ(Translate(*driver, "First one. Second one. Third one.", 0, s), E_FAIL);
    // The count still covers all three sentences after a failure, so a caller has to check each
    // Translation for null before using it.
    ASSERT_EQ(s.count, 3);
    EXPECT_EQ(s.Translation(0), u"[First one.]");
    EXPECT_EQ(s.items[1].Translation, nullptr);
    EXPECT_EQ(s.items[2].Translation, nullptr);
    EXPECT_EQ(engine_.CallsOf(kUnlock).size(), engine_.CallsOf(kLock).size());
}

// A stop flag set while a text is translated (by another thread, as the COM front's
// Cancel does) ends the call after the sentence under way: S_OK with the sentences done,
// the engine unlocked. One set before the call translates nothing.
TEST_F(TranslateTest, AStopFlagEndsTheCallAfterTheSentenceUnderWay) {
    auto driver = StartedDriver("tq6je");
    int32_t stop = 0;
    // Raises the flag as the second of three sentences reaches the engine. The atomic_ref gives
    // the plain integer an atomic store, as a flag set from another thread needs.
    engine_.beforeSentence = [&stop](const std::string& source) {
        if (source == Sjis("大きい猫を持つ。")) std::atomic_ref<int32_t>(stop).store(1);
    };
    const std::u16string text = platform::Utf8ToUtf16("これはペンです。大きい猫を持つ。本を読む。");
    Sentences part;
    ASSERT_EQ(driver->Translate(text, 0, &part.count, &part.items, &stop), S_OK);
    ASSERT_EQ(part.count, 2);
    EXPECT_EQ(part.items[1].OriginalStart, 8u);
    // The sentence under way is finished, not dropped. Unlike after a failure, the count leaves
    // out the sentence never begun.
    EXPECT_NE(part.items[1].Translation, nullptr);
    EXPECT_EQ(engine_.CallsOf(kUnlock).size(), engine_.CallsOf(kLock).size());

    // Forgets the earlier calls, so that the check for no translation covers only the next call.
    // The flag is still 1 at this point.
    engine_.calls.clear();
    Sentences none;
    ASSERT_EQ(driver->Translate(text, 0, &none.count, &none.items, &stop), S_OK);
    EXPECT_EQ(none.count, 0);
    EXPECT_EQ(none.items, nullptr);
    EXPECT_TRUE(engine_.CallsOf(kTranslateSimple).empty());

    stop = 0;
    // The hook has to go as well as the flag, or it would raise the flag again at the second
    // sentence and the count would be 2.
    engine_.beforeSentence = nullptr;
    Sentences whole;
    ASSERT_EQ(driver->Translate(text, 0, &whole.count, &whole.items, &stop), S_OK);
    EXPECT_EQ(whole.count, 3);
}

TEST_F(TranslateTest, LengthsTheEngineReportsAreBoundedByWhatCame) {
    auto driver = StartedDriver("tq6ej");
    // The engine claims 5000 more than it delivers; the text must still end where the delivered
    // bytes end.
    engine_.reportedLengthExtra = 5000;
    Sentences s;
    ASSERT_EQ(Translate(*driver, "Short.", 0, s), S_OK);
    EXPECT_EQ(s.Translation(0), u"[Short.]");
}

TEST_F(TranslateTest, NoEngineStartedIsABadArgument) {
    auto driver = Driver(StandardConfig());
    Sentences s;
    EXPECT_EQ(Translate(*driver, "Text.", 0, s), E_INVALIDARG);
    EXPECT_EQ(s.items, nullptr);
}

TEST(ByteToCharTable, BothBytesOfACharacterShareOneIndex) {
    // The kanji takes two bytes and the half-width kana one, so five bytes give five entries, and
    // only the kanji's index appears twice.
    std::string text = "a" + platform::Utf8ToSjis("猫") + "b" + platform::Utf8ToSjis("ｱ");
    EXPECT_EQ(plk::BuildByteToCharTable(text), (std::vector<uint32_t>{0, 1, 1, 2, 3}));
}

}  // namespace
}  // namespace plk_testing
