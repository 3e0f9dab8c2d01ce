/*
 * Checks how tags such as "<$a/opt=v>" are parsed, paired between a source text and its
 * translation, and replaced in both. MatchTemplateTags checks the texts first, then converts them
 * in place and fills one position table for each text and a list of names in the same order. A
 * negative result is a refusal that leaves the texts alone, any other the number of entries.
 * Several inputs are built around the early end of the checks when nothing but blanks stands
 * between two source tags.
 */
#include "tq/import/template_tags.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tq/import/import_messages.h"

namespace tq::imports {
namespace {

using Names = std::vector<CString>;

// Writes each entry as "{first,second,third}". In the cases here, second is where the replacement
// starts and third is its last byte, or -1 when the tag was just removed.
std::string Entries(const CorrespondenceArray& array) {
    std::string all;
    for (int i = 0; i < array.count; ++i) {
        all += "{" + std::to_string(array.entries[i].first) + "," +
               std::to_string(array.entries[i].second) + "," +
               std::to_string(array.entries[i].third) + "}";
    }
    return all;
}

TEST(CTemplateTagParserTest, ParsesNameOptionAndValue) {
    CTemplateTagParser parser;
    // "<$c=1" has no ">" and is not counted, which leaves two tags.
    ASSERT_EQ(parser.ParseTags("x <$a/opt=v/w> y <$b> <$c=1"), 2);
    const TemplateTag& a = parser.tags()[0];
    EXPECT_EQ(a.name, "$a");
    EXPECT_EQ(a.option, "/opt");
    // The slash after "=" belongs to the value and does not start another option.
    EXPECT_EQ(a.value, "v/w");
    EXPECT_EQ(a.start, 2);
    // The end is the position of the ">" itself: the tag has 12 bytes and 2 + 12 - 1 = 13.
    EXPECT_EQ(a.end, 13);
    EXPECT_EQ(parser.tags()[1].name, "$b");
    // A refused text also leaves no tags behind from the parse before it.
    EXPECT_EQ(parser.ParseTags("<$a <$b>"), kTemplateBrokenTag);
    EXPECT_TRUE(parser.tags().empty());
}

TEST(CTemplateTagParserTest, ValueReplacesTheSourceTagAndTheTranslationTagGoes) {
    CTemplateTagParser parser;
    CString source = "I <$a=see> it";
    CString translation = "watashi <$a> miru";
    CorrespondenceArray s;
    CorrespondenceArray t;
    Names names;
    ASSERT_EQ(parser.MatchTemplateTags(source, translation, &s, &t, &names), 1);
    EXPECT_EQ(source, "I see it");
    EXPECT_EQ(translation, "watashi  miru");
    // "see" fills bytes 2 to 4 of the new source, both ends included.
    EXPECT_EQ(Entries(s), "{0,2,4}");
    EXPECT_EQ(Entries(t), "{0,8,-1}");
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0], "$a");
}

TEST(CTemplateTagParserTest, OptionReplacesTheTranslationTag) {
    CTemplateTagParser parser;
    CString text = "x<$a/opt>";
    CorrespondenceArray array;
    Names names;
    ASSERT_EQ(parser.ReplaceTags(text, &array, &names, false), 1);
    // The option goes into the text with its slash, at bytes 1 to 4.
    EXPECT_EQ(text, "x/opt");
    EXPECT_EQ(Entries(array), "{0,1,4}");
}

// The name becomes part of the test's name, so it must be unique and hold no blanks or
// punctuation.
struct CheckCase {
    const char* name;
    const char* source;
    const char* translation;
    int result;
};

class TemplateCheckTest : public ::testing::TestWithParam<CheckCase> {};

TEST_P(TemplateCheckTest, ChecksBeforeConverting) {
    const CheckCase& c = GetParam();
    CTemplateTagParser parser;
    CString source = c.source;
    CString translation = c.translation;
    CorrespondenceArray s;
    CorrespondenceArray t;
    Names names;
    EXPECT_EQ(parser.MatchTemplateTags(source, translation, &s, &t, &names), c.result);
    if (c.result < 0) {
        // Refused texts stay as they were.
        EXPECT_EQ(source, c.source);
        EXPECT_EQ(translation, c.translation);
    }
}

// The "w" before each tag matters: with blanks alone between the tags the checks would stop early,
// and the cases on the number of tags would no longer reach them.
std::string Tags(int count, const char* prefix) {
    std::string text;
    for (int i = 0; i < count; ++i) text += "w <$" + std::string(prefix) + std::to_string(i) + "=v> ";
    return text;
}
// CheckCase keeps bare pointers, so these strings have to live as long as the cases do.
const std::string kElevenTags = Tags(11, "t");
const std::string kTenTags = Tags(10, "t");
// The "$" counts towards the name: 1 + 62 = 63 bytes pass, one byte more is refused.
const std::string kName63 = "<$" + std::string(62, 'n') + "=x>";
const std::string kName64 = "<$" + std::string(63, 'n') + "=x>";

