/*
 * Writes small dictionaries into a temporary folder, loads them as one set and checks what
 * searching and stepping put into the output list. English-Japanese dictionaries are numbered from
 * 0 with the base one first, and their headwords are walked as one merged alphabetical sequence.
 * LoadAll has to come before a search, and a search before NextWord or PrevWord, since stepping
 * continues from the current headword. Further tests cover the helpers behind the search window:
 * history, word and mode choice, messages and joined text. The last one reads the dictionaries
 * made by the build.
 */
#include "tq/dictionary_ui/ref_dictionary_set.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/testing/sjis.h"
#include "platform/testing/temp_dir.h"
#include "tq/dictionary_ui/ref_dic_window_model.h"

namespace tq {
namespace {

using tq_testing::Sjis;
using tq_testing::Utf8;

// One entry to write: the headwords become items of kind 10 and the translation one item of kind
// 20. The translation is given in UTF-8 and converted to Shift-JIS; headwords are passed on as
// they are, so they should stay ASCII.
struct Entry {
    std::vector<std::string> headwords;
    std::string translation;
};

// A folder of small English-Japanese dictionaries: "eiwa" and "extra", and one
// Japanese-English "waei".
class RefDictionarySetTest : public ::testing::Test {
  protected:
    void SetUp() override {
        WriteEJ("eiwa", "Base", {{{"apple"}, "りんご"},
                                 {{"pear"}, "梨"},
                                 {{"run"}, "走る"},
                                 {{"run"}, "運営する"},
                                 {{"run"}, "流れる"},
                                 {{"zebra"}, "シマウマ"}});
        WriteEJ("extra", "Extra", {{{"apple"}, "林檎"}, {{"banana"}, "バナナ"}, {{"peach"}, "桃"}});
        // No version is set here, and the listing in the first test then shows 1.00 for this
        // dictionary.
        CRefDictionaryJE waei;
        ASSERT_EQ(waei.Open(Folder() + "waei", 0), 0);
        waei.SetName("Waei");
        RefDicResult dog;
        dog.AddItem(10, Sjis("犬"));
        dog.AddItem(20, "dog");
        ASSERT_EQ(waei.WriteEntry(dog), 0);
        ASSERT_EQ(waei.Close(), 0);
    }
    // A failed ASSERT leaves just this helper, and SetUp would go on to the next file. GoogleTest
    // still skips the test body after a fatal failure during SetUp.
    void WriteEJ(const std::string& name, const std::string& title, const std::vector<Entry>& entries) {
        CRefDictionaryEJ dic;
        ASSERT_EQ(dic.Open(Folder() + name, 0), 0);
        dic.SetName(title);
        dic.SetVersion(1, 5);
        for (const Entry& e : entries) {
            RefDicResult r;
            for (const std::string& h : e.headwords) r.AddItem(10, h);
            r.AddItem(20, Sjis(e.translation.c_str()));
            ASSERT_EQ(dic.WriteEntry(r), 0);
        }
        ASSERT_EQ(dic.Close(), 0);
    }
    // The closing slash is needed because file names are appended directly.
    std::string Folder() const { return dir_.path().string() + "/"; }
    // The output in UTF-8, lines joined by '|'.
    std::string Output() const {
        std::string s;
        for (const auto& line : set_.output().lines()) s += Utf8(line.text) + "|";
        return s;
    }
    int Search(const char* word) { return set_.Search(CRefDictionarySet::kModeEJ, word); }

