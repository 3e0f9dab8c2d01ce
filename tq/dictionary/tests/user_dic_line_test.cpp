/*
 * Checks how one line of dictionary text is split into fields, slot groups and linked words, and
 * which error code each malformed line gets. Parse() fills fields_ and keeps the unread remainder
 * in rest_, while the groups are read through LastUserDicLineGroups(). The parser also remembers
 * the previous headword between calls, so the order of Parse() calls within a test matters. The
 * fixture resets that memory around each test.
 */
#include "tq/dictionary/user_dic_line.h"

#include <gtest/gtest.h>

#include "tq/dictionary/tests/entry_test_support.h"

namespace tq {
namespace {
using namespace testing_support;

class UserDicLineTest : public ::testing::Test {
  protected:
    UserDicLineTest() { UserDicLineState::Reset(); }
    ~UserDicLineTest() override { UserDicLineState::Reset(); }
    // Expects text that is already Shift-JIS. The remainder is copied into rest_ because the
    // cursor points into the caller's string, which is often a temporary.
    int Parse(const std::string& line, bool keepEscapes = false) {
        const char* cursor = line.c_str();
        const int r = ParseUserDicLine(cursor, fields_, true, keepEscapes);
        rest_ = cursor;
        return r;
    }
    UserDicLineFields fields_;
    std::string rest_;
};

TEST_F(UserDicLineTest, ReadsEveryPartOfALine) {
    ASSERT_EQ(
        Parse(Sjis("run (v:+vb1 ,0990,ran,ru\\,n) : [HUM,CON]走る(r) :NG: [SN][OV]M{x}|comment")),
        0);
    EXPECT_EQ(fields_.headword, "run");
    EXPECT_EQ(fields_.posName, "v");
    EXPECT_EQ(fields_.secondField, "+vb1");  // trailing blanks never belong to a field
    EXPECT_EQ(fields_.inflection, "0990");
    // The two 9s in 0990 are matched by two irregular forms. The escaped comma belongs to the
    // second form, and its backslash is still present in the field.
    EXPECT_EQ(fields_.irregularForms, "ran,ru\\,n");
    EXPECT_EQ(fields_.label, "HUM,CON");
    EXPECT_EQ(Utf8(fields_.translation), "走る");
    EXPECT_EQ(fields_.conjugation, "r");
    EXPECT_EQ(fields_.flags, "NG");
    const UserDicLineGroups& g = LastUserDicLineGroups();
    ASSERT_EQ(g.slotCount, 2);
    EXPECT_EQ(g.slots[0].classLetter, 'S');
    EXPECT_EQ(g.slots[0].kindLetter, 'N');
    EXPECT_FALSE(g.slots[0].hasBraces);
    EXPECT_EQ(g.slots[1].value, 1);
    EXPECT_TRUE(g.slots[1].hasBraces);
    EXPECT_EQ(g.slots[1].braced, "x");
    // Parsing stops in front of the comment and leaves the bar unread.
    EXPECT_EQ(rest_, "|comment");
}

// With no parentheses after the headword, the part of speech falls back to n.
TEST_F(UserDicLineTest, ASimpleLineIsANoun) {
    ASSERT_EQ(Parse(Sjis("run:走ること")), 0);
    EXPECT_EQ(fields_.headword, "run");
    EXPECT_EQ(fields_.posName, "n");
    EXPECT_EQ(Utf8(fields_.translation), "走ること");
    EXPECT_EQ(LastUserDicLineGroups().slotCount, 0);
    EXPECT_EQ(LastUserDicLineGroups().linkedCount, 0);
}

// Blanks before the colon count as no headword, so headword and part of speech come from the line
// before. Once the memory is reset there is nothing to continue, and the same kind of line gives
// -10014.
TEST_F(UserDicLineTest, ALineWithoutHeadwordContinuesThePreviousOne) {
    ASSERT_EQ(Parse(Sjis("go(v):行く")), 0);
    ASSERT_EQ(Parse(Sjis("   :進む")), 0);
    EXPECT_EQ(fields_.headword, "go");
    EXPECT_EQ(fields_.posName, "v");
    ResetUserDicLineMemory();
    EXPECT_EQ(Parse(Sjis(" :進む")), -10014);
}

// Each line breaks one rule. An empty or comment-only line gives -10009, an unknown part of speech
// -10000, and three inflection digits instead of four -10007. The inflection 0099 asks for two
// irregular forms, so giving only "went" yields -10012. A P slot with missing or empty parentheses
// gives -10013, and a linked word needs a word, a known letter and closed braces or it gives
// -10005.
TEST_F(UserDicLineTest, LinesThatAreRefused) {
    struct Case {
        std::string line;
        int result;
    } cases[] = {
        {"", -10009},
        {"  | only a comment", -10009},
        {Sjis("run(v:word"), -1003},
        {Sjis("\":走る"), -10014},
        {Sjis("run 走る"), -10008},
        {Sjis("run(xx):走る"), -10000},
        {Sjis("run(v,012):走る"), -10007},
        {Sjis("run(v,0099,went):走る"), -10012},
        {Sjis("run(v):走る(!)"), -10001},
        {Sjis("run(vi):走る:P:"), -10006},
        {Sjis("run(v):走る::[QV]"), -10003},
        {Sjis("run(v):走る::[SN]Q{x}"), -10002},
        {Sjis("run(v):走る::[SN]T{x}"), -10003},
        {Sjis("run(v):走る::[SV]T"), -10003},
        {Sjis("run(v):走る::[]"), -10003},
        {Sjis("run(v):走る::[SN]x"), -10002},
        {Sjis("run(v):走る::[SN] ?"), -10003},
        {Sjis("run(n):走る::[PN]"), -10013},
        {Sjis("run(n):走る::[P()N]"), -10013},
        {Sjis("run(v):走る::<up[X]>"), -10005},
        {Sjis("run(v):走る::<up[V]{x>"), -10005},
        {Sjis("run(v):走る::<[V]>"), -10005},
    };
    for (const auto& c : cases) EXPECT_EQ(Parse(c.line), c.result) << Utf8(c.line);
}

// Slot groups and linked words are counted separately; nine of either kind pass and a tenth gives
// -10003.
TEST_F(UserDicLineTest, NineGroupsOfEachKindAtMost) {
    std::string nine = Sjis("run(v):走る::");
    for (int i = 0; i < 9; ++i) nine += "[SN]";
    EXPECT_EQ(Parse(nine), 0);
    EXPECT_EQ(LastUserDicLineGroups().slotCount, 9);
    EXPECT_EQ(Parse(nine + "[SN]"), -10003);
    std::string linked = Sjis("run(v):走る::");
    // A comma is enough to introduce a linked word here, without an opening angle bracket.
    for (int i = 0; i < 9; ++i) linked += ",w[V]";
    EXPECT_EQ(Parse(linked), 0);
    EXPECT_EQ(LastUserDicLineGroups().linkedCount, 9);
    EXPECT_EQ(Parse(linked + ",w[V]"), -10003);
}

TEST_F(UserDicLineTest, SlotGroupsThenLinkedWords) {
    ASSERT_EQ(Parse(Sjis("look(v):見る::[SN]<after[V],up[N]{上}>")), 0);
    const UserDicLineGroups& g = LastUserDicLineGroups();
    EXPECT_EQ(g.slotCount, 1);
    // Stops the test before the elements below are indexed if fewer were read.
    ASSERT_EQ(g.linkedCount, 2);
    EXPECT_EQ(g.linked[0].word, "after");
    EXPECT_EQ(g.linked[0].letter, 'V');
    EXPECT_FALSE(g.linked[0].hasBraces);
    EXPECT_EQ(g.linked[1].word, "up");
    EXPECT_TRUE(g.linked[1].hasBraces);
    EXPECT_EQ(Utf8(g.linked[1].braced), "上");
    // The closing bracket of the linked words is left unread, yet the parse succeeds.
    EXPECT_EQ(rest_, ">");
    ASSERT_EQ(Parse(Sjis("hit(vt):打つ::[P(HUM)N][D(by)D<x>]")), 0);
    EXPECT_EQ(LastUserDicLineGroups().slots[0].parenthesised, "HUM");
    EXPECT_EQ(LastUserDicLineGroups().slots[1].angled, "x");
}

TEST_F(UserDicLineTest, KeysAndHeadwords) {
    std::string key;
    // The key ends before the blank and the parenthesis, and leading blanks are dropped.
    EXPECT_EQ(ScanUserDicLineKey(Sjis(" run (v):走る | x").c_str(), key, 64), 0);
    EXPECT_EQ(key, "run");
    EXPECT_EQ(ScanUserDicLineKey("no colon", key, 64), -1003);
    // The half-width katakana bytes B6 and B7 come out as the full-width カキ.
    EXPECT_EQ(ScanUserDicLineKey("\xB6\xB7:x", key, 64), 0);
    EXPECT_EQ(Utf8(key), "カキ");
    // 翻 ends in the byte of '|': no field separator there.
    EXPECT_EQ(ScanUserDicLineKey(Sjis("翻訳(n):translation").c_str(), key, 64), 0);
    EXPECT_EQ(Utf8(key), "翻訳");
    EXPECT_EQ(ScanUserDicLineKey(Sjis("翻訳(n):translation | 表").c_str(), key, 64), 0);
    EXPECT_EQ(Utf8(key), "翻訳");
    EXPECT_EQ(CheckUserDicHeadword(nullptr), -10014);
    // A lone quote is refused as a headword, while a pair of them is accepted.
    EXPECT_EQ(CheckUserDicHeadword("'"), -10014);
    EXPECT_EQ(CheckUserDicHeadword("''"), 0);
    // An escaped colon does not end the headword. The last argument only decides whether the
    // backslash stays in the result: "a\:b" when true, "a:b" when false.
    ASSERT_EQ(Parse(Sjis("a\\:b:x"), true), 0);
    EXPECT_EQ(fields_.headword, "a\\:b");
    ASSERT_EQ(Parse(Sjis("a\\:b:x"), false), 0);
    EXPECT_EQ(fields_.headword, "a:b");
}

}  // namespace
}  // namespace tq
