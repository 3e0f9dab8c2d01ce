/*
 * Runs the commands that lock sentences, take them in or out of translation, and choose the side
 * that counts, all from one table of rules. Run looks up the rule, settles on the selected
 * sentences or the caret's own, and applies it in one of three ways: flag bits for one sentence,
 * entry flag bits for a range, or a lock state for a range. OnUpdate decides beforehand when a
 * command is offered.
 */
#include "tq/workspace/word/translation_locks.h"

#include "tq/core/message_display.h"
#include "tq/core/sjis_text.h"
#include "tq/document/bilingual_document.h"
#include "tq/document/editor/layout_types.h"
#include "tq/document/editor/nedit2.h"
#include "tq/document/sentence_index.h"
#include "tq/workspace/word/word_command_host.h"
#include "tq/workspace/word/word_command_texts.h"

namespace tq {

namespace {

// As a 16-bit number this is -32768, well apart from the lock states 0, 1 and 2 of the other
// rules.
constexpr int16_t kLockToggle = static_cast<int16_t>(0x8000);
constexpr uint16_t kLockBits = kFlagLocked | kFlagHalfLocked;

// The second column is set and the third cleared. A half lock takes the full lock away, while both
// unlock commands clear both bits. The toggle changes neither here, as Run flips its bit itself. A
// name id of 0 means that the fixed text is shown.
constexpr LockCommandRule kRules[] = {
    {kCmdTranslationLock, kFlagLocked, 0, false, false, 1, kStrLock, nullptr},
    {kCmdTranslationUnlock, 0, kLockBits, false, false, 0, kStrUnlock, nullptr},
    {kCmdTranslationLockJE, kFlagHalfLocked, kFlagLocked, false, false, 2, kStrHalfLock, nullptr},
    {kCmdTranslationHalfUnlock, 0, kLockBits, false, false, 0, kStrHalfUnlock, nullptr},
    {kCmdToggleTranslationLock, 0, 0, true, false, kLockToggle, kStrToggleLock, nullptr},
    {kCmdIncludeInTranslation, 0, kFlagNotTarget, false, true, 0, kStrInclude, nullptr},
    {kCmdExcludeFromTranslation, kFlagNotTarget, 0, false, true, 0, kStrExclude, nullptr},
    {kCmdSelectSourceSide, 0, kFlagEnglishDefault, false, true, 0, 0, "原文選択"},
    {kCmdSelectTranslationSide, kFlagEnglishDefault, 0, false, true, 0, 0, "訳文選択"},
};

// Compares by range, so an id placed between these two also counts as one of the group.
bool EntryAddressingOnly(int command) {
    return command >= kCmdIncludeInTranslation && command <= kCmdSelectTranslationSide;
}

}  // namespace

const LockCommandRule* FindLockCommandRule(int command) {
    for (const LockCommandRule& rule : kRules)
        if (rule.command == command) return &rule;
    return nullptr;
}

bool TranslationLockCommands::OnUpdate(int command) {
    if (!Handles(command)) return false;
    // Answered before the test for a running translation, so the toggle stays enabled during a
    // run.
    if (command == kCmdToggleTranslationLock) return true;
    if (host_.RunActive()) return false;
    if (command == kCmdTranslationLockJE || command == kCmdTranslationHalfUnlock)
        return host_.TranslationDirection() == 2;
    if (EntryAddressingOnly(command)) {
        NEdit2* editor = host_.Editor();
        return editor && editor->GetAddressMode() == 0;
    }
    return true;
}

// False means only that the command has no rule here. A command that finds nothing to do still
// returns true.
bool TranslationLockCommands::Run(int command) {
    const LockCommandRule* rule = FindLockCommandRule(command);
    if (!rule) return false;
    EnsureWordCommandTexts();
    NEdit2* editor = host_.Editor();
    if (!editor || !editor->document()) return true;
    const int16_t mode = editor->GetAddressMode();
    if (rule->entryFlags && mode != 0) return true;
    BilingualDocument& doc = *editor->document();

    int32_t first = 0;
    int32_t last = 0;
    const int16_t type = editor->GetSelectionSentences(&first, &last, mode);
    // The correspondence highlight is no selection of sentences.
    if (type == 0 || (editor->GetSelectionType() & kSelAlignment)) {
        int32_t offset = 0;
        int16_t trailing = 0;
        int16_t side = 0;
        editor->GetCaret(&first, &offset, &trailing, &side);
        last = first;
    }
    if (first > last) return true;

    if (first == last) {
        auto flags = static_cast<uint16_t>(editor->GetSentenceFlags(first));
        if (rule->toggle) flags ^= kFlagLocked;
        // Clearing comes before setting, so a bit named in both columns would end up set.
        flags = static_cast<uint16_t>((flags & ~rule->clearBits) | rule->setBits);
        editor->SetSentenceFlags(first, flags, 1);
        editor->RedrawAll();
    } else if (rule->entryFlags) {
        // Each entry rule names its bit in just one column, so the union is that bit and a nonzero
        // set column means "on". Including passes the bit with 0, excluding the same bit with 1.
        doc.SetEntryFlagBits(first, last, static_cast<uint16_t>(rule->setBits | rule->clearBits),
                             rule->setBits != 0 ? 1 : 0, mode);
        editor->RedrawAll();
    } else {
        if (rule->toggle) {
            // A range is flipped only when its sentences agree in their lock.
            const bool locked = (doc.GetSentenceFlags(first, mode) & kFlagLocked) != 0;
            // All sentences are compared before any is changed: locked, locked, unlocked ends with
            // a beep and leaves the three as they were.
            for (int32_t n = first + 1; n <= last; ++n) {
                if (((doc.GetSentenceFlags(n, mode) & kFlagLocked) != 0) != locked) {
                    host_.Beep();
                    ShowStatusText("%s", LoadMessageText(kStrToggleRefused));
                    return true;
                }
            }
        }
        doc.SetLockRange(first, last, rule->lockState, mode);
        editor->RedrawAll();
    }
    const CString name = rule->nameId ? LoadMessageText(rule->nameId) : SjisText(rule->fixedName);
    ShowStatusMessage(kMsgFlagSet, name);
    return true;
}

}  // namespace tq
