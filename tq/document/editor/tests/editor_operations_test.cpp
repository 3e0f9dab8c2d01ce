// Editor operations: typed characters and half-width katakana, caret requests and the
// chain of linked editors, redraw suspension, find and replace through the workspace's
// dialogs, phrase marks and colours.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/message_ui.h"
#include "platform/testing/recording_message_ui.h"
#include "tq/document/attribute_palette.h"
#include "tq/document/editor/layout_strategy1.h"
#include "tq/document/editor/tests/editor_fixture.h"

namespace tq {
namespace {

// Dialogs that record what the editor did with them; the test plays the buttons.
class FakeFindDialog : public CFindDlg {
  public:
    // The parameter hides the field of the same name, so this-> is needed to keep the owner.
    // Returning true reports a successful creation.
    bool Create(NEdit2* owner) override {
        this->owner = owner;
        return true;
    }
    void Show() override { ++shown; }
    void Destroy() override { destroyed = true; }
    NEdit2* owner = nullptr;
    int shown = 0;
    bool destroyed = false;
};

// Press takes 0 for find next, 1 for replace and 2 for replace all. It writes all three flags each
// time, so an earlier press cannot linger beside the new one. It sends nothing itself: the test
// follows it with kCmdReplaceDialogCommand, which makes the editor act on the flags.
class FakeReplaceDialog : public CReplaceDlg {
  public:
    bool Create(NEdit2*) override { return true; }
    void Show() override {}
    void Destroy() override {}
    void Press(int button) {
        m_findNext = button == 0;
        m_replace = button == 1;
        m_replaceAll = button == 2;
    }
};

// Each request builds a fresh dialog and passes its ownership to the caller. Calls to
// SetModifiedFlag are kept in order, so a test can check the whole sequence and not just the last
// value.
class FakeWorkspace : public EditorWorkspace {
  public:
    std::unique_ptr<CFindDlg> NewFindDialog() override {
        return std::make_unique<FakeFindDialog>();
    }
    std::unique_ptr<CReplaceDlg> NewReplaceDialog() override {
        return std::make_unique<FakeReplaceDialog>();
    }
    void SetModifiedFlag(bool value) override { modified.push_back(value); }
    std::vector<bool> modified;
};

// Adds a second editor, searcher, to the fixture's own. It is built with a workspace, which
// supplies the find and replace dialogs. Tests that need no dialogs or workspace go on using
// editor through Make and Add.
class EditorOperationsTest : public EditorTest {
  protected:
    EditorOperationsTest() : ui_(std::make_unique<tq_testing::RecordingMessageUi>()) {}
    // The cast holds because FakeWorkspace makes only FakeReplaceDialog objects. The dialog must
    // exist first, so call ShowFindDialog(0) before this.
    FakeReplaceDialog& replace() {
        return static_cast<FakeReplaceDialog&>(*searcher.replaceDialog());
    }
    // Gives searcher one sentence per string, numbered from 1 in the order given, with the text on
    // side 1 and the caret at the start. The parent is 656 wide so that 640 pixels are left for
    // text beside the 16 pixel scroll bar. Unlike Show, it paints nothing itself through Redraw.
    void MakeSearcher(const std::vector<std::string>& english) {
        window.parent = {656, 480};
        ASSERT_EQ(searcher.Create(&window, 0, nullptr, 4, "/opt/tq", dir.path().c_str(), 3), 0);
        BilingualDocument& d = *searcher.document();
        for (const std::string& text : english) {
            d.InsertSentence(d.GetEntryCount(), "", text.c_str(), "", kFlagEnglishDefault, 0, 0,
                             text.c_str(), 1);
        }
        searcher.RecalcLayout(0);
        searcher.ResetCaret(0);
        searcher.OnSetFocus();
    }
    // The text goes straight into a string, without the "<null>" fallback that Text has, so the
    // sentence must exist.
    std::string English(int32_t sentence) { return searcher.document()->GetText(sentence, 1, 1); }

