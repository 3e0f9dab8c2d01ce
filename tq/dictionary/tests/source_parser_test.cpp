/*
 * Runs the source parser over whole files and checks the entries it hands to the callback, its
 * counters and its log. An entry starts at a line with a star and may go on over several lines, so
 * some errors are noticed only when the next entry or the end of the file arrives. An error costs
 * the entry it occurs in; the callback still sees that entry, marked as failed, and parsing goes
 * on with the next one. The return value is 0 even then, and changes when the callback stops the
 * run.
 */
#include "tq/dictionary/source_parser.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "platform/testing/temp_dir.h"
#include "tq/dictionary/attribute_vocabulary.h"
#include "tq/dictionary/entry_source_writer.h"
#include "tq/dictionary/tests/entry_test_support.h"
#include "tq/dictionary/tests/memory_entry_store.h"
#include "tq/dictionary/tests/source_compile_fixture.h"

namespace tq {
namespace {
using namespace testing_support;

class SourceParserTest : public SourceCompileTest {};

TEST_F(SourceParserTest, CompilesEntriesOverSeveralLines) {
    ASSERT_EQ(Compile(Sjis("# a comment\n"
                           "*食べる/V/UL/\n"
                           "  + 1/HUM/が 2/を\n"
                           "  = eat/V/IT=eats,ate,eaten,eating/ 2\n"
                           "  = have 2\n"
                           "*犬\n"
                           "= dog/N/C/\n")),
              0);
    ASSERT_EQ(entries_.size(), 2u);
    // The writer gives one line per translation and repeats the head and pattern, so an entry with
    // two translations yields two lines.
    EXPECT_EQ(entries_[0],
              "*食べる/V/UL/ +1/HUM/が 2を =1 eat/V/IT=eats,ate,eaten,eating/ 2\n"
              "*食べる/V/UL/ +1/HUM/が 2を =1 have/V/ 2\n");
    EXPECT_EQ(entries_[1], "*犬/N/ + =dog/N/C/\n");
    EXPECT_EQ(counts_.entries, 2);
    // Two translations of 食べる and one of 犬; the comment line counts towards the seven lines but
    // not here.
    EXPECT_EQ(counts_.translations, 3);
    EXPECT_EQ(counts_.totalLines, 7);
    EXPECT_EQ(counts_.errors, 0);
    EXPECT_NE(log_.find("---- words.src -----------"), std::string::npos);
}

TEST_F(SourceParserTest, AnErrorAbandonsOnlyItsEntry) {
    ASSERT_EQ(Compile(Sjis("dog = 犬\n"
                           "*走る/V/R5/ + 1が 3を = run 3\n"
                           "*犬 = dog\n")),
              0);
    ASSERT_EQ(entries_.size(), 3u);
    EXPECT_EQ(entries_[0], "failed");
    EXPECT_EQ(entries_[1], "failed");
    EXPECT_EQ(entries_[2], "*犬/N/ + =dog/N/\n");
    EXPECT_EQ(counts_.entries, 1);
    EXPECT_EQ(counts_.errors, 2);
    // The log repeats the source line and puts an arrow below it. Three blanks, the width of dog,
    // place it just after the word that was read.
    EXPECT_NE(log_.find("words.src:1 見出し語の先頭が * で始まっていません\n|dog = 犬\n|   <---\n"), std::string::npos) << log_;
    EXPECT_NE(log_.find("words.src:2 格番号の順序が変です\n|*走る/V/R5/ + 1が 3を = run 3\n|"), std::string::npos) << log_;
}

TEST_F(SourceParserTest, QuotesStarsAndFullWidthSymbols) {
    // A star inside quotes is part of the word and starts no entry. Outside quotes the full-width
    // star, blank and equals sign work like their ASCII forms.
    ASSERT_EQ(Compile(Sjis("*\"a b\" = \"x * y\"\n"
                           "＊犬　＝　dog\n"
                           "*猫 = \"＊\" cat\n")),
              0);
    ASSERT_EQ(entries_.size(), 3u);
    EXPECT_EQ(entries_[0], "*\"a b\"/N/ + =\"x * y\"/N/\n");
    EXPECT_EQ(entries_[1], "*犬/N/ + =dog/N/\n");
    EXPECT_EQ(entries_[2], "*猫/N/ + =\"＊\"/N/ cat\n");
    // A quoted word in an error shows its quotes.
    ASSERT_EQ(Compile(Sjis("*犬 = \"the dog\"/XYZ/\n")), 0);
    EXPECT_NE(log_.find("words.src:1 `XYZ' は存在しないコードです\n|*犬 = \"the dog\"/XYZ/\n|"), std::string::npos) << log_;
}

TEST_F(SourceParserTest, ALongLineIsReportedAndAbandoned) {
    // The line has 5 + 1095 = 1100 bytes, and the arrow after 1023 blanks shows where reading
    // stopped. The remainder must be skipped, not taken for a new line, or the entry after it
    // would suffer.
    const std::string longLine = "*x = " + std::string(1095, 'a') + "\n";
    ASSERT_EQ(Compile(longLine + Sjis("*犬 = dog\n")), 0);
    ASSERT_EQ(entries_.size(), 2u);
    EXPECT_EQ(entries_[0], "failed");
    EXPECT_EQ(entries_[1], "*犬/N/ + =dog/N/\n");
    EXPECT_NE(log_.find("words.src:1 辞書ソース行が長過ぎます\n|*x = aaa"), std::string::npos);
    EXPECT_NE(log_.find("|" + std::string(1023, ' ') + "<---\n"), std::string::npos);
}

TEST_F(SourceParserTest, LongWordsAreCutWithAWarning) {
    // An overlong word costs a warning, not the entry: 250 letters are cut to 240 and the rest is
    // stored.
    ASSERT_EQ(Compile("*x = " + std::string(250, 'w') + "\n"), 0);
    ASSERT_EQ(entries_.size(), 1u);
    EXPECT_EQ(entries_[0], "*x/N/ + =" + std::string(240, 'w') + "/N/\n");
    EXPECT_EQ(counts_.warnings, 1);
    EXPECT_NE(log_.find("訳語の 240 バイトを超える部分は切捨てられます"), std::string::npos);
}

TEST_F(SourceParserTest, ReportsAgainstTheLineTheyConcern) {
    ASSERT_EQ(Compile(Sjis("*書く/V/K5/\n+ 1が 2を\n*犬\n")), 0);
    EXPECT_NE(log_.find("words.src:2 パターンに訳が存在しません\n|+ 1が 2を\n"), std::string::npos) << log_;
    EXPECT_NE(log_.find("words.src:3 訳が１つもありません\n|*犬\n"), std::string::npos) << log_;
    std::string longHeadword;
    // The limit counts characters, not bytes: 51 kana are 102 bytes in Shift-JIS.
    for (int i = 0; i < 51; ++i) longHeadword += "あ";
    ASSERT_EQ(Compile(Sjis(("*" + longHeadword + " = x\n").c_str())), 0);
    EXPECT_NE(log_.find("50 文字を超える見出し語は登録できません"), std::string::npos);
}

TEST_F(SourceParserTest, TheCallbackCanStopTheRun) {
    EXPECT_EQ(Compile(Sjis("*犬 = dog\n*猫 = cat\n"), nullptr, 1), -3001);
    EXPECT_EQ(counts_.entries, 1);
    EXPECT_EQ(entries_.size(), 1u);
    // The failed first entry reaches the callback as well, so the run stops there with no entry
    // counted.
    EXPECT_EQ(Compile(Sjis("x\n*猫 = cat\n"), nullptr, 1), -3001);
    EXPECT_EQ(counts_.entries, 0);
}

TEST_F(SourceParserTest, StoredTranslationsAreMergedAndDuplicatesDropped) {
    MemoryEntryStore store;
    ASSERT_EQ(Compile(Sjis("*犬 = dog\n")), 0);
    ASSERT_EQ(Compile(Sjis("*犬 = dog\n")), 0);
    EntrySourceReporter reporter;
    reporter.Set(nullptr, "x", nullptr, nullptr, nullptr);
    auto stored = DictEntryCreate();
    ASSERT_EQ(RunSourceChecked([&] {
                  BuildEntryFromPair(nullptr, *stored, reporter, Sjis("犬").c_str(), "dog");
              }),
              0);
    store.Store(*stored);
    // Both lines share a headword and come out as one entry. The stored dog appears once, hound is
    // added, and the repeated dog is logged and counted as an error without marking the entry as
    // failed.
    ASSERT_EQ(Compile(Sjis("*犬 + = dog\n*犬 + = hound\n"), &store), 0);
    ASSERT_EQ(entries_.size(), 1u);
    EXPECT_EQ(entries_[0], "*犬/N/ + =dog/N/\n*犬/N/ + =hound/N/\n");
    EXPECT_EQ(counts_.errors, 1);
    EXPECT_NE(log_.find("words.src:2 同じ見出し・同じ訳語の登録がすでにあります"), std::string::npos) << log_;
}

TEST_F(SourceParserTest, CodeListsHaveACapacity) {
    std::string codes;
    // One code more than the list holds. Cutting the last five characters, one "that/", later
    // brings it to exactly the capacity, which must pass.
    for (int i = 0; i < kSourceCodeListCapacity + 1; ++i) codes += "that/";
    ASSERT_EQ(Compile("*x = word/" + codes + "\n"), 0);
    EXPECT_EQ(entries_, std::vector<std::string>{"failed"});
    EXPECT_NE(log_.find("テーブルがオーバーフローしました"), std::string::npos);
    codes.resize(codes.size() - 5);
    ASSERT_EQ(Compile("*x = word/" + codes + "\n"), 0);
    EXPECT_NE(entries_[0], "failed");
}

TEST_F(SourceParserTest, ALeadByteBeforeANulEndsTheLine) {
    const char bytes[] = "*x = a\x82\0b\n";
    // The length is given explicitly because building the string from the pointer alone would stop
    // at the embedded NUL; the 1 taken off is the literal's own terminator.
    ASSERT_EQ(Compile(std::string(bytes, sizeof bytes - 1) + Sjis("*犬 = dog\n")), 0);
    ASSERT_EQ(entries_.size(), 2u);
    EXPECT_EQ(entries_[1], "*犬/N/ + =dog/N/\n");
}

TEST_F(SourceParserTest, EndOfFileMarkAndLastLineWithoutLineEnd) {
    // The byte 0x1A ends the input, so the entry after it is never read.
    ASSERT_EQ(Compile(Sjis("*犬 = dog\x1A\n*猫 = cat\n")), 0);
    EXPECT_EQ(entries_.size(), 1u);
    // A last line without a line end must still be compiled.
    ASSERT_EQ(Compile(Sjis("*犬 = dog")), 0);
    EXPECT_EQ(entries_.size(), 1u);
    ASSERT_EQ(Compile(""), 0);
    EXPECT_TRUE(entries_.empty());
}

}  // namespace
}  // namespace tq
