/*
 * Checks the text helpers one by one with literal inputs: finding and editing backslash escapes,
 * handling blanks, stripping quotes and quoting an entry through an installed function. Several
 * inputs hold double-byte characters, because the helpers must step over whole characters and not
 * single bytes. The quote function is shared state, so its test sets it at the start and clears it
 * at the end.
 */
#include "tq/core/dialog_text_utils.h"

#include <gtest/gtest.h>

#include <cstring>

namespace tq {
namespace {

// A match counts as escaped when an odd number of backslashes stands right before it. In a\:b:c
// the first colon is skipped and the one at 4 is found, while in a\\:b the two backslashes pair up
// and the colon at 3 counts.
TEST(FindUnescaped, SkipsOddBackslashRunsOnly) {
    struct Case {
        const char* text;
        const char* what;
        int start;
        int expected;
    } cases[] = {
        {"a\\:b:c", ":", 0, 4},
        {"a\\\\:b", ":", 0, 3},
        {"abc", ":", 0, -1},
        {"\\:", ":", 0, -1},
        // Backslashes before the start do not count.
        {"\\:x", ":", 1, 1},
        {"a:b:c", ":", 2, 3},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FindUnescaped(CString(c.text), c.what, c.start), c.expected) << c.text;
    }
}

// The second argument lists the characters to escape. The backslash must be among them, or
// unescaping would eat the one already in the text.
TEST(Escapes, EscapeAndUnescapeRoundTrip) {
    CString s("a\\b:c");
    EscapeBackslashes(s, "\\:");
    EXPECT_EQ(s.str(), "a\\\\b\\:c");
    UnescapeBackslashes(s);
    EXPECT_EQ(s.str(), "a\\b:c");
}

TEST(Escapes, DoubleByteCharacterWithBackslashTrailStaysWhole) {
    // 0x95 0x5C is one character whose trail byte looks like a backslash.
    CString s(
        "\x95\x5C"
        "x\\y");
    UnescapeBackslashes(s);
    EXPECT_EQ(s.str(),
              "\x95\x5C"
              "xy");

    CString e("\x95\x5C:");
    EscapeBackslashes(e, "\\:");
    EXPECT_EQ(e.str(), "\x95\x5C\\:");
}

// 4002 bytes go in and the one backslash is dropped, leaving 4001. A backslash at the very end has
// nothing to protect and disappears as well.
TEST(Escapes, UnescapeHandlesLongTextsAndTrailingBackslash) {
    std::string longText(4000, 'a');
    longText += "\\:";
    CString s(longText);
    UnescapeBackslashes(s);
    EXPECT_EQ(s.GetLength(), 4001);
    CString t("ab\\");
    UnescapeBackslashes(t);
    EXPECT_EQ(t.str(), "ab");
}

TEST(Blanks, CollapseTrimAndTests) {
    EXPECT_EQ(CollapseBlanks("a  \t b"), "a b");
    // The two ends differ: leading blanks vanish, while trailing ones shrink to a single space.
    EXPECT_EQ(CollapseBlanks("  a\tb  "), "a b ");
    CString out;
    CollapseBlanksInString(out, "x \t\ty");
    EXPECT_EQ(out.str(), "x y");

    // The result is true when nothing but blanks was there, and the double-byte space 0x81 0x40
    // counts as one.
    EXPECT_TRUE(TrimBlanks(CString("\x81\x40\x81\x40")));
    EXPECT_TRUE(TrimBlanks(CString("")));
    EXPECT_FALSE(TrimBlanks(CString(" x")));

    EXPECT_TRUE(IsBlankText(" \t\r\n\x81\x40"));
    // 0x81 0x41 shares its lead byte with the wide space but is another character, so both bytes
    // have to be compared.
    EXPECT_FALSE(IsBlankText(" \x81\x41"));

    AssignTrimmed(out, "\r\n  a b \t");
    EXPECT_EQ(out.str(), "a b");

    std::string buf = "tail";
    InsertPrefix(buf, "head-");
    EXPECT_EQ(buf, "head-tail");
}

TEST(ContainsQuote, StripsOuterBytesOnlyWhenQuoted) {
    CString a("\"word\"");
    ContainsQuote(a);
    EXPECT_EQ(a.str(), "word");
    CString b("plain");
    ContainsQuote(b);
    EXPECT_EQ(b.str(), "plain");
    // A lone quote is both first and last byte, and the result is empty.
    CString c("'");
    ContainsQuote(c);
    EXPECT_EQ(c.str(), "");
}

// out needs room for the text plus three bytes: two quotes and the terminator. The returned
// pointer is at the terminator, not past it.
char* TestQuoter(const char* text, char* out) {
    *out++ = '"';
    size_t n = std::strlen(text);
    std::memcpy(out, text, n);
    out += n;
    *out++ = '"';
    *out = '\0';
    return out;
}

TEST(QuoteEntryString, UsesInstalledWriterWithinItsLimit) {
    SetQuoteEntryTextFunction(nullptr);
    CString s("a b");
    EXPECT_FALSE(QuoteEntryString(s));
    EXPECT_EQ(s.str(), "a b");

    SetQuoteEntryTextFunction(&TestQuoter);
    EXPECT_TRUE(QuoteEntryString(s));
    EXPECT_EQ(s.str(), "\"a b\"");

    // Quoted and terminated this would take 1025 bytes. It is refused with the string left as it
    // was.
    CString tooLong(std::string(1022, 'x'));
    EXPECT_FALSE(QuoteEntryString(tooLong));
    EXPECT_EQ(tooLong.GetLength(), 1022);
    SetQuoteEntryTextFunction(nullptr);
}

}  // namespace
}  // namespace tq
