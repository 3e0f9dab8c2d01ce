/*
 * Checks the printf-style formatter, which takes its arguments as a typed list and not as C
 * varargs. That lets it handle missing or wrongly typed arguments in a defined way, and it steps
 * over double-byte characters while looking for conversions.
 */
#include "tq/core/message_format.h"

#include <gtest/gtest.h>

#include <string>

namespace tq {
namespace {

TEST(FormatMessageTextTest, PrintfConversions) {
    struct Case {
        CString got;
        const char* expected;
    };
    // A * reads its width or precision from the list ahead of the value: {4, 9, 2, "abcdef"}
    // prints 9 in width 4, then two letters.
    const Case cases[] = {
        {FormatMessageText("ID = %d", {41003}), "ID = 41003"},
        {FormatMessageText("%s and %s", {"a", CString("b")}), "a and b"},
        {FormatMessageText("%5d|%-4s|%03u", {-7, "x", 5u}), "   -7|x   |005"},
        {FormatMessageText("%x %X %o", {255, 255u, 8}), "ff FF 10"},
        {FormatMessageText("%ld %lu %I64d %hd", {1L, 2UL, 3LL, short{4}}), "1 2 3 4"},
        {FormatMessageText("%.2f %g", {1.5, 0.25}), "1.50 0.25"},
        {FormatMessageText("%*d|%.*s", {4, 9, 2, "abcdef"}), "   9|ab"},
        {FormatMessageText("100%% %c", {'A'}), "100% A"},
        {FormatMessageText("plain", {}), "plain"},
        {FormatMessageText(nullptr, {1}), ""},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected);
}

// Missing arguments print as empty or 0. A number given to %s prints as 12, text given to %d as 0.
// %n prints nothing yet uses up its argument, so "x" still reaches %s.
TEST(FormatMessageTextTest, MissingAndMismatchedArgumentsAreSafe) {
    EXPECT_EQ(FormatMessageText("[%s] [%d] [%s]", {}), "[] [0] []");
    EXPECT_EQ(FormatMessageText("%s", {nullptr}), "");
    EXPECT_EQ(FormatMessageText("%s=%d", {12, "text"}), "12=0");
    EXPECT_EQ(FormatMessageText("%n|%s", {1, "x"}), "|x");
    // Unknown conversions and a trailing "%" stay as written.
    EXPECT_EQ(FormatMessageText("50%y done %", {}), "50%y done %");
}

TEST(FormatMessageTextTest, TrailBytesThatLookLikePercentAreText) {
    // 0x81 0x25 is no valid character, but the pair is taken whole so "%" inside it
    // is not a conversion.
    EXPECT_EQ(FormatMessageText("\x81%s", {"x"}).str(), "\x81%s");
    EXPECT_EQ(FormatMessageText("\x83\x41%s", {"x"}).str(), "\x83\x41x");
}

TEST(FormatMessageTextTest, NoLengthLimit) {
    std::string longText(5000, 'x');
    CString got = FormatMessageText("<%s>", {longText});
    EXPECT_EQ(got.GetLength(), 5002);
}

}  // namespace
}  // namespace tq
