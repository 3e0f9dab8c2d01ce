/*
 * Checks the reference dictionary from its key orders up to whole files. An entry is a
 * RefDicResult built from numbered item kinds; WriteEntry stores it under each of its headwords,
 * and a look-up sets a position from which ReadEntry and Next go on. The file tests write with one
 * object, close it and read with another, so nothing can pass on state left in memory. The plain
 * tests cover comparison, scrambling and the joined headword text without a file.
 */
#include "tq/dictionary/ref_dictionary.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/testing/temp_dir.h"
#include "tq/dictionary/tests/user_dictionary_fixture.h"

namespace tq {
namespace {
using testing_support::Sjis;
using testing_support::Utf8;

int EJ(const std::string& a, const std::string& b) {
    return CompareKeyEJ(reinterpret_cast<const uint8_t*>(a.data()), a.size(), reinterpret_cast<const uint8_t*>(b.data()),
                        b.size());
}
// Both sides are converted first, so the comparison sees the bytes of the dictionary's encoding.
int JE(const char* a, const char* b) {
    const std::string x = Sjis(a), y = Sjis(b);
    return CompareKeyJE(reinterpret_cast<const uint8_t*>(x.data()), x.size(), reinterpret_cast<const uint8_t*>(y.data()),
                        y.size());
}

TEST(RefDictionaryOrderTest, EnglishKeysCompareLettersAndDigitsOnly) {
    EXPECT_EQ(EJ("Ice-cream", "icecream"), 0);
    EXPECT_EQ(EJ("ICE CREAM", "icecream"), 0);
    EXPECT_LT(EJ("ice", "icecream"), 0);
    // The byte 1 ends the part that counts, so what follows it does not separate two keys. The
    // literal is split because "\x012" would be read as one escape.
    EXPECT_EQ(EJ(std::string("run\x01") + "2", "run"), 0);
    EXPECT_GT(EJ("b", "a"), 0);
}

TEST(RefDictionaryOrderTest, JapaneseKeysFoldKanaAndRankScripts) {
    // Asks only that the two differ; which one sorts first is left open.
    EXPECT_EQ(JE("カード", "かあど") < 0 || JE("カード", "かあど") > 0, true);  // secondary only
    EXPECT_LT(JE("は", "ば"), 0);
    // Voiced and half-voiced kana stand right after their plain form and before the next kana.
    EXPECT_LT(JE("ば", "ぱ"), 0);
    EXPECT_LT(JE("ぱ", "ひ"), 0);
    EXPECT_LT(JE("ABC", "あ"), 0);
    EXPECT_LT(JE("あ", "亜"), 0);
    EXPECT_EQ(JE("カ", "か"), 0);
    EXPECT_EQ(JE("ヴ", "ぶ"), 0);
    // Two characters can equal one, here and with the separate voicing mark below, so equal keys
    // may differ in length.
    EXPECT_EQ(JE("ヴァ", "ば"), 0);
    EXPECT_EQ(JE("か゛", "が"), 0);
}

TEST(RefDictionaryTextTest, ScramblingRoundTripsAndIsTheSameAtAnyPlace) {
    std::vector<uint8_t> a = {1, 2, 3, 250, 0, 9};
    std::vector<uint8_t> b = a;
    RefScramble(a);
    // Without this, a scramble that did nothing would pass the round trip.
    EXPECT_NE(a, b);
    std::vector<uint8_t> c = a;
    RefUnscramble(c);
    EXPECT_EQ(c, b);
}

TEST(RefDictionaryTextTest, JoinedTextStartsWithTheSelectedHeadword) {
    RefDicResult r;
    // Kind 15 belongs to the headword before it, so it is refused while there is none.
    EXPECT_EQ(r.AddItem(15, "x"), kErrInvalidArgument);
    r.AddItem(10, "apple");
    r.AddItem(15, Sjis("りんご"));
    r.AddItem(10, "apples");
    r.AddItem(20, "text");
    // The selected headword moves to the front, and 《りんご》 stays with "apple", the item it was
    // added after. The kind 20 text takes no part.
    r.SelectHeadword("apples");
    EXPECT_EQ(Utf8(r.GetJoinedText()), "apples/apple《りんご》");
}

class RefDictionaryTest : public ::testing::Test {
  protected:
    std::string Base(const std::string& name = "ref") const { return (dir_ / name).string(); }
    tq_testing::TempDir dir_;
};

TEST_F(RefDictionaryTest, EntriesAreFoundUnderEachHeadword) {
    {
        CRefDictionaryEJ dic;
        ASSERT_EQ(dic.Open(Base(), 0), 0);
        dic.SetName("Test");
        dic.SetVersion(1, 5);
        RefDicResult apple;
        apple.AddItem(10, "apple");
        apple.AddItem(15, Sjis("りんご"));
        apple.AddItem(10, "apples");
        apple.AddItem(20, Sjis("りんご、林檎"));
        apple.AddItem(50, "an apple a day");
        ASSERT_EQ(dic.WriteEntry(apple), 0);
        RefDicResult cream;
        cream.AddItem(10, "ice-cream");
        cream.AddItem(20, Sjis("アイスクリーム"));
        ASSERT_EQ(dic.WriteEntry(cream), 0);
        RefDicResult run;
        run.AddItem(10, "run[2]");
        run.AddItem(20, Sjis("走る"));
        ASSERT_EQ(dic.WriteEntry(run), 0);
        ASSERT_EQ(dic.Close(), 0);
    }
    CRefDictionaryEJ dic;
    ASSERT_EQ(dic.OpenForReading(Base()), 0);
    // Version 1, 5 comes back as one number, 1 * 100 + 5.
    EXPECT_EQ(dic.GetVersion(), 105);
    EXPECT_EQ(dic.GetName(), "Test");
    auto entry = dic.FindEntry("APPLES");
    ASSERT_NE(entry, nullptr);
    // The headword that matched leads the text, in its stored spelling and not in that of the
    // query.
    EXPECT_EQ(Utf8(entry->GetJoinedText()), "apples/apple《りんご》");
    // Kinds 20 and 50 both count as translations and keep the order in which they were added.
    ASSERT_EQ(entry->Translations().size(), 2u);
    EXPECT_EQ(entry->Translations()[1].kind, 50);
    EXPECT_NE(dic.FindEntry("ICE CREAM"), nullptr);
    // The result is the number of entries under the headword, so 0 is a plain miss and not an
    // error.
    EXPECT_EQ(dic.FindHeadword("banana"), 0);
    EXPECT_EQ(dic.FindHeadword("run"), 1);
    EXPECT_EQ(dic.KeyToDisplay(dic.MakeKey("run[2] away")), "run[2]");
    // One character stands ahead of the headword proper; the ordering test below skips it with
    // substr.
    EXPECT_EQ(dic.GetCurrentHeadword(), "1run");
}

// Entries under one headword come back in the order they were written, also when they
// fill more than one index block and blocks split under them, with entries of other
// headwords written between. The look-up shows as many as the first record counts.
TEST_F(RefDictionaryTest, EntriesOfOneHeadwordKeepTheirWritingOrder) {
    constexpr int kEntries = 1300;  // more than two blocks of 512 index records
    {
        CRefDictionaryEJ dic;
        ASSERT_EQ(dic.Open(Base(), 0), 0);
        for (int i = 0; i < kEntries; ++i) {
            RefDicResult r;
            // "Run" and "RUN" are the same key as "run".
            r.AddItem(10, i % 3 == 0 ? "run" : i % 3 == 1 ? "Run" : "RUN");
            r.AddItem(20, std::to_string(i));
            ASSERT_EQ(dic.WriteEntry(r), 0) << i;
            RefDicResult other;
            // "rum..." sorts before "run" and "runner..." after it, so the index grows on both
            // sides of the run of equal keys.
            other.AddItem(10, (i % 2 ? "rum" : "runner") + std::to_string(i));
            other.AddItem(20, "x");
            ASSERT_EQ(dic.WriteEntry(other), 0) << i;
        }
        ASSERT_EQ(dic.Close(), 0);
    }
    CRefDictionaryEJ dic;
    ASSERT_EQ(dic.OpenForReading(Base()), 0);
    // The count stops at 255 although 1300 entries exist, so the walk below steps with Next
    // instead of relying on it.
    EXPECT_EQ(dic.FindHeadword("run"), 255);
    for (int i = 0; i < kEntries; ++i) {
        // The look-up already stands on the first entry, so the first round does not step.
        if (i > 0) ASSERT_EQ(dic.Next(), 1);
        auto entry = dic.ReadEntry();
        ASSERT_NE(entry, nullptr) << i;
        ASSERT_EQ(entry->Translations().size(), 1u);
        ASSERT_EQ(entry->Translations()[0].text, std::to_string(i)) << "entry " << i << " out of place";
    }
    // One more step must leave the equal keys and land on the next headword in order.
    ASSERT_EQ(dic.Next(), 1);
    EXPECT_EQ(dic.GetCurrentHeadword().substr(1, 6), "runner");
}

TEST_F(RefDictionaryTest, AForeignDataFileAndAnUnknownKindAreRefused) {
    {
        CRefDictionaryJE dic;
        ASSERT_EQ(dic.Open(Base(), 0), 0);
        RefDicResult r;
        r.AddItem(10, Sjis("本"));
        r.AddItem(20, "book");
        ASSERT_EQ(dic.WriteEntry(r), 0);
        ASSERT_EQ(dic.Close(), 0);
    }
    {
        // The record's kind byte damaged into 11: the record is invalid.
        std::ifstream in(Base() + ".wed", std::ios::binary);
        std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        in.close();
        // The first 256 bytes are not scrambled and stay as they are; the single entry fills the
        // rest.
        std::vector<uint8_t> record(file.begin() + 256, file.end());
        RefUnscramble(record);
        record[2] = 11;
        // The byte can be changed only in plain form, and the reader unscrambles again, so the
        // record is scrambled back before it is written.
        RefScramble(record);
        std::copy(record.begin(), record.end(), file.begin() + 256);
        std::ofstream(Base() + ".wed", std::ios::binary).write(reinterpret_cast<const char*>(file.data()),
                                                             static_cast<std::streamsize>(file.size()));
    }
    CRefDictionaryJE dic;
    // Opening succeeds because the header is intact. The damage shows when the entry is read, and
    // LastStatus tells it from a plain miss.
    ASSERT_EQ(dic.OpenForReading(Base()), 0);
    EXPECT_EQ(dic.FindEntry(Sjis("本")), nullptr);
    EXPECT_EQ(dic.LastStatus(), kDbErrNotDatabase);
    dic.Close();
    std::ofstream(Base("x") + ".wed", std::ios::binary) << std::string(256, 'x');
    {
        CRefDictionaryJE empty;
        ASSERT_EQ(empty.Open(Base("x"), 0), 0);
        empty.Close();
    }
    // Replaces the data file that Open and Close left behind: the length of the header is right,
    // its content is not.
    std::ofstream(Base("x") + ".wed", std::ios::binary) << std::string(256, 'x');
    CRefDictionaryJE foreign;
    EXPECT_EQ(foreign.OpenForReading(Base("x")), kErrBadFormat);
}

}  // namespace
}  // namespace tq
