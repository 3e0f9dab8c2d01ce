// The lock and side commands: the bits each sets on one sentence, the range rules, the
// refused toggle of a mixed range, and when they are enabled.
#include "tq/workspace/word/translation_locks.h"

#include "tq/document/editor/layout_types.h"
#include "tq/workspace/word/tests/word_commands_fixture.h"

namespace tq_testing {
namespace {

using namespace tq;

// Runs the lock and side commands on the caret's sentence or on a selected range and compares the
// flag bits they leave behind. The rules differ between the two: toggling a single locked sentence
// keeps its half lock, while toggling a fully locked range clears both. Some tests go through Run,
// others call a handler directly, and the enabling rules are asked through OnUpdate. Direction and
// layout matter, since half locks belong to JEJ and the side and target commands to the running
// text.
class TranslationLocksTest : public WordCommandsTest {
  protected:
    TranslationLockCommands locks{host};
    // In the EJ direction the fixture does not use the third text, so the same rows serve the
    // different directions.
    void ThreeSentences(int16_t direction = 0, int16_t layout = kLayoutSentenceTable) {
        Make(direction, {{"One.", "一。", "一。"}, {"Two.", "二。", "二。"}, {"Three.", "三。", "三。"}}, layout);
    }
};

struct SingleCase {
    int command;
    uint16_t before;
    uint16_t after;
    const char* shown;
};

TEST_F(TranslationLocksTest, OneSentenceGetsTheBitsOfItsCommand) {
    const SingleCase cases[] = {
        {kCmdTranslationLock, kFlagHalfLocked, kFlagLocked | kFlagHalfLocked, "翻訳ロック をセットしました。"},
        {kCmdTranslationUnlock, kFlagLocked | kFlagHalfLocked, 0, "翻訳ロック解除 をセットしました。"},
        {kCmdTranslationLockJE, kFlagLocked, kFlagHalfLocked, "翻訳半ロック をセットしました。"},
        {kCmdTranslationHalfUnlock, kFlagLocked | kFlagHalfLocked, 0, "翻訳半ロック解除 をセットしました。"},
        // A locked sentence toggled loses its lock only: a half lock stays.
        {kCmdToggleTranslationLock, kFlagLocked | kFlagHalfLocked, kFlagHalfLocked, "翻訳ロック反転 をセットしました。"},
        {kCmdToggleTranslationLock, 0, kFlagLocked, "翻訳ロック反転 をセットしました。"},
    };
    // Direction 2, as the table includes half lock commands.
    ThreeSentences(2);
    for (const SingleCase& c : cases) {
        SCOPED_TRACE(c.command);
        // Sentence 2 is used so that sentence 1 can show whether a command spills over. The extra
        // 0x100 is a status bit that has to survive.
        SetFlags(2, static_cast<uint16_t>(0x100 | c.before));
        Caret(2, 1, 0);
        ASSERT_TRUE(locks.Run(c.command));
        // The mask 0x1E leaves out the lowest bit and the status bits; the latter are compared on
        // the next line.
        EXPECT_EQ(Flags(2) & 0x1E, c.after);
        EXPECT_EQ(Flags(2) & 0xF00, 0x100) << "the status bits stay";
        EXPECT_EQ(Flags(1) & (kFlagLocked | kFlagHalfLocked), 0) << "other sentences stay";
        EXPECT_EQ(LastStatus(), c.shown);
    }
}

TEST_F(TranslationLocksTest, ARangeFollowsTheLockRangeRules) {
    ThreeSentences(2);
    SetFlags(2, kFlagHalfLocked);
    SetFlags(3, kFlagNotTarget);
    editor.SelectSentences(1, 3, 0);
    locks.OnTranslationLock();
    EXPECT_EQ(Flags(1) & 0x1F, kFlagLocked);
    EXPECT_EQ(Flags(2) & 0x1F, kFlagLocked | kFlagHalfLocked) << "lock keeps the half lock";

    // Continues from the state just checked: sentence 1 has the lock, sentence 2 both bits. The
    // half lock command removes the lock, so both end with the half lock alone.
    editor.SelectSentences(1, 2, 0);
    locks.OnTranslationLockJE();
    EXPECT_EQ(Flags(1) & 0x1F, kFlagHalfLocked);
    EXPECT_EQ(Flags(2) & 0x1F, kFlagHalfLocked);

    locks.OnToggleTranslationLock();  // both unlocked: both get the lock
    EXPECT_EQ(Flags(1) & 0x1F, kFlagLocked | kFlagHalfLocked);
    // Unlike the toggle of a single sentence, this one takes the half lock away as well.
    locks.OnToggleTranslationLock();  // both locked: lock and half lock go
    EXPECT_EQ(Flags(1) & 0x1F, 0);
    EXPECT_EQ(Flags(2) & 0x1F, 0);
}

TEST_F(TranslationLocksTest, ToggleOfAMixedRangeIsRefused) {
    ThreeSentences();
    // Sentence 1 is locked and sentence 2 is not, which makes the range mixed. The English default
    // flag is repeated because the whole flag word is set.
    SetFlags(1, kFlagEnglishDefault | kFlagLocked);
    editor.SelectSentences(1, 2, 0);
    locks.OnToggleTranslationLock();
    EXPECT_EQ(host.beeps, 1);
    EXPECT_EQ(LastStatus(), "翻訳ロックの反転は出来ません。");
    EXPECT_EQ(Flags(1) & kFlagLocked, kFlagLocked);
    // The refusal leaves both sentences as they were, not just the locked one.
    EXPECT_EQ(Flags(2) & kFlagLocked, 0);
}

TEST_F(TranslationLocksTest, TheCorrespondenceHighlightIsNoSelection) {
    ThreeSentences();
    Caret(2, 1, 1);
    AlignmentSpans spans{};
    spans.pairs[0] = {1, 1};
    spans.pairs[1] = {0, 3};
    spans.pairs[2] = {0, 1};
    editor.ShowAlignment(2, &spans, 1, nullptr, nullptr);
    // Makes sure the highlight really counts as a selection type in the editor; otherwise the
    // checks below would pass without testing the distinction.
    ASSERT_NE(editor.GetSelectionType() & kSelAlignment, 0);
    locks.OnTranslationLock();
    EXPECT_EQ(Flags(2) & kFlagLocked, kFlagLocked);
    EXPECT_EQ(Flags(1) & kFlagLocked, 0);
    EXPECT_EQ(Flags(3) & kFlagLocked, 0);
}

TEST_F(TranslationLocksTest, SideAndTargetCommandsWorkOnEntriesOfTheRunningText) {
    ThreeSentences(1, kLayoutRunningText);
    ASSERT_EQ(editor.GetAddressMode(), 0);
    EXPECT_TRUE(locks.OnUpdate(kCmdSelectTranslationSide));
    editor.SelectSentences(1, 2, 0);
    int32_t first = -1, last = -1;
    editor.GetSelectionSentences(&first, &last, 0);
    // The range has to span at least two entries, or the loops below would not show that the
    // commands reach past the first.
    ASSERT_LT(first, last) << first << " " << last;
    locks.OnSelectTranslationSide();
    // The numbers are in the editor's current address mode, which Flags uses as well.
    for (int32_t e = first; e <= last; ++e) EXPECT_EQ(Flags(e) & kFlagEnglishDefault, kFlagEnglishDefault);
    EXPECT_EQ(LastStatus(), "訳文選択 をセットしました。");
    locks.OnExcludeFromTranslation();
    for (int32_t e = first; e <= last; ++e) EXPECT_EQ(Flags(e) & kFlagNotTarget, kFlagNotTarget);
    locks.OnIncludeInTranslation();
    locks.OnSelectSourceSide();
    // Checks two commands at once: including clears the not-target bit, and choosing the source
    // side clears the English default bit.
    for (int32_t e = first; e <= last; ++e) EXPECT_EQ(Flags(e) & (kFlagNotTarget | kFlagEnglishDefault), 0);
}

TEST_F(TranslationLocksTest, EnableRules) {
    ThreeSentences(0);
    EXPECT_TRUE(locks.OnUpdate(kCmdTranslationLock));
    EXPECT_FALSE(locks.OnUpdate(kCmdTranslationLockJE)) << "half lock outside JEJ";
    EXPECT_FALSE(locks.OnUpdate(kCmdIncludeInTranslation)) << "sentence table";
    SetFlags(1, kFlagEnglishDefault);
    Caret(1, 0, 1);
    locks.OnSelectTranslationSide();
    EXPECT_EQ(Flags(1), kFlagEnglishDefault) << "does nothing in the sentence table";
    // Only the host's answer changes while the editor stays EJ; the enabling of the half lock
    // follows the host.
    host.direction = 2;
    EXPECT_TRUE(locks.OnUpdate(kCmdTranslationHalfUnlock));
    host.runActive = true;
    EXPECT_FALSE(locks.OnUpdate(kCmdTranslationLock));
    EXPECT_FALSE(locks.OnUpdate(kCmdTranslationHalfUnlock));
    EXPECT_TRUE(locks.OnUpdate(kCmdToggleTranslationLock)) << "the toggle is always enabled";
    host.editor = nullptr;
    EXPECT_TRUE(locks.Run(kCmdTranslationLock));  // no pane: nothing happens
    // The result tells whether the command number is known, not whether it had an effect: the lock
    // above returned true without an editor.
    EXPECT_FALSE(locks.Run(32999));
}

}  // namespace
}  // namespace tq_testing
