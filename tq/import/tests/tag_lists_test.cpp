/*
 * Checks loading tag lists from text files, looking names up in them, and removing tags from a
 * file by a table. Each fixture test writes its input into a temporary directory and passes the
 * path to the code under test. A loaded list is turned into one string, so a single comparison
 * covers names, order and flags.
 */
#include "tq/import/tag_lists.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/testing/temp_dir.h"
#include "textscan/tag_list.h"

namespace tq::imports {
namespace {

class TagListsTest : public ::testing::Test {
  protected:
    std::string Write(const std::string& name, const std::string& text) {
        std::string path = (dir.path() / name).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // An element's name is followed by "+ ", another name by a blank, so "<P></P>" and "br" give
    // "BR P+ ".
    std::string Entries(const textscan::TagList& list) {
        std::string all;
        for (int32_t i = 0; i < list.count(); ++i) {
            all += list.at(i).name;
            all += list.at(i).flag == kElementFlag ? "+ " : " ";
        }
        return all;
    }
    tq_testing::TempDir dir;
};

TEST_F(TagListsTest, ElementsAreNamedByAStartTagAndItsEndTag) {
    auto list = LoadElementTagList(
        Write("t.lst", "# a comment\n<P></P>\r\nbr\n\n<b>\nli LI\nTD th\n").c_str());
    // "<P></P>" and "li LI" name the same tag twice, so P and LI are elements; "TD th" names two
    // different tags, so TD stays plain.
    EXPECT_EQ(Entries(*list), "B BR LI+ P+ TD ");
    uint8_t flag = 9;
    EXPECT_TRUE(ContainsTag(*list, "p", &flag));
    EXPECT_EQ(flag, kElementFlag);
    EXPECT_TRUE(ContainsTag(*list, "Br", &flag));
    EXPECT_EQ(flag, 0);
    EXPECT_FALSE(ContainsTag(*list, "I", &flag));
    EXPECT_EQ(flag, 0);
}

TEST_F(TagListsTest, LongLinesAreReadInPiecesAndMissingFilesGiveEmptyLists) {
    // Makes 300 bytes, read as pieces of 255 and 45, each with an entry of its own.
    std::string line = std::string(255, 'A') + std::string(45, 'B') + "\n";
    auto list = LoadElementTagList(Write("long.lst", line).c_str());
    EXPECT_EQ(Entries(*list), std::string(255, 'A') + " " + std::string(45, 'B') + " ");
    EXPECT_EQ(LoadElementTagList((dir.path() / "missing.lst").c_str())->count(), 0);
    EXPECT_EQ(LoadElementTagList(nullptr)->count(), 0);
}

TEST_F(TagListsTest, LoadingTwiceGivesTheSameList) {
    std::string path = Write("t.lst", "<P></P>\nBR\n");
    textscan::TagList list;
    list.Load(path.c_str(), ParseElementListLine);
    std::string once = Entries(list);
    // The second load into the same object must replace the entries, not add to them.
    list.Load(path.c_str(), ParseElementListLine);
    EXPECT_EQ(Entries(list), once);
}

TEST_F(TagListsTest, RemoveListDropsOnlyTheFirstNameOfALine) {
    std::string table = Write("remove.lst", "FONT SPAN\n");
    std::string input = Write("in.html", "<p><font size=2>a</font> <span>b</span></p>");
    std::string output = (dir.path() / "out.html").string();
    textscan::TagList converter;
    // FONT loses its start and end tags but keeps its text; SPAN, second on the line, stays.
    ASSERT_EQ(converter.ConvertTagsByTable(output.c_str(), table.c_str(), input.c_str()), 0);
    std::ifstream in(output, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "<p>a <span>b</span></p>");
}

TEST(CatalogueTagListsTest, ListsByIndex) {
    CatalogueTagLists lists;
    lists.translate = std::make_unique<textscan::TagList>();
    EXPECT_EQ(lists.List(0), lists.translate.get());
    EXPECT_EQ(lists.List(1), nullptr);
    EXPECT_EQ(lists.List(2), nullptr);
}

}  // namespace
}  // namespace tq::imports
