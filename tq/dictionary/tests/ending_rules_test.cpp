/*
 * Checks the table that guesses a word's part of speech and conjugation from its ending, and the
 * small text helpers used by dictionary import. Readings runs the rule iterator to its end and
 * collects the matches in the order they come, which matters because the first match is taken as
 * the best reading. The helper tests work on temporary files and on Shift-JIS strings, where a
 * character may take two bytes.
 */
#include "tq/dictionary/ending_rules.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/testing/temp_dir.h"
#include "tq/dictionary/attribute_vocabulary.h"
#include "tq/dictionary/dict_text_utils.h"
#include "tq/dictionary/tests/entry_test_support.h"

namespace tq {
namespace {
using namespace testing_support;

struct Reading {
    int16_t pos, conj, group;
    bool operator==(const Reading&) const = default;
};

// Lists every match for a word. A pos or conj of 0 means no filter, and filters are set after the
// init and before the first step.
std::vector<Reading> Readings(const std::string& word, int16_t pos = 0, int16_t conj = 0) {
    EndingRuleIter it;
    EndingRuleIterInit(it);
    if (pos) EndingRuleIterSetPos(it, pos);
    if (conj) EndingRuleIterSetClass(it, conj);
    std::vector<Reading> out;
    // The getters describe the match just found, so they are read before the next step. The length
    // is in bytes, not characters.
    while (EndingRuleIterNext(word.c_str(), static_cast<int>(word.size()), it))
        out.push_back({EndingRuleIterGetPos(it), EndingRuleIterGetClass(it), EndingRuleIterGetGroup(it)});
    return out;
}

TEST(EndingRulesTest, FirstMatchGivesTheReading) {
    EXPECT_EQ(EndingRuleCount(), 48);
    EXPECT_EQ(Readings(Sjis("来る")).front(), (Reading{attr::kV, attr::kK2, 1}));
    // Ends in る with nothing earlier naming it: R5 comes before UL.
    const auto hashiru = Readings(Sjis("走る"));
    // Stops the test here if there are too few readings, since the next lines index the first
    // three.
    ASSERT_GE(hashiru.size(), 3u);
    EXPECT_EQ(hashiru[0], (Reading{attr::kV, attr::kR5, 1}));
    EXPECT_EQ(hashiru[1], (Reading{attr::kV, attr::kUL, 1}));
    EXPECT_EQ(hashiru[2].pos, attr::kN);
    EXPECT_EQ(Readings(Sjis("美しい"), attr::kA).front(), (Reading{attr::kA, attr::kA1, 1}));
    EXPECT_EQ(Readings(Sjis("勉強する"), 0, attr::kS2).front(), (Reading{attr::kV, attr::kS2, 2}));
}

TEST(EndingRulesTest, OneCharacterWordsMatchOnlyTheWildcardRows) {
    const auto readings = Readings(Sjis("犬"));
    // The only rows that fit are those asking for no particular ending, and they carry class OO
    // and group 0.
    ASSERT_EQ(readings.size(), 5u);
    for (const auto& r : readings) {
        EXPECT_EQ(r.conj, attr::kOO);
        EXPECT_EQ(r.group, 0);
    }
    // "？る" needs a character before る.
    const auto ru = Readings(Sjis("る"));
    for (const auto& r : ru) EXPECT_EQ(r.conj, attr::kOO);
    EXPECT_TRUE(Readings("").empty());
    // None of the wildcard rows is a verb, so the filter leaves nothing.
    EXPECT_TRUE(Readings(Sjis("犬"), attr::kV).empty());
}

TEST(DictTextUtilsTest, BinaryTestAndLineCount) {
    tq_testing::TempDir dir;
    // Writes the bytes, closes the file so that they reach the disk, and returns a new handle for
    // reading, which the caller closes.
    auto write = [&](const char* name, const std::string& bytes) {
        const std::string path = (dir / name).string();
        std::FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        return std::fopen(path.c_str(), "rb");
    };
    struct Case {
        const char* name;
        std::string bytes;
        int binary;
        int lines;
    } cases[] = {
        {"text", "a\nb\n", 0, 2},           {"no final end", "a\nb", 0, 2},
        {"form feed", "a\fb\n", 0, 1},      {"eof mark", std::string("a\x1A\n"), 0, 1},
        {"byte one", std::string("a\x01", 2), 1, 1}, {"empty", "", 0, 0},
    };
    // Form feed and the 1A mark pass as text, while 01 makes a file binary. A last line without a
    // line end counts as a line, so "a\nb" has 2.
    for (const auto& c : cases) {
        std::FILE* f = write("f.txt", c.bytes);
        EXPECT_EQ(IsBinaryTextFile(f), c.binary) << c.name;
        // Both helpers leave the file at its start, so the caller can read on without rewinding.
        EXPECT_EQ(std::ftell(f), 0) << c.name;
        EXPECT_EQ(CountFileLines(f), c.lines) << c.name;
        EXPECT_EQ(std::ftell(f), 0) << c.name;
        std::fclose(f);
    }
}

TEST(DictTextUtilsTest, CuttingCountingAndWidening) {
    std::string text = Sjis("あいう");
    // The text has 6 bytes, and 5 would end inside the third character, so that character goes
    // entirely and 4 bytes remain.
    CutText(text, 5);
    EXPECT_EQ(text, Sjis("あい"));
    EXPECT_EQ(CharCount(Sjis("aあb")), 3);
    EXPECT_EQ(WidenKanaCopy("a\xB6", 16), Sjis("aカ"));
    // The limit includes the terminator. "a", the two-byte カ and the NUL need 4, so with 3 the
    // widened character is left out instead of being split.
    EXPECT_EQ(WidenKanaCopy("a\xB6", 3), "a");
    EXPECT_EQ(WidenKanaCopy(Sjis("あい"), 4), Sjis("あ"));
    char full[4] = {'a', 'b', 'c', 0};
    // A full buffer whose last character is no line end means that the line went on; in the second
    // case the line end just fits.
    EXPECT_EQ(IsLineTooLong(full, 4), 1);
    char ended[4] = {'a', 'b', '\n', 0};
    EXPECT_EQ(IsLineTooLong(ended, 4), 0);
}

TEST(DictTextUtilsTest, LogHeaderAndCounts) {
    tq_testing::TempDir dir;
    const std::string path = (dir / "log.txt").string();
    // "w+" allows reading back through the same handle, with the rewind below needed between
    // writing and reading.
    std::FILE* log = std::fopen(path.c_str(), "w+");
    WriteDictLogHeader(log, "/some/folder/words.txt");
    TransferCounts counts;
    counts.entries = 3;
    // A negative number of translations leaves that item out of the counts line.
    counts.translations = -1;
    counts.errors = 1;
    WriteDictLogCounts(log, counts);
    // A null log is accepted and writes nothing.
    WriteDictLogHeader(nullptr, "x");
    std::rewind(log);
    char buffer[512] = {};
    std::fread(buffer, 1, sizeof buffer - 1, log);
    std::fclose(log);
    const std::string text = Utf8(buffer);
    EXPECT_EQ(text.rfind("---- ", 0), 0u);
    EXPECT_NE(text.find(" ---- words.txt -----------\n\n"), std::string::npos);
    EXPECT_NE(text.find("見出し語数=3 エラー数=1 警告数=0\n\n"), std::string::npos);
    EXPECT_EQ(text.find("訳語数"), std::string::npos);
}

}  // namespace
}  // namespace tq