// NameTwiceInSource has two tags on both sides, so that the counts agree and the repeated name is
// what gets refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, TemplateCheckTest,
    ::testing::Values(
        CheckCase{"DifferentCounts", "<$a=x> y <$b=z>", "<$a>", kTemplateCountMismatch},
        CheckCase{"NameTwiceInSource", "<$a=x> y <$a=z>", "<$a> <$b>", kTemplateDuplicateName},
        CheckCase{"NamesCompareWithCase", "<$a=x>", "<$A>", kTemplateNoPartner},
        CheckCase{"NameOf63BytesPasses", kName63.c_str(), kName63.c_str(), 1},
        CheckCase{"NameOf64BytesIsRefused", kName64.c_str(), kName64.c_str(),
                  kTemplateNameTooLong},
        CheckCase{"OpeningInsideATag", "<$a <$b=x>", "<$a>", kTemplateBrokenTag},
        CheckCase{"ElevenTags", kElevenTags.c_str(), kElevenTags.c_str(), kTemplateTooManyTags},
        CheckCase{"TenTags", kTenTags.c_str(), kTenTags.c_str(), 10},
        CheckCase{"NoTags", "plain", "text", 0},
        CheckCase{"UnterminatedTagIsText", "a <$b=x", "c", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CTemplateTagParserTest, BlankGapIsToleratedButNotAnOverflow) {
    CTemplateTagParser parser;
    // Only blanks and a full-width space between two source tags: the checks stop early
    // and the conversion goes on.
    CString source = "<$a=x> \x81\x40<$b=y>";
    CString translation = "<$b> and <$a>";
    CorrespondenceArray s;
    CorrespondenceArray t;
    Names names;
    ASSERT_EQ(parser.MatchTemplateTags(source, translation, &s, &t, &names), 2);
    EXPECT_EQ(source, "x \x81\x40y");
    // Entries follow the source order, $a before $b. The translation is now " and ", where $a
    // stood at 5 and $b at 0.
    EXPECT_EQ(Entries(t), "{0,5,-1}{0,0,-1}");
    // The early stop leaves the translation unchecked: more tags than the tables hold
    // are refused instead of converted.
    CString many = (Tags(40, "t")).c_str();
    source = "<$a=x> <$b=y>";
    EXPECT_EQ(parser.MatchTemplateTags(source, many, &s, &t, &names), kTemplateTooManyTags);
    EXPECT_EQ(source, "<$a=x> <$b=y>");
}

TEST(CTemplateTagParserTest, PairsIgnoringCaseWhenChecksWereSkipped) {
    CTemplateTagParser parser;
    // The blanks between the source tags end the checks early, so "$A" can pair with "$a"; the
    // full checks refuse such a pair.
    CString source = "<$a=x>  <$c=y>";
    CString translation = "<$A> <$d>";
    CorrespondenceArray s;
    CorrespondenceArray t;
    Names names;
    // Two source tags and one translation tag without a partner make three entries.
    ASSERT_EQ(parser.MatchTemplateTags(source, translation, &s, &t, &names), 3);
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[0], "$A");  // partner of $a
    EXPECT_EQ(names[1], "$c");  // no partner
    EXPECT_EQ(names[2], "$d");  // translation tag left over
    // A start of -1 says that no place in the translation was recorded, here for $c and $d.
    EXPECT_EQ(Entries(t), "{0,0,-1}{0,-1,-1}{0,-1,-1}");
}

TEST(CTemplateTagParserTest, IsBlankGap) {
    EXPECT_EQ(CTemplateTagParser::IsBlankGap(""), 1);
    EXPECT_EQ(CTemplateTagParser::IsBlankGap(" \t\x81\x40 \x81\x40"), 1);
    EXPECT_EQ(CTemplateTagParser::IsBlankGap(" a "), 0);
    // Shares just its first byte with the full-width space "\x81\x40", so both bytes have to be
    // compared.
    EXPECT_EQ(CTemplateTagParser::IsBlankGap("\x81\x41"), 0);
}

TEST(CTemplateTagParserTest, MessageIds) {
    EXPECT_EQ(TemplateTagMessageId(kTemplateCountMismatch), kMsgTemplateTagCount);
    EXPECT_EQ(TemplateTagMessageId(kTemplateTooManyTags), kMsgTemplateTagBroken);
    // Zero is no refusal and has no message.
    EXPECT_EQ(TemplateTagMessageId(0), 0u);
}

}  // namespace
}  // namespace tq::imports