    // Members are destroyed in reverse order, so the recording message UI and the workspace both
    // outlive searcher, which holds a pointer to the workspace. Keep searcher last.
    platform::ScopedMessageUi ui_;
    FakeWorkspace workspace;
    NEdit2 searcher{&workspace};
};

TEST_F(EditorOperationsTest, HalfWidthKanaBecomesFullWidthAndVoicedMarksMerge) {
    Make(kDirectionJE);
    Add("", "");
    Show();
    editor.OnChar(0xB6);  // half-width KA
    EXPECT_EQ(Text(1, 0), "\x83\x4A");
    editor.OnChar(0xDE);  // voiced mark: KA becomes GA, nothing inserted
    EXPECT_EQ(Text(1, 0), "\x83\x4B");
    // One double-byte character takes two offsets, so the caret stays at 2 after the merge; an
    // inserted mark would have moved it on.
    EXPECT_EQ(Caret().offset, 2);
}

TEST_F(EditorOperationsTest, LeadAndTrailBytesArriveAsTwoCharacters) {
    Make(kDirectionJE);
    Add("", "");
    Show();
    std::string a = Sjis("あ");
    // The cast matters because char may be signed: the lead byte 0x82 would otherwise arrive as a
    // negative number.
    editor.OnChar(static_cast<unsigned char>(a[0]));
    EXPECT_TRUE(GetEditorInputState().pendingLeadByte);
    editor.OnChar(static_cast<unsigned char>(a[1]));
    EXPECT_FALSE(GetEditorInputState().pendingLeadByte);
    EXPECT_EQ(Text(1, 0), a);
    // Attributes are held per byte, so one character has two words. They share 0x0801 and differ
    // in 0x1000 for the lead byte against 0x2000 for the trail byte.
    const uint16_t* words = doc().GetAttributes(1, 0, 1);
    EXPECT_EQ(words[0], 0x1801);
    EXPECT_EQ(words[1], 0x2801);
    // Control bytes go to the default procedure.
    EXPECT_FALSE(editor.OnChar(1));
    EXPECT_FALSE(editor.OnChar(8));
}

TEST_F(EditorOperationsTest, InvalidCaretRequestsChangeNothingAnywhere) {
    Make(kDirectionEJ);
    Add("A sentence.", "");
    Show();
    // A valid move to offset 4 comes first, so that a bad request that reset the caret to the
    // start would show up as a change.
    editor.SetCaret(1, 4, 0, 1, 1, 0);
    CaretPosition before = Caret();
    // Each request spoils one value and leaves the others valid: sentence 0, where numbering
    // starts at 1, then offset -1, then trailing -1.
    editor.SetCaret(0, 1, 0, 1, 1, 0);
    editor.SetCaret(1, -1, 0, 1, 1, 0);
    editor.SetCaret(1, 1, -1, 1, 1, 0);
    EXPECT_EQ(Caret(), before);
}

TEST_F(EditorOperationsTest, SuspendedRedrawPaintsNothingUntilResumed) {
    Make(kDirectionEJ);
    Add("Text.", "");
    Show();
    editor.SuspendRedraw();
    // The surface is cleared after the suspension, so a run found later can only come from the
    // calls that follow.
    window.surface.Clear();
    editor.Redraw(1, 1, -1, kColumnAll, 1);
    editor.OnPaint();
    EXPECT_TRUE(window.surface.runs.empty());
    // No Redraw follows this call, so the runs checked next must be painted by the resume itself.
    editor.ResumeRedraw();
    EXPECT_FALSE(window.surface.runs.empty());
    // Zero means every surface taken during the test was given back.
    EXPECT_EQ(window.acquired, 0);
}

TEST_F(EditorOperationsTest, OnAWindowThatDrawsOnPaintOnlyChangesMarkRowsAndThePaintDrawsThem) {
    Make(kDirectionEJ);
    Add("One.", "");
    Add("Two.", "");
    Show();
    // Switched on only after Show, so the first layout and painting go straight to the surface and
    // the changes below start from a complete page.
    window.drawsOnPaintOnly = true;
    window.surface.Clear();
    ASSERT_GE(doc().SetText(2, 1, "Second.", 1, 1, 0, 1), 0);
    editor.RedrawSentence(2, 0, 1, 0, 1);
    editor.MoveCaret(1, 0, 1, 0);
    EXPECT_TRUE(window.surface.runs.empty());
    EXPECT_EQ(window.acquired, 0);
    ASSERT_FALSE(window.invalidated.empty());
    bool rowOfTwo = false;
    for (const Rect& r : window.invalidated) {
        rowOfTwo = rowOfTwo || (r.top <= LineY(3) && r.bottom > LineY(3) && r.left <= kEnglishLeft);
    }
    EXPECT_TRUE(rowOfTwo);
    // With painting set, DrawsOnPaintOnly answers false, so OnPaint may draw on the surface
    // instead of marking rows again.
    window.painting = true;
    editor.OnPaint();
    EXPECT_EQ(window.surface.TextAt(LineY(1), kEnglishLeft, 346), "One.");
    EXPECT_EQ(window.surface.TextAt(LineY(3), kEnglishLeft, 346), "Second.");
}

// A translation run scrolls the page a sentence at a time. The rows still on the page
// are moved by the window and only the rows that came in are marked; a paint of part
// of the window draws only the rows it meets. Without the move (a window that cannot)
// the whole page is marked.
TEST_F(EditorOperationsTest, ScrollingByRowsMarksOnlyTheRowsThatCameIn) {
    Make(kDirectionEJ);
    for (int i = 1; i <= 80; ++i) Add("Sentence " + std::to_string(i) + ".", "");
    Show();
    LayoutStrategy1& table = *editor.sentenceTable();
    // Page lines sit in slots 1 to lpp. The vector has two more slots than that, hence the
    // subtraction.
    const auto lpp = static_cast<int32_t>(table.lines().size()) - 2;
    ASSERT_GT(lpp, 10);
    const int32_t h = 16;
    // Both ranges are half-open, so rows that only touch do not meet: 27 to 43 does not meet 43 to
    // 59.
    auto meets = [](const Rect& r, int32_t top, int32_t bottom) { return r.top < bottom && r.bottom > top; };
    for (bool moves : {true, false}) {
        SCOPED_TRACE(moves ? "rows moved" : "window cannot move rows");
        window.drawsOnPaintOnly = true;
        window.movesRows = moves;
        window.invalidated.clear();
        window.bandMoves.clear();
        // This must be a copy: it is compared with the table after the scroll has changed the
        // lines. The second pass starts from the page the first one left, so the snapshot and the
        // target sentence are worked out anew.
        const std::vector<LayoutStrategy1::LineSlot> before = table.lines();
        // The sentence after the last one the page shows in full.
        const int32_t below = before[static_cast<size_t>(lpp)].sentence + 1;
        editor.SetCaret(below, 0, 0, 1, 1, 0);
        editor.UpdateCaret();
        const std::vector<LayoutStrategy1::LineSlot>& after = table.lines();
        int32_t rows = 1;
        while (rows < lpp && !(after[1] == before[static_cast<size_t>(1 + rows)])) ++rows;
        ASSERT_LT(rows, lpp / 2);
        ASSERT_FALSE(window.invalidated.empty());
        // The middle of the page: rows that only moved.
        const int32_t keptTop = table.PageY(2);
        const int32_t keptBottom = table.PageY(lpp - rows);
        bool middleMarked = false;
        for (const Rect& r : window.invalidated) middleMarked = middleMarked || meets(r, keptTop, keptBottom);
        // The refused move leaves no band to check, so this pass ends after confirming that the
        // middle of the page was marked.
        if (!moves) {
            EXPECT_TRUE(middleMarked);
            EXPECT_TRUE(window.bandMoves.empty());
            continue;
        }
        EXPECT_FALSE(middleMarked);
        ASSERT_EQ(window.bandMoves.size(), 1u);
        EXPECT_EQ(window.bandMoves[0].top, table.PageY(1));
        EXPECT_EQ(window.bandMoves[0].bottom, table.PageY(lpp + 1));
        EXPECT_EQ(window.bandMoves[0].dy, -rows * h);
        bool lastRowMarked = false;
        for (const Rect& r : window.invalidated) lastRowMarked = lastRowMarked || meets(r, table.PageY(lpp), table.PageY(lpp) + h);
        EXPECT_TRUE(lastRowMarked);

        // The paint of the last row draws that row and its neighbours, not the page.
        window.painting = true;
        window.surface.Clear();
        editor.OnPaintBand(table.PageY(lpp), table.PageY(lpp) + h);
        // Reset before the next pass, since a paint under way would make the window draw directly
        // and refuse to move rows.
        window.painting = false;
        ASSERT_FALSE(window.surface.runs.empty());
        for (const auto& run : window.surface.runs) {
            EXPECT_GE(run.y, table.PageY(lpp - 1)) << run.text;
            EXPECT_LE(run.y, table.PageY(lpp + 1)) << run.text;
        }
        const int32_t last = after[static_cast<size_t>(lpp)].sentence;
        // Only the first line of a sentence is compared with the sentence's text; the last row may
        // hold another line of it.
        if (after[static_cast<size_t>(lpp)].line == 1) {
            EXPECT_EQ(window.surface.TextAt(table.PageY(lpp), kEnglishLeft, 346),
                      "Sentence " + std::to_string(last) + ".");
        }
    }
}

TEST_F(EditorOperationsTest, ChainedOperationsStopAtAnInvisibleEditorButClearingReachesIt) {
    Make(kDirectionEJ);
    Add("Alpha beta.", "");
    Show();
    FakeEditorWindow otherWindow;
    NEdit2 other;
    // The second editor works on the first one's document and is given no directories. Its window
    // and itself are locals, while the document's owner is a fixture member and lives longer.
    ASSERT_EQ(other.Create(&otherWindow, 0, &doc(), 4, nullptr, nullptr, 0), 0);
    other.RecalcLayout(0);
    editor.SetLinkedEditor(&other);
    // Selects "Alpha", offsets 0 to 5 on side 1. The call is made on the first editor only, so the
    // type read from the other shows that the selection went down the chain.
    editor.SetSelection(1, 0, 1, 1, 5, 1, 0, 1);
    EXPECT_EQ(other.GetSelectionType(), kSelSide1);
    otherWindow.visible = false;
    otherWindow.surface.Clear();
    editor.Redraw(1, 1, -1, kColumnAll, 1);
    EXPECT_TRUE(otherWindow.surface.runs.empty());
    // Clearing ignores visibility, unlike redrawing; otherwise the hidden editor would keep a
    // selection that the first one no longer has.
    editor.ClearSelection(1);
    EXPECT_EQ(other.GetSelectionType(), 0);
    // The linked editor is a local and dies before the fixture's editor, so the link must be cut
    // here or it would point to a destroyed object.
    editor.SetLinkedEditor(nullptr);
}

TEST_F(EditorOperationsTest, WholeEntryDeletionHandsTheCaretToTheLinkedEditor) {
    Make(kDirectionEJ);
    Add("Alpha beta.", "");
    Show();
    FakeEditorWindow otherWindow;
    NEdit2 other;
    ASSERT_EQ(other.Create(&otherWindow, kLayoutDialog, &doc(), 4, nullptr, nullptr, 0), 0);
    other.AttachSentence(1, 1);
    other.RecalcLayout(0);
    editor.SetLinkedEditor(&other);
    // Forgets the commands sent while the editor was created and attached, so the one found below
    // must come from the deletion.
    otherWindow.parentCommands.clear();
    // Removes offsets 2 to 5, the "pha" of "Alpha", which leaves "Al beta.". The caret expected in
    // the linked editor is the start of the removed range, 2.
    doc().DeleteSelection(1, 2, 1, 1, 5, 1, static_cast<int16_t>(1 | kWholeEntryFlag));
    EXPECT_EQ(Text(1, 1), "Al beta.");
    int32_t offset = -1;
    other.GetCaret(nullptr, &offset, nullptr, nullptr);
    EXPECT_EQ(offset, 2);
    EXPECT_NE(std::find(otherWindow.parentCommands.begin(), otherWindow.parentCommands.end(),
                        kCmdDialogSentenceChanged),
              otherWindow.parentCommands.end());
    editor.SetLinkedEditor(nullptr);
}

TEST_F(EditorOperationsTest, FindDialogSearchesDownAndUpAndKeepsItsOptions) {
    MakeSearcher({"The cat sat.", "A dog ran.", "The Cat again."});
    searcher.ShowFindDialog(1);
    ASSERT_NE(searcher.findDialog(), nullptr);
    EXPECT_EQ(searcher.findDialogKind(), 1);
    // The reference is good only while the dialog is open; after kCmdCloseFindDialogs it must not
    // be used.
    CFindDlg& find = *searcher.findDialog();
    find.m_text = "cat";
    find.m_down = 1;
    // In "The cat sat." the word starts after four characters, so the match covers offsets 4 to 7,
    // the end being exclusive.
    searcher.OnCommand(kCmdFindDialogNext);
    SelectionRange found = searcher.Selection();
    EXPECT_EQ(found.type, kSelSide1);
    EXPECT_EQ(found.startSentence, 1);
    EXPECT_EQ(found.startOffset, 4);
    EXPECT_EQ(found.endOffset, 7);
    searcher.OnCommand(kCmdFindDialogNext);  // without match case: "Cat" in sentence 3
    EXPECT_EQ(searcher.Selection().startSentence, 3);
    EXPECT_EQ(searcher.searchOptions(), kSearchDown);
    int beeps = window.beeps;
    searcher.OnCommand(kCmdFindDialogNext);  // nothing further down
    EXPECT_EQ(window.beeps, beeps + 1);
    // The failed search also drops the match that was selected in sentence 3.
    EXPECT_EQ(searcher.GetSelectionType(), 0);
    // Upwards the regular-expression option searches the text as it is and selects
    // exactly the match.
    find.m_down = 0;
    find.m_regex = 1;
    find.m_text = "dog";
    searcher.OnCommand(kCmdFindDialogNext);
    found = searcher.Selection();
    EXPECT_EQ(found.startSentence, 2);
    EXPECT_EQ(found.startOffset, 2);
    EXPECT_EQ(found.endOffset, 5);
    // The options are rebuilt from the dialog on each search: kSearchDown is gone once m_down is
    // 0.
    EXPECT_EQ(searcher.searchOptions(), kSearchRegex);
    // Downwards it is a regular expression and selects the matched length.
    searcher.SetCaret(1, 0, 0, 1, 1, 0);
    find.m_down = 1;
    find.m_text = "r[a-z]+";
    searcher.OnCommand(kCmdFindDialogNext);
    found = searcher.Selection();
    EXPECT_EQ(found.startSentence, 2);
    EXPECT_EQ(found.startOffset, 6);
    EXPECT_EQ(found.endOffset, 9);
    searcher.OnCommand(kCmdCloseFindDialogs);
    EXPECT_EQ(searcher.findDialog(), nullptr);
}

TEST_F(EditorOperationsTest, ReplaceComparesWithoutCaseAndReplaceAllEnds) {
    MakeSearcher({"aa Ab", "xa"});
    searcher.ShowFindDialog(0);
    ASSERT_NE(searcher.replaceDialog(), nullptr);
    replace().m_text = "a";
    replace().m_replacement = "aA";  // holds the pattern: must not loop
    replace().Press(2);
    searcher.OnCommand(kCmdReplaceDialogCommand);
    // Every "a" or "A" becomes "aA" exactly once: the two letters of "aa" give "aAaA" and "Ab"
    // gives "aAb". The search has to go on behind the inserted text, or the new letters would
    // match again without end.
    EXPECT_EQ(English(1), "aAaA aAb");
    EXPECT_EQ(English(2), "xaA");
    // Replace-all with no match beeps once and keeps the options.
    int16_t options = searcher.searchOptions();
    int beeps = window.beeps;
    searcher.SetCaret(1, 0, 0, 1, 1, 0);
    replace().m_text = "zzz";
    // No new Press is needed, as the replace-all flag is still set from the first command.
    searcher.OnCommand(kCmdReplaceDialogCommand);
    EXPECT_EQ(window.beeps, beeps + 1);
    EXPECT_EQ(searcher.searchOptions(), options);
}

TEST_F(EditorOperationsTest, ReplaceButtonReplacesTheSelectedMatchThenFindsTheNext) {
    MakeSearcher({"Hello hello."});
    searcher.ShowFindDialog(0);
    replace().m_text = "hello";
    replace().m_replacement = "bye";
    replace().Press(0);  // find next selects the first "Hello"
    searcher.OnCommand(kCmdReplaceDialogCommand);
    EXPECT_EQ(searcher.GetSelectionType(), kSelSide1);
    replace().Press(1);
    searcher.OnCommand(kCmdReplaceDialogCommand);
    EXPECT_EQ(English(1), "bye hello.");
    // "bye " is four characters long, so the second word now starts at 4 instead of 6.
    EXPECT_EQ(searcher.Selection().startOffset, 4);
    // A double-byte text compares as it is: no folding of trail bytes.
    EXPECT_NE(CString("\x82\x60").CompareNoCase("\x82\x80"), 0);
}

TEST_F(EditorOperationsTest, ReplaceSelectionOverTwoSentencesChangesNothing) {
    MakeSearcher({"One.", "Two."});
    // The range runs from offset 1 of sentence 1 to offset 2 of sentence 2. It is refused before
    // the text is touched.
    searcher.SetSelection(1, 1, 1, 2, 2, 1, 0, 1);
    EXPECT_EQ(searcher.ReplaceSelection("x"), -1);
    EXPECT_EQ(English(1), "One.");
    // The same call within one sentence succeeds: offsets 0 to 3 are "One", and the full stop
    // stays.
    searcher.SetSelection(1, 0, 1, 1, 3, 1, 0, 1);
    EXPECT_GE(searcher.ReplaceSelection("Six"), 0);
    EXPECT_EQ(English(1), "Six.");
}

TEST_F(EditorOperationsTest, MarkingAPhraseOnTheSourceSide) {
    MakeSearcher({"The red apple."});
    searcher.SetSelection(1, 4, 1, 1, 7, 1, 0, 1);
    EXPECT_EQ(searcher.CanMarkPhrase(1), 1);
    EXPECT_GE(searcher.MarkPhrase(1), 0);
    // Offset 5 lies inside "red", which covers 4 to 7. The selection is then cleared so that the
    // mark is found from the caret alone.
    searcher.SetCaret(1, 5, 0, 1, 1, 0);
    searcher.ClearSelection(0);
    EXPECT_EQ(searcher.IsCaretInMark(), 1);
    EXPECT_GE(searcher.RemoveMark(), 0);
    EXPECT_EQ(searcher.IsCaretInMark(), 0);
    // Over two sentences: a beep and -1.
    searcher.SetSelection(1, 0, 1, 1, 0, 12, 0, 1);
    int beeps = window.beeps;
    EXPECT_EQ(searcher.MarkPhrase(1), -1);
    EXPECT_EQ(window.beeps, beeps + 1);
}

TEST_F(EditorOperationsTest, ColourOperationsGoToTheDocumentsPalette) {
    Make(kDirectionEJ);
    Show();
    AttributePalette& palette = *doc().palette();
    // Each kind of colour has its own place in the palette: background 1 is entry 129, alternate 4
    // is entry 143 and the marker is entry 144.
    editor.SetBackgroundColour(1, 0x111111);
    editor.SetBackgroundColour(9, 0x222222);
    editor.SetAlternateColour(4, 0x333333);
    editor.SetMarkerColour(0x444444);
    EXPECT_EQ(palette.Colour(129), 0x111111u);
    EXPECT_EQ(palette.Colour(143), 0x333333u);
    EXPECT_EQ(palette.Colour(144), 0x444444u);
    // Defaults are not affected by the colours set above: background 1 still answers 0x80ffff
    // although its entry now holds 0x111111.
    EXPECT_EQ(editor.GetDefaultBackgroundColour(1), 0x80ffffu);
    EXPECT_EQ(editor.GetDefaultColour(3), 0x0000ffu);
    EXPECT_EQ(editor.GetDefaultMarkerColour(), 0xc0c0c0u);
    // Attribute 300 is given slot 10 when its colour is set. Reloading the colours drops that
    // assignment, and slot 0 is the answer for an attribute without one.
    EXPECT_EQ(editor.SetAttributeColour(1, 300, 0x555555), 1);
    EXPECT_EQ(editor.GetColourSlot(300), 10);
    editor.ReloadColours();
    EXPECT_EQ(editor.GetColourSlot(300), 0);
}

TEST_F(EditorOperationsTest, ModifiedFlagGoesToTheWorkspaceExceptFromDialogs) {
    MakeSearcher({"x"});
    searcher.SetDocModified();
    searcher.ClearDocModified();
    // Comparing the whole list also shows that filling the document in MakeSearcher reported
    // nothing to the workspace.
    EXPECT_EQ(workspace.modified, (std::vector<bool>{true, false}));
}

TEST_F(EditorOperationsTest, AutoScrollTimerRunsOnlyOutsideTheTextWhileCaptured) {
    Make(kDirectionEJ);
    // Forty sentences need more than the 28 page lines, so there is text below the page to scroll
    // to.
    for (int i = 0; i < 40; ++i) Add("Line " + std::to_string(i) + ".", "");
    Show();
    editor.OnLButtonDown(100, LineY(2), false);
    EXPECT_TRUE(window.capture);
    // y = 600 is below the 480 pixel text area, and the button is still held.
    editor.OnMouseMove(100, 600, true);
    EXPECT_EQ(window.timers.count(kAutoScrollTimer), 1u);
    int32_t top =
        editor.sentenceTable()->lines()[1].sentence * 100 + editor.sentenceTable()->lines()[1].line;
    // The fake window's timers never fire by themselves, so the test plays one tick.
    editor.OnTimer(kAutoScrollTimer);
    int32_t after =
        editor.sentenceTable()->lines()[1].sentence * 100 + editor.sentenceTable()->lines()[1].line;
    EXPECT_GT(after, top);
    editor.OnMouseMove(100, LineY(3), true);
    EXPECT_EQ(window.timers.count(kAutoScrollTimer), 0u);
    editor.OnMouseMove(100, 600, true);
    EXPECT_EQ(window.timers.count(kAutoScrollTimer), 1u);
    // Released outside the text with the timer running: the release must end both the capture and
    // the timer, yet keep the selection that was dragged.
    editor.OnLButtonUp(100, 600);
    EXPECT_FALSE(window.capture);
    EXPECT_EQ(window.timers.count(kAutoScrollTimer), 0u);
    EXPECT_GT(editor.GetSelectionType(), 0);
}

}  // namespace
}  // namespace tq
