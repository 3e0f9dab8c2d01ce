/*
 * Checks line fitting, pagination, page drawing and the pane's text source against numbers that
 * can be worked out by hand. Most tests put sentences into a fake source, lay them out through the
 * fixture's Layout, and then read the page table in the print state or what a recording canvas
 * received. Fixed character widths and a line height of 10 make every expected count and
 * coordinate simple arithmetic. The last test uses a real pane instead, to cover texts longer than
 * one buffer step.
 */
#include "tq/workspace/print/print_layout.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tq/workspace/print/print_text_source.h"
#include "tq/workspace/testing/view_fixture.h"

namespace tq_testing {
namespace {

using tq::CPrintLayout;
using tq::PrintLineEntry;

// Every single-byte character 10 units wide, every double-byte one 20.
class FixedMetrics : public tq::PrintTextMetrics {
  public:
    // The width depends on the byte count alone, so the expected breaks hold for any character of
    // that size.
    int CharWidth(const char*, int bytes) override { return bytes == 2 ? 20 : 10; }
};

// Sentences with their three sides; paragraphs joined as the pane joins them.
class FakeSource : public tq::PrintTextSource {
  public:
    struct Sides {
        std::string kind0, kind1, kind12;
    };
    // Sentence numbers start at 1, so sentence n is at index n - 1.
    std::vector<Sides> sentences;

