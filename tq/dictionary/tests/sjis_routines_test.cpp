/*
 * Pins down the byte-level text routines for Shift-JIS: searching, field scanning, widening and
 * folding of characters, file extensions and raw memory moves, together with the small string
 * class. The recurring point is that the second byte of a double-byte character can equal an ASCII
 * symbol, so a routine must know where characters begin. Expected texts are written in UTF-8 and
 * passed through Sjis, and Code packs one converted character into the 16-bit form that WidenChar
 * and FoldWideChar16 use.
 */
#include "tq/dictionary/sjis_routines.h"

#include <gtest/gtest.h>

#include "tq/dictionary/small_string.h"
#include "tq/dictionary/tests/entry_test_support.h"

namespace tq {
namespace {
using namespace testing_support;

// Puts the lead byte on top, so ソ becomes 0x835C. Without the unsigned casts, bytes from 0x80 up
// could be sign-extended and spoil the other half.
uint16_t Code(const std::string& sjis) {
    return static_cast<uint16_t>((static_cast<unsigned char>(sjis[0]) << 8) | static_cast<unsigned char>(sjis[1]));
}

TEST(SmallStringTest, OwnsAndAppendsItsText) {
    SmallString empty;
    EXPECT_STREQ(empty.text(), "");
    EXPECT_EQ(SmallString('\0').length(), 0);
    EXPECT_EQ(SmallString(static_cast<const char*>(nullptr)).length(), 0);
    SmallString a("ab");
    SmallString b = a;
    // Appending to the copy must leave a untouched, so the two cannot share a buffer.
    b.Append(SmallString("cd"));
    EXPECT_STREQ(a.text(), "ab");
    EXPECT_STREQ((a + b).text(), "ababcd");
    // Equals answers 1 for equal texts, the opposite of a strcmp-style 0.
    EXPECT_EQ(SmallString::Equals(a, SmallString("ab")), 1);
    EXPECT_EQ(SmallString::Equals(a, b), 0);
    // Assigning a string to itself must not release the text before it is copied.
    a = a;
    EXPECT_STREQ(a.text(), "ab");
}

TEST(SjisRoutinesTest, ByteHelpers) {
    EXPECT_EQ(AsciiToUpper('a'), 'A');
    EXPECT_EQ(AsciiToLower(0xC1), 0xC1);
    // Bytes compare as unsigned: 0x81 ranks above 0x61, whereas a signed char would put it below.
    EXPECT_EQ(ByteCompare("\x81", "a"), 1);
    EXPECT_EQ(ByteCompareN("abcx", "abcy", 3), 0);
    // Unlike strchr, a search for 0 does not find the terminator.
    EXPECT_EQ(FindByte("abc", 0), nullptr);
    EXPECT_NE(FindByte("abc", 'b'), nullptr);
    // ソ is 0x83 0x5C: its second byte is no backslash.
    const std::string so = Sjis("ソ");
    EXPECT_EQ(FindLastByteSjis(so.c_str(), '\\'), nullptr);
    const std::string path = Sjis("a\\ソ\\b");
    // The result points just past the last match, hence b and not \b.
    EXPECT_STREQ(FindLastByteSjis(path.c_str(), '\\'), "b");
    EXPECT_EQ(FindLastByteSjis(nullptr, 'a'), nullptr);
    // The start of the string is passed along because 0x5C by itself does not tell whether it ends
    // a pair.
    EXPECT_TRUE(IsTrailByteAt(so.c_str(), so.c_str() + 1));
    EXPECT_FALSE(IsTrailByteAt(so.c_str(), so.c_str()));
    char buffer[16];
    EXPECT_STREQ(FormatInteger(-255, buffer, sizeof buffer, 16), "-ff");
    EXPECT_STREQ(FormatInteger(0, buffer, sizeof buffer, 10), "0");
    EXPECT_STREQ(FormatInteger(35, buffer, sizeof buffer, 36), "z");
    // A capacity of 3 leaves room for two digits and the NUL, and the leading digits are the ones
    // kept.
    EXPECT_STREQ(FormatInteger(12345, buffer, 3, 10), "12");
}

// The capacity includes the NUL: with 4, abcdef is cut to abc, and with 3, the pair after a no
// longer fits because 1 + 2 + 1 is 4. On an error the field keeps what was read, but the cursor
// goes back to the start; on success it stands on the delimiter, which is not consumed. In ポ the
// trail byte is 0x7C, the code of the | delimiter.
TEST(SjisRoutinesTest, ScanFieldCutsAtDelimitersOutsideDoubleByteCharacters) {
    struct Case {
        const char* name;
        std::string text;
        const char* delimiters;
        int flags;
        int capacity;
        int result;
        std::string field;
        std::string rest;  // where the cursor stands afterwards
    } cases[] = {
        {"plain", "abc:def", ":", kScanNeedDelimiter, 16, 0, "abc", ":def"},
        {"trailing blanks cut", "abc \t:x", ":", kScanNeedDelimiter, 16, 0, "abc", ":x"},
        {"trailing full-width space cut", Sjis("ab　:"), ":", kScanNeedDelimiter, 16, 0, "ab", ":"},
        {"inner full-width space kept", Sjis("a　b:"), ":", kScanNeedDelimiter, 16, 0, Sjis("a　b"),
         ":"},
        {"tab stored as space", "a\tb:", ":", kScanNeedDelimiter, 16, 0, "a b", ":"},
        {"escaped delimiter", "a\\:b:", ":", kScanNeedDelimiter, 16, 0, "a:b", ":"},
        {"escape kept", "a\\:b:", ":", kScanNeedDelimiter | kScanKeepEscapes, 16, 0, "a\\:b", ":"},
        {"no delimiter required", "abc", ":", 0, 16, 0, "abc", ""},
        {"delimiter missing", "abc", ":", kScanNeedDelimiter, 16, -1003, "abc", "abc"},
        {"too long", "abcdef:", ":", kScanNeedDelimiter, 4, -1002, "abc", "abcdef:"},
        {"pair needs two bytes", Sjis("aソ:"), ":", kScanNeedDelimiter, 3, -1002, "a",
         Sjis("aソ:")},
        {"trail byte is no delimiter", Sjis("ポ|x"), "|", 0, 16, 0, Sjis("ポ"), "|x"},
        {"lead byte before NUL dropped", std::string("ab\x83"), ":", 0, 16, 0, "ab", ""},
        {"half-width kana widened", "\xB6:", ":", kScanNeedDelimiter | kScanWiden, 16, 0,
         Sjis("カ"), ":"},
        {"widened space is no blank", "a\xA0:", ":", kScanNeedDelimiter | kScanWiden, 16, 0,
         Sjis("a　"), ":"},
    };
    for (const auto& c : cases) {
        std::string out;
        const char* cursor = c.text.c_str();
        EXPECT_EQ(ScanField(c.capacity, out, cursor, c.delimiters, c.flags), c.result) << c.name;
        EXPECT_EQ(out, c.field) << c.name;
        EXPECT_EQ(std::string(cursor), c.rest) << c.name;
    }
    std::string out;
    // The leading blanks are one two-byte space and one ASCII space, and both must be skipped.
    const std::string text = Sjis("　 x:");
    const char* cursor = text.c_str();
    EXPECT_EQ(ScanFieldAfterBlanks(16, out, cursor, ":", kScanNeedDelimiter), 0);
    EXPECT_EQ(out, "x");
}

TEST(SjisRoutinesTest, WidenAndFoldCharacters) {
    EXPECT_EQ(WidenChar('A'), Code(Sjis("Ａ")));
    EXPECT_EQ(WidenChar(0xB6), Code(Sjis("カ")));
    EXPECT_EQ(WidenChar(0xA0), Code(Sjis("　")));
    EXPECT_EQ(WidenChar(0xDE), Code(Sjis("゛")));
    // 0x83 is a lead byte, not a character of its own, so it comes back unchanged.
    EXPECT_EQ(WidenChar(0x83), 0x83);
    struct Wide {
        char c;
        const char* utf8;
    } wides[] = {{'"', "”"}, {'\'', "’"}, {'\\', "￥"}, {'`', "｀"}, {'~', "￣"}, {'-', "－"},
                 {'[', "［"}, {'<', "＜"}, {'0', "０"}, {'z', "ｚ"}, {' ', "　"}, {'@', "＠"}};
    for (const auto& w : wides)
        EXPECT_EQ(WidenChar(static_cast<unsigned char>(w.c)), Code(Sjis(w.utf8))) << w.c;
    struct Fold {
        const char* utf8;
        uint16_t narrow;
    } folds[] = {{"ガ", 0xB6}, {"か", 0xB6}, {"ぱ", 0xCA}, {"ゃ", 0xAC}, {"ヮ", 0xDC}, {"ゐ", 0xB2},
                 {"ヴ", 0xB3}, {"ヶ", 0xB9}, {"ン", 0xDD}, {"ム", 0xD1}, {"『", 0xA2}, {"「", 0xA2},
                 {"〔", '['}, {"〉", '>'}, {"ー", '-'}, {"￥", '\\'}, {"“", '"'}, {"Ａ", 'A'}, {"９", '9'}};
    // Folding is not the reverse of widening: ガ and か both give 0xB6, as the voicing mark and the
    // kind of kana are lost, and 『 and 「 share 0xA2.
    for (const auto& f : folds) EXPECT_EQ(FoldWideChar16(Code(Sjis(f.utf8))), f.narrow) << f.utf8;
    const uint16_t star = Code(Sjis("★"));
    EXPECT_EQ(FoldWideChar16(star), star);
}

// A dot in a folder name does not count as an extension, so dir.v1/dict gains one. The comparison
// is exact, so JDC is replaced by jdc.
TEST(SjisRoutinesTest, ReplaceFileExtensionComparesCase) {
    EXPECT_EQ(ReplaceFileExtension("dir.v1/dict", "jdc"), "dir.v1/dict.jdc");
    EXPECT_EQ(ReplaceFileExtension("a/dict.jdc", "jdc"), "a/dict.jdc");
    EXPECT_EQ(ReplaceFileExtension("a/dict.JDC", "jdc"), "a/dict.jdc");
    EXPECT_EQ(ReplaceFileExtension("dict.txt", "udc"), "dict.udc");
    EXPECT_EQ(ReplaceFileExtension("dict.", "udc"), "dict.udc");
}

TEST(SjisRoutinesTest, RawMemoryMoves) {
    char bytes[] = "abcdef";
    // The three bytes abc move up by two, and the first two places keep their old contents.
    OpenGap(bytes, bytes + 3, 2);
    EXPECT_EQ(std::string(bytes, 6), "ababcf");
    // Source and target overlap by three bytes. Copying from the end preserves them; a forward
    // byte copy would spread the first a and give aaaaaf.
    CopyBytesBackward(bytes + 1, bytes, 4);
    EXPECT_EQ(std::string(bytes, 6), "aababf");
    FillBytes(bytes, 'x', 3);
    EXPECT_EQ(std::string(bytes, 6), "xxxabf");
}

}  // namespace
}  // namespace tq
