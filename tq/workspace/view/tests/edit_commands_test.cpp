// The Edit menu's commands over the view: when they are offered, the side select all
// takes, the jump's clamp, and what each hands to the editor.
#include <gtest/gtest.h>

#include "tq/workspace/view/edit_commands.h"
#include "tq/workspace/view/find_replace_dlg.h"
#include "tq/workspace/testing/view_fixture.h"

namespace tq_testing {
namespace {

// The pane with the editor's edit operations, recording what it is asked; it keeps a
// remembered pattern as the editor does (set by a search or a dialog).
class EditingPane : public FakePane, public tq::EditPane {
  public:
    using FakePane::FakePane;
    uint16_t GetSelectionType() override { return selectionType; }
    void GetCaretEnd(int32_t* sentence, int32_t* position, int16_t* side) override {
        *sentence = caretSentence;
        *position = caretPosition;
        *side = caretSide;
    }
    void SelectAll(int16_t side) override { selectedAll.push_back(side); }
    void ScrollTo(int32_t sentence) override { scrolledTo = sentence; }
    bool CanPaste() override { return clipboardHasText; }
    void Cut() override { calls.push_back("cut"); }
    void Copy() override { calls.push_back("copy"); }
    void Paste() override { calls.push_back("paste"); }
    // Reports a hit whatever the pattern. A null pattern stands for the remembered one and is
    // recorded under a marker, since a std::string cannot be built from null.
    int32_t FindString(int16_t options, const char* pattern) override {
        searches.emplace_back(options, pattern ? pattern : "<remembered>");
        return 1;
    }
    CString RememberedPattern() override { return remembered; }
    void ShowFindReplaceDialog(int16_t find) override { dialogs.push_back(find); }
    int16_t GetSelectionKind() override { return selectionKind; }

    // Bit 0x10 marks a selection over sentences; the bits 0x1, 0x2 and 0x4000 then decide which
    // side select all takes.
    uint16_t selectionType = 0;
    int16_t selectionKind = 0;
    bool clipboardHasText = false;
    CString remembered;
    std::vector<int16_t> selectedAll;
    int32_t scrolledTo = 0;
    std::vector<std::string> calls;
    std::vector<std::pair<int16_t, std::string>> searches;
    std::vector<int16_t> dialogs;
};

class EditCommandsTest : public ViewTest {
  protected:
    // The view is switched to the editing pane before the document opens. The fixture's own pane
    // still exists beside it, and the five sentences are the upper limit for the jump tests.
    EditCommandsTest() {
        view.SetPane(&editing);
        Open(0);
        for (int i = 0; i < 5; ++i) Add("A sentence.");
    }
    // The jump dialog answers with `answer` (or cancels) and remembers what it showed.
    tq::EditCommands Commands(std::optional<int32_t> answer) {
        // The answer is captured by value because the parameter is gone when the dialog callback
        // runs. The shown number is recorded before the cancel check, so a cancelled dialog is
        // recorded too.
        return tq::EditCommands(view, [this, answer](int32_t* number) {
            shownNumbers.push_back(*number);
            if (!answer) return false;
            *number = *answer;
            return true;
        });
    }

