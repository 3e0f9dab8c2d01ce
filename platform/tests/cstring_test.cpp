/*
 * Tests the string class on Shift-JIS text, where positions and lengths are bytes but a match,
 * trim or case change must respect whole characters. The fixtures place characters whose second
 * byte equals a backslash or an ASCII letter next to the real thing, so a bytewise implementation
 * gives a different answer. The rest pins clamping, formatting, tokenizing and buffer access.
 */
#include "platform/cstring.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// "表" is 0x95 0x5C: its trail byte is a backslash, the classic trap for byte searches.
const char kHyo[] = "\x95\x5C";

TEST(CStringTest, FindNeverMatchesInsideADoubleByteCharacter) {
    // Bytes: 'a' at 0, the double-byte character at 1 and 2, the real backslash at 3, 'b' at 4. A
    // bytewise search would answer 2.
    CString s(std::string("a") + kHyo + "\\b");
    EXPECT_EQ(s.Find('\\'), 3);
    EXPECT_EQ(s.Find("\\"), 3);
    EXPECT_EQ(s.Find("\\b"), 3);
    EXPECT_EQ(s.ReverseFind('\\'), 3);
    EXPECT_EQ(s.FindOneOf("\\"), 3);
    // A start inside the character moves to the next character start.
    EXPECT_EQ(s.Find('\\', 2), 3);
    EXPECT_EQ(s.Find("zz"), -1);
    EXPECT_EQ(s.Find("a", 10), -1);
    EXPECT_EQ(s.Find("", 0), 0);
}

TEST(CStringTest, CaseFoldingTouchesAsciiLettersOnly) {
    // 0x82 0x61 is a double-byte character whose trail byte is 'a'.
    CString s("ab\x82\x61z");
    s.MakeUpper();
    EXPECT_EQ(s.str(), "AB\x82\x61Z");
    s.MakeLower();
    EXPECT_EQ(s.str(), "ab\x82\x61z");
    EXPECT_EQ(CString("Hello").CompareNoCase("hELLO"), 0);
    EXPECT_LT(CString("a").Compare("b"), 0);
}

TEST(CStringTest, TrimDoesNotEatTrailBytes) {
    CString s(std::string("  x") + kHyo + " \t\n");
    s.Trim();
    EXPECT_EQ(s.str(), std::string("x") + kHyo);
    CString t(std::string("x") + kHyo);
    t.TrimRight('\\');
    EXPECT_EQ(t.str(), std::string("x") + kHyo);
    CString u("xx\\\\");
    u.TrimRight('\\');
    EXPECT_EQ(u.str(), "xx");
}

TEST(CStringTest, MidLeftRightClamp) {
    CString s("hello");
    struct Case {
        CString got;
        const char* want;
    } cases[] = {
        {s.Mid(-3, 2), "he"}, {s.Mid(3, 100), "lo"}, {s.Mid(9), ""},    {s.Left(-1), ""},
        {s.Left(99), "hello"}, {s.Right(2), "lo"},   {s.Right(99), "hello"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got.str(), c.want);
}

TEST(CStringTest, EditsAndReplace) {
    CString s("hello");
    // Only two characters follow offset 3, so a count of 100 is cut to what is there.
    s.Delete(3, 100);
    EXPECT_EQ(s.str(), "hel");
    s.Insert(1, "XY");
    EXPECT_EQ(s.str(), "hXYel");
    EXPECT_EQ(s.Replace("XY", "-"), 1);
    EXPECT_EQ(s.str(), "h-el");
    CString t(std::string(kHyo) + "\\");
    EXPECT_EQ(t.Replace('\\', '/'), 1);
    EXPECT_EQ(t.str(), std::string(kHyo) + "/");
    EXPECT_EQ(t.Remove('/'), 1);
    EXPECT_EQ(t.str(), kHyo);
}

TEST(CStringTest, FormatHasNoFixedLimit) {
    CString s;
    std::string big(2000, 'x');
    s.Format("%s-%d", big.c_str(), 7);
    // 2000 for the text, one for the hyphen and one for the 7.
    EXPECT_EQ(s.GetLength(), 2002);
    s.AppendFormat("%c", '!');
    EXPECT_EQ(s.Right(3).str(), "-7!");
}

TEST(CStringTest, TokenizeAndSpans) {
    CString s("a,,b;c");
    int pos = 0;
    std::vector<std::string> tokens;
    // The end shows as a negative `pos`, not as an empty token. The empty field between the two
    // commas is skipped.
    for (CString t = s.Tokenize(",;", pos); pos >= 0; t = s.Tokenize(",;", pos))
        tokens.push_back(t.str());
    EXPECT_EQ(tokens, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(CString("123abc").SpanIncluding("0123456789").str(), "123");
    EXPECT_EQ(CString("abc;d").SpanExcluding(";").str(), "abc");
}

TEST(CStringTest, BufferAccessCutsAtNul) {
    CString s;
    char* p = s.GetBuffer(10);
    std::strcpy(p, "abc");
    // Without a length given, the string ends at the first NUL: 3 characters of the 10 asked for.
    s.ReleaseBuffer();
    EXPECT_EQ(s.GetLength(), 3);
}

}  // namespace
