/*
 * Checks the layout of explanations and of part-of-speech text, by exact output where it is short
 * and by limits on line length where it is long. Japanese samples are written in UTF-8 and
 * converted to Shift-JIS first, so sizes and positions count bytes. The part-of-speech tests build
 * a GcsUser by hand and need no grammar library call.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engines/grammar/gcs_api.h"
#include "platform/codepage.h"
#include "tq/writing/explanation_format.h"
#include "tq/writing/part_of_speech_text.h"

namespace tq {
namespace {

TEST(FormatExplanationTest, LongEnglishLineBreaksAtTheLastSpaceBeforeTheWidth) {
    // The loop stops at exactly 120 characters, with blanks at 4, 9 and so on. The last blank at
    // or before 82 is at 79, so the first line holds 79 characters and the blank at the break
    // belongs to neither line.
    std::string line;
    while (line.size() < 120) line += "word ";
    std::vector<ExplanationLine> lines;
    ASSERT_EQ(FormatExplanation(line, kExplanationWidth, false, &lines), 2);
    EXPECT_LE(lines[0].text.size(), 82u);
    EXPECT_EQ(lines[0].text, line.substr(0, line.rfind(' ', 82)));
    EXPECT_NE(lines[1].text[0], ' ');
}

TEST(FormatExplanationTest, JapaneseBreaksKeepCommaAndOpeningBracketInPlace) {
    // Zero to five single-byte letters in front move the two-byte characters along, so the width
    // limit falls on different characters and on both halves of a pair.
    for (int shift = 0; shift < 6; ++shift) {
        std::string text = platform::Utf8ToSjis(std::string(shift, 'a') + "あいうえおかきくけこさしすせそたちつてと、なにぬねのはひふへほまみむめも「やゆよ」らりるれろわをんあいうえおかきくけこ");
        std::vector<ExplanationLine> lines;
        FormatExplanation(text, kExplanationWidthJapanese, true, &lines);
        std::string comma = platform::Utf8ToSjis("、");
        std::string open = platform::Utf8ToSjis("「");
        ASSERT_GE(lines.size(), 2u);
        for (const ExplanationLine& l : lines) {
            EXPECT_LE(l.text.size(), 72u);
            EXPECT_NE(l.text.compare(0, 2, comma), 0);
            // The size is tested first because size() - 2 would wrap around on a shorter line.
            EXPECT_FALSE(l.text.size() >= 2 && l.text.compare(l.text.size() - 2, 2, open) == 0);
        }
    }
}

TEST(FormatExplanationTest, TablesGetTabStopsFromTheirKeyColumn) {
    std::vector<ExplanationLine> lines;
    // A line without a tab has no columns and does not count as part of the table. The first stop
    // depends on the keys: 35 with "abc" and "xy", 14 with the single "a" below.
    ASSERT_EQ(FormatExplanation("Articles:\rabc\tbefore one\rxy\tbefore two", 82, false, &lines), 3);
    EXPECT_EQ(lines[0].columns, 0);
    EXPECT_EQ(lines[1].columns, 2);
    EXPECT_EQ(lines[1].tabStops, (std::vector<int>{35, 70}));
    FormatExplanation("a\tkey\tvalue", 82, false, &lines);
    EXPECT_EQ(lines[0].tabStops.front(), 14);
}

TEST(BreakAllowedTest, FollowsTheLineStartAndEndTables) {
    // Packs a character as lead byte times 256 plus trail byte, so "あ" becomes 0x82A0. Without the
    // casts, bytes from 0x80 up would turn negative where char is signed.
    auto code = [](const char* utf8) {
        std::string s = platform::Utf8ToSjis(utf8);
        return s.size() == 1 ? static_cast<unsigned char>(s[0])
                             : (static_cast<unsigned char>(s[0]) << 8) | static_cast<unsigned char>(s[1]);
    };
    EXPECT_FALSE(BreakAllowed(code("あ"), code("。")));
    EXPECT_FALSE(BreakAllowed(code("「"), code("あ")));
    EXPECT_FALSE(BreakAllowed('(', 'a'));
    EXPECT_TRUE(BreakAllowed(code("あ"), code("い")));
}

GcsUser UserWithWords(const std::vector<std::pair<const char*, std::vector<uint8_t>>>& words) {
    GcsUser user;
    // The zero fill leaves an empty text after the last word and zeros after its last tag; words
    // and tags given here must fit their arrays.
    std::memset(&user, 0, sizeof user);
    for (size_t i = 0; i < words.size(); ++i) {
        std::strcpy(user.words[i].text, words[i].first);
        for (size_t c = 0; c < words[i].second.size(); ++c) user.words[i].partOfSpeech[c] = words[i].second[c];
    }
    return user;
}

TEST(BuildPartOfSpeechTextTest, WordIsCentredOverItsJoinedTags) {
    GcsUser user = UserWithWords({{"run", {45, 8}}});
    std::string text = BuildPartOfSpeechText(user);
    // The tags take 14 columns and the word 3. Of the 11 left over, 5 go before the word and 6
    // after it, and one more blank closes the column.
    EXPECT_EQ(text, "     run       \n(v,inf + n,sg) ");
}

TEST(BuildPartOfSpeechTextTest, LongSentencesComeInBlocksOfAtMost65) {
    // Thirty columns of "(n,sg)" and a blank come to about 210 characters, far more than one block
    // holds.
    std::vector<std::pair<const char*, std::vector<uint8_t>>> words(30, {"cat", {8}});
    GcsUser user = UserWithWords(words);
    std::string text = BuildPartOfSpeechText(user);
    size_t blocks = 0, start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        EXPECT_LE(end - start, 66u);
        start = end + 1;
    }
    // Blank lines between blocks are counted; going on at at + 2 keeps one pair of line ends from
    // counting twice.
    for (size_t at = text.find("\n\n"); at != std::string::npos; at = text.find("\n\n", at + 2)) ++blocks;
    EXPECT_GE(blocks, 2u);
}

}  // namespace
}  // namespace tq
