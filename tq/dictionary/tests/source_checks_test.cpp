/*
 * Checks how dictionary source is completed and validated, by comparing either the finished entry
 * or the first logged message with an expected text. The table tests send one entry at a time
 * through the fixture's Compile, which parses it and formats the result again. The later tests
 * call BuildEntryFromPair and RecheckEntry directly, inside RunSourceChecked, which turns a
 * reported error into a non-zero return. Their own results therefore leave the lambda through
 * captured variables.
 */
#include "tq/dictionary/source_checks.h"

#include <gtest/gtest.h>

#include "tq/dictionary/attribute_vocabulary.h"
#include "tq/dictionary/tests/memory_entry_store.h"
#include "tq/dictionary/tests/source_compile_fixture.h"

namespace tq {
namespace {
using namespace testing_support;

class SourceChecksTest : public SourceCompileTest {
  protected:
    // The one entry that the text compiles to, or the first message of the log.
    std::string One(const char* utf8) {
        // A log line reads like "words.src:1 message", so the message starts after the first blank
        // beyond ".src:" and ends with the line. A failed entry takes this path too, and "?" means
        // that nothing was logged.
        Compile(Sjis(utf8));
        if (entries_.size() == 1 && entries_[0] != "failed") return entries_[0];
        const size_t at = log_.find(".src:");
        if (at == std::string::npos) return "?";
        const size_t start = log_.find(' ', at) + 1;
        return log_.substr(start, log_.find('\n', start) - start);
    }
};

// Verb and adjective patterns gain a missing 1が, with the matching 1 after the = sign, so 2を with
// hand 2 becomes 1が 2を and =1 hand/V/ 2. An adjective also gains be/V/ unless it is written
// already. IT= must have the right number of forms: two are too many for a noun, three too few for
// a verb, which takes four. A case number in the pattern must be used in the translation, and only
// once.
TEST_F(SourceChecksTest, PatternsAndTranslationsAreCompleted) {
    struct Case {
        const char* source;
        const char* result;
    } cases[] = {
        {"*食べる/V/UL/ + = eat", "*食べる/V/UL/ +1が =1 eat/V/\n"},
        {"*渡す/V/S5/ + 2を = hand 2", "*渡す/V/S5/ +1が 2を =1 hand/V/ 2\n"},
        {"*美しい/A/A1/ + = beautiful", "*美しい/A/A1/ +1が =1 be/V/ beautiful/A/\n"},
        {"*美しい/A/A1/ + = be beautiful", "*美しい/A/A1/ +1が =1 be/V/ beautiful/A/\n"},
        {"*犬 = dog/IT=dogs/", "*犬/N/ + =dog/N/IT=dogs/C/\n"},
        {"*とても/D/ = very/IT=more,most/jprep/", "*とても/D/ + =very/D/IT=more,most/jprep/\n"},
        {"*犬/PERSON=FIR/ = x", "`PERSON=' はここでは指定できません"},
        {"*犬/HUM/PERSON=/ = x", "文法エラーです"},
        {"*走る/V/R5/ + = fast/A/", "活用語には必ず動詞が必要です"},
        {"*走る/V/R5/ + 1が 2を = run", "格番号 2 が訳語に存在しません"},
        {"*走る/V/R5/ + 1が = run 1 1", "格番号 1 が二重に参照されています"},
        {"*走る/V/R5/ + 1が = run 2", "日本語パターンにない格番号が使用されています"},
        {"*走る/V/R5/ + 1が = 1", "訳語が存在しません"},
        {"*犬 = dog/IT=a,b/", "活用形が多過ぎます"},
        {"*走る/V/R5/ + = run/V/IT=a,b,c/", "活用形が足りません"},
        {"*走る/V/R5/ + = run/V/IT=a,b,c,d/IT=e/", "`IT=' が二重に定義されています"},
        {"*犬 = dog/DE=a/DE=b/", "`DE=' が二重に定義されています"},
        {"*犬 = 1/C/", "`C' はここでは指定できません"},
        {"*犬 = dog/V/C/", "`C' はこの品詞には指定できません"},
        {"*犬 = dog/COLOR=red/", "`COLOR=' は存在しないコードです"},
        {"*犬 = dog/XYZ/", "`XYZ' は存在しないコードです"},
        {"*犬 = dog/P/", "*犬/N/ + =dog/P/\n"},
        {"*犬 = dog/IT=dogs/V/", "`V' はこの品詞には指定できません"},
        {"*犬 = dog/DLOC=x/", "`DLOC=' はここでは指定できません"},
        {"*犬 + 1/HUM/ほげ = dog", "格助詞 `ほげ' はサポートしていません"},
    };
    for (const auto& c : cases) EXPECT_EQ(One(c.source), c.result) << c.source;
}

// What the headword leaves out is derived from the rest: R5 implies V, and the ending す with V
// gives S5. 食べる with V alone fails, since verbs in る can be UL or R5, as 食べる and 走る show. Codes
// that are written out must still agree with the ending, so 書く is refused with UL.
TEST_F(SourceChecksTest, HeadwordCodesAndTheReadingFromTheEnding) {
    struct Case {
        const char* source;
        const char* result;
    } cases[] = {
        {"*犬 = dog", "*犬/N/ + =dog/N/\n"},
        {"*走る/R5/ = run", "*走る/V/R5/ +1が =1 run/V/\n"},
        {"*話す/V/ = speak", "*話す/V/S5/ +1が =1 speak/V/\n"},
        {"*食べる/V/ = eat", "活用型が推定出来ませんでした"},
        {"*犬/OO/ = dog", "品詞が推定出来ませんでした"},
        {"*犬/V/ = x", "見出し語の語尾と品詞があっていません"},
        {"*犬/V/K5/ = x", "見出し語の語尾と品詞があっていません"},
        {"*書く/V/UL/ = x", "見出し語の語尾と活用型があっていません"},
        {"*書く/A/K5/ = x", "品詞と活用型があっていません"},
        {"*書く/FIR/K5/ = x", "推定された品詞とコードがあっていません"},
        {"*犬/N/N/ = x", "品詞が二重に定義されています"},
        {"*犬/OO/OO/ = x", "活用型が二重に定義されています"},
        {"*犬/SX/ = x", "品詞と活用型があっていません"},
        {"*とても/D/FIR/ = x", "`FIR' はこの品詞には指定できません"},
        {"*犬/HUM/ = x", "品詞とコードがあっていません"},
        {"*犬/N/HUM/THI/MAS/COMMON/ = dog", "*犬/N/HUM/THI/MAS/COMMON/ + =dog/N/\n"},
        {"*犬/ING/ = x", "`ING' はここでは指定できません"},
    };
    for (const auto& c : cases) EXPECT_EQ(One(c.source), c.result) << c.source;
}

// Whether a code is allowed depends on its place as well as on its name: FIR is accepted after $
// for a noun but refused on case 1 of a verb, and FUT passes after $ for a verb but not for JSKAK.
// Parentheses around a case must be closed and must hold a case number.
TEST_F(SourceChecksTest, PatternAndCaseCodes) {
    struct Case {
        const char* source;
        const char* result;
    } cases[] = {
        {"*書く/V/K5/ + 1/HUM/ING/が 2/N/を $/FUT/ = write 2", "*書く/V/K5/ +1/HUM/ING/が 2/N/を $/FUT/ =1 write/V/ 2\n"},
        {"*書く/V/K5/ + (1/HUM/が) (2を) = write 2", "*書く/V/K5/ +(1/HUM/が) (2を) =1 write/V/ 2\n"},
        {"*書く/V/K5/ + (1が = write", "任意格の括弧の対応がとれていません"},
        {"*書く/V/K5/ + (x = write", "任意格の指定が変です"},
        {"*書く/V/K5/ + $/HUM/ = write", "意味素性 `HUM' はこの品詞には指定できません"},
        {"*書く/V/K5/ + 1/FIR/が = write", "`FIR' はここでは指定できません"},
        {"*とても/D/ + 1が = very", "この品詞には格要素を指定できません"},
        {"*犬 + $/FIR/ = dog", "*犬/N/ +$/FIR/ =dog/N/\n"},
        {"*が/JSKAK/ + $/FUT/ = by 1", "`FUT' はこの品詞には指定できません"},
    };
    for (const auto& c : cases) EXPECT_EQ(One(c.source), c.result) << c.source;
}

TEST_F(SourceChecksTest, GroupsShareTheirCaseNumber) {
    // Case 1 is placed by hand here, so no 1 is put after the = sign. The second group loses its
    // parentheses and inner blanks, while (the 2) keeps its own.
    EXPECT_EQ(One("*書く/V/K5/ + 1が 2を = write (the 2) ( 1 alone )"),
              "*書く/V/K5/ +1が 2を =write/V/ (the 2) 1 alone\n");
    // Both a second opening parenthesis inside an open group and a closing one without a group are
    // syntax errors.
    EXPECT_EQ(One("*書く/V/K5/ + 1が = (write (1)"), "文法エラーです");
    EXPECT_EQ(One("*書く/V/K5/ + 1が = write )"), "文法エラーです");
}

TEST_F(SourceChecksTest, PairsAreBuiltAndCheckedAgainstTheStore) {
    MemoryEntryStore store;
    EntrySourceReporter reporter;
    int line = 0;
    reporter.Set(nullptr, "rows", &line, nullptr, nullptr);
    auto entry = DictEntryCreate();
    // Starts at -1, a value the calls are not expected to return, so a lambda that never assigns
    // it is noticed.
    int duplicate = -1;
    ASSERT_EQ(RunSourceChecked([&] {
                  duplicate =
                      BuildEntryFromPair(&store, *entry, reporter, Sjis("犬").c_str(), "dog");
              }),
              0);
    EXPECT_EQ(duplicate, 0);
    // From here on the pair 犬 and dog is in the store, so building it again must return 1.
    store.Store(*entry);
    ASSERT_EQ(RunSourceChecked([&] {
                  duplicate =
                      BuildEntryFromPair(&store, *entry, reporter, Sjis("犬").c_str(), "dog");
              }),
              0);
    EXPECT_EQ(duplicate, 1);
    // A new translation for a stored headword is no duplicate; the entry built holds the stored
    // dog followed by cur.
    ASSERT_EQ(RunSourceChecked([&] {
                  duplicate =
                      BuildEntryFromPair(&store, *entry, reporter, Sjis("犬").c_str(), "cur");
              }),
              0);
    EXPECT_EQ(duplicate, 0);
    std::string text;
    FormatEntrySource(*entry, text, 4096);
    EXPECT_EQ(Utf8(text), "*犬/N/ + =dog/N/\n*犬/N/ + =cur/N/\n");
    EXPECT_EQ(RunSourceChecked(
                  [&] { BuildEntryFromPair(&store, *entry, reporter, Sjis("犬").c_str(), ""); }),
              0);
    EXPECT_EQ(reporter.errors(), 0);
}

// Formats the source entry and its rebuilt copy with the same writer and compares the texts. The
// input therefore mixes an optional case, $ features, inflected forms, a group and a second
// pattern.
TEST_F(SourceChecksTest, RecheckingRebuildsEveryPartOfAnEntry) {
    ASSERT_EQ(Compile(Sjis("*書く/V/K5/ + 1/HUM/が (2/N/を) $/FUT/ = "
                           "write/V/IT=writes,wrote,written,writing/ (the 2)\n"
                           "+ 1が = scribble\n")),
              0);
    ASSERT_EQ(entries_.size(), 1u);
    auto source = DictEntryCreate();
    *source = record();
    auto target = DictEntryCreate();
    EntrySourceReporter reporter;
    reporter.Set(nullptr, "merge", nullptr, nullptr, nullptr);
    int translations = 0;
    ASSERT_EQ(RunSourceChecked([&] { translations = RecheckEntry(nullptr, *target, *source, reporter); }), 0);
    // Counts translations over both patterns, one in each.
    EXPECT_EQ(translations, 2);
    std::string a, b;
    FormatEntrySource(*source, a, 65536);
    FormatEntrySource(*target, b, 65536);
    EXPECT_EQ(b, a);

    // A broken source entry is reported, not stored.
    source->blocks[0].conj = attr::kUL;
    // The headword ends in く, which does not go with UL, so the run gives 2 instead of 0 and one
    // error is counted.
    EXPECT_EQ(RunSourceChecked([&] { RecheckEntry(nullptr, *target, *source, reporter); }), 2);
    EXPECT_EQ(reporter.errors(), 1);
}

}  // namespace
}  // namespace tq
