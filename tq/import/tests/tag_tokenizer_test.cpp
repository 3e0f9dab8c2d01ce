/*
 * Checks the arithmetic on spans, the tokens cut from a text, and the items built from those
 * tokens with the help of a tag list. Most tests go through Items, which tokenizes a text with a
 * list made by Lists and writes each item as one string, so an expected value shows start tag,
 * text and end tag side by side. The last two tests use large inputs to hold the tokenizer to
 * linear time and to nesting without recursion.
 */
#include "tq/import/tag_tokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tq::imports {
namespace {

TextSpan Span(int32_t offset, int32_t length) { return TextSpan{nullptr, offset, length}; }

TEST(ExtendSpanTest, ExtendsOnlyForward) {
    // A length of -1 marks an unset span, which takes over offset and length of the other one.
    TextSpan empty = Span(0, -1);
    ExtendSpan(empty, Span(20, 3));
    EXPECT_EQ(empty.offset, 20);
    EXPECT_EQ(empty.length, 3);
    TextSpan span = Span(10, 5);
    ExtendSpan(span, Span(20, 3));
    // The end moves to 20 + 3 = 23, so the length becomes 23 - 10 = 13.
    EXPECT_EQ(span.length, 13);
    // A span that starts at the same offset or before it changes nothing, however far it reaches.
    ExtendSpan(span, Span(10, 30));
    EXPECT_EQ(span.length, 13);
    ExtendSpan(span, Span(4, 30));
    EXPECT_EQ(span.offset, 10);
    EXPECT_EQ(span.length, 13);
}

// A TRANSLATE list in code: names with "+" are elements.
CatalogueTagLists Lists(std::initializer_list<const char*> names) {
    CatalogueTagLists lists;
    lists.translate = std::make_unique<textscan::TagList>();
    for (const char* name : names) {
        std::string n = name;
        bool element = !n.empty() && n.back() == '+';
        if (element) n.pop_back();
        textscan::NameValueRecord record(n.c_str(), nullptr);
        record.flag = element ? kElementFlag : 0;
        lists.translate->Add(std::move(record));
    }
    // Puts the names in order, as they are in a list loaded from a file.
    lists.translate->Sort();
    return lists;
}

// A span of length zero gives "" and its offset is not used, which covers the parts an item does
// not have.
std::string Part(const std::string& text, const TextSpan& span) {
    return SpanLength(span) ? text.substr(static_cast<size_t>(span.offset),
                                          static_cast<size_t>(SpanLength(span)))
                            : "";
}

// Items as "start|text|end" with "*" after element items.
std::vector<std::string> Items(const std::string& text, const CatalogueTagLists& lists) {
    TagTokenizer tokenizer(text.c_str(), static_cast<int32_t>(text.size()), &lists);
    tokenizer.Tokenize(true);
    std::vector<std::string> all;
    for (const TagItem& item : tokenizer.items()) {
        all.push_back(Part(text, item.start.whole) + "|" + Part(text, item.text.whole) + "|" +
                      Part(text, item.end.whole) + (item.elementFlag ? "*" : ""));
    }
    return all;
}

using Strings = std::vector<std::string>;

TEST(TagTokenizerTest, TagWithoutElementFlagGivesItsStartTagOnly) {
    // B is no element, so "</b>" finds nothing open. Its text runs back to the start of the
    // previous item and therefore takes in "<b>" itself.
    EXPECT_EQ(Items("a <b>x</b> c", Lists({"B"})), (Strings{"<b>||", "|<b>x|</b>"}));
}

TEST(TagTokenizerTest, ElementTakesItsTextAndEndTag) {
    EXPECT_EQ(Items("a <b>x</b> c", Lists({"B+"})), (Strings{"<b>|x|</b>*"}));
}

TEST(TagTokenizerTest, InnerElementsComeBeforeTheOuterOne) {
    // An item is complete at its end tag, so the inner one is listed first. The outer text still
    // holds the inner tags.
    EXPECT_EQ(Items("<p>a <b>bold</b> end</p>", Lists({"P+", "B+"})),
              (Strings{"<b>|bold|</b>*", "<p>|a <b>bold</b> end|</p>*"}));
}

TEST(TagTokenizerTest, EndTagClosesByNameIgnoringCaseAndAttributes) {
    // "</i>" is not in the list and stays text; "</B >" closes the element in spite of its case
    // and blank.
    EXPECT_EQ(Items("<b class=x>y</i>z</B >", Lists({"B+"})), (Strings{"<b class=x>|y</i>z|</B >*"}));
}

TEST(TagTokenizerTest, EndTagWithoutOpenElementReachesBackToThePreviousItem) {
    EXPECT_EQ(Items("<br>one two</p>", Lists({"BR", "P"})),
              (Strings{"<br>||", "|<br>one two|</p>"}));
}

TEST(TagTokenizerTest, UnknownTagsAreTextOrDropped) {
    // An unknown start tag drops the pending text; an unknown end tag is text.
    EXPECT_EQ(Items("<p>x <i>y</i> z</p>", Lists({"P+"})), (Strings{"<p>|x <i>y</i> z|</p>*"}));
    EXPECT_TRUE(Items("<i>y</i>", Lists({"P+"})).empty());
}

TEST(TagTokenizerTest, UnclosedAndNamelessOpeningsAreWords) {
    EXPECT_EQ(Items("a < b <p>c", Lists({"P"})), (Strings{"<p>||"}));
    // The single ">" goes to the inner "<p", which leaves the outer one unclosed and so an
    // ordinary word.
    EXPECT_EQ(Items("<p x <p>y", Lists({"P"})), (Strings{"<p>||"}));
    EXPECT_EQ(Items("x </ y", Lists({"P"})), Strings{});
}

TEST(TagTokenizerTest, AttributesAndSlashesArePassedOver) {
    const std::string text = "<br/> <img src=\"a/b.png\" />";
    CatalogueTagLists lists = Lists({"BR", "IMG"});
    EXPECT_EQ(Items(text, lists), (Strings{"<br/>||", "<img src=\"a/b.png\" />||"}));
    TagTokenizer tokenizer(text.c_str(), static_cast<int32_t>(text.size()), &lists);
    tokenizer.Tokenize(true);
    // The name span leaves out the attributes and keeps the case of the text, although the list
    // holds "IMG".
    EXPECT_EQ(Part(text, tokenizer.items()[1].start.name), "img");
}

TEST(TagTokenizerTest, NestedOpeningsInsideATagCloseFirst) {
    // The inner "<c>" closes at the first ">", the outer tag at the second.
    EXPECT_EQ(Items("<a x <c> y>z", Lists({"A"})), (Strings{"<a x <c> y>||"}));
}

TEST(TagTokenizerTest, TokenKinds) {
    const std::string text = "w \t\r\n>/</x><y>";
    // Cutting tokens needs no tag list, so null will do here.
    TagTokenizer tokenizer(text.c_str(), static_cast<int32_t>(text.size()), nullptr);
    std::vector<int> kinds;
    int32_t cursor = 0;
    TagSpan token;
    // NextToken moves the cursor past the token it returns; kTokenEnd ends the loop and is not
    // recorded.
    for (int kind; (kind = tokenizer.NextToken(&token, &cursor)) != kTokenEnd;) kinds.push_back(kind);
    // " \t" is one blank and "\r\n" one line break, so the 14 bytes give seven tokens.
    EXPECT_EQ(kinds, (std::vector<int>{kTokenWord, kTokenBlank, kTokenLineBreak, kTokenClose,
                                       kTokenSlash, kTokenEndTag, kTokenStartTag}));
}

TEST(TagTokenizerTest, LongNamesAreCutForTheLookUp) {
    const std::string name(300, 'N');
    const std::string text = "<" + name + ">x</" + name + ">";
    // The list holds the first 255 bytes: that is what a longer name is looked up by.
    CatalogueTagLists lists = Lists({(name.substr(0, 255) + "+").c_str()});
    EXPECT_EQ(Items(text, lists).size(), 1u);
    // The "*" shows that the cut name was found together with its element flag.
    EXPECT_EQ(Items(text, lists)[0].back(), '*');
}

TEST(TagTokenizerTest, ManyUnclosedOpeningsTakeLinearTime) {
    // Each "<a" would rescan the rest of the text, recursively, in a naive reading.
    std::string text;
    // The only ">" in the text closes "<p", so the 20,000 openings before it give no items.
    for (int i = 0; i < 20000; ++i) text += "<a ";
    text += "<p>x";
    EXPECT_EQ(Items(text, Lists({"P"})), (Strings{"<p>||"}));
}

TEST(TagTokenizerTest, DeeplyNestedElementsDoNotRecurse) {
    std::string text;
    for (int i = 0; i < 50000; ++i) text += "<b>";
    text += "x";
    CatalogueTagLists lists = Lists({"B+"});
    TagTokenizer tokenizer(text.c_str(), static_cast<int32_t>(text.size()), &lists);
    tokenizer.Tokenize(true);
    // An element that is never closed still gives an item. The last "<b>" starts at 3 * 49,999 =
    // 149,997 and the text has 150,001 bytes.
    ASSERT_EQ(tokenizer.items().size(), 50000u);
    // Innermost first; the outermost item's text reaches to the end.
    EXPECT_EQ(tokenizer.items().front().start.whole.offset, 3 * 49999);
    EXPECT_EQ(tokenizer.items().back().start.whole.offset, 0);
    EXPECT_EQ(tokenizer.items().back().text.whole.offset + tokenizer.items().back().text.whole.length,
              static_cast<int32_t>(text.size()));
}

}  // namespace
}  // namespace tq::imports
