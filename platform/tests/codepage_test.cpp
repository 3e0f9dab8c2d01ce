#include "platform/codepage.h"

#include <gtest/gtest.h>

namespace {

using namespace platform;

TEST(CodePageTest, Utf8SequenceLengthTakesWellFormedCharactersOnly) {
    struct Case {
        std::string_view bytes;
        size_t length;
    };
    const Case cases[] = {
        {"", 0},
        {"a", 1},
        {std::string_view("\0", 1), 1},
        {"\x7F", 1},
        {"\xC2\x80", 2},           // U+0080, the first of two bytes
        {"\xDF\xBF", 2},           // U+07FF
        {"\xE0\xA0\x80", 3},       // U+0800
        {"\xE3\x81\x82" "abc", 3}, // あ, followed by more text
        {"\xED\x9F\xBF", 3},       // U+D7FF, just below the surrogates
        {"\xEE\x80\x80", 3},       // U+E000, just above them
        {"\xEF\xBF\xBF", 3},       // U+FFFF
        {"\xF0\x90\x80\x80", 4},   // U+10000
        {"\xF4\x8F\xBF\xBF", 4},   // U+10FFFF
        {"\x80", 0},               // a continuation byte alone
        {"\xBF\x80", 0},
        {"\xC0\x80", 0},           // overlong NUL
        {"\xC1\xBF", 0},           // overlong U+007F
        {"\xE0\x80\x80", 0},       // overlong NUL in three bytes
        {"\xE0\x9F\xBF", 0},       // overlong U+07FF
        {"\xF0\x80\x80\x80", 0},   // overlong NUL in four bytes
        {"\xF0\x8F\xBF\xBF", 0},   // overlong U+FFFF
        {"\xED\xA0\x80", 0},       // U+D800, a surrogate
        {"\xED\xBF\xBF", 0},       // U+DFFF
        {"\xF4\x90\x80\x80", 0},   // U+110000
        {"\xF5\x80\x80\x80", 0},
        {"\xF8\x88\x80\x80\x80", 0},
        {"\xFF", 0},
        {"\xC3", 0},               // cut off
        {"\xE3\x81", 0},
        {"\xF0\x9F\x98", 0},
        {"\xC3(", 0},              // a continuation byte missing
        {"\xE3\x81(", 0},
        {"\xF0\x9F\x98(", 0},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (unsigned char b : c.bytes) shown += " " + std::to_string(b);
        EXPECT_EQ(Utf8SequenceLength(c.bytes), c.length) << shown;
    }
}

TEST(CodePageTest, RoundTripsShiftJisThroughUtf8AndUtf16) {
    const std::string utf8 = "日本語のテキスト ｶﾞ ABC";
    std::string sjis = Utf8ToSjis(utf8);
    EXPECT_EQ(sjis.substr(0, 2), "\x93\xFA");  // 日
    EXPECT_EQ(SjisToUtf8(sjis), utf8);
    std::u16string wide = SjisToUtf16(sjis);
    EXPECT_EQ(wide[0], u'日');
    EXPECT_EQ(Utf16ToSjis(wide), sjis);
    EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(utf8)), utf8);
}

// ASCII skips the converter; each of its bytes must come out as the converter gives it.
TEST(CodePageTest, AsciiConvertsAsTheConverterDoes) {
    std::string all;
    for (int c = 0; c < 0x80; ++c) all += static_cast<char>(c);
    std::string converted;
    ASSERT_TRUE(TryConvert("CP932", "UTF-8", all, converted));
    EXPECT_EQ(SjisToUtf8(all), converted);
    EXPECT_EQ(SjisToUtf8Lossy("plain \\ text~"), "plain \\ text~");
}

TEST(CodePageTest, BadBytesAreAnErrorWithTheirOffset) {
    // A lead byte followed by a byte that is no trail byte.
    std::string out;
    size_t bad = 99;
    EXPECT_FALSE(TrySjisToUtf8("ab\x82\x01", out, &bad));
    EXPECT_EQ(bad, 2u);
    // A dangling lead byte at the end is not cut silently either.
    EXPECT_FALSE(TrySjisToUtf8("ab\x82", out, &bad));
    EXPECT_EQ(bad, 2u);
    EXPECT_THROW(SjisToUtf8("\x82"), CodePageError);
    // A character that Shift-JIS cannot hold.
    EXPECT_THROW(Utf8ToSjis("😀"), CodePageError);
    EXPECT_EQ(SjisToUtf8Lossy("a\x82"), "a\xEF\xBF\xBD");
}

// Characters are converted one at a time from what the converter once said of each:
// every single byte and every lead and trail byte pair, alone and within a text, the
// first time and the next, comes out as the converter makes of the whole text, and a
// piece the converter refuses is refused (or replaced) as before.
TEST(CodePageTest, EveryCharacterConvertsAsTheConverterDoes) {
    std::vector<std::string> pieces;
    for (int c = 0x80; c < 0x100; ++c) {
        pieces.push_back(std::string(1, static_cast<char>(c)));
        for (int t = 0x20; t < 0x100; ++t)
            pieces.push_back(std::string{static_cast<char>(c), static_cast<char>(t)});
    }
    for (int round = 0; round < 2; ++round) {
        for (const std::string& piece : pieces) {
            const std::string text = "a" + piece + "\x82\xA0z" + piece;
            std::string expected, actual;
            size_t expectedBad = 0, actualBad = 0;
            const bool converts = TryConvert("CP932", "UTF-8", text, expected, &expectedBad);
            ASSERT_EQ(TrySjisToUtf8(text, actual, &actualBad), converts) << round;
            if (converts) {
                ASSERT_EQ(actual, expected) << round;
                ASSERT_EQ(SjisToUtf8Lossy(text), expected) << round;
            } else {
                ASSERT_EQ(actualBad, expectedBad) << round;
            }
        }
    }
}

// Long texts are converted in windows: characters that do not convert are replaced one
// by one wherever they fall, across the windows' ends too, and the rest comes through.
TEST(CodePageTest, ReplacingConversionsKeepEveryGoodCharacterOfALongText) {
    std::string utf8, expectedSjis;
    const std::string kanji = Utf8ToSjis("漢");
    for (int i = 0; i < 5000; ++i) {
        utf8 += i % 3 == 0 ? "😀" : "漢";
        expectedSjis += i % 3 == 0 ? "?" : kanji;
        if (i % 7 == 0) {
            utf8 += "a";
            expectedSjis += "a";
        }
    }
    EXPECT_EQ(Utf8ToSjisReplacing(utf8), expectedSjis);
    // Shift-JIS whose trail bytes look like lead bytes, and a bad byte now and then.
    const std::string a = Utf8ToSjis("亜");  // its trail byte 0x9F is also a lead byte
    std::string sjis, expectedUtf8;
    for (int i = 0; i < 5000; ++i) {
        sjis += a;
        expectedUtf8 += "亜";
        if (i % 11 == 0) {
            sjis += "\x82";
            sjis += "\x01";
            expectedUtf8 += "\xEF\xBF\xBD\x01";
        }
    }
    EXPECT_EQ(SjisToUtf8Lossy(sjis), expectedUtf8);
}

TEST(CodePageTest, EucJpForTheSystemDictionary) {
    EXPECT_EQ(EucJpToUtf8("\xC6\xFC\xCB\xDC"), "日本");
}

}  // namespace
