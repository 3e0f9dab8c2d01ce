// Tag tables and the tag tokenizer of HTML sentences.
#include <gtest/gtest.h>

#include <fstream>

#include "parlink2wemble/html_tag_tokenizer.h"
#include "parlink2wemble/tag_tables.h"
#include "platform/testing/temp_dir.h"

namespace plk {
namespace {

// Checks how tag table files are read and how the tokenizer cuts a sentence into tagged items.
// TokenizerTest derives from TagTableTest so that its constructor can write a table file with the
// same helper before loading it. Most tokenizer tests compare the rendered output of Items; a few
// step through NextToken, handing the same cursor from call to call.
class TagTableTest : public ::testing::Test {
  protected:
    // Binary mode keeps "\r\n" and "\n" as the test wrote them. The temporary stream closes at the
    // end of its statement, so the file is complete before a table reads it. A second call
    // overwrites the first file.
    std::string Write(const std::string& text) {
        std::string path = (dir_ / "table.tbl").string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    tq_testing::TempDir dir_;
};

TEST_F(TagTableTest, LinesNameTagsPairedOrNot) {
    TagTable table(Write("# comment <x></x>\r\n<p></p>\r\n<br>\n<b></i>\nFONT\n\n   \n<a href></a>\n").c_str());
    // P, BR, B, FONT and A; the comment, the empty line and the line of blanks add nothing.
    EXPECT_EQ(table.count(), 5);
    // 9 is neither possible answer, so a Find that leaves the flag unwritten would show.
    uint8_t paired = 9;
    ASSERT_TRUE(table.Find("P", &paired));
    EXPECT_EQ(paired, 1);
    ASSERT_TRUE(table.Find("br", &paired));
    EXPECT_EQ(paired, 0);
    ASSERT_TRUE(table.Find("B", &paired));
    EXPECT_EQ(paired, 0);  // its end tag names another element
    ASSERT_TRUE(table.Find("Font", &paired));
    EXPECT_EQ(paired, 0);
    EXPECT_TRUE(table.Find("a", &paired));
    EXPECT_EQ(paired, 0);  // the second token is "href"
    EXPECT_FALSE(table.Find("x"));
    EXPECT_FALSE(table.Find("#"));
}

TEST_F(TagTableTest, MissingFileIsAnEmptyTable) {
    TagTable table((dir_ / "none").c_str());
    EXPECT_EQ(table.count(), 0);
    EXPECT_FALSE(table.Find("p"));
}

TEST_F(TagTableTest, LongLinesAreReadAsSeveralLines) {
    TagTable table(Write(std::string(300, 'x') + "\n<em></em>\n").c_str());
    EXPECT_TRUE(table.Find("em"));
    EXPECT_EQ(table.count(), 3);  // 255 bytes, the other 45, and EM
}

// Tokenizer fixture: the shipped tag table's kind of entries.
class TokenizerTest : public TagTableTest {
  protected:
    TokenizerTest() {
        std::string path = Write("<a></a>\n<b></b>\n<i></i>\n<br>\n");
        tables_ = std::make_unique<TagTablePair>(path.c_str(), nullptr);
    }
    // Each item as "start|content|end".
    std::vector<std::string> Items(const std::string& text) {
        // Spans are offsets, so the pieces below must be cut from the very string given to the
        // tokenizer.
        text_ = text;
        HtmlTagTokenizer tokenizer;
        tokenizer.SetText(text_);
        tokenizer.SetTagTables(tables_.get());
        tokenizer.Tokenize(true);
        std::vector<std::string> out;
        auto piece = [this](const TokenSpan& s) { return text_.substr(s.start, s.length); };
        for (const TagItem& item : tokenizer.items())
            out.push_back(piece(item.startTag) + "|" + piece(item.content) + "|" + piece(item.endTag));
        return out;
    }
    std::unique_ptr<TagTablePair> tables_;
    std::string text_;
};

TEST_F(TokenizerTest, LinkAroundOneWord) {
    EXPECT_EQ(Items("see <a href=\"x.html\">this</a> page"),
              (std::vector<std::string>{"<a href=\"x.html\">|this|</a>"}));
}

TEST_F(TokenizerTest, InnerElementComesFirst) {
    // Items come in the order their elements close, and the outer content keeps the inner tags as
    // text.
    EXPECT_EQ(Items("<b>very <i>big</i> cat</b>"),
              (std::vector<std::string>{"<i>|big|</i>", "<b>|very <i>big</i> cat|</b>"}));
}

TEST_F(TokenizerTest, UnclosedLessThanIsAWord) {
    EXPECT_TRUE(Items("a < b and a<b").empty());
    HtmlTagTokenizer tokenizer;
    std::string text = "x <a";
    tokenizer.SetText(text);
    TokenSpan token;
    uint32_t cursor = 2;
    EXPECT_EQ(tokenizer.NextToken(token, cursor), HtmlTagTokenizer::kWord);
    // Only the "<" at offset 2 is taken; the "a" is left for the next call.
    EXPECT_EQ(cursor, 3u);
}

TEST_F(TokenizerTest, EndTagWithoutStartAfterAnItem) {
    // Its content runs from the start of the item before it.
    EXPECT_EQ(Items("<br>one two</b> three"), (std::vector<std::string>{"<br>||", "|<br>one two|</b>"}));
}

TEST_F(TokenizerTest, UnlistedStartTagDropsWhatCameBefore) {
    EXPECT_TRUE(Items("one <span>two</span> three").empty());
    EXPECT_EQ(Items("<br>"), (std::vector<std::string>{"<br>||"}));
}

TEST_F(TokenizerTest, TagsNestedInsideATagAreOneToken) {
    HtmlTagTokenizer tokenizer;
    std::string text = "<a title=\"<b>\" x>y</a>";
    tokenizer.SetText(text);
    TokenSpan token;
    uint32_t cursor = 0;
    EXPECT_EQ(tokenizer.NextToken(token, cursor), HtmlTagTokenizer::kStartTag);
    // The "<" inside the attribute opens a level that the first ">" closes, so the tag ends at the
    // second ">".
    EXPECT_EQ(text.substr(token.start, token.length), "<a title=\"<b>\" x>");
    EXPECT_EQ(text.substr(token.nameStart, token.nameLength), "a");
    EXPECT_EQ(tokenizer.NextToken(token, cursor), HtmlTagTokenizer::kWord);
    EXPECT_EQ(tokenizer.NextToken(token, cursor), HtmlTagTokenizer::kEndTag);
    EXPECT_EQ(tokenizer.NextToken(token, cursor), HtmlTagTokenizer::kEnd);
}

TEST_F(TokenizerTest, LongNamesAndDeepNestingStayBounded) {
    std::string longName = "<" + std::string(300, 'b') + ">x</" + std::string(300, 'b') + ">";
    EXPECT_TRUE(Items(longName).empty());
    std::string deep;
    for (int i = 0; i < 5000; ++i) deep += "<b>";
    deep += "x";
    // None of the 5000 tags is closed, yet they still give items, up to the nesting limit.
    EXPECT_EQ(Items(deep).size(), static_cast<size_t>(HtmlTagTokenizer::kMaxNesting));
    // Many unclosed "<" stay linear.
    std::string opens;
    for (int i = 0; i < 200000; ++i) opens += "<a";
    EXPECT_TRUE(Items(opens + ">").size() <= 1);
}

TEST(TokenSpan, ExtendCoversToTheOthersEnd) {
    TokenSpan a{4, 2, 0, 0};
    a.Extend(TokenSpan{10, 3, 0, 0});
    EXPECT_EQ(a.start, 4u);
    // The other span ends at 10 + 3 = 13, and 13 - 4 = 9, so the gap between the two is covered as
    // well.
    EXPECT_EQ(a.length, 9u);
    TokenSpan empty;
    empty.Extend(a);
    // An empty span takes over the other's start instead of stretching from 0.
    EXPECT_EQ(empty.start, 4u);
    TokenSpan later{20, 1, 0, 0};
    later.Extend(a);
    // The other span ends at 13, before this one starts at 20, so nothing is shortened or moved.
    EXPECT_EQ(later.length, 1u);
}

}  // namespace
}  // namespace plk
