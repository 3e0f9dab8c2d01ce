/*
 * Checks how Japanese text is cut into sentences and which pieces are marked as foreign. The cases
 * are written in UTF-8; RunJapanese converts them to Shift-JIS for CJapaneseSegmenter and turns
 * the resulting segments back into UTF-8 for comparison. One table holds texts with full segments,
 * flags included, and another compares the sentence texts of the two scanner variants. Separate
 * tests cover list markers, separators, markup, the JIS escape and the letter test for markers.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "textscan/japanese_scanner.h"
#include "textscan/sentence_segmenters.h"
#include "textscan/tests/seg_test_util.h"

namespace textscan {
namespace {

using testing::Seg;
using testing::SegmentText;
using testing::Sjis;

class RecordingSink : public MessageSink {
public:
    void Show(MessageSeverity, std::string_view text) override { messages.emplace_back(text); }
    std::vector<std::string> messages;
};

// Segments the UTF-8 text as Shift-JIS and returns the segments in UTF-8.
std::vector<Seg> RunJapanese(const std::string& utf8, uint32_t options = 1,
                             ScannerVariant variant = ScannerVariant::kCurrent,
                             MessageSink* sink = nullptr) {
    // Takes the messages when the caller passes no sink, so the segmenter is given a valid one in
    // either case.
    RecordingSink quiet;
    CJapaneseSegmenter segmenter(variant, sink ? sink : &quiet);
    // Offsets refer to the Shift-JIS bytes, so the text must be cut before it is converted back.
    // The converted input is a temporary that lives until the end of this statement, which is
    // enough because each Seg owns its string.
    std::vector<Seg> segs = SegmentText(segmenter, Sjis(utf8), options);
    for (Seg& s : segs) s.text = platform::SjisToUtf8(s.text);
    return segs;
}

struct JaCase {
    const char* name;
    std::string text;
    std::vector<Seg> segments;
};

void PrintTo(const JaCase& c, std::ostream* os) { *os << c.name; }

class JapaneseTable : public ::testing::TestWithParam<JaCase> {};

TEST_P(JapaneseTable, Segments) {
    EXPECT_EQ(RunJapanese(GetParam().text), GetParam().segments);
}

// Closing brackets differ: after a full stop, 」 starts the next segment while 』 ends the current
// one. One ideographic space is an ordinary blank, but two in a row split the text. 0x8000 marks a
// piece without Japanese characters, such as "Dr.", which is cut off at its full stop because this
// segmenter is given no abbreviation lists.
INSTANTIATE_TEST_SUITE_P(
    Cases, JapaneseTable,
    ::testing::Values(
        JaCase{"TwoSentences", "今日は晴れです。明日は雨です。",
               {{"今日は晴れです。", 0, 0}, {"明日は雨です。", 0, 0}}},
        JaCase{"CornerBracketStartsTheNext", "「行きます。」と言った。",
               {{"「行きます。", 0, 0}, {"」と言った。", 0, 0}}},
        JaCase{"DoubleCornerBracketCloses", "『本当に。』そうだ。",
               {{"『本当に。』", 0, 0}, {"そうだ。", 0, 0}}},
        JaCase{"QuestionAndExclamation", "本当？すごい！",
               {{"本当？", 0, 0}, {"すごい！", 0, 0}}},
        JaCase{"EnglishLineIsForeign", "日本語の文です\nThis is English.\n日本語です。",
               {{"日本語の文です", 0, 0}, {"This is English.", 0x8000, 0}, {"日本語です。", 0, 0}}},
        JaCase{"AsciiFullStopEnds", "Dr. Smithが来た。",
               {{"Dr.", 0x8000, 0}, {"Smithが来た。", 0, 0}}},
        JaCase{"IdeographicGap", "文です　　次の文",
               {{"文です", 0, 0}, {"次の文", 0, 0}}},
        JaCase{"SingleIdeographicSpaceIsABlank", "文です　次の文。", {{"文です　次の文。", 0, 0}}},
        JaCase{"AsciiOnlyLinesAreForeign", "abc def\nghi jkl\n",
               {{"abc def", 0x8000, 0}, {"ghi jkl", 0x8000, 0}}},
        JaCase{"ShortWordInParentheses", "日本語(ab) です",
               {{"日本語(ab)", 0, 0}, {"です", 0, 0}}},
        JaCase{"FullWidthTime", "時間は１２：３０です。", {{"時間は１２：３０です。", 0, 0}}},
        JaCase{"FullWidthDecimal", "値は１．５です。", {{"値は１．５です。", 0, 0}}},
        JaCase{"EscapedPunctuation", "これは\\_。です。", {{"これは\\_。です。", 0, 0}}},
        JaCase{"UrlStaysInItsSentence", "詳細はhttps://example.org/a;bを見る。",
               {{"詳細はhttps://example.org/a;bを見る。", 0, 0}}},
        JaCase{"HardBoundary", "前です\\|後です", {{"前です", 0, 0}, {"後です", 0, 0}}},
        JaCase{"TabbedCells", "名前\t年齢\n", {{"名前", 0, 0}, {"年齢\n", 0, 0}}}),
    [](const ::testing::TestParamInfo<JaCase>& info) { return info.param.name; });

TEST(JapaneseScannerTest, ListMarkersAfterAParagraphBreak) {
    auto segs = RunJapanese("見出し\n\n・項目一\n１．項目二\n");
    // Unlike the English segmenter, this one makes the marker a segment of its own, separate from
    // the item text that follows it.
    EXPECT_EQ(segs, (std::vector<Seg>{{"見出し", 0, 0},
                                      {"・", 0, 0},
                                      {"項目一", 0, 0},
                                      {"１．", 0, 0},
                                      {"項目二", 0, 0}}));
    // A letter marker is foreign.
    auto letters = RunJapanese("前の文。\na) 項目です。\n");
    ASSERT_GE(letters.size(), 3u);
    // The digit marker above has no flag, but a marker made of letters counts as foreign text and
    // gets 0x8000.
    EXPECT_EQ(letters[1], (Seg{"a)", 0x8000, 0}));
}

TEST(JapaneseScannerTest, SeparatorsSurroundSentences) {
    auto segs = RunJapanese("　文です。\n", 0);
    std::string joined;
    for (const Seg& s : segs) joined += s.text;
    EXPECT_EQ(joined, "　文です。\n");
    // With options 0 the final line end is reported as a separator segment and is not added to the
    // sentence.
    EXPECT_EQ(segs.back(), (Seg{"\n", 0x80, 0}));
}

TEST(JapaneseScannerTest, MarkupModeEndsAfterTheEndTag) {
    auto segs = RunJapanese("<p>文です。</p>\n<p>次です。</p>", 3);
    EXPECT_EQ(testing::Bodies(segs),
              (std::vector<std::string>{"<p>文です。</p>", "<p>次です。</p>"}));
}

TEST(JapaneseScannerTest, JisEscapeStopsTheScan) {
    RecordingSink sink;
    // The character before the escape is still returned as a segment, though no full stop closes
    // it.
    auto segs = RunJapanese("文です。次\x1b$B", 1, ScannerVariant::kCurrent, &sink);
    EXPECT_EQ(testing::Bodies(segs), (std::vector<std::string>{"文です。", "次"}));
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0], "入力ファイルはJISコードでエンコードされています。");
}

// Holds sentence texts without flags or regions, so a difference in those between the variants
// would not show here.
struct JaVariantCase {
    const char* name;
    std::string text;
    std::vector<std::string> current;
    std::vector<std::string> importer;
};

void PrintTo(const JaVariantCase& c, std::ostream* os) { *os << c.name; }

class JapaneseVariants : public ::testing::TestWithParam<JaVariantCase> {};

TEST_P(JapaneseVariants, ImporterBuildDiffers) {
    const JaVariantCase& c = GetParam();
    EXPECT_EQ(testing::Bodies(RunJapanese(c.text, 1, ScannerVariant::kCurrent)), c.current);
    EXPECT_EQ(testing::Bodies(RunJapanese(c.text, 1, ScannerVariant::kImporter)), c.importer);
}

// The importer variant breaks after the colon of a time, so "12:30" at the head of a line becomes
// "12:" and "30", and the full-width form splits in the same way. It also ends a sentence at
// punctuation that follows an escaped character.
INSTANTIATE_TEST_SUITE_P(
    Cases, JapaneseVariants,
    ::testing::Values(
        JaVariantCase{"FullWidthTime", "時間は１２：３０です。", {"時間は１２：３０です。"},
                      {"時間は１２：", "３０です。"}},
        JaVariantCase{"EscapedPunctuation", "これは\\_。です。", {"これは\\_。です。"},
                      {"これは\\_。", "です。"}},
        JaVariantCase{"EscapedAsciiPunctuation", "これ\\_! です。", {"これ\\_! です。"},
                      {"これ\\_!", "です。"}},
        JaVariantCase{"TimeAtLineStart", "前の文です。\n12:30 会議です。\n",
                      {"前の文です。", "12:30 会議です。"},
                      {"前の文です。", "12:", "30 会議です。"}}),
    [](const ::testing::TestParamInfo<JaVariantCase>& info) { return info.param.name; });

TEST(JapaneseScannerTest, MostlyLetters) {
    // One letter in two characters is enough, and so are two in four; "1." has none and fails.
    EXPECT_TRUE(IsMostlyLetters("a)", 2));
    EXPECT_TRUE(IsMostlyLetters("(iv)", 4));
    EXPECT_FALSE(IsMostlyLetters("1.", 2));
    // These two bytes are the Shift-JIS middle dot. The second one equals ASCII "E", so counting
    // bytes one by one would find one letter in two, as in "a)", and give the wrong answer.
    EXPECT_FALSE(IsMostlyLetters("\x81\x45", 2));
}

}  // namespace
}  // namespace textscan
