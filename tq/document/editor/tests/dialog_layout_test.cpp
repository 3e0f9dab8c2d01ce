// The one-sentence editor of dialogs (layout 2), alone and linked to a main editor.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tq/document/editor/layout_strategy3.h"
#include "tq/document/editor/line_painter.h"
#include "tq/document/editor/tests/editor_fixture.h"

namespace tq {
namespace {

// Checks the editor layout that shows one attached sentence, wrapped and split into a column per
// language side. Sentences are added first, one is attached by number, and then Show or
// RecalcLayout lays it out, so measuring and key handling have lines to work on. Results are read
// back from the layout strategy, the document, and the fake window, which records beeps, scroll
// values, drawing and commands sent to the parent dialog. The palette test runs a second editor on
// the same document.
class DialogLayoutTest : public EditorTest {
  protected:
    LayoutStrategy3& dialog() { return *editor.dialogStrategy(); }
    static int32_t Y(int32_t line) { return 4 + 16 * (line - 1); }
};

TEST_F(DialogLayoutTest, JejColumnsAndWrapWidths) {
    Make(kDirectionJEJ, kLayoutDialog, 600, 200);
    Add("a", "b");
    editor.AttachSentence(1, 1);
    editor.RecalcLayout(0);
    // Three sides share 600 pixels, 200 each, so the column borders lie at x 200 and 400. The hits
    // one pixel to either side of the first border and just past the second must report side codes
    // 0, 1 and 12.
    EXPECT_EQ(dialog().FirstColumnWidth(), 200);
    EXPECT_EQ(dialog().ThirdColumnLeft(), 400);
    int32_t offset = 0;
    int16_t trailing = 0;
    int16_t area = 0;
    int16_t edge = 0;
    dialog().HitTest(199, 10, &offset, &trailing, &area, &edge);
    EXPECT_EQ(area, 0);
    dialog().HitTest(201, 10, &offset, &trailing, &area, &edge);
    EXPECT_EQ(area, 1);
    dialog().HitTest(401, 10, &offset, &trailing, &area, &edge);
    EXPECT_EQ(area, 12);
}

TEST_F(DialogLayoutTest, LongSentenceScrollsByLinesNoFurtherThanItsLastLine) {
    Make(kDirectionEJ, kLayoutDialog, 240, 8 + 23 + 2 * 16);  // two page lines
    Add(std::string(60, 'w'), "");  // 13 letters a line in 104 pixels: 5 lines
    editor.AttachSentence(1, 1);
    Show();
    ASSERT_EQ(editor.linesPerPage(), 2);
    EXPECT_EQ(dialog().lineCount(), 6);
    window.ctrl = true;
    editor.OnKeyDown(kVkDown);
    EXPECT_EQ(dialog().firstLine(), 1);
    // Six presses in all, but the first line counts from zero and stops at 5 - 2 = 3, where the
    // last two of the five lines fill the page.
    for (int i = 0; i < 5; ++i) editor.OnKeyDown(kVkDown);
    EXPECT_EQ(dialog().firstLine(), 3);
    window.ctrl = false;
    EXPECT_EQ(window.scrollMax, 4);
    EXPECT_EQ(window.scrollPos, 4);
}

TEST_F(DialogLayoutTest, EnterWithoutSelectionAndBackspaceAtTheStartBeep) {
    Make(kDirectionEJ, kLayoutDialog);
    Add("One.", "");
    Add("Two.", "");
    editor.AttachSentence(2, 1);
    Show();
    editor.OnKeyDown(kVkReturn);
    EXPECT_EQ(window.beeps, 1);
    EXPECT_EQ(doc().GetSentenceCount(), 2);
    editor.SetCaret(2, 0, 0, 1, 1, 0);
    editor.OnKeyDown(kVkBack);
    // The beep count is cumulative: one for Enter, one for Backspace. Backspace at offset 0 must
    // not join sentence 2 to the hidden sentence 1.
    EXPECT_EQ(window.beeps, 2);
    EXPECT_EQ(doc().GetSentenceCount(), 2);
    editor.SetCaret(2, 4, 0, 1, 1, 0);
    editor.OnKeyDown(kVkBack);
    EXPECT_EQ(Text(2, 1), "Two");
}

TEST_F(DialogLayoutTest, TwoSidedSelectionPutsTheCaretOnTheSecondSide) {
    Make(kDirectionJE, kLayoutDialog);
    Add(Sjis("日本語"), "Japanese");
    editor.AttachSentence(1, 1);
    Show();
    // Runs from offset 2 on side 0, after the first double-byte character, to offset 3 on side 1,
    // after "Jap". The caret must land on the end point.
    editor.SetSelection(1, 2, 0, 1, 3, 1, 2, 1);
    EXPECT_EQ(editor.GetSelectionType(), kSelSides0And1);
    EXPECT_EQ(Caret().side, 1);
    EXPECT_EQ(Caret().offset, 3);
}

TEST_F(DialogLayoutTest, RepaintingOneColumnLeavesTheOtherAlone) {
    Make(kDirectionJEJ, kLayoutDialog, 600, 200);
    Add(Sjis("日本"), "Japan");
    doc().SetText(1, 12, Sjis("日本国").c_str(), 1, 1, 0, 1);
    editor.AttachSentence(1, 1);
    Show();
    // Drops what Show painted, so the checks below see only the single-column redraw.
    window.surface.Clear();
    ASSERT_EQ(editor.painter()->BeginDraw(), 1);
    dialog().Redraw(0, 1, -1, 1);
    editor.painter()->EndDraw();
    for (const auto& run : window.surface.runs) {
        EXPECT_GE(run.x, 200);
        EXPECT_LT(run.x, 400);
    }
    for (const auto& fill : window.surface.fills) {
        if (fill.y < 4 || fill.y >= 4 + 16 * editor.linesPerPage()) continue;
        // Within the text rows a fill may not touch the third column, x 400 to 600. One at x 390
        // with width 20 would end at 410 and fail.
        EXPECT_TRUE(fill.x + fill.width <= 400 || fill.x >= 600) << fill.x;
    }
}

TEST_F(DialogLayoutTest, PaletteEditorFollowsTheMainEditorsCaret) {
    Make(kDirectionEJ);
    Add("First.", "");
    Add("Second one.", "");
    Show();
    FakeEditorWindow paletteWindow;
    paletteWindow.parent = {300, 200};
    NEdit2 palette;
    ASSERT_EQ(palette.Create(&paletteWindow, kLayoutDialog, &doc(), 4, nullptr, nullptr, 0), 0);
    palette.SetMainEditor(&editor);
    // The link is set in both directions: the palette needs its main editor, and the main editor
    // needs the palette to pass caret moves on.
    editor.SetLinkedEditor(&palette);
    palette.AttachSentence(2, 1);
    palette.RecalcLayout(0);
    palette.OnSetFocus();
    // A caret of the main editor in the shown sentence moves the palette's caret.
    editor.SetCaret(2, 3, 0, 1, 1, 0);
    int32_t offset = 0;
    palette.GetCaret(nullptr, &offset, nullptr, nullptr);
    EXPECT_EQ(offset, 3);
    // A caret elsewhere tells the palette's dialog to show that sentence.
    paletteWindow.parentCommands.clear();
    editor.SetCaret(1, 0, 0, 1, 1, 0);
    EXPECT_NE(std::find(paletteWindow.parentCommands.begin(), paletteWindow.parentCommands.end(),
                        kCmdDialogSentenceChanged),
              paletteWindow.parentCommands.end());
    // Typing in the palette goes into the document through its owner.
    palette.SetCaret(2, 0, 0, 1, 1, 0);
    palette.OnChar('X');
    EXPECT_EQ(Text(2, 1), "XSecond one.");
    // The current sentence lives on the main editor.
    palette.SetCurrentSentence(2);
    EXPECT_EQ(editor.GetCurrentSentence(), 2);
    FakeEditorWindow orphanWindow;
    NEdit2 orphan;
    ASSERT_EQ(orphan.Create(&orphanWindow, kLayoutDialog, &doc(), 4, nullptr, nullptr, 0), 0);
    // With no main editor set there is nowhere to read the current sentence from, so the result is
    // 0 although sentence 2 was just made current.
    EXPECT_EQ(orphan.GetCurrentSentence(), 0);
    // The palette is a local and is destroyed before the fixture's editor, which must not keep a
    // pointer to it.
    editor.SetLinkedEditor(nullptr);
}

TEST_F(DialogLayoutTest, DialogKeysGoToTheParentDialog) {
    Make(kDirectionEJ, kLayoutDialog);
    Add("Text.", "");
    editor.AttachSentence(1, 1);
    Show();
    platform::MemoryClipboard memory;
    ClipboardExchange exchange(&memory);
    exchange.Bind(&doc(), editor.clipboardEditor());
    // Without a clipboard exchange no key is taken.
    EXPECT_FALSE(editor.PreTranslateKeyDown(kVkReturn));
    editor.SetClipboardExchange(&exchange);
    EXPECT_TRUE(editor.PreTranslateKeyDown(kVkReturn));
    EXPECT_TRUE(editor.PreTranslateKeyDown(kVkEscape));
    window.ctrl = true;
    EXPECT_TRUE(editor.PreTranslateKeyDown('T'));
    int beeps = window.beeps;
    // An unassigned Ctrl letter is still taken, with a beep, while the digit below is left to
    // normal handling.
    EXPECT_TRUE(editor.PreTranslateKeyDown('Q'));
    EXPECT_EQ(window.beeps, beeps + 1);
    EXPECT_FALSE(editor.PreTranslateKeyDown('1'));
    EXPECT_TRUE(editor.PreTranslateKeyDown('A'));
    EXPECT_EQ(editor.GetSelectionType(), kSelSide1);
    EXPECT_TRUE(editor.PreTranslateKeyDown('C'));
    ASSERT_TRUE(memory.content.has_value());
    EXPECT_EQ(memory.content->text, "Text.");
    editor.dialogKeysOff = 1;
    editor.ClearSelection(0);
    // With dialogKeysOff set the key is still taken but has no effect, so the cleared selection
    // stays empty.
    EXPECT_TRUE(editor.PreTranslateKeyDown('A'));
    EXPECT_EQ(editor.GetSelectionType(), 0);
    window.ctrl = false;
    // The exact list also shows that Ctrl with Q, 1, A and C sent the parent nothing.
    EXPECT_EQ(window.parentCommands,
              (std::vector<int32_t>{kCmdDialogOk, kCmdDialogCancel, kCmdDialogTranslate}));
    // Esc typed as a character also cancels the dialog.
    editor.OnChar(27);
    EXPECT_EQ(window.parentCommands.back(), kCmdDialogCancel);
    // The exchange is a local too, so it is detached before it goes out of scope.
    editor.SetClipboardExchange(nullptr);
}

}  // namespace
}  // namespace tq
