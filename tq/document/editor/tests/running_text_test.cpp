// Running text (layout 1) on the recording surface: paragraphs of default sides, entry
// separators, line-break characters, and the editor's switch between layouts 0 and 1.
#include <gtest/gtest.h>

#include <string>

#include "tq/document/attribute_palette.h"
#include "tq/document/editor/layout_strategy2.h"
#include "tq/document/editor/tests/editor_fixture.h"

namespace tq {
namespace {

class RunningTextTest : public EditorTest {
  protected:
    LayoutStrategy2& text() { return *editor.runningText(); }
    // Running text starts at x = 4; line k at y = 4 + 16 (k - 1).
    static int32_t Y(int32_t line) { return 4 + 16 * (line - 1); }
    void MakeJE() {
        Make(kDirectionJE, kLayoutRunningText);
        Add(Sjis("私は本を読む。"), "I read a book.");
        Add(Sjis("彼は走る。"), "He runs.");
        AddBreak();
        Add(Sjis("雨だ。"), "It rains.");
        Show();
    }
};

TEST_F(RunningTextTest, EntriesFlowIntoParagraphsThatEndAtLineBreaks) {
    MakeJE();
    EXPECT_EQ(editor.GetAddressMode(), 0);
    ASSERT_EQ(text().lines()[1].entry, 1);
    // After the line-break entry: its end, where a separator opens the paragraph.
    EXPECT_EQ(text().lines()[2].entry, 3);
    EXPECT_EQ(text().lines()[2].offset, 1);
    // The first paragraph: two texts, a separator between them, then the line break.
    int32_t se = 0;
    int32_t so = 0;
    int32_t ee = 0;
    int32_t eo = 0;
    text().FindParagraph(2, 3, &se, &so, &ee, &eo);
    EXPECT_EQ(se, 1);
    EXPECT_EQ(so, 0);
    EXPECT_EQ(ee, 3);
    EXPECT_EQ(eo, 0);
    text().ParagraphLines(1, 0, nullptr, nullptr);
    std::string built(text().paragraphText(), static_cast<size_t>(text().paragraphLength()));
    EXPECT_EQ(built, Sjis("私は本を読む。") + "\x1b" + Sjis("彼は走る。") + "\x1b" + "\n");
    // Japanese text takes colour slot 4.
    EXPECT_EQ(text().paragraphWords()[0] & 0x7F, 4);
    EXPECT_EQ(text().paragraphWords()[14], 0x5801);
    // Painted: the texts as runs, the marks as glyphs.
    EXPECT_EQ(window.surface.TextAt(Y(1)), Sjis("私は本を読む。") + Sjis("彼は走る。"));
    EXPECT_EQ(window.surface.TextAt(Y(2)), Sjis("雨だ。"));
}

TEST_F(RunningTextTest, ClickRightOfASeparatorGoesToTheNextEntry) {
    MakeJE();
    int32_t entry = 0;
    int32_t offset = 0;
    int16_t area = 0;
    // The separator after entry 1 stands at x = 4 + 7 * 16; its right half.
    ASSERT_EQ(editor.HitTest(4 + 7 * 16 + 6, Y(1) + 4, &entry, &offset, &area), 1);
    editor.SetCaret(entry, offset, 0, area, 0, 0);
    EXPECT_EQ(Caret().sentence, 2);
    EXPECT_EQ(Caret().offset, 0);
    // Past the end of a line ending with a double-byte character: after it.
    Click(600, Y(2) + 4);
    EXPECT_EQ(Caret(), (CaretPosition{4, 4, 2, 0}));
    EXPECT_EQ(window.caret.x, 4 + 8 + 3 * 16);  // the opening separator, three characters
}

TEST_F(RunningTextTest, EnterInsertsALineFeedAndCtrlEnterBreaksTheSentence) {
    Make(kDirectionEJ, kLayoutRunningText);
    Add("One two.", "");
    Show();
    editor.SetCaret(1, 3, 0, 1, 0, 0);
    editor.OnChar('\r');
    EXPECT_EQ(Text(1, 1, 0), "One\n two.");
    EXPECT_EQ(text().lines()[2].entry, 1);
    EXPECT_EQ(text().lines()[2].offset, 4);
    EXPECT_EQ(Caret().offset, 4);
    std::string count = std::to_string(doc().GetEntryCount());
    Key(kVkReturn, false, true);
    EXPECT_EQ(doc().GetEntryCount(), 2);
}

TEST_F(RunningTextTest, TabIsACharacterAndCtrlTabSwitchesTheDefaultSide) {
    MakeJE();
    editor.SetCaret(4, 0, 0, 0, 0, 0);
    Key(kVkTab);  // plain Tab goes on as a character
    editor.OnChar('\t');
    EXPECT_EQ(Text(4, 0, 0), "\t" + Sjis("雨だ。"));
    Key(kVkTab, false, true);
    EXPECT_EQ(doc().GetDefaultSide(4, 0), 1);
    EXPECT_EQ(Caret(), (CaretPosition{4, 0, 0, 1}));
    EXPECT_NE(window.surface.TextAt(Y(2)).find("It rains."), std::string::npos);
}

TEST_F(RunningTextTest, TabMarkWidthAndCaretAfterTab) {
    Make(kDirectionEJ, kLayoutRunningText);
    Add("abcde\tx", "");
    Show();
    // A tab at x = m + 5 character widths with tab width 4 is 3 widths wide.
    editor.SetCaret(1, 6, 0, 1, 0, 0);
    EXPECT_EQ(window.caret.x, 4 + 8 * 8);
}

TEST_F(RunningTextTest, SwitchingLayoutsCarriesTheCaret) {
    Make(kDirectionEJ);
    Add("First.", "");
    AddBreak();
    Add("Second sentence.", "");
    Show();
    editor.SetCaret(2, 7, 0, 1, 1, 0);
    editor.SetLayoutMode(kLayoutRunningText);
    EXPECT_EQ(editor.GetAddressMode(), 0);
    EXPECT_EQ(Caret(), (CaretPosition{3, 7, 0, 1}));
    editor.SetLayoutMode(kLayoutSentenceTable);
    EXPECT_EQ(Caret(), (CaretPosition{2, 7, 0, 1}));
    // A sentence-table editor given an entry position turns it into its sentence.
    editor.SetCaret(3, 2, 0, 1, 0, 0);
    EXPECT_EQ(Caret(), (CaretPosition{2, 2, 0, 1}));
    editor.SetCaret(2, 0, 0, 1, 0, 0);  // a break entry: offset 0
    EXPECT_EQ(Caret().offset, 0);
    // A variant-2 request changes nothing.
    editor.SetLayoutMode(kLayoutDialog);
    EXPECT_EQ(editor.GetAddressMode(), 1);
}

TEST_F(RunningTextTest, SelectionAcrossEntriesAndItsDeletion) {
    MakeJE();
    editor.SetCaret(1, 4, 0, 0, 0, 0);
    Key(kVkRight, true);
    EXPECT_EQ(editor.GetSelectionType(), kSelRange);
    editor.SetSelection(1, 4, 0, 2, 2, 0, 0, 0);
    EXPECT_EQ(editor.GetSelectionType(), kSelRange | kSelSentences);
    EXPECT_EQ(editor.GetSelectionKind(), 2);
    Key(kVkDelete);
    EXPECT_EQ(Text(1, 0, 0), Sjis("私は") + Sjis("は走る。"));
}

TEST_F(RunningTextTest, StatusColouredTextKeepsTheBackgroundOfItsStyle) {
    Make(kDirectionEJ, kLayoutRunningText);
    Add("Exact match.", "", 0x200);
    Show();
    // Colour 2 from the alternate palette; bit 0x400 is the flag, not background 8.
    const auto* run = window.surface.RunContaining("Exact");
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->back, doc().palette()->Colour(128));
    EXPECT_EQ(run->fore, doc().palette()->Colour(139 + 2));
    EXPECT_EQ(text().paragraphWords()[0] & 0x47F, 0x402);
}

TEST_F(RunningTextTest, EmptyDocumentGetsOneEntry) {
    Make(kDirectionEJ, kLayoutRunningText);
    Show();
    EXPECT_EQ(doc().GetEntryCount(), 1);
    EXPECT_EQ(text().lines()[1].entry, 1);
}

TEST_F(RunningTextTest, ScrollingKeepsParagraphLines) {
    Make(kDirectionEJ, kLayoutRunningText, 640, 8 + 23 + 5 * 16);
    for (int i = 0; i < 12; ++i) {
        Add("Sentence " + std::to_string(i) + ".", "");
        AddBreak();
    }
    Show();
    ASSERT_EQ(editor.linesPerPage(), 5);
    // Each paragraph after a break entry starts at that entry's end.
    editor.ScrollLines(1);
    EXPECT_EQ(text().lines()[1].entry, 2);
    editor.ScrollPages(1);
    EXPECT_EQ(text().lines()[1].entry, 10);
    editor.ScrollPages(-1);
    EXPECT_EQ(text().lines()[1].entry, 2);
    // The bottom: the document's last line ends the page.
    editor.ScrollTo(-1);
    EXPECT_GT(text().lines()[5].entry, 0);
    EXPECT_EQ(text().lines()[6].entry, 0);
    editor.SetCaret(1, 2, 0, 1, 0, 0);
    editor.UpdateCaret();
    EXPECT_EQ(text().lines()[1].entry, 1);
}

}  // namespace
}  // namespace tq