    EditingPane editing{doc};
    std::vector<int32_t> shownNumbers;
};

constexpr int kAllCommands[] = {tq::kCmdEditUndo,      tq::kCmdEditCut,      tq::kCmdEditCopy,
                                tq::kCmdEditPaste,     tq::kCmdEditSelectAll, tq::kCmdEditFind,
                                tq::kCmdEditFindNext,  tq::kCmdEditReplace,  tq::kCmdEditJump};

TEST(EditCommandRules, SelectAllTakesTheCaretSideOrTheSidesOfASelectionOverSentences) {
    struct Case {
        int16_t caretSide;
        uint16_t type;
        int16_t side;
    };
    // Without 0x10 the caret's side is returned whatever the other bits say. With it the bits
    // decide: 0x1 alone gives 0, 0x1 with 0x2 gives 2, and adding 0x4000 to those two gives 13,
    // even though the caret is on side 12.
    const Case cases[] = {
        {1, 0, 1},
        {0, 0x1 | 0x2, 0},  // not over sentences: the caret's side
        {12, 0x10 | 0x1 | 0x2 | 0x4000, 13},
        {1, 0x10 | 0x1 | 0x2, 2},
        {12, 0x10 | 0x2 | 0x4000, 15},
        {0, 0x10 | 0x1, 0},
        {12, 0x10 | 0x1 | 0x4000, 12},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tq::EditCommands::SelectAllSide(c.caretSide, c.type), c.side) << std::hex << c.type;
}

TEST(EditCommandRules, JumpTargetIsClampedToTheSentences) {
    // Targets run from 1 to the sentence count, so 0 and negative numbers go to 1.
    EXPECT_EQ(tq::EditCommands::ClampJumpTarget(0, 7), 1);
    EXPECT_EQ(tq::EditCommands::ClampJumpTarget(-3, 7), 1);
    EXPECT_EQ(tq::EditCommands::ClampJumpTarget(4, 7), 4);
    EXPECT_EQ(tq::EditCommands::ClampJumpTarget(7, 7), 7);
    // The largest 32-bit value must come down to 7 without overflowing on the way.
    EXPECT_EQ(tq::EditCommands::ClampJumpTarget(2147483647, 7), 7);
}

TEST_F(EditCommandsTest, EveryCommandIsGreyedWhileARunIsBusy) {
    auto commands = Commands(3);
    // A selection, clipboard text and a remembered pattern enable the commands first, so that the
    // greying below can only come from the run.
    editing.selectionKind = 1;
    editing.clipboardHasText = true;
    editing.remembered = "sentence";
    for (int command : kAllCommands) {
        if (command == tq::kCmdEditUndo) continue;  // nothing to undo yet
        EXPECT_TRUE(commands.IsEnabled(command)) << command;
    }
    // Holding back the engine's completions keeps the run unfinished, so the view is still busy
    // when the commands are checked.
    ej_.HoldCompletions(true);
    // Both panes get the caret, the fixture's and the one the view now uses.
    pane.caretSentence = 1;
    editing.caretSentence = 1;
    view.OnTranslate();
    Pump();
    ASSERT_NE(view.busyWord(), 0);
    for (int command : kAllCommands) {
        EXPECT_FALSE(commands.IsEnabled(command)) << command;
        // Dispatch has to refuse by itself too, since a command can arrive without its menu state
        // being asked for.
        commands.Dispatch(command);
    }
    EXPECT_TRUE(editing.calls.empty());
    EXPECT_TRUE(editing.dialogs.empty());
    EXPECT_TRUE(shownNumbers.empty());
    // Ends the held run before the fixture is torn down.
    view.OnTranslateStop();
    Pump();
}

TEST_F(EditCommandsTest, FindCommandsAreGreyedOverSentencesAndFindNextWithoutAPattern) {
    auto commands = Commands(3);
    EXPECT_TRUE(commands.IsEnabled(tq::kCmdEditFind));
    // Find next has no dialog to ask for a pattern, so it needs a remembered one.
    EXPECT_FALSE(commands.IsEnabled(tq::kCmdEditFindNext));
    editing.remembered = "sentence";
    EXPECT_TRUE(commands.IsEnabled(tq::kCmdEditFindNext));
    // A selection over sentences greys the three search commands even though a pattern is
    // remembered; select all stays available.
    editing.selectionType = 0x10 | 0x2;
    EXPECT_FALSE(commands.IsEnabled(tq::kCmdEditFind));
    EXPECT_FALSE(commands.IsEnabled(tq::kCmdEditFindNext));
    EXPECT_FALSE(commands.IsEnabled(tq::kCmdEditReplace));
    EXPECT_TRUE(commands.IsEnabled(tq::kCmdEditSelectAll));

    editing.selectionType = 0;
    commands.Dispatch(tq::kCmdEditFind);
    commands.Dispatch(tq::kCmdEditReplace);
    commands.Dispatch(tq::kCmdEditFindNext);
    // Find and replace share one dialog call, told apart by its argument: 1 for find, 0 for
    // replace.
    EXPECT_EQ(editing.dialogs, (std::vector<int16_t>{1, 0}));
    ASSERT_EQ(editing.searches.size(), 1u);
    // Find next passes options -1 and a null pattern, leaving both to what the editor remembers.
    EXPECT_EQ(editing.searches[0], (std::pair<int16_t, std::string>{-1, "<remembered>"}));
}

TEST_F(EditCommandsTest, ClipboardCommandsFollowTheSelectionAndTheClipboard) {
    auto commands = Commands(3);
    EXPECT_FALSE(commands.IsEnabled(tq::kCmdEditCut));
    EXPECT_FALSE(commands.IsEnabled(tq::kCmdEditPaste));
    // Cut needs a selection and paste needs text on the clipboard; once both are there, the three
    // calls reach the pane in order.
    editing.selectionKind = 2;
    editing.clipboardHasText = true;
    commands.Dispatch(tq::kCmdEditCut);
    commands.Dispatch(tq::kCmdEditCopy);
    commands.Dispatch(tq::kCmdEditPaste);
    EXPECT_EQ(editing.calls, (std::vector<std::string>{"cut", "copy", "paste"}));
}

TEST_F(EditCommandsTest, UndoIsOfferedOnceThereIsAnEditAndUndoesIt) {
    auto commands = Commands(3);
    EXPECT_FALSE(commands.IsEnabled(tq::kCmdEditUndo));
    // Replaces the leading "A" by the three bytes of "The"; a negative result would mean failure.
    ASSERT_GE(doc.ReplaceRange(1, 0, 1, 1, "The", 3, 1, 1), 0);
    ASSERT_EQ(Text(1, 1), "The sentence.");
    ASSERT_TRUE(commands.IsEnabled(tq::kCmdEditUndo));
    commands.Dispatch(tq::kCmdEditUndo);
    EXPECT_EQ(Text(1, 1), "A sentence.");
}

TEST_F(EditCommandsTest, SelectAllUsesTheSideRuleAndNothingHappensWithoutSentences) {
    auto commands = Commands(3);
    editing.caretSide = 1;
    editing.selectionType = 0x10 | 0x1 | 0x2;
    commands.Dispatch(tq::kCmdEditSelectAll);
    EXPECT_EQ(editing.selectedAll, std::vector<int16_t>{2});
    while (doc.GetSentenceCount() > 0) ASSERT_GE(doc.DeleteSentence(1, 1), 0);
    commands.Dispatch(tq::kCmdEditSelectAll);
    // Still one entry: the second dispatch found no sentences and did not reach the pane.
    EXPECT_EQ(editing.selectedAll.size(), 1u);
}

// The number typed into the dialog and the sentence the caret must end on.
struct JumpCase {
    int32_t answer;
    int32_t sentence;
};

TEST_F(EditCommandsTest, JumpClampsPutsTheCaretOnItsSideAndRemembersTheTarget) {
    // With five sentences, 0 is raised to 1 and 99 lowered to 5.
    const JumpCase cases[] = {{3, 3}, {0, 1}, {99, 5}, {5, 5}};
    int32_t shown = 1;
    for (const JumpCase& c : cases) {
        // New commands are built for each case, so the last target must be kept outside them, in
        // the workspace.
        auto commands = Commands(c.answer);
        editing.caretSide = 12;
        editing.selectionType = 0x2;
        commands.Dispatch(tq::kCmdEditJump);
        EXPECT_EQ(shownNumbers.back(), shown) << "the dialog opens with the last target";
        EXPECT_EQ(editing.scrolledTo, c.sentence);
        EXPECT_EQ(editing.caretSentence, c.sentence);
        EXPECT_EQ(editing.caretPosition, 0);
        EXPECT_EQ(editing.caretSide, 12);
        EXPECT_EQ(editing.selType, 0) << "the selection is cleared";
        // The clamped target is remembered, not the typed one: after 99 the next dialog opens with
        // 5.
        shown = c.sentence;
    }
    // A cancelled dialog must move neither the caret nor the remembered target, still 5 from the
    // last case.
    auto cancelled = Commands(std::nullopt);
    editing.caretSentence = 2;
    cancelled.Dispatch(tq::kCmdEditJump);
    EXPECT_EQ(editing.caretSentence, 2);
    EXPECT_EQ(tq::TheWorkspace().jumpTarget, 5);
}

// The find and replace dialogs name the one side a search looks at: the caret's.
TEST(SearchedSideTest, TheDialogsNameTheSideOfTheCaret) {
    struct Case {
        int16_t direction;
        int16_t mode;
        int16_t side;
        const char* text;
    };
    // Side 12 is the translation in direction 0 but the retranslation in direction 2. In mode 0 no
    // single side is named, because the search follows the side shown for each sentence.
    const Case cases[] = {
        {0, 1, 1, "原文（英語）"},    {0, 1, 12, "訳文（日本語）"},    {1, 1, 0, "原文（日本語）"},
        {1, 1, 1, "訳文（英語）"},    {2, 1, 0, "原文（日本語）"},     {2, 1, 1, "訳文（英語）"},
        {2, 1, 12, "再翻訳（日本語）"}, {0, 0, 1, "各文の表示されている側"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tq::SearchedSideText(c.direction, c.mode, c.side), c.text) << c.direction << " " << c.side;
}

}  // namespace
}  // namespace tq_testing