    // Declared before set_, so the set is destroyed first, while the folder object still exists.
    tq_testing::TempDir dir_;
    CRefDictionarySet set_;
};

TEST_F(RefDictionarySetTest, LoadsTheBaseDictionaryFirstAndTellsWhichSideIsMissing) {
    ASSERT_EQ(set_.LoadAll(Folder()), 0);
    EXPECT_EQ(set_.GetCount(0), 2);
    EXPECT_EQ(set_.GetCount(1), 1);
    // The word ":?" asks for a list of the loaded dictionaries instead of an entry. Version (1, 5)
    // is shown as 1.05.
    ASSERT_EQ(Search(":?"), 1);
    EXPECT_EQ(Output(), "|▼ 使用中の英和辞書情報|| 『Base :0』  Ver = 1.05| 『Extra :1』  Ver = 1.05||"
                        "▼ 使用中の和英辞書情報|| 『Waei :0』  Ver = 1.00||")
        << Output();

    std::filesystem::remove(dir_.path() / "waei.wed");
    // Loading again replaces the earlier state: -10 reports the missing Japanese-English side, and
    // -12 further down that both sides are missing.
    EXPECT_EQ(set_.LoadAll(Folder()), -10);
    EXPECT_EQ(set_.Search(CRefDictionarySet::kModeJE, Sjis("犬").c_str()), -1);
    // Without "eiwa" the other English-Japanese files are not used either.
    std::filesystem::remove(dir_.path() / "eiwa.ewd");
    EXPECT_EQ(set_.LoadAll(Folder()), -12);
    EXPECT_EQ(set_.flags(), CRefDictionarySet::kNoEJ | CRefDictionarySet::kNoJE);
}

TEST_F(RefDictionarySetTest, SearchesAllDictionariesOneOrAlternatives) {
    ASSERT_EQ(set_.LoadAll(Folder()), 0);
    EXPECT_GE(Search("apple"), 0);
    EXPECT_EQ(Output(), "『Base :0』||◆ apple|りんご||『Extra :1』||◆ apple|林檎||");
    // Limited to dictionary 1.
    EXPECT_GE(Search("apple:1"), 0);
    EXPECT_EQ(Output(), "『Extra :1』||◆ apple|林檎||");
    // The suffix stays in the current headword. The leading 1 is not the dictionary number: a
    // search limited to dictionary 0 gives "1pear:0".
    EXPECT_EQ(set_.currentHeadword(), "1apple:1");
    // A suffix beyond the dictionaries is part of the word.
    Search("apple:5");
    EXPECT_EQ(set_.state() & 0x100, 0);
    // Slashes separate alternatives. Results come word by word, and within a word dictionary by
    // dictionary, so the Base title appears twice.
    EXPECT_GE(Search("/apple/pear/"), 0);
    EXPECT_EQ(Output(), "『Base :0』||◆ apple|りんご||『Extra :1』||◆ apple|林檎||『Base :0』||◆ pear|梨||");
    EXPECT_EQ(Search("///"), -1);
    // Three entries under one headword: one title.
    EXPECT_EQ(Search("RUN"), 3);
    // Two lines for the title and the empty line after it, then headword, translation and empty
    // line for each of three entries: 2 + 3 * 3 = 11.
    EXPECT_EQ(set_.output().GetCount(), 2 + 3 * 3);
    EXPECT_EQ(Output().rfind("『", 0), 0u);
    // The search from byte 1 passes the title at the start, so a hit would be a second title.
    EXPECT_EQ(Output().find("『", 1), std::string::npos);
    EXPECT_EQ(set_.Search(CRefDictionarySet::kModeJE, Sjis("犬").c_str()), 1);
    EXPECT_EQ(Output(), "『Waei』||● 犬|dog||");
}

TEST_F(RefDictionarySetTest, AMissingWordShowsTheNearestFollowingHeadwordOfEachDictionary) {
    ASSERT_EQ(set_.LoadAll(Folder()), 0);
    EXPECT_GE(Search("pe"), 0);
    // "peach" (Extra) comes before "pear" (Base).
    EXPECT_EQ(Output(), "『Extra :1』||◆ peach|桃||");
    // Both dictionaries have "apple" as the next headword, so both are shown; for "pe" the earlier
    // of two different words won.
    EXPECT_GE(Search("ap"), 0);
    EXPECT_EQ(Output(), "『Base :0』||◆ apple|りんご||『Extra :1』||◆ apple|林檎||");
    // "zz" sorts after "zebra", the last headword, so nothing follows it.
    EXPECT_EQ(Search("zz"), -1);
}

TEST_F(RefDictionarySetTest, NextAndPreviousStepThroughHeadwords) {
    ASSERT_EQ(set_.LoadAll(Folder()), 0);
    EXPECT_EQ(set_.NextWord(), -1);
    Search("apple");
    // The merged order is apple, banana, peach, pear, run, zebra, with the "apple" of both
    // dictionaries counting as one step.
    EXPECT_GE(set_.NextWord(), 0);
    EXPECT_EQ(Output(), "『Extra :1』||◆ banana|バナナ||");
    EXPECT_GE(set_.NextWord(), 0);
    EXPECT_EQ(Output(), "『Extra :1』||◆ peach|桃||");
    EXPECT_GE(set_.NextWord(), 0);
    EXPECT_EQ(Output(), "『Base :0』||◆ pear|梨||");
    EXPECT_GE(set_.NextWord(), 0);
    // Checks just the beginning, because the three entries of "run" follow one another in the
    // output.
    EXPECT_EQ(Output().find("『Base :0』||◆ run|"), 0u);
    EXPECT_GE(set_.PrevWord(), 0);
    EXPECT_EQ(Output(), "『Base :0』||◆ pear|梨||");
    // Limited to dictionary 0, "banana" and "peach" of the other are not visited.
    Search("apple:0");
    EXPECT_GE(set_.NextWord(), 0);
    EXPECT_EQ(Output(), "『Base :0』||◆ pear|梨||");
    EXPECT_EQ(set_.currentHeadword(), "1pear:0");
    // The first step reaches "run" and the second "zebra": three entries under one headword are a
    // single step.
    EXPECT_GE(set_.NextWord(), 0);
    EXPECT_GE(set_.NextWord(), 0);
    EXPECT_EQ(Output(), "『Base :0』||◆ zebra|シマウマ||");
}

TEST(RefDicWindowModelTest, HistoryKeepsThirtyThreeWordsNewestFirst) {
    std::vector<std::string> words;
    // One word more than the history holds, so the oldest, "w1", drops out.
    for (int i = 1; i <= 34; ++i) AddToRefHistory(words, "w" + std::to_string(i));
    ASSERT_EQ(words.size(), 33u);
    EXPECT_EQ(words.front(), "w34");
    EXPECT_EQ(words.back(), "w2");
    AddToRefHistory(words, "W20");
    EXPECT_EQ(words.front(), "W20");
    EXPECT_EQ(words.size(), 33u);
    AddToRefHistory(words, "");
    EXPECT_EQ(words.front(), "W20");
}

TEST(RefDicWindowModelTest, WordModeAndResults) {
    EXPECT_EQ(RefSearchWord(" \tapple \t", "", false), "apple");
    // The second argument replaces the typed word when the flag is set; the next line shows that
    // it is ignored otherwise.
    EXPECT_EQ(RefSearchWord("apple", "pear", true), "pear");
    EXPECT_EQ(RefSearchWord("apple", "pear", false), "apple");
    EXPECT_EQ(RefSearchWord(std::string(2000, 'a'), "", false).size(), kRefWordBytes);
    EXPECT_EQ(RefSearchMode("apple"), CRefDictionarySet::kModeEJ);
    EXPECT_EQ(RefSearchMode(Sjis("犬")), CRefDictionarySet::kModeJE);
    // A single byte 0xB1 is half-width katakana in Shift-JIS, so Japanese has to be recognised
    // without a double-byte character as well.
    EXPECT_EQ(RefSearchMode("\xB1"), CRefDictionarySet::kModeJE);

    // Nothing is loaded here, so a real word fails in the search, while an empty word gets its own
    // message.
    CRefDictionarySet empty;
    RefSearchOutcome none = RunRefSearch(empty, "");
    EXPECT_EQ(Utf8(none.message), "見出し語を指定して下さい。");
    EXPECT_EQ(Utf8(RunRefSearch(empty, "apple").message), "英和/和英辞典の検索に失敗しました。");

    RefDicOutputList output;
    std::string text = "kept";
    // A list with nothing but an empty line leaves the caller's text as it was and still counts as
    // success.
    output.Add(kRefLineEmpty, "");
    EXPECT_TRUE(JoinRefResults(output, text));
    EXPECT_EQ(text, "kept");
    // 2000 lines of 20 letters make 40000 bytes before line ends, too much for the display. The
    // result false reports the cut, and the text must still end with a line end.
    for (int i = 0; i < 2000; ++i) output.Add(20, std::string(20, 'x'));
    EXPECT_FALSE(JoinRefResults(output, text));
    EXPECT_LE(text.size(), kRefDisplayBytes - 1);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
}

// The base dictionaries of the build tree, made from EDICT.
TEST(RefDictionaryDataTest, BuiltDictionariesHoldEdictBothWays) {
    CRefDictionarySet set;
    ASSERT_EQ(set.LoadAll(TQ_REF_DIR), 0);
    ASSERT_GE(set.Search(CRefDictionarySet::kModeEJ, "dog"), 1);
    std::string all;
    // The lines are gathered into one string because the position of an entry depends on the
    // dictionary data; the checks look for fragments anywhere in it.
    for (const auto& line : set.output().lines()) all += Utf8(line.text) + "\n";
    EXPECT_NE(all.find("◆ dog"), std::string::npos) << all;
    EXPECT_NE(all.find("犬（いぬ）"), std::string::npos) << all;
    ASSERT_GE(set.Search(CRefDictionarySet::kModeJE, Sjis("犬").c_str()), 1);
    all.clear();
    for (const auto& line : set.output().lines()) all += Utf8(line.text) + "\n";
    EXPECT_NE(all.find("● 犬"), std::string::npos) << all;
    EXPECT_NE(all.find("dog"), std::string::npos) << all;
}

}  // namespace
}  // namespace tq
