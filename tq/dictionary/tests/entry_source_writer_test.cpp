/*
 * Checks how an entry record is turned back into text, as full source lines or as plain word rows.
 * The fixture parses lines into the record's pending row and then adds that row to a block, and
 * the tests compare the written text and the number of lines returned. The output form is a
 * setting outside the record, so it outlives the record it was used on.
 */
#include "tq/dictionary/entry_source_writer.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "platform/testing/temp_dir.h"
#include "tq/dictionary/attribute_vocabulary.h"
#include "tq/dictionary/tests/entry_test_support.h"

namespace tq {
namespace {
using namespace testing_support;

class EntrySourceWriterTest : public EntryTest {
  protected:
    // Runs even after a failed ASSERT, so the form set by one test does not reach the next.
    ~EntrySourceWriterTest() override { SetEntryOutputForm(0); }
    void Line(const char* utf8, int16_t pos = 0) {
        ASSERT_NE(DictEntryParseLine(record(), Sjis(utf8).c_str(), pos), kLineFailed)
            << utf8 << " " << DictEntryLastError();
    }
    void AddPattern(int block) {
        ASSERT_GE(DictEntryAddPattern(record(), block, 99), 0) << DictEntryLastError();
    }
    void AddTranslation(int block, int pattern) {
        ASSERT_GE(DictEntryAddTranslation(record(), block, pattern, 99), 0) << DictEntryLastError();
    }
    // Two blocks, each with one pattern of two translations.
    void Fill() {
        DictEntryStartHeadword(record(), Sjis("書く").c_str());
        ASSERT_EQ(DictEntryAddBlock(record(), attr::kV), 0);
        Line("+ 1/HUM/が 2/を", attr::kV);
        AddPattern(0);
        Line("= write/V/IT=writes,wrote,written,writing/ 2");
        AddTranslation(0, 0);
        Line("= ^ (put 2) down/P");
        AddTranslation(0, 0);
        // Fills block 1, which the bump below makes part of the entry; its patterns and
        // translations are added only after that.
        Line("*書く/N/ANI/FIR/");
        DictEntryBumpBlockCount(record());
        Line("+ $/COMMON/", attr::kN);
        AddPattern(1);
        Line("= \"the book\"/IT=books/DE=de/");
        AddTranslation(1, 0);
        Line("= note");
        AddTranslation(1, 0);
    }
};

TEST_F(EntrySourceWriterTest, WritesOneSourceLinePerTranslation) {
    Fill();
    std::string text;
    EXPECT_EQ(FormatEntrySource(record(), text, 4096), 4);
    EXPECT_EQ(Utf8(text),
              "*書く/V/K5/ +1/HUM/が 2を =1 write/V/IT=writes,wrote,written,writing/ 2\n"
              "*書く/V/K5/ +1/HUM/が 2を =1 (^ put 2) down/P/\n"
              "*書く/N/ANI/FIR/ +$/COMMON/ =\"the book\"/N/IT=books/DE=de/C/\n"
              "*書く/N/ANI/FIR/ +$/COMMON/ =note/N/\n");
}

TEST_F(EntrySourceWriterTest, PartsOfLines) {
    DictEntryStartHeadword(record(), "say \"x\"");
    ASSERT_EQ(DictEntryAddBlock(record(), attr::kN), 0);
    Line("+", attr::kN);
    AddPattern(0);
    std::string out;
    FormatHeadwordLine(record(), 0, out);
    EXPECT_EQ(out, "*'say \"x\"'/N/");
    FormatPatternLine(record(), 0, 0, out);
    EXPECT_EQ(out, "+");
    FormatPatternLine(record(), 0, 1, out);
    EXPECT_EQ(out, "");
    FormatTranslationLine(record(), 0, 0, 0, out);
    EXPECT_EQ(out, "");
    FormatHeadwordLine(record(), 3, out);
    EXPECT_EQ(out, "");
    out.clear();
    // FormatCode appends, so QA/ from the first call must still be there after 0 and 9999, which
    // add nothing.
    FormatCode(attr::kE_QA, out);
    FormatCode(0, out);
    FormatCode(9999, out);
    EXPECT_EQ(out, "QA/");
}

TEST_F(EntrySourceWriterTest, LinesThatDoNotFitAreLeftOut) {
    Fill();
    std::string all;
    FormatEntrySource(record(), all, 4096);
    const size_t first = all.find('\n') + 1;
    const size_t second = all.find('\n', first) + 1;
    // Too small for the first line, large enough for the (shorter) second.
    ASSERT_LT(second - first, first);
    std::string text;
    // In Shift-JIS the two lines take 72 and 47 bytes, so the limit is 48. The first is skipped,
    // the second goes in, and what is left has no room for the others.
    EXPECT_EQ(FormatEntrySource(record(), text, second - first + 1), 1);
    EXPECT_EQ(text, all.substr(first, second - first));
}

TEST_F(EntrySourceWriterTest, RowFormsWriteHeadwordsAndWords) {
    Fill();
    tq_testing::TempDir dir;
    const std::string path = (dir / "rows.txt").string();
    std::FILE* f = std::fopen(path.c_str(), "w+");
    SetEntryOutputForm(1);
    EXPECT_EQ(WriteEntryLines(record(), f), 4);
    SetEntryOutputForm(2);
    EXPECT_EQ(WriteEntryLines(record(), f), 4);
    // 7 is no known form, so the setting goes to 0 instead of staying at 2, and source lines are
    // written.
    SetEntryOutputForm(7);
    EXPECT_EQ(EntryOutputForm(), 0);
    EXPECT_EQ(WriteEntryLines(record(), f), 4);
    // A stream opened for update has to be repositioned between writing and reading.
    std::rewind(f);
    std::string text(8192, '\0');
    text.resize(std::fread(text.data(), 1, text.size(), f));
    std::fclose(f);
    EXPECT_EQ(
        Utf8(text).rfind(
            "書く\twrite\n書く\tput down\n書く\tthe book\n書く\tnote\n\"書く\",\"write\"\n", 0),
        0u);
    EXPECT_NE(Utf8(text).find("*書く/N/ANI/FIR/ +$/COMMON/ =note/N/\n"), std::string::npos);
    std::FILE* full = std::fopen("/dev/full", "w");
    if (full) {
        // Without a buffer the write itself fails; otherwise the error might not show until the
        // stream is closed.
        std::setvbuf(full, nullptr, _IONBF, 0);
        EXPECT_EQ(WriteEntryLines(record(), full), -1);
        std::fclose(full);
    }
}

}  // namespace
}  // namespace tq
