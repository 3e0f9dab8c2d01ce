#include "tq/core/sjis_chars.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/codepage.h"

namespace tq {
namespace {

// Full-width katakana used below (Shift-JIS).
const std::string kKa = "\x83\x4A";       // カ
const std::string kGa = "\x83\x4B";       // ガ
const std::string kA = "\x83\x41";        // ア
const std::string kVu = "\x83\x94";       // ヴ
const std::string kPa = "\x83\x70";       // パ
const std::string kDakuten = "\x81\x4A";  // ゛

std::string Normalize(const std::string& in, bool latin, int count = -1) {
    std::vector<char> out(in.size() * kMaxLatinExpansion + 1);
    int n = NormalizeLineBreaks(out.data(), in.c_str(),
                                count < 0 ? static_cast<int>(in.size()) : count, latin);
    return std::string(out.data(), static_cast<size_t>(n));
}

std::string HalfToFull(const std::string& in) {
    std::vector<char> out(in.size() * 2 + 1);
    int n = HalfToFullKanaString(out.data(), in.data(), static_cast<int>(in.size()));
    EXPECT_EQ(out[static_cast<size_t>(n)], 0);
    return std::string(out.data(), static_cast<size_t>(n));
}

TEST(SjisByteTest, ClassesAtTheirBoundaries) {
    struct Case {
        unsigned char c;
        bool lead, trail, kana, lineBreak, blank, text;
        int16_t cls;
    };
    const Case cases[] = {
        {0x00, false, false, false, false, false, false, kSjisClassInvalid},
        {0x07, false, false, false, false, false, false, kSjisClassInvalid},
        {0x09, false, false, false, false, true, true, kSjisClassBlank},
        {0x0A, false, false, false, true, true, true, kSjisClassBlank},
        {0x0B, false, false, false, true, true, false, kSjisClassBlank},
        {0x0D, false, false, false, true, true, true, kSjisClassBlank},
        {0x1A, false, false, false, false, false, false, kSjisClassEscape},
        {0x1B, false, false, false, false, false, false, kSjisClassEscape},
        {0x20, false, false, false, false, true, true, kSjisClassBlank},
        {0x21, false, false, false, false, false, true, kSjisClassPrintable},
        {0x40, false, true, false, false, false, true, kSjisClassPrintable},
        {0x7E, false, true, false, false, false, true, kSjisClassPrintable},
        {0x7F, false, false, false, false, false, false, kSjisClassInvalid},
        {0x80, false, true, false, false, false, false, kSjisClassInvalid},
        {0x81, true, true, false, false, false, false, kSjisClassLead},
        {0x9F, true, true, false, false, false, false, kSjisClassLead},
        {0xA0, false, true, true, false, false, true, kSjisClassHalfKana},
        {0xDF, false, true, true, false, false, true, kSjisClassHalfKana},
        {0xE0, true, true, false, false, false, false, kSjisClassLead},
        {0xFC, true, true, false, false, false, false, kSjisClassLead},
        {0xFD, false, false, false, false, false, false, kSjisClassInvalid},
        {0xFF, false, false, false, false, false, false, kSjisClassInvalid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "byte 0x" << std::hex << int{c.c});
        EXPECT_EQ(IsSjisLeadByte(c.c), c.lead);
        EXPECT_EQ(TestSjisLeadByte(c.c), c.lead ? 1 : 0);
        EXPECT_EQ(IsSjisTrailByte(c.c), c.trail);
        EXPECT_EQ(IsHalfWidthKana(c.c), c.kana);
        EXPECT_EQ(TestHalfWidthKana(c.c), c.kana ? 1 : 0);
        EXPECT_EQ(IsLineBreakChar(c.c), c.lineBreak);
        EXPECT_EQ(IsBlankChar(c.c), c.blank);
        EXPECT_EQ(IsSingleByteTextChar(c.c), c.text);
        EXPECT_EQ(SjisCharClass(c.c), c.cls);
    }
}

TEST(SjisTextTest, DoubleByteTests) {
    EXPECT_TRUE(HasDoubleByteChar("ab\x82"));
    EXPECT_FALSE(HasDoubleByteChar("ab\x82\xA0"));
    EXPECT_TRUE(HasDoubleByteChar("\xE0"));
    EXPECT_TRUE(HasDoubleByteChar("\xFF"));   // the test's lead bytes reach 0xFF
    EXPECT_FALSE(HasDoubleByteChar("\xB1"));  // half-width kana is one byte
    EXPECT_FALSE(HasDoubleByteChar(""));
    EXPECT_FALSE(HasDoubleByteChar(nullptr));
    // The trail byte 0x82 of the first character must not be taken for a lead byte.
    EXPECT_FALSE(HasDoubleByteChar("\x82\x82"));
    EXPECT_TRUE(HasDoubleByteChar("\x82\x82\x82"));

    EXPECT_FALSE(TextHasDoubleByte("abc \xB1\xDF"));
    EXPECT_TRUE(TextHasDoubleByte("abc\x83\x41"));
    EXPECT_TRUE(TextHasDoubleByte("\x80"));
    EXPECT_FALSE(TextHasDoubleByte(nullptr));
}

TEST(SjisTextTest, PunctuationClass) {
    for (unsigned char c : std::string("\t\n\r !&()*+,-./:;<=>?\\")) {
        EXPECT_EQ(PunctuationClass(c, 0), 1) << c;
        EXPECT_EQ(PunctuationClass(c, 1), 1) << c;
    }
    for (unsigned char c : std::string("[]{}")) {
        EXPECT_EQ(PunctuationClass(c, 1), 0) << c;
        EXPECT_EQ(PunctuationClass(c, 0), 1) << c;
        EXPECT_EQ(PunctuationClass(c, 2), 1) << c;
    }
    for (unsigned char c : std::string("aZ09\"#$%'@^_`|~\x81\xA0\xFF")) {
        EXPECT_EQ(PunctuationClass(c, 0), 0) << int{c};
    }
}

TEST(SjisTextTest, CountTagBrackets) {
    struct Case {
        std::string text;
        int16_t expected;
    };
    const Case cases[] = {
        {"", 0},
        {"plain", 0},
        {"a > b < c", 0},  // the only ">" comes before the only "<"
        {"<b>bold", 1},
        {"<$T>", 2},
        {"<$ x and later >", 2},
        {"<a> then <$T>", 2},
        {"<$T> then <a>", 2},
        {"<open only", 0},
        // A trail byte that looks like "<" (0x3C is no trail byte, but 0x83 0x3E is read
        // as one character) is skipped with its lead byte.
        {"<\x83\x3E", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(CountTagBrackets(c.text.c_str()), c.expected) << c.text;
    EXPECT_EQ(CountTagBrackets(nullptr), 0);
}

TEST(SjisTextTest, CountTagBracketsLooksAtFirst32768BytesOnly) {
    std::string text = "<" + std::string(32766, 'x') + ">";
    EXPECT_EQ(CountTagBrackets(text.c_str()), 1);  // ">" is byte 32767
    text = "<" + std::string(32767, 'x') + ">";
    EXPECT_EQ(CountTagBrackets(text.c_str()), 0);  // ">" is byte 32768
}

TEST(HalfToFullKanaTest, TableAndVoicedMarks) {
    struct Case {
        uint16_t previousIn;
        unsigned char c;
        uint16_t result;
        uint16_t previousOut;
    };
    const Case cases[] = {
        {0, 'A', 'A', 0},      // outside the half-width range
        {0, 0xA0, 0x8140, 0},  // full-width space
        {0, 0xA1, 0x8142, 0},
        {0, 0xA5, 0x8145, 0},
        {0, 0xA6, 0x8392, 0},  // ｦ
        {0, 0xB0, 0x815B, 0},  // long vowel mark
        {0, 0xB1, 0x8341, 0},  // ｱ
        {0, 0xDD, 0x8393, 0},  // ﾝ
        {0, 0xDE, 0x814A, 0},  // lone voiced mark
        {0, 0xDF, 0x814B, 0},
        {0x834A, 0xDE, 0, 0x834B},       // カ + ﾞ = ガ
        {0x8345, 0xDE, 0, 0x8394},       // ウ + ﾞ = ヴ
        {0x836E, 0xDE, 0, 0x836F},       // ハ + ﾞ = バ
        {0x836E, 0xDF, 0, 0x8370},       // ハ + ﾟ = パ
        {0x837A, 0xDF, 0, 0x837C},       // ホ + ﾟ = ポ
        {0x834A, 0xDF, 0x814B, 0x834A},  // カ takes no semi-voiced mark
        {0x8341, 0xDE, 0x814A, 0x8341},  // ア + ﾞ stays separate
        {0x834B, 0xDE, 0x814A, 0x834B},  // already voiced
        {0x82A9, 0xDE, 0x814A, 0x82A9},  // hiragana か is outside the katakana range
        {0x834A, 0xB1, 0x8341, 0x834A},  // a kana after a kana
    };
    for (const Case& c : cases) {
        uint16_t previous = c.previousIn;
        EXPECT_EQ(HalfToFullKana(previous, c.c), c.result) << std::hex << int{c.c};
        EXPECT_EQ(previous, c.previousOut) << std::hex << int{c.c};
    }
}

TEST(HalfToFullKanaTest, StringCombinesMarksAndCopiesDoubleByte) {
    EXPECT_EQ(HalfToFull("\xB6\xDE"), kGa);
    EXPECT_EQ(HalfToFull("\xB3\xDE"), kVu);
    EXPECT_EQ(HalfToFull("\xCA\xDF"), kPa);
    EXPECT_EQ(HalfToFull("\xB1\xDE"), kA + kDakuten);
    EXPECT_EQ(HalfToFull("a\xB6"
                         "b"),
              "a" + kKa + "b");
    // A double-byte character whose trail byte is 0xDE is copied whole.
    EXPECT_EQ(HalfToFull("\x83\xDE\xB6"), "\x83\xDE" + kKa);
    // NUL bytes inside the length are converted like any other byte.
    EXPECT_EQ(HalfToFull(std::string("a\0\xB6", 3)), std::string("a\0", 2) + kKa);
    // A lead byte at the very end is copied alone.
    EXPECT_EQ(HalfToFull("x\x83"), "x\x83");
}

TEST(HalfToFullKanaTest, CountHalfWidthKanaDropsAndCounts) {
    char out[32];
    EXPECT_EQ(CountHalfWidthKana(out,
                                 "a\xB1\x83\xB1"
                                 "b\xDE",
                                 32),
              2);
    EXPECT_EQ(std::string(out),
              "a\x83\xB1"
              "b");
    EXPECT_EQ(CountHalfWidthKana(nullptr, "\xB1\xB2\xB3", 2), 2);
    EXPECT_EQ(CountHalfWidthKana(out, "\xB1\xB2\0\xB3", 4), 2);  // stops at NUL
    EXPECT_EQ(std::string(out), "");
    // A lead byte before the NUL does not carry the copy past the end.
    EXPECT_EQ(CountHalfWidthKana(out, "z\x83", 8), 0);
    EXPECT_EQ(std::string(out), "z\x83");
}

TEST(NormalizeLineBreaksTest, LineBreaksAndControlBytes) {
    struct Case {
        std::string in, expected;
    };
    const Case cases[] = {
        {"a\r\nb", "a\nb"},
        {"a\rb", "a\nb"},
        {"a\vb\fc", "a\nb\nc"},
        {"a\r\r\nb", "a\n\nb"},
        {"a\x1A"
         "b\x1B"
         "c\x07"
         "d\x7F"
         "e",
         "abcde"},
        {"tab\there", "tab\there"},
        {"\x83\x41"
         "b",
         "\x83\x41"
         "b"},
        {"\x83\x20x", " x"},  // lead byte without a valid trail byte is dropped
        {"\xFD\x80x", "x"},   // invalid bytes
        {"\xB6\xDE", kGa},
        {"\xB3\xDE", kVu},
        {"\xCA\xDF", kPa},
        {"\xB1\xDE", kA + kDakuten},
        {kKa + "\xDE", kGa},                    // a mark after a copied full-width カ combines too
        {kKa + "x\xDE", kKa + "x" + kDakuten},  // anything between breaks the pair
        {"\xB6\xDE\xDE", kGa + kDakuten},
    };
    for (const Case& c : cases) EXPECT_EQ(Normalize(c.in, false), c.expected) << c.in;
}

TEST(NormalizeLineBreaksTest, CountAndNulBoundaries) {
    // The count ends right after a lead byte: only the lead byte is written.
    EXPECT_EQ(Normalize("ab\x83\x41", false, 3), "ab\x83");
    // CR at the end of the count is a lone CR.
    EXPECT_EQ(Normalize("a\r\nb", false, 2), "a\n");
    // Copying stops at NUL.
    EXPECT_EQ(Normalize(std::string("ab\0cd", 5), false, 5), "ab");
    EXPECT_EQ(Normalize("", false), "");
}

TEST(NormalizeLineBreaksTest, LatinModeTransliterates) {
    EXPECT_EQ(Normalize("caf\xE9", true), "cafe");
    EXPECT_EQ(Normalize("\xBD cup", true), "1/2 cup");
    EXPECT_EQ(Normalize("\x84q\x93q\x94", true), "\"q\"q\"");
    EXPECT_EQ(Normalize("\xA7 \x99 \xC6\xFF", true), "Section TM AEY");
    EXPECT_EQ(Normalize("x\r\ny", true), "x\ny");
    // In Latin mode a Shift-JIS lead byte is a Latin-1 letter like any other.
    EXPECT_EQ(Normalize("\x83\x41", true), "fA");
}

TEST(NormalizeLineBreaksTest, EveryLatinByteHasAShortText) {
    for (int c = 0x80; c <= 0xFF; ++c) {
        const char* t = LatinTransliteration(static_cast<unsigned char>(c));
        ASSERT_NE(t, nullptr);
        size_t len = std::string(t).size();
        EXPECT_GE(len, 1u);
        EXPECT_LE(len, static_cast<size_t>(kMaxLatinExpansion));
        for (char ch : std::string(t)) EXPECT_LT(static_cast<unsigned char>(ch), 0x80);
    }
    EXPECT_EQ(LatinTransliteration('a'), nullptr);
    EXPECT_STREQ(LatinTransliteration(0xA5), "Yen");
    EXPECT_STREQ(LatinTransliteration(0xD8), "PHI");
    EXPECT_STREQ(LatinTransliteration(0xFF), "Y");
}

class CheckFullWidthTextTest : public testing::Test {
  protected:
    void SetUp() override { GetSjisTextState().Reset(); }
    void TearDown() override { GetSjisTextState().Reset(); }
};

TEST_F(CheckFullWidthTextTest, AnswersAndPendingFlag) {
    struct Case {
        std::string text;
        bool clean;
        int16_t pending;
    };
    const Case cases[] = {
        {"abc \x83\x41\xB1", true, 0},
        {"abc\x82", true, 1},  // dangling lead byte
        {"abc\r", true, 1},    // ends in CR
        {"abc\r\n", true, 0},
        {"a\x07"
         "b",
         false, 0},
        {"a\x7F", false, 0},
        {"\x83\x20", false, 1},  // stopped inside a character
        {"\x1B\x1A", true, 0},   // escape and end-of-file mark are allowed
        {"", true, 0},
    };
    for (const Case& c : cases) {
        GetSjisTextState().pendingContinuation = 7;
        EXPECT_EQ(CheckFullWidthText(c.text.data(), static_cast<int>(c.text.size())), c.clean)
            << c.text;
        EXPECT_EQ(GetSjisTextState().pendingContinuation, c.pending) << c.text;
    }
}

TEST(MarkColourTest, TablesBothWays) {
    const int16_t variant1[16] = {5, 4, 6, 11, 9, 7, 8, 10, 12, 0, 0, 0, 0, 0, 0, 0};
    const int16_t variant0[16] = {0, 12, 8, 9, 11, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (uint16_t t = 0; t < 16; ++t) {
        EXPECT_EQ(MarkTypeToColourSlot(t, 1), variant1[t]) << t;
        EXPECT_EQ(MarkTypeToColourSlot(static_cast<uint16_t>(0x7F00 | t), 2), variant1[t]) << t;
        EXPECT_EQ(MarkTypeToColourSlot(t, 0), variant0[t]) << t;
    }
    // Type 0 of variant 0 depends on the whole low byte.
    EXPECT_EQ(MarkTypeToColourSlot(0x0010, 0), 15);
    EXPECT_EQ(MarkTypeToColourSlot(0x0F00, 0), 0);

    const int16_t back1[14] = {0, 0, 0, 0, 1, 0, 2, 5, 6, 4, 7, 3, 8, 0};
    const int16_t back0[14] = {0, 0, 0, 0, 0, 0, 0, 0, 2, 3, 5, 4, 1, 0};
    for (int slot = 0; slot < 14; ++slot) {
        EXPECT_EQ(ColourSlotToMarkType(slot, 1), back1[slot]) << slot;
        EXPECT_EQ(ColourSlotToMarkType(slot, 0), back0[slot]) << slot;
    }
    EXPECT_EQ(ColourSlotToMarkType(-1, 1), 0);
    // The non-zero variant is a bijection between types 0-8 and slots 4-12.
    for (uint16_t t = 0; t <= 8; ++t)
        EXPECT_EQ(ColourSlotToMarkType(MarkTypeToColourSlot(t, 1), 1), t);
}

// 翻 is 0x96 0x7C and 表 0x95 0x5C: their trail bytes are '|' and '\\', never found.
TEST(SjisCharsTest, SearchesSeeWholeCharactersOnly) {
    constexpr size_t npos = std::string_view::npos;
    struct Case {
        std::string text;
        char c;
        size_t from;
        size_t first;
    };
    const Case finds[] = {
        {"\x96\x7C\x96\xF3", '|', 0, npos},                // 翻訳
        {"\x96\x7C|x", '|', 0, 2},                         // 翻|x
        {"a|\x96\x7C|", '|', 2, 4},                        // from after the first
        {"\x95\x5C\x8E\xA6.txt", '\\', 0, npos},          // 表示.txt
        {"\x83\x5B[x]", '[', 0, 2},                        // a trail byte of 0x5B skipped
        {"\x81\x40_", '_', 0, 2},
        {"\x96", '|', 0, npos},                             // a lone lead byte at the end
        {"\x96|", '|', 0, npos},                            // ...or before the byte
    };
    for (const Case& c : finds)
        EXPECT_EQ(FindSjisChar(c.text, c.c, c.from), c.first) << c.text;

    struct LastCase {
        std::string text;
        size_t last;
    };
    const LastCase lasts[] = {
        {"/home/\x95\x5C\x8E\xA6.cat", 5},      // /home/表示.cat
        {"dir\\\x95\x5C", 3},                    // dir\表
        {"\x95\x5C\x8E\xA6", npos},
        {"a/b/c", 3},
    };
    for (const LastCase& c : lasts)
        EXPECT_EQ(FindLastSjisCharOf(c.text, "/\\"), c.last) << c.text;
}


TEST(SjisWordTest, ClassifiesShiftJisCharacters) {
    struct Case { const char* utf8; int cls; int size; } cases[] = {
        {"a", kSjisLetterOrDigit, 1}, {"7", kSjisLetterOrDigit, 1}, {"-", kSjisOtherSingle, 1},
        {"ｶ", kSjisHalfKatakana, 1},  {"あ", kSjisHiragana, 2},     {"カ", kSjisKatakana, 2},
        {"ー", kSjisKanaMark, 2},     {"漢", kSjisKanji, 2},        {"、", kSjisOtherDouble, 2},
    };
    for (const Case& c : cases) {
        std::string s = platform::Utf8ToSjis(c.utf8);
        int size = 0;
        EXPECT_EQ(ClassifySjisChar(s.c_str(), 0, &size), c.cls) << c.utf8;
        EXPECT_EQ(size, c.size) << c.utf8;
    }
}

// A class read back from a byte or a character names one class only.
TEST(SjisWordTest, EveryClassHasItsOwnValue) {
    const SjisClass classes[] = {kSjisClassPrintable, kSjisClassLead,   kSjisClassInvalid, kSjisClassBlank,
                                 kSjisClassEscape,    kSjisClassHalfKana, kSjisLetterOrDigit, kSjisOtherSingle,
                                 kSjisHalfKatakana,   kSjisHiragana,    kSjisKatakana,     kSjisKanaMark,
                                 kSjisKanji,          kSjisOtherDouble};
    for (size_t i = 0; i < std::size(classes); ++i)
        for (size_t j = i + 1; j < std::size(classes); ++j)
            EXPECT_NE(classes[i], classes[j]) << i << " and " << j;
}

TEST(SjisWordTest, WordBoundsFollowCharacterRuns) {
    struct Case { const char* utf8; const char* at; const char* word; } cases[] = {
        {"カード", "ー", "カード"},
        {"abcあい", "あ", "あい"},
        {"see the word here", "w", "word"},
        {"漢字かな", "字", "漢字"},
        {"ーあ", "ー", "ー"},
    };
    for (const Case& c : cases) {
        std::string text = platform::Utf8ToSjis(c.utf8);
        std::string at = platform::Utf8ToSjis(c.at);
        int position = static_cast<int>(text.find(at));
        int start = -1, end = -1;
        GetWordBounds(text.c_str(), position, &start, &end);
        EXPECT_EQ(text.substr(start, end - start), platform::Utf8ToSjis(c.word)) << c.utf8;
    }
}

// The code page's lead bytes, and the wider set the engine-facing text routines step over.
TEST(SjisCharsTest, CodePageAndLenientLeadBytes) {
    struct Case { unsigned char c; bool codePage; bool lenient; } cases[] = {
        {0x40, false, false}, {0x7F, false, false}, {0x80, false, true}, {0x81, true, true},
        {0x9F, true, true},   {0xA0, false, false}, {0xDF, false, false}, {0xE0, true, true},
        {0xFC, true, true},   {0xFD, false, true},  {0xFF, false, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsSjisLeadByte(c.c), c.codePage) << int(c.c);
        EXPECT_EQ(IsLenientLeadByte(c.c), c.lenient) << int(c.c);
    }
}

}  // namespace
}  // namespace tq
