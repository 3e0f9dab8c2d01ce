// Golden lines of the entry formatter, one table row per rule of the two forms.
#include "tq/dictionary_ui/entry_formatter.h"

#include <gtest/gtest.h>

#include "tq/dictionary/attribute_vocabulary.h"
#include "tq/dictionary/tests/jdc_test_support.h"
#include "tq/dictionary_ui/lookup_labels.h"

namespace tq {
namespace {

using testing_support::EntryOf;
using testing_support::Sjis;
using testing_support::Utf8;

// One entry with the three lines expected from it. The expected texts are UTF-8, because Lines
// converts the formatter's output before it is compared; rule only names the case in a failure
// message.
struct Golden {
    const char* rule;
    const char* entry;  // entry lines; the first block, pattern and translation are written
    const char* block;
    const char* pattern;
    const char* translation;
};

// Formats the first block, pattern and translation of an entry in the given form. One state object
// passes through the pattern and then the translation, so the calls must keep this order.
std::vector<std::string> Lines(const Golden& g, int form) {
    // The entry state is static and shared between entries, so it is reset before each one is
    // read.
    DictEntryState::Reset();
    auto record = EntryOf(g.entry);
    // The callback stands in for the real participle lookup, so a passive "scold" gives "scold-ed"
    // without any inflection data.
    EntryFormatter formatter(*record, form, [](const char* verb) { return std::string(verb) + "-ed"; });
    EntryWritingState state;
    std::vector<std::string> out;
    out.push_back(Utf8(formatter.BlockLine(0)));
    out.push_back(Utf8(formatter.PatternLine(0, 0, state)));
    out.push_back(Utf8(formatter.TranslationLine(0, 0, 0, state)));
    // Only the translation shows that the pattern needs its other wording, so the pattern line
    // written earlier is replaced afterwards.
    if (state.subjectSuppressed == 2) out[1] = Utf8(formatter.OfToPatternText(0, 0));
    return out;
}

// Source form gives the entry back nearly as written, with the pattern indented by two blanks and
// the translation by four. Two things change: a hidden code goes together with its case, so
// "$/STAT/" disappears, and the noun with "IT=aces/" comes out with a "C" added.
TEST(EntryFormatterTest, SourceFormIsTheEntrySyntaxWithoutHiddenCodes) {
    const Golden rows[] = {
        {"verb with conjugation type", "*書く/V/K5/\n+ 1/HUM/が 2/を\n= 1 write/V 2\n", "*書く/V/K5/",
         "  + 1/HUM/が 2/を", "    = 1 write/V 2"},
        {"reading and variant", "*書く:かく|描く/V/K5/\n+ 1/が\n= 1 draw/V\n", "*書く:かく|描く/V/K5/", "  + 1/が",
         "    = 1 draw/V"},
        {"noun without type, quoted headword", "*\"A 1\"/N/\n+ $/ANI/\n= ace/N/IT=aces/\n", "*\"A 1\"/N/",
         "  + $/ANI/", "    = ace/N/IT=aces/C"},
        {"hidden codes of the pattern", "*速い/A/A1/\n+ 1/が $/STAT/\n= 1 be fast/A\n", "*速い/A/A1/", "  + 1/が",
         "    = 1 be fast/A"},
    };
    for (const Golden& g : rows) {
        SCOPED_TRACE(g.rule);
        EXPECT_EQ(Lines(g, kEntryFormSource), (std::vector<std::string>{g.block, g.pattern, g.translation}));
    }
}

// Display form replaces codes by labels. In the first case the subject 1 is dropped and case 2
// becomes "～" on both sides, giving "～を 書く" and "write ～". A feature on a case other than the
// subject takes its label instead, so 2/HUM/に reads "人に". An empty pattern gives an empty line.
TEST(EntryFormatterTest, DisplayFormFollowsTheLabelRules) {
    const Golden rows[] = {
        {"verb: subject left out, headword after the cases", "*書く/V/K5/\n+ 1/HUM/が 2/を\n= 1 write/V 2\n",
         "【動:カ五】書く", " ～を 書く", " write ～"},
        {"subject features on other cases", "*会う/V/W5/\n+ 1/HUM/が 2/HUM/に\n= 1 meet/V 2\n", "【動:ワ五】会う",
         " 人に 会う", " meet ～"},
        {"optional case and group", "*書く/V/K5/\n+ 1/が (2/CON/で)\n= 1 write/V (with 2)\n", "【動:カ五】書く",
         "(物で) 書く", " write (with ～)"},
        {"noun: tree labels, plural and count", "*会社/N/\n+ $/ORG/\n= company/N/IT=companies/\n", "【名】会社",
         " 組織", " company [複数形=companies] 数えられる"},
        {"definite article in front", "*太陽/N/\n+\n= sun/N/DEF/\n", "【名】太陽", "", " the sun"},
        {"verb forms", "*行く/V/K1/\n+ 1/が\n= 1 go/V/IT=goes,went,gone,going/\n", "【動:行く型】行く", " 行く",
         " go [goes,went,gone,going]"},
        {"passive asks for the participle", "*叱る/V/R5/\n+ 1/が 2/を\n= 2 scold/V/PAS/ 1\n", "【動:ラ五】叱る",
         " ～を 叱る", " ～ scold be scold-ed"},
        {"word with a bar", "*机/N/\n+\n= \"desk|table\"/N\n", "【名】机", "", " desk(table)"},
    };
    for (const Golden& g : rows) {
        SCOPED_TRACE(g.rule);
        EXPECT_EQ(Lines(g, kEntryFormDisplay), (std::vector<std::string>{g.block, g.pattern, g.translation}));
    }
}

// An unknown code answers a null pointer, not an empty string. The filler label depends on both
// the letter and the particle: for 'S', "ように" has wording of its own while "から" gives the plain
// "…こと".
TEST(EntryFormatterTest, LabelTablesAnswerByKey) {
    EXPECT_EQ(Utf8(LookupCodeLabel("AOO")), "【形:無活用");
    EXPECT_EQ(LookupCodeLabel("NOPE"), nullptr);
    EXPECT_EQ(Utf8(LookupSubjectFeatureLabel("TIM")), "時間");
    EXPECT_EQ(Utf8(LookupComparisonLabel("CPACPA")), " more(比較級) and more(比較級)");
    EXPECT_EQ(Utf8(LookupFillerLabel('S', Sjis("ように").c_str())), "…するように");
    EXPECT_EQ(Utf8(LookupFillerLabel('S', Sjis("から").c_str())), "…こと");
    EXPECT_EQ(Utf8(LookupFillerLabel('V', Sjis("うと").c_str())), "…しようと");
    EXPECT_EQ(Utf8(LookupFillerLabel('A', "")), "(形容詞)");
    for (const char* code : {"JAAT", "STAT", "A", "AN", "PREDM", "to", "ing", "_", "that", "of-to", "for-to", "SUP",
                             "CPA", "CPACPA", "GPL", "comma"})
        EXPECT_TRUE(IsHiddenSourceCode(code)) << code;
    // Feature codes such as HUM stay visible in source form, as in "1/HUM/が".
    EXPECT_FALSE(IsHiddenSourceCode("HUM"));
}

TEST(EntryFormatterTest, FeatureTreeLinksEveryRowBothWays) {
    const auto rows = FeatureTreeRows();
    ASSERT_EQ(rows.size(), 111u);
    EXPECT_EQ(Utf8(FeatureLabelOfCode("HUM")), "人間");
    EXPECT_STREQ(FeatureCodeOfLabel(Sjis("人間").c_str()), "HUM");
    // 人間 under 動物 under 生物 under 自然物 under 具体物 under 物・事.
    std::vector<std::string> chain;
    // Climbs from row 5 by parent index until a negative index marks the root, collecting the
    // codes from the innermost outwards.
    for (int row = 5; row >= 0; row = rows[static_cast<size_t>(row)].parent) chain.push_back(rows[static_cast<size_t>(row)].codeName);
    EXPECT_EQ(chain, (std::vector<std::string>{"HUM", "ANI", "LIF", "NAT", "CON", "DIV"}));
    // A parent stands before its children, so a climb by parent index must end. A first child has
    // to point back to its row, and each code name must be one the entry parser knows as a
    // feature.
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].parent >= 0) {
            EXPECT_LT(rows[i].parent, static_cast<int>(i));
        }
        if (rows[i].firstChild >= 0) {
            EXPECT_EQ(rows[static_cast<size_t>(rows[i].firstChild)].parent, static_cast<int>(i));
        }
        int16_t code = 0;
        EXPECT_EQ(DictEntryFindCode(rows[i].codeName, &code), kKindFeat) << rows[i].codeName;
    }
}

// The text is six bytes long, two for each character. A limit of 5 falls inside the third
// character, so the cut goes back to 4 bytes. Text shorter than the limit is left alone.
TEST(EntryFormatterTest, CutsNeverSplitADoubleByteCharacter) {
    std::string text = Sjis("あいう");
    CutSjisText(text, 5);
    EXPECT_EQ(Utf8(text), "あい");
    text = "abc";
    CutSjisText(text, 5);
    EXPECT_EQ(text, "abc");
}

}  // namespace
}  // namespace tq