    int32_t SentenceCount() override { return static_cast<int32_t>(sentences.size()); }
    // A number outside the document returns false and leaves *text as it was.
    bool SentenceText(int16_t kind, int32_t sentence, std::string* text) override {
        if (sentence < 1 || sentence > SentenceCount()) return false;
        const Sides& s = sentences[static_cast<size_t>(sentence - 1)];
        *text = kind == 0 ? s.kind0 : kind == 1 ? s.kind1 : s.kind12;
        return true;
    }
    // Joins sentences until one ends with a line feed, or until `last` or the document's end.
    // *sentence is left on the last one joined, which is how the caller learns where the next
    // paragraph starts.
    bool ParagraphText(int16_t kind, int32_t* sentence, int32_t last, std::string* text) override {
        text->clear();
        for (int32_t s = *sentence; s <= last && s <= SentenceCount(); ++s) {
            *sentence = s;
            std::string part;
            SentenceText(kind, s, &part);
            *text += part;
            if (!part.empty() && part.back() == '\n') break;
        }
        return true;
    }
};

struct Drawn {
    std::string text;
    int x, y;
};
// Keeps the calls in drawing order, because the tests pick texts and rules by position.
class RecordingCanvas : public tq::PrintCanvas {
  public:
    void DrawText(std::string_view sjis, int x, int y) override { texts.push_back({std::string(sjis), x, y}); }
    void DrawLine(int x1, int y1, int x2, int y2) override { lines.push_back({x1, y1, x2, y2}); }
    std::vector<Drawn> texts;
    std::vector<std::array<int, 4>> lines;
};

struct FitCase {
    const char* name;
    std::string text;
    int width;
    int expected;
};

// A line must stay narrower than its width: ten letters in 100 units give 9. A cut inside a
// single-byte word moves the word down, so "hello world" in 80 units has room for "hello w" but
// breaks after the space, at 6. Where nothing would be left, the text is cut anyway, so a line
// always takes at least one character of a non-empty text.
TEST(PrintFitLine, BreaksAtWidthWordsAndLineEndsWithoutSplittingDoubleBytes) {
    const std::string a = Sjis("あ");
    const std::string five = Sjis("あいうえお");
    // The later cases cover characters that may not start a line. For "あいうー" in 70 units three
    // characters fit, but ー would lead the next line, so う goes down with it and 4 bytes remain. A
    // run of such characters is stepped over as a whole, unless the line holds nothing else.
    // Expected values are bytes, two for each Japanese character.
    const std::vector<FitCase> cases = {
        {"empty", "", 100, 0},
        {"all fits", "abc def", 1000, 7},
        {"CR LF ends the line after it", "ab\r\ncd", 1000, 4},
        {"lone LF", "ab\ncd", 1000, 3},
        {"lone CR", "ab\rcd", 1000, 3},
        {"reaching the width ends the line", "abcdefghij", 100, 9},
        {"cut word moves whole", "hello world", 80, 6},
        {"word wider than the line is cut", "abcdefghijkl", 50, 4},
        {"word moves after a double-byte character", Sjis("あい") + "abc", 70, 4},
        {"double-byte characters", five, 100, 8},
        {"double-byte character never split", "ab" + a, 40, 2},
        {"double-byte ends the word before it", "ab" + a + "cd", 60, 4},
        {"a character wider than the column still prints", a + "b", 10, 2},
        {"cut at a space keeps the word", "abc defgh", 40, 3},
        {"lone lead byte at the end", std::string("a\x82"), 100, 2},
        {"ー never starts a line", Sjis("あいうー"), 70, 4},
        {"nor does a full stop after Japanese", Sjis("あいう") + ".", 65, 4},
        {"nor 。 after a run of them", Sjis("あいうー。え"), 90, 4},
        {"small kana stay with the kana before", Sjis("かいしゃ"), 70, 4},
        {"a line of nothing but them keeps its cut", Sjis("ーーー"), 50, 4},
        {"a line break still ends the line", "ab\r\n.", 1000, 4},
    };
    FixedMetrics metrics;
    for (const FitCase& c : cases) {
        EXPECT_EQ(CPrintLayout::FitLine(c.text, c.width, metrics), c.expected) << c.name;
    }
}

TEST(PrintNumberColumn, DigitsOfTheLastSentenceWithFiveAsTheFloor) {
    FixedMetrics metrics;
    // The widths do not simply grow with the number: up to 99 the column is 55, from 100 it is 45,
    // and from there each further digit adds one average width of 10.
    const std::map<int, int> widths = {{1, 55}, {99, 55}, {100, 45}, {999, 45}, {1000, 55}, {9999, 55}, {10000, 65}};
    for (auto [last, width] : widths)
        EXPECT_EQ(CPrintLayout::NumberColumnWidth(tq::kPrintEnglishJapanese, last, 10, metrics), width) << last;
    // A single-column kind prints no sentence numbers, so it has no column for them.
    EXPECT_EQ(CPrintLayout::NumberColumnWidth(tq::kPrintEnglish, 500, 10, metrics), 0);
}

class PrintPaginationTest : public ::testing::Test {
  protected:
    // Header 10, line height 10, margins 0: the text area of a multi-column print of
    // up to 99 sentences starts at 5 + 55 and is `width` wide, `lines` lines high.
    int Layout(int kind, int width, unsigned lines, int first = 1, int last = -1) {
        state.printKind = kind;
        state.firstSentence = first;
        // Only a negative `last` means the whole document; 0 is passed on as it is, which the test
        // of the empty range needs.
        state.lastSentence = last < 0 ? static_cast<int>(source.sentences.size()) : last;
        const int left = tq::IsMultiColumnKind(kind) ? 60 : 5;
        // The drawing area is built backwards from the wanted text area. For a multi-column print
        // with width 200 and 6 lines it is 60 + 200 + 10 = 270 wide and 6 * 10 + 40 = 100 high.
        tq::PrintRect drawing{0, 0, left + width + 10, static_cast<int>(lines) * 10 + 40};
        return layout.PrepareLayout(drawing, 10, 10, 10, CString("doc.txt"));
    }
    // Page and line count from 0 here, while PrintPage and PrintHeader count pages from 1. at()
    // throws when the layout made fewer pages or lines than expected.
    PrintLineEntry Line(unsigned page, unsigned line) { return state.pages.at(page).lines.at(line); }
    static std::string Run(char c, int n) { return std::string(static_cast<size_t>(n), c); }

