// The painter's scroll bar, colours, font and glyphs; the two wrapping rules; the
// claim headings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tq/document/attribute_palette.h"
#include "tq/document/editor/claim_heading.h"
#include "tq/document/editor/column_position_array.h"
#include "tq/document/editor/line_painter.h"
#include "tq/document/editor/tests/editor_fixture.h"

namespace tq {
namespace {

// Drives a LinePainter, and the ColumnPositionArray that measures through it, against a fake
// window whose surface records the drawing. SetUp shows an EJ editor, and painter() reaches the
// painter through it. Drawing tests call BeginDraw first and then clear the surface, so the
// asserted runs, fills and shapes are their own. Wrapping tests pass a text with one attribute
// word per byte and read the breaks back through LineEnd.
class PainterTest : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        Make(kDirectionEJ);
        Show();
    }
    LinePainter& painter() { return *editor.painter(); }
    // Attribute words of shown single-byte text.
    static std::vector<uint16_t> Shown(const std::string& text) {
        // Index i in the result is byte i of the text. An "a", a blank and one double-byte
        // character give 0x0801, 0x4801, 0x1801, 0x2801 and the terminator; a lead byte at the
        // very end counts as a single byte.
        std::vector<uint16_t> words;
        for (size_t i = 0; i < text.size(); ++i) {
            auto b = static_cast<unsigned char>(text[i]);
            if (IsSjisLeadByte(b) && i + 1 < text.size()) {
                words.push_back(0x1801);
                words.push_back(0x2801);
                ++i;
            } else {
                words.push_back(b == ' ' ? 0x4801 : 0x0801);
            }
        }
        words.push_back(kAttrTerminator);
        return words;
    }
};

TEST_F(PainterTest, ScrollInfoScalesLargeCountsIntoTheScrollBar) {
    // Count and position are both divided by the scale: 100000 / 4 = 25000 and 45000 / 4 = 11250.
    // Multiplying the thumb position by 4 gives the document position again.
    painter().SetScrollInfo(100000, 45000);
    EXPECT_EQ(painter().scrollScale(), 4);
    EXPECT_EQ(window.scrollMin, 1);
    EXPECT_EQ(window.scrollMax, 25000);
    EXPECT_EQ(window.scrollPos, 11250);
    // A count of 1 still gets a maximum of 2, which keeps the range from 1 upwards from being
    // empty.
    painter().SetScrollInfo(1, 0);
    EXPECT_EQ(window.scrollMax, 2);
    painter().SetScrollInfo(7, -1);
    EXPECT_EQ(window.scrollMax, 7);
    // The editor multiplies a thumb position by the scale.
    painter().SetScrollInfo(100000, 0);
    EXPECT_EQ(painter().scrollScale(), 4);
}

TEST_F(PainterTest, FailedFontKeepsTheOldFontAndMetrics) {
    const EditorFont* before = painter().font();
    // The recording surface reports a height of 16 whatever the font, so it is the pointer
    // comparison that shows the old font stayed in place.
    window.failFont = true;
    LogFont font = DefaultEditorFont();
    font.height = -30;
    EXPECT_EQ(painter().SetFont(font), -1);
    EXPECT_EQ(painter().font(), before);
    EXPECT_EQ(painter().lineHeight(), 16);
    window.failFont = false;
    EXPECT_EQ(painter().SetFont(font), 0);
    EXPECT_NE(painter().font(), nullptr);
    EXPECT_EQ(painter().logFont().charSet, 128);
}

TEST_F(PainterTest, RunColoursComeFromTheSlotsAndAreBounded) {
    AttributePalette& palette = *doc().palette();
    palette.SetColour(0, 3, 0x123456);
    ASSERT_EQ(painter().BeginDraw(), 1);
    window.surface.Clear();
    // After the length come text colour, background colour, palette and side. Text colour 3 in
    // palette 0 is slot 3; background 7 is slot 128 + 7 = 135.
    painter().DrawRun(0, 0, "ab", 2, 3, 7, 0, 1);
    painter().DrawRun(0, 0, "cd", 2, 127, 15, 1, 1);  // 139 + 127 is no slot
    painter().EndDraw();
    ASSERT_EQ(window.surface.runs.size(), 2u);
    EXPECT_EQ(window.surface.runs[0].fore, 0x123456u);
    EXPECT_EQ(window.surface.runs[0].back, palette.Colour(135));
    // An index beyond the slots gives colour 0, and the run is still drawn.
    EXPECT_EQ(window.surface.runs[1].fore, 0u);
    EXPECT_EQ(window.acquired, 0);
}

