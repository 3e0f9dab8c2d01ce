/*
 * Exercises a byte string in code page 932 through its constructors, searches and edits, and
 * compares the stored bytes through str(). Positions are int16_t byte offsets, and most tests aim
 * at their edges: Find and Mid take a negative start as zero, while Insert and Delete refuse one
 * and change nothing. The tests build their own strings and share no state.
 */
#include "tq/core/sjis_string.h"

#include <gtest/gtest.h>

#include <string>

namespace tq {
namespace {

TEST(CSjisStringTest, ConstructionCopiesUpToFirstNul) {
    // The explicit length of 5 keeps the NUL and "cd" in the std::string, so the cut at the NUL
    // has to come from CSjisString.
    CString withNul(std::string("ab\0cd", 5));
    EXPECT_EQ(CSjisString(withNul).str(), "ab");
    EXPECT_EQ(CSjisString("xyz").str(), "xyz");
    EXPECT_EQ(CSjisString('-', 3).str(), "---");
    EXPECT_EQ(CSjisString('-', int16_t{-1}).str(), "");
    EXPECT_EQ(CSjisString("abcdef", 4).str(), "abcd");
    EXPECT_EQ(CSjisString(std::string("ab\0cd", 5).c_str(), 5).str(), "ab");
    EXPECT_EQ(CSjisString(static_cast<const char*>(nullptr)).str(), "");
}

TEST(CSjisStringTest, WideTextIsConvertedToCodePage932) {
    EXPECT_EQ(CSjisString(u"A\u30ac").str(), "A\x83\x4B");  // ガ
    // A character code page 932 lacks becomes "?", the rest is kept.
    EXPECT_EQ(CSjisString(u"a\u00e9b").str(), "a?b");
    // The emoji takes two UTF-16 units but gives a single "?", so a surrogate pair counts as one
    // character.
    EXPECT_EQ(CSjisString(u"x\U0001F600y").str(), "x?y");
}

TEST(CSjisStringTest, FindTreatsNegativeStartAsZeroAndAbsentAsMinusOne) {
    CSjisString s("abcabc");
    EXPECT_EQ(s.Find("bc", int16_t{-5}), 1);
    EXPECT_EQ(s.Find("bc", int16_t{2}), 4);
    EXPECT_EQ(s.Find("zz"), -1);
    EXPECT_EQ(s.Find(CSjisString("ca")), 2);
    EXPECT_EQ(s.Find('c', int16_t{3}), 5);
}

TEST(CSjisStringTest, FindNeverMatchesInsideADoubleByteCharacter) {
    // 0x83 0x41 is ア; its trail byte is the letter "A".
    CSjisString s(
        "\x83\x41"
        "A");
    // The byte at offset 1 is also 0x41, so a plain byte search would answer 1. The search has to
    // step over whole characters.
    EXPECT_EQ(s.Find("A"), 2);
}

TEST(CSjisStringTest, InsertAndDeleteAtNegativePositionDoNothing) {
    CSjisString s("hello");
    EXPECT_EQ(s.Insert(int16_t{-1}, "xx"), 5);
    EXPECT_EQ(s.str(), "hello");
    EXPECT_EQ(s.Delete(int16_t{-1}, int16_t{2}), 5);
    EXPECT_EQ(s.str(), "hello");
}

TEST(CSjisStringTest, InsertPlacesTextBeforePosition) {
    CSjisString s("heo");
    EXPECT_EQ(s.Insert(int16_t{2}, "ll"), 5);
    EXPECT_EQ(s.str(), "hello");
    s.Insert(int16_t{0}, CSjisString(">"));
    EXPECT_EQ(s.str(), ">hello");
    // A position past the end appends: 100 in the six bytes of ">hello" puts "!" last.
    s.Insert(int16_t{100}, "!");
    EXPECT_EQ(s.str(), ">hello!");
    s.Insert(int16_t{1}, '-');
    EXPECT_EQ(s.str(), ">-hello!");
    // The refused insert still returns the current length, 8 for ">-hello!".
    EXPECT_EQ(s.Insert(int16_t{-1}, '-'), 8);
}

TEST(CSjisStringTest, DeleteRunningPastEndCutsAtPosition) {
    CSjisString s("abcde");
    EXPECT_EQ(s.Delete(int16_t{3}, int16_t{100}), 3);
    EXPECT_EQ(s.str(), "abc");
    s.Delete(int16_t{1});
    EXPECT_EQ(s.str(), "ac");
    s.Delete(int16_t{5}, int16_t{1});
    EXPECT_EQ(s.str(), "ac");
}

TEST(CSjisStringTest, MidClampsLikeTheFrameworkString) {
    CSjisString s("abcdef");
    EXPECT_EQ(s.Mid(int16_t{-3}, int16_t{2}).str(), "ab");
    EXPECT_EQ(s.Mid(int16_t{4}, int16_t{100}).str(), "ef");
    EXPECT_EQ(s.Mid(int16_t{2}).str(), "cdef");
    EXPECT_EQ(s.Mid(int16_t{10}).str(), "");
}

TEST(CSjisStringTest, DropRight) {
    struct Case {
        int16_t n;
        const char* expected;
    };
    for (const Case& c : {Case{0, "abcde"}, Case{-2, "abcde"}, Case{2, "abc"}, Case{4, "a"},
                          Case{5, ""}, Case{9, ""}}) {
        CSjisString s("abcde");
        s.DropRight(c.n);
        EXPECT_EQ(s.str(), c.expected) << "n=" << c.n;
    }
}

}  // namespace
}  // namespace tq