    tq::PrintState state;
    FixedMetrics metrics;
    FakeSource source;
    // Holds references to the three members above, so it is declared after them. A test may change
    // source and lay out again with the same object.
    CPrintLayout layout{state, metrics, source};
};

MATCHER_P2(IsLine, marker, counts, "") {
    return arg.marker == marker && arg.counts == counts;
}

TEST_F(PrintPaginationTest, TwoColumnsTakeTheLongerSideThenOneBlankLine) {
    // Column width 100: nine letters a line; the English column 88: eight.
    source.sentences = {{Run('a', 25), "short", ""}, {"b", "c", ""}, {"d", "e", ""}};
    ASSERT_EQ(Layout(tq::kPrintJapaneseEnglish, 200, 6), 0);
    EXPECT_EQ(state.numberColumnWidth, 55);
    EXPECT_EQ(state.linesPerPage, 6u);
    using C = std::array<int, 3>;
    EXPECT_THAT(Line(0, 0), IsLine(1, C{9, 5, 0}));
    EXPECT_THAT(Line(0, 1), IsLine(-1, C{9, 0, 0}));
    EXPECT_THAT(Line(0, 2), IsLine(-1, C{7, 0, 0}));
    EXPECT_THAT(Line(0, 3), IsLine(-1, C{0, 0, 0}));
    EXPECT_THAT(Line(0, 4), IsLine(2, C{1, 1, 0}));
    // Sentence 2 ends on the last line: page 2 starts with sentence 3, no blank line.
    EXPECT_EQ(state.pages[0].startSentence, 3);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(state.pages[0].offsets, (C{0, 0, 0}));
    EXPECT_THAT(Line(1, 0), IsLine(3, C{1, 1, 0}));
    EXPECT_EQ(state.pageCount, 2u);

    RecordingCanvas canvas;
    layout.PrintPage(1, canvas);
    std::vector<std::string> texts;
    for (const Drawn& d : canvas.texts) texts.push_back(d.text);
    // The number is padded to four places and drawn before its sentence's columns, which follow
    // from left to right. Columns with a count of 0 draw nothing, so the blank line leaves no
    // entry.
    EXPECT_EQ(texts, (std::vector<std::string>{"   1", Run('a', 9), "short", Run('a', 9), Run('a', 7),
                                               "   2", "b", "c"}));
    // Kind 0 at the text area's left, kind 1 right of the middle.
    EXPECT_EQ(canvas.texts[1].x, 60);
    // The right column starts at 60 + 200 - 100 = 160, and its text 10 units further in.
    EXPECT_EQ(canvas.texts[2].x, 60 + 200 - 100 + 10);
    EXPECT_EQ(canvas.texts[0].x, 0);
    EXPECT_EQ(canvas.texts[3].y - canvas.texts[1].y, 10);
}

TEST_F(PrintPaginationTest, SentenceCutByThePageGoesOnWithoutANumber) {
    // 72 letters make eight lines of nine. Six fill page 1, which is 54 bytes; the other 18 take
    // two lines of page 2, then comes a blank line and sentence 2 on the fourth.
    source.sentences = {{Run('a', 72), "e", ""}, {"f", "g", ""}};
    ASSERT_EQ(Layout(tq::kPrintJapaneseEnglish, 200, 6), 0);
    using C = std::array<int, 3>;
    EXPECT_EQ(state.pages[0].startSentence, 1);
    // The column that ended on page 1 is recorded with 0, and the lines of page 2 still expect no
    // bytes from it.
    EXPECT_EQ(state.pages[0].offsets, (C{54, 0, 0}));
    EXPECT_THAT(Line(1, 0), IsLine(-1, C{9, 0, 0}));
    EXPECT_THAT(Line(1, 1), IsLine(-1, C{9, 0, 0}));
    EXPECT_THAT(Line(1, 3), IsLine(2, C{1, 1, 0}));
    EXPECT_EQ(state.pageCount, 2u);

    RecordingCanvas canvas;
    layout.PrintPage(2, canvas);
    ASSERT_GE(canvas.texts.size(), 3u);
    // The first text is the sentence itself and not a number, because the marker of a continued
    // line is -1.
    EXPECT_EQ(canvas.texts[0].text, Run('a', 9));
    EXPECT_EQ(canvas.texts[1].text, Run('a', 9));
    EXPECT_EQ(canvas.texts[2].text, "   2");
}

TEST_F(PrintPaginationTest, ThreeColumnsWhereOnlyTheOutputGoesOn) {
    // Width 198: columns of 66 take six letters, the English one five.
    source.sentences = {{Run('a', 6), Run('b', 5), Run('c', 42)}};
    ASSERT_EQ(Layout(tq::kPrintThreeColumns, 198, 6), 0);
    using C = std::array<int, 3>;
    EXPECT_THAT(Line(0, 0), IsLine(1, C{6, 5, 6}));
    EXPECT_THAT(Line(0, 5), IsLine(-1, C{0, 0, 6}));
    EXPECT_EQ(state.pages[0].offsets, (C{0, 0, 36}));
    EXPECT_THAT(Line(1, 0), IsLine(-1, C{0, 0, 6}));
    RecordingCanvas canvas;
    layout.PrintPage(2, canvas);
    ASSERT_EQ(canvas.texts.size(), 1u);
    EXPECT_EQ(canvas.texts[0].text, Run('c', 6));
    // The column keeps its place at the right even when it is alone on the page.
    EXPECT_EQ(canvas.texts[0].x, 60 + 198 - 66 + 10);
}

TEST_F(PrintPaginationTest, LongSidesArePrintedWhole) {
    // Far beyond a 1024-byte buffer, in both columns.
    std::string japanese;
    for (int i = 0; i < 900; ++i) japanese += Sjis("日");
    source.sentences = {{japanese, Run('x', 3000), ""}};
    ASSERT_EQ(Layout(tq::kPrintJapaneseEnglish, 200, 50), 0);
    // Adding up the counts of all pages shows both lost and repeated text: 900 characters of two
    // bytes must give 1800.
    std::array<long, 3> placed{};
    for (unsigned p = 0; p < state.pageCount; ++p)
        for (const PrintLineEntry& e : state.pages[p].lines)
            for (int k = 0; k < 3; ++k) placed[static_cast<size_t>(k)] += e.counts[static_cast<size_t>(k)];
    EXPECT_EQ(placed[0], 1800);
    EXPECT_EQ(placed[1], 3000);
}

TEST_F(PrintPaginationTest, OneColumnJoinsParagraphsWithoutBlankLines) {
    // The first two sentences form one paragraph, since only the second ends with a line break.
    source.sentences = {{"", "Hello there. ", ""}, {"", "Second one.\r\n", ""}, {"", "New para.", ""}};
    ASSERT_EQ(Layout(tq::kPrintEnglish, 500, 6), 0);
    EXPECT_EQ(state.numberColumnWidth, 0);
    using C = std::array<int, 3>;
    // The 26 bytes include CR and LF, which must count as used but are not drawn, as the 24
    // characters checked below show. The next line has marker 3 because sentence 2 began inside
    // the paragraph.
    EXPECT_THAT(Line(0, 0), IsLine(1, C{0, 26, 0}));
    EXPECT_THAT(Line(0, 1), IsLine(3, C{0, 9, 0}));
    EXPECT_EQ(state.pageCount, 1u);
    RecordingCanvas canvas;
    layout.PrintPage(1, canvas);
    ASSERT_EQ(canvas.texts.size(), 2u);
    EXPECT_EQ(canvas.texts[0].text, "Hello there. Second one.");
    EXPECT_EQ(canvas.texts[1].text, "New para.");
    EXPECT_EQ(canvas.texts[1].y - canvas.texts[0].y, 10);
}

TEST_F(PrintPaginationTest, RangeIsClampedToTheDocumentAndAnEmptyOneHasNoPage) {
    source.sentences = {{"a", "b", ""}, {"c", "d", ""}};
    ASSERT_EQ(Layout(tq::kPrintJapaneseEnglish, 200, 6, 0, 99), 0);
    EXPECT_EQ(state.firstSentence, 1);
    EXPECT_EQ(state.lastSentence, 2);
    EXPECT_EQ(Line(0, 2).marker, 2);
    source.sentences.clear();
    // An empty document is no error: the result is 0 and the pages of the layout before are gone.
    ASSERT_EQ(Layout(tq::kPrintJapaneseEnglish, 200, 6, 1, 0), 0);
    EXPECT_EQ(state.pageCount, 0u);
}

TEST_F(PrintPaginationTest, TooSmallATextAreaIsRefused) {
    source.sentences = {{"a", "b", ""}};
    EXPECT_EQ(Layout(tq::kPrintJapaneseEnglish, 39, 6), tq::kMsgPrinterSetupBad);
    EXPECT_EQ(state.pageCount, 0u);
}

TEST_F(PrintPaginationTest, HeaderFooterAndColumnRules) {
    source.sentences = {{"a", "b", ""}};
    ASSERT_EQ(Layout(tq::kPrintJapaneseEnglish, 200, 6), 0);
    RecordingCanvas canvas;
    // Must equal the area that Layout computed for width 200 and 6 lines, since the positions of
    // footer and rules depend on it.
    tq::PrintRect drawing{0, 0, 270, 100};
    layout.PrintHeader(1, drawing, "2026/12/17  01:00", canvas);
    ASSERT_EQ(canvas.texts.size(), 3u);
    EXPECT_EQ(canvas.texts[0].text, "doc.txt");
    EXPECT_EQ(canvas.texts[1].text, "Page: 1/1");
    EXPECT_EQ(canvas.texts[1].y, 80);
    // The date has 17 characters of 10 units and ends at the right edge.
    EXPECT_EQ(canvas.texts[2].x, 270 - 170);
    ASSERT_EQ(canvas.lines.size(), 4u);
    // The rules run from below the header, 10, to the footer, 80. The first stands at the number
    // column's width; the second at 160, 10 units left of the second column's text.
    EXPECT_EQ(canvas.lines[2], (std::array<int, 4>{55, 10, 55, 80}));
    EXPECT_EQ(canvas.lines[3], (std::array<int, 4>{160, 10, 160, 80}));
    // A date that does not fit beside the page number is left out.
    RecordingCanvas narrow;
    // 20 digits take 200 units and "Page: 1/1" takes 90, more than the 270 there are.
    layout.PrintHeader(1, drawing, std::string(20, '9'), narrow);
    EXPECT_EQ(narrow.texts.size(), 2u);
}

class PanePrintSourceTest : public ViewTest {};

TEST_F(PanePrintSourceTest, SentenceSideComesWholeBeyondTheFirstBuffer) {
    Open(0);
    std::string longText;
    // The words come to 3090 bytes and the ending adds 4. PanePrintSource grows its buffer in
    // steps of 1024 and needs some spare room, so it must reach 4096 before this text fits.
    for (int i = 0; i < 400; ++i) longText += "word" + std::to_string(i) + " ";
    longText += "end.";
    Add(longText.c_str());
    Add("Second.");
    tq::PanePrintSource source(pane);
    EXPECT_EQ(source.SentenceCount(), 2);
    std::string text;
    ASSERT_TRUE(source.SentenceText(1, 1, &text));
    EXPECT_GT(text.size(), 2048u);
    EXPECT_EQ(text.substr(text.size() - 4), "end.");
    // The same string is used again to show that nothing of the long sentence stays behind a short
    // one.
    ASSERT_TRUE(source.SentenceText(1, 2, &text));
    EXPECT_EQ(text, "Second.");
}

}  // namespace
}  // namespace tq_testing