TEST_F(PainterTest, BackTranslationColourPaintsSide12InJej) {
    doc().SetTranslationDirection(kDirectionJEJ);
    doc().palette()->SetColour(1, 77, 0x00ff00);  // code 77 -> slot 10
    ASSERT_EQ(painter().BeginDraw(), 1);
    window.surface.Clear();
    // Both runs ask for text colour 10 and differ only in the side, the last argument. Side 12
    // takes the back-translation colour instead of the slot; side 1 keeps the slot's green.
    painter().DrawRun(0, 0, "x", 1, 10, 0, 0, 12);
    painter().DrawRun(0, 0, "y", 1, 10, 0, 0, 1);
    painter().EndDraw();
    EXPECT_EQ(window.surface.runs[0].fore, ReadBackTranslationColour());
    EXPECT_EQ(window.surface.runs[1].fore, 0x00ff00u);
}

TEST_F(PainterTest, NarrowTabMarkOnlyFillsItsCell) {
    ASSERT_EQ(painter().BeginDraw(), 1);
    window.surface.Clear();
    // The third argument is the cell's width: 2 pixels get the background fill alone, 12 also get
    // the two shapes of the mark.
    painter().DrawTabMark(10, 10, 2, 1, 0);
    EXPECT_EQ(window.surface.fills.size(), 1u);
    EXPECT_TRUE(window.surface.shapes.empty());
    painter().DrawTabMark(10, 10, 12, 1, 0);
    EXPECT_EQ(window.surface.shapes.size(), 2u);
    painter().EndDraw();
}

TEST_F(PainterTest, DrawingWithoutASurfaceDoesNothing) {
    window.failSurface = true;
    window.surface.Clear();
    // The calls below run although BeginDraw failed. Measuring needs the surface too, so TextWidth
    // gives 0 and not 3 * 8 = 24.
    EXPECT_EQ(painter().BeginDraw(), -1);
    painter().DrawRun(0, 0, "a", 1, 1, 0, 0, 1);
    painter().FillBackground(0, 0, 5, 5, 0);
    painter().DrawSentenceNumber(0, 3, 0, 0);
    EXPECT_TRUE(window.surface.runs.empty());
    EXPECT_TRUE(window.surface.fills.empty());
    EXPECT_EQ(painter().TextWidth("abc", 3), 0);
}

TEST_F(PainterTest, CaretPlacementFollowsFocus) {
    window.caret = {0, 0};
    painter().PlaceCaret(5, 6, 1);
    EXPECT_EQ(window.caret.x, 5);
    EXPECT_EQ(window.ime.x, 5);
    painter().PlaceCaret(kHiddenCaret, kHiddenCaret, 1);
    EXPECT_TRUE(window.imeDefault);
    editor.OnKillFocus();
    painter().PlaceCaret(9, 9, 1);  // without focus only a re-creation places it
    EXPECT_EQ(window.caret.x, kHiddenCaret);
    int created = window.caretsCreated;
    painter().PlaceCaret(9, 9, -1);
    EXPECT_EQ(window.caret.x, 9);
    EXPECT_EQ(window.caretsCreated, created + 1);
}

TEST_F(PainterTest, WrapOfAnEmptyTextIsOneLine) {
    ColumnPositionArray wrap;
    ASSERT_EQ(wrap.Init(&painter()), 0);
    std::vector<uint16_t> words{kAttrTerminator};
    EXPECT_EQ(wrap.WrapAttributed(100, "", words.data()), 1);
    EXPECT_EQ(wrap.lineCount(), 1);
    EXPECT_EQ(wrap.LineEnd(0), 0);
    EXPECT_EQ(wrap.LineEnd(1), 0);
    EXPECT_EQ(wrap.LineEnd(-1), 0);
    EXPECT_EQ(wrap.LineEnd(2), 0);
    // A null text returns 1 just as an empty one does but stores no line, so only lineCount tells
    // them apart. WrapPlain answers null with -1.
    EXPECT_EQ(wrap.WrapAttributed(100, nullptr, words.data()), 1);
    EXPECT_EQ(wrap.lineCount(), 0);
    EXPECT_EQ(wrap.WrapPlain(100, nullptr, 4), -1);
    EXPECT_EQ(ColumnPositionArray().Init(nullptr), -1);
}

TEST_F(PainterTest, WrapBreaksLettersWhereTheNextWouldOverflow) {
    ColumnPositionArray wrap;
    wrap.Init(&painter());
    std::string text(10, 'x');
    auto words = Shown(text);
    // Three letters take 24 pixels and a fourth would need 32, so the lines hold 3, 3, 3 and 1.
    // LineEnd numbers lines from 1 and gives the offset just past the line.
    EXPECT_EQ(wrap.WrapAttributed(30, text.c_str(), words.data()), 4);
    EXPECT_EQ(wrap.LineEnd(1), 3);
    EXPECT_EQ(wrap.LineEnd(2), 6);
    EXPECT_EQ(wrap.LineEnd(4), 10);
    // A first character wider than the width stops at once.
    EXPECT_EQ(wrap.WrapAttributed(5, text.c_str(), words.data()), 1);
    EXPECT_EQ(wrap.lineCount(), 0);
}

