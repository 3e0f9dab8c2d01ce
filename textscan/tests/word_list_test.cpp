/*
 * Checks how WordList reads, sorts and searches word files, and how AbbreviationLists keeps two
 * such lists. Most tests write a small table into a temporary folder, load it and compare the
 * entries or ask for single words. Look-ups are exact: case, trailing blanks and the final dot all
 * count. The last tests cover the rule that each abbreviation list is loaded at most once until
 * Reset.
 */
#include "textscan/word_list.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <set>
#include <string>

#include "platform/testing/temp_dir.h"
#include "textscan/abbreviation_lists.h"

namespace textscan {
namespace {

// Returns the path by value. Callers may pass its c_str() straight to Load, because the temporary
// string lives until the end of that full expression.
std::string WriteFile(const tq_testing::TempDir& dir, const std::string& name,
                      const std::string& content) {
    std::string path = (dir / name).string();
    std::ofstream(path, std::ios::binary) << content;
    return path;
}

// Copies the entries in the order the list holds them, so comparing the result also checks the
// sort.
std::vector<std::string> Entries(const WordList& list) {
    std::vector<std::string> out;
    for (int32_t i = 0; i < list.count(); ++i) out.push_back(list.entry(i).text);
    return out;
}

TEST(WordListTest, SkipsCommentsAndEmptyLinesAndSortsByBytes) {
    tq_testing::TempDir dir;
    WordList list;
    EXPECT_EQ(list.Load(WriteFile(dir, "a.tbl", "# titles\n\netc.\nMr.\n").c_str()), 2);
    // Byte order puts capitals first: "M" is 0x4D and "e" is 0x65, so "Mr." moves ahead of "etc."
    // although it comes later in the file.
    EXPECT_EQ(Entries(list), (std::vector<std::string>{"Mr.", "etc."}));
    EXPECT_TRUE(list.Contains("Mr."));
    EXPECT_FALSE(list.Contains("mr."));
    EXPECT_FALSE(list.Contains("Mr"));
}

// The last line has no line ending in either file and must still become an entry.
TEST(WordListTest, CrLfFilesGiveTheSameEntries) {
    tq_testing::TempDir dir;
    WordList lf, crlf;
    lf.Load(WriteFile(dir, "lf.tbl", "b.\na.\n#x\n\nc.").c_str());
    crlf.Load(WriteFile(dir, "crlf.tbl", "b.\r\na.\r\n#x\r\n\r\nc.").c_str());
    EXPECT_EQ(Entries(lf), Entries(crlf));
    EXPECT_EQ(Entries(lf), (std::vector<std::string>{"a.", "b.", "c."}));
}

TEST(WordListTest, TrailingBlankBelongsToTheEntry) {
    tq_testing::TempDir dir;
    WordList list;
    list.Load(WriteFile(dir, "b.tbl", "Dr. \n").c_str());
    EXPECT_FALSE(list.Contains("Dr."));
    EXPECT_TRUE(list.Contains("Dr. "));
}

// A line of 300 bytes is split after 255, giving entries of 255 and 45 bytes. The pieces use "a"
// and "b" so that sorting keeps them in line order.
TEST(WordListTest, LongLineGivesOneEntryPerPiece) {
    tq_testing::TempDir dir;
    WordList list;
    list.Load(WriteFile(dir, "c.tbl", std::string(255, 'a') + std::string(45, 'b') + "\n").c_str());
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.entry(0).length, 255);
    EXPECT_EQ(list.entry(1).length, 45);
}

// A missing file and a null path both answer 0, and searching the empty list is allowed.
TEST(WordListTest, MissingFileLeavesTheListEmpty) {
    WordList list;
    EXPECT_EQ(list.Load("/nonexistent/x.tbl"), 0);
    EXPECT_EQ(list.Load(nullptr), 0);
    EXPECT_FALSE(list.Contains("a"));
}

TEST(WordListTest, DuplicatesStayAndCapacityGrowsByHalf) {
    WordList list;
    std::vector<uint32_t> capacities;
    WordEntry e;
    e.SetText("x.");
    for (int i = 0; i < 5; ++i) {
        list.Append(e);
        capacities.push_back(list.capacity());
    }
    // Capacity after each of the five appends. The third fits into the room for 3; the fourth and
    // fifth each grow a full list by half, rounded down: 3 + 1 = 4 and 4 + 2 = 6.
    EXPECT_EQ(capacities, (std::vector<uint32_t>{1, 3, 3, 4, 6}));
    EXPECT_EQ(list.count(), 5);
    EXPECT_TRUE(list.Contains("x."));
}

// Every entry of a loaded list is found and nothing else is, whatever the keys' hashes
// share: each entry, its prefixes, its case changed and keys made of its bytes; the
// same for a list grown after its sort (a search over what is there).
TEST(WordListTest, LookUpFindsExactlyTheEntries) {
    tq_testing::TempDir dir;
    std::string file;
    std::vector<std::string> words;
    for (int i = 0; i < 300; ++i) {
        // 7919 shares no factor with 1000, so the 300 numbers all differ and so do the words. For
        // example, i = 1 gives "B919." and i = 3 gives "D757.", which the next line turns into
        // "xD757.".
        std::string w = std::string(1, static_cast<char>('A' + i % 26)) + std::to_string(i * 7919 % 1000) + ".";
        if (i % 3 == 0) w = "x" + w;
        words.push_back(w);
        file += w + "\n";
    }
    file += words[5] + "\n";  // a duplicate
    WordList list;
    // 300 words plus the duplicate line: Load counts entries, not distinct words.
    ASSERT_EQ(list.Load(WriteFile(dir, "many.tbl", file).c_str()), 301);
    const std::set<std::string> entries(words.begin(), words.end());
    // Compares the list with a std::set as the reference. Each word must be found, and each near
    // miss must be found only if it happens to be a word itself.
    auto check = [&](const WordList& l, const std::set<std::string>& want) {
        for (const std::string& w : want) {
            ASSERT_TRUE(l.Contains(w)) << w;
            // Starts at length 0, so the empty key is tried too.
            for (size_t n = 0; n < w.size(); ++n) {
                const std::string prefix = w.substr(0, n);
                EXPECT_EQ(l.Contains(prefix), want.count(prefix) == 1) << prefix;
            }
            std::string lower = w;
            // The cast matters because std::tolower is undefined for negative values other than
            // EOF, and char may be signed.
            for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            EXPECT_EQ(l.Contains(lower), want.count(lower) == 1) << lower;
            EXPECT_EQ(l.Contains(w + "."), want.count(w + ".") == 1) << w;
        }
    };
    check(list, entries);
    // Grown after the sort: the new entry is found, the old ones too.
    WordEntry extra;
    extra.SetText("zz.");
    list.Append(extra);
    std::set<std::string> grown = entries;
    grown.insert("zz.");
    // Asked before Sort is called again, so an entry appended to a loaded list must be found at
    // once.
    EXPECT_TRUE(list.Contains("zz."));
    list.Sort();
    check(list, grown);
}

// List 0 holds the non-end abbreviations and list 1 the general ones. A null path leaves its list
// untried, so a later call can still load it.
TEST(AbbreviationListsTest, LoadsEachListOnceAndAnswersByList) {
    tq_testing::TempDir dir;
    std::string nonEnd = WriteFile(dir, "n.tbl", "Dr.\n");
    std::string general = WriteFile(dir, "g.tbl", "etc.\n");
    std::string other = WriteFile(dir, "o.tbl", "Prof.\n");
    AbbreviationLists lists;
    lists.LoadOnce(nonEnd.c_str(), nullptr);
    EXPECT_TRUE(lists.loaded(0));
    EXPECT_FALSE(lists.loaded(1));
    lists.LoadOnce(other.c_str(), general.c_str());  // the non-end list is not loaded again
    EXPECT_TRUE(lists.IsNonEndAbbreviation("Dr."));
    EXPECT_FALSE(lists.IsNonEndAbbreviation("Prof."));
    EXPECT_TRUE(lists.IsGeneralAbbreviation("etc."));
    EXPECT_FALSE(lists.IsGeneralAbbreviation("Dr."));
    // Index 2 names no list, so the answer is false even for a word that list 0 contains.
    EXPECT_FALSE(lists.IsInAbbrevList("Dr.", 2));
    lists.Reset();
    EXPECT_FALSE(lists.IsNonEndAbbreviation("Dr."));
}

// The first attempt marks the list as loaded even though the file is missing. The second call
// therefore ignores the good file, and the list stays empty.
TEST(AbbreviationListsTest, UnreadableFileStillCountsAsTried) {
    tq_testing::TempDir dir;
    std::string good = WriteFile(dir, "n.tbl", "Dr.\n");
    AbbreviationLists lists;
    lists.LoadOnce((dir / "missing.tbl").string().c_str(), nullptr);
    EXPECT_TRUE(lists.loaded(0));
    lists.LoadOnce(good.c_str(), nullptr);
    EXPECT_FALSE(lists.IsNonEndAbbreviation("Dr."));
}

// Reads the real tables from the ej/data folder under the binary directory, so it needs that data
// in place and depends on the words listed there.
TEST(AbbreviationListsTest, ShippedListsLoadFromTheDataFolder) {
    AbbreviationLists lists;
    auto data = tq_testing::BinaryDir() / "ej" / "data";
    lists.LoadOnce((data / kNonEndAbbrevFile).string().c_str(),
                   (data / kGeneralAbbrevFile).string().c_str());
    EXPECT_TRUE(lists.IsNonEndAbbreviation("Mr."));
    EXPECT_TRUE(lists.IsNonEndAbbreviation("No."));
    EXPECT_TRUE(lists.IsGeneralAbbreviation("etc."));
    EXPECT_TRUE(lists.IsGeneralAbbreviation("Jan."));
    EXPECT_FALSE(lists.IsGeneralAbbreviation("end."));
}

}  // namespace
}  // namespace textscan
