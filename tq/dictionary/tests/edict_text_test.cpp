#include "tq/dictionary/edict_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/testing/sjis.h"

namespace {

using tq::EdictEntry;
using tq::EdictGlossFacts;

std::string EucJp(const std::string& utf8) {
    std::string out;
    EXPECT_TRUE(platform::TryConvert("UTF-8", "EUC-JP", utf8, out));
    return out;
}

using tq_testing::Sjis;

// Each entry as both the engines and the reference dictionaries read it: senses counted
// from the "(2)" that starts one, parts of speech carried to the glosses after their tag,
// a sense's register marks held to its end and a written form's marks to the entry's.
TEST(EdictTextTest, EntriesCarryTheFactsOfEachGlossInFileOrder) {
    const std::string text = EucJp(
        "　？？？ /EDICT, EDRDG/\n"
        "犬 [いぬ] /(n) (1) dog/(2) (derog) (col) snoop/(3) loser/(P)/\r\n"
        "附ける [つける] /(v1,vt,oK) to attach/(2) fasten/\n"
        "此の [この] /(adj-pn,uk) this/\n"
        "無い [ない]\n"
        "空 [そら] /(n) /\n"
        "ＡＢ /(exp) AB/");
    const auto parsed = tq::ParseEdictText(text);
    ASSERT_TRUE(parsed);
    const uint8_t noun = tq::kPartNoun, verb = tq::kPartVerb, adjective = tq::kPartAdjective;
    const std::vector<EdictEntry> expected = {
        {Sjis("犬"),
         Sjis("いぬ"),
         {"dog", "snoop", "loser"},
         {EdictGlossFacts{noun, false, 0}, EdictGlossFacts{noun, true, 1},
          EdictGlossFacts{noun, false, 2}},
         {"n"},
         true},
        {Sjis("附ける"),
         Sjis("つける"),
         {"to attach", "fasten"},
         {EdictGlossFacts{verb, true, 0}, EdictGlossFacts{verb, true, 1}},
         {"v1", "vt", "oK"},
         false},
        {Sjis("此の"),
         Sjis("この"),
         {"this"},
         {EdictGlossFacts{adjective, false, 0}},
         {"adj-pn", "uk"},
         false},
        {Sjis("ＡＢ"), "", {"AB"}, {EdictGlossFacts{tq::kPartOther, false, 0}}, {"exp"}, false},
    };
    EXPECT_EQ(*parsed, expected);
    EXPECT_EQ((*parsed)[0].Written(), Sjis("犬"));
    EXPECT_EQ((*parsed)[2].Written(), Sjis("この"));  // usually written in kana
}

}  // namespace
