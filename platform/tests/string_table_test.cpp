/*
 * Exercises registering, finding, loading and removing texts by number in the table that
 * GetStringTable() currently yields. A live ScopedStringTable puts its own table in that place, so
 * entries made under it stay out of the process table. Texts go in as UTF-8 and are handed back as
 * Shift-JIS.
 */
#include "platform/string_table.h"

#include <gtest/gtest.h>

#include "platform/codepage.h"

namespace platform {
namespace {

TEST(StringTableTest, TextsRegisteredInUtf8ComeBackAsShiftJis) {
    ScopedStringTable scope;
    static const StringTableEntry kEntries[] = {
        {100, "ファイル"},
        {101, "ｶﾀﾛｸﾞ (*.cat)"},
        {102, "“%s”\nよろしいですか？"},
    };
    GetStringTable().Register(kEntries);
    // Each of the four characters takes two bytes, and the second can look like ASCII: 0x74 is
    // 't', 0x40 is '@'.
    EXPECT_EQ(GetStringTable().Find(100), std::string("\x83\x74\x83\x40\x83\x43\x83\x8B"));
    // Half-width katakana stay single bytes.
    EXPECT_EQ(GetStringTable().Find(101), std::string("\xB6\xC0\xDB\xB8\xDE (*.cat)"));
    // Converted back for the comparison, so the curly quotes, the line break and the full-width
    // question mark must all survive the round trip.
    EXPECT_EQ(SjisToUtf8(*GetStringTable().Find(102)), "“%s”\nよろしいですか？");
    EXPECT_EQ(GetStringTable().Size(), 3u);
}

TEST(StringTableTest, LoadLeavesTheStringAloneForAMissingId) {
    ScopedStringTable scope;
    GetStringTable().Register(7, "seven");
    // Filled beforehand so that a Load that cleared the string on failure would show.
    CString out("unchanged");
    EXPECT_FALSE(GetStringTable().Load(8, out));
    EXPECT_EQ(out, "unchanged");
    EXPECT_TRUE(GetStringTable().Load(7, out));
    EXPECT_EQ(out, "seven");
    EXPECT_TRUE(GetStringTable().Contains(7));
    GetStringTable().Remove(7);
    EXPECT_FALSE(GetStringTable().Contains(7));
}

TEST(StringTableTest, RegisteringAgainReplacesTheText) {
    ScopedStringTable scope;
    GetStringTable().Register(1, "old");
    GetStringTable().Register(1, "new");
    EXPECT_EQ(GetStringTable().Find(1), "new");
}

TEST(StringTableTest, TextOutsideCodePage932IsRefused) {
    ScopedStringTable scope;
    // These bytes are the UTF-8 form of U+1F600, which code page 932 cannot express; the refusal
    // must leave no entry behind.
    EXPECT_THROW(GetStringTable().Register(1, "\xF0\x9F\x98\x80"), CodePageError);
    EXPECT_FALSE(GetStringTable().Contains(1));
}

TEST(StringTableTest, ScopedTableHidesAndRestoresTheProcessTable) {
    GetProcessStringTable().Register(424242, "process");
    {
        ScopedStringTable scope;
        EXPECT_FALSE(GetStringTable().Contains(424242));
        EXPECT_TRUE(GetProcessStringTable().Contains(424242));
        {
            ScopedStringTable inner;
            inner.table().Register(1, "inner");
            EXPECT_TRUE(GetStringTable().Contains(1));
        }
        EXPECT_FALSE(GetStringTable().Contains(1));
    }
    // With both scopes gone the process table answers again. Its entry would outlive this test, so
    // it is removed by hand.
    EXPECT_EQ(GetStringTable().Find(424242), "process");
    GetProcessStringTable().Remove(424242);
}

}  // namespace
}  // namespace platform