TEST_F(PainterTest, WrapBreaksAfterPunctuationAndBetweenClasses) {
    ColumnPositionArray wrap;
    wrap.Init(&painter());
    std::string text = "ab cd efgh";
    auto words = Shown(text);
    // Seven letters fit in 56 pixels, which would cut "efgh" after its first letter. The break
    // moves back to the last blank, which stays on the upper line.
    wrap.WrapAttributed(8 * 7, text.c_str(), words.data());
    EXPECT_EQ(wrap.LineEnd(1), 6);  // after "ab cd "
    std::string mixed = "abc" + Sjis("日本語です");
    auto mixedWords = Shown(mixed);
    wrap.WrapAttributed(8 * 3 + 16 * 2, mixed.c_str(), mixedWords.data());
    EXPECT_EQ(wrap.LineEnd(1), 7);  // "abc" and two double-byte characters
    wrap.WrapAttributed(8 * 4, mixed.c_str(), mixedWords.data());
    EXPECT_EQ(wrap.LineEnd(1), 3);  // where the classes meet
    // Hidden bytes take no width.
    std::string hidden = "aaaaaa";
    auto hiddenWords = Shown(hidden);
    // A word without 0x0800 hides its byte. Bytes 1 to 4 drop out, and the two letters left fill
    // the 16 pixels exactly.
    for (int i = 1; i < 5; ++i) hiddenWords[static_cast<size_t>(i)] = 0x0001;
    EXPECT_EQ(wrap.WrapAttributed(16, hidden.c_str(), hiddenWords.data()), 1);
}

// Each letter is measured once a wrap and keeps its own width: a wide letter among
// narrow ones still moves the breaks, and a long side costs a measure per letter it
// holds, not per byte.
TEST_F(PainterTest, WrapMeasuresEachLetterOnceAndKeepsItsWidth) {
    ColumnPositionArray wrap;
    wrap.Init(&painter());
    window.surface.wideLetter = 'W';
    // Widths 8, 24, 8, 8, 24, 8 at a width of 40: "aWb" fills the first line, "bWa"
    // the second (letters all as wide would put five on the first).
    const std::string text = "aWbbWa";
    auto words = Shown(text);
    EXPECT_EQ(wrap.WrapAttributed(40, text.c_str(), words.data()), 2);
    EXPECT_EQ(wrap.LineEnd(1), 3);
    EXPECT_EQ(wrap.LineEnd(2), 6);

    const std::string letters(1000, 'x');
    auto letterWords = Shown(letters);
    const int64_t before = window.surface.measured;
    wrap.WrapAttributed(8 * 50, letters.c_str(), letterWords.data());
    EXPECT_EQ(wrap.lineCount(), 20);
    EXPECT_LE(window.surface.measured - before, 2);  // the blank's width and the letter's
}

TEST_F(PainterTest, PlainWrapMeasuresTabsFromTheLineStart) {
    ColumnPositionArray wrap;
    wrap.Init(&painter());
    // Tab width 4, character width 8: a tab at x = 16 ends at 32.
    std::string text = "ab\tc";
    // The "c" after the tab ends at 40 pixels. At 39 it moves to the second line alone, while the
    // tab stays on the first, which therefore ends at offset 3.
    EXPECT_EQ(wrap.WrapPlain(8 * 4 + 8, text.c_str(), 4), 1);
    EXPECT_EQ(wrap.WrapPlain(8 * 4 + 7, text.c_str(), 4), 2);
    EXPECT_EQ(wrap.LineEnd(1), 3);
    std::string marks = "a\x1b\x1b";
    EXPECT_EQ(wrap.WrapPlain(8 * 3, marks.c_str(), 4), 1);
    EXPECT_EQ(wrap.WrapPlain(8 * 2, marks.c_str(), 4), 2);
}

// The whole string must equal an entry, letter case included: "- claim:" matches in small letters,
// but a small first letter in "what is claimed is:" or extra text at the end does not.
TEST(ClaimHeadingTest, MatchesTheTableExactly) {
    EXPECT_EQ(IsClaimHeading("What is claimed is:"), 1);
    EXPECT_EQ(IsClaimHeading("what is claimed is:"), 0);
    EXPECT_EQ(IsClaimHeading("Claim:"), 1);
    EXPECT_EQ(IsClaimHeading("Claims"), 0);
    EXPECT_EQ(IsClaimHeading("What is claimed is: x"), 0);
    EXPECT_EQ(IsClaimHeading("- claim:"), 1);
    EXPECT_EQ(IsClaimHeading(nullptr), 0);
}

}  // namespace
}  // namespace tq
