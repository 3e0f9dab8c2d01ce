// Code-page conversion one character for one unit, the text helpers and the XML tree.
#include <gtest/gtest.h>

#include "parlink2wemble/cp932_codec.h"
#include "parlink2wemble/text_functions.h"
#include "parlink2wemble/xml_tree.h"
#include "platform/codepage.h"

namespace plk {
namespace {

TEST(Cp932Codec, OneCharacterForOneUnit) {
    std::u16string text = u"a猫ｱ\u00e9\U0001F600€z";
    std::string bytes = Utf16ToCp932(text);
    // The emoji takes two UTF-16 units, so the text has eight. The bytes number nine, because the
    // kanji takes two, yet they still count as eight characters.
    EXPECT_EQ(CountChars(bytes), text.size());
    // é, both halves of the emoji and € are not in code page 932.
    EXPECT_EQ(bytes, platform::Utf8ToSjis("a猫ｱ") + "????z");
    std::u16string back = Cp932ToUtf16(bytes);
    EXPECT_EQ(back.size(), text.size());
    // Just the first three characters are compared with the original, since the four after them
    // were turned into question marks and do not come back.
    EXPECT_EQ(back.substr(0, 3), u"a猫ｱ");
    // A lead byte at the end and a pair that is no character each stay one character.
    EXPECT_EQ(Cp932ToUtf16("a\x82"), std::u16string(u"a\uFFFD"));
    EXPECT_EQ(Cp932ToUtf16(std::string("\x85\x40", 2)).size(), 1u);
    EXPECT_EQ(Cp932ToUtf8(platform::Utf8ToSjis("猫と犬")), "猫と犬");
}

TEST(Cp932Codec, HtmlKeepsWhatShiftJisCannotWrite) {
    // A surrogate pair gives one decimal reference for the whole code point (0x1F600 is 128512),
    // not one for each half.
    EXPECT_EQ(Utf16ToCp932Html(u"caf\u00e9 \U0001F600 猫"), "caf&#233; &#128512; " + platform::Utf8ToSjis("猫"));
    EXPECT_EQ(Utf16ToCp932Html(std::u16string(1, char16_t(0xD800))), "?");
}

TEST(TextFunctions, SearchNeverStartsOnATrailByte) {
    // The trail byte equals a backslash, so the text below has real backslashes at offsets 2 and 4
    // and a false one at offset 1.
    const std::string so = platform::Utf8ToSjis("ソ");  // 0x83 0x5C
    std::string text = so + "\\x\\x";
    EXPECT_EQ(FindMbcs(text, "\\"), 2u);
    EXPECT_EQ(FindMbcs(text, "\\", 3), 4u);
    EXPECT_EQ(FindMbcs(text, "\\x\\", 1), 2u);
    EXPECT_EQ(FindMbcs(text, ""), std::string::npos);
    std::string replaced = text;
    EXPECT_EQ(ReplaceAll(replaced, "\\", "/"), 2u);
    EXPECT_EQ(replaced, so + "/x/x");
    std::string again = "aaa";
    // Inserted text is not searched again; otherwise this replacement would never end.
    EXPECT_EQ(ReplaceAll(again, "a", "aa"), 3u);
    EXPECT_EQ(again, "aaaaaa");
}

TEST(TextFunctions, SplitAndJoin) {
    std::vector<std::string> list;
    SplitString("a\r\nb\r\n", list, "\r\n");
    EXPECT_EQ(list, (std::vector<std::string>{"a", "b", ""}));
    // The list still holds the pieces of the call before, so this also shows that it is cleared.
    SplitString("", list, ",");
    EXPECT_TRUE(list.empty());
    SplitString("a,b", list, "");
    EXPECT_EQ(list, (std::vector<std::string>{"a,b"}));
    EXPECT_EQ(JoinStrings({"a", "b", "c"}, "--"), "a--b--c");
    char field[4];
    EXPECT_TRUE(CopyToField(field, sizeof field, "abc"));
    // Four characters would leave no room for the closing zero in a field of four.
    EXPECT_FALSE(CopyToField(field, sizeof field, "abcd"));
    EXPECT_STREQ(field, "");
}

TEST(XmlTree, ElementsAttributesAndText) {
    XmlTree tree;
    ASSERT_TRUE(tree.LoadText("<r a=\"1\"><x>t<!-- c --><y/>u</x><x b=\"\"/></r>"));
    const XmlElement* root = tree.root();
    EXPECT_EQ(root->name, "r");
    EXPECT_EQ(*root->Attribute("a"), "1");
    EXPECT_EQ(root->Attribute("b"), nullptr);
    ASSERT_EQ(root->children.size(), 2u);
    EXPECT_EQ(root->children[0]->text, "tu");
    EXPECT_EQ(root->children[0]->children[0]->name, "y");
    // An attribute with an empty value is found, unlike a missing one, which gives a null pointer.
    EXPECT_EQ(*root->children[1]->Attribute("b"), "");
}

TEST(XmlTree, MalformedAndTooDeepDocumentsFail) {
    XmlTree tree;
    EXPECT_FALSE(tree.LoadText("<r><x></r>"));
    EXPECT_GT(tree.error().code, 0);
    EXPECT_EQ(tree.error().line, 1u);
    std::string deep;
    for (int i = 0; i < 300; ++i) deep += "<a>";
    EXPECT_FALSE(tree.LoadText(deep));
    // The elements are also never closed, so the message is what shows that the depth limit
    // stopped the parse.
    EXPECT_EQ(tree.error().message, "elements nested too deeply");
    EXPECT_EQ(tree.root(), nullptr);
    EXPECT_FALSE(tree.LoadText(""));
}

}  // namespace
}  // namespace plk
