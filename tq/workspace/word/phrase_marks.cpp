/*
 * Maps phrase commands to editor operations and keeps the phrase menus in step with the language
 * at the caret. Run and OnUpdate both look the command up in one rule table; Run picks the kind
 * value for the source language and calls the editor, while OnUpdate first adapts the main menu's
 * popups and then asks the editor whether marking is possible. UpdatePhraseMenus works on the
 * popups through the PhrasePopup interface and remembers one side for the main menu and another
 * for the context menu.
 */
#include "tq/workspace/word/phrase_marks.h"

#include "tq/document/editor/nedit2.h"
#include "tq/document/editor/pane_menu.h"
#include "tq/workspace/word/word_command_host.h"

namespace tq {

namespace {

using enum PhraseOperation;

// The two numbers are the English and the Japanese kind. A Mark command and its Change counterpart
// must carry the same pair, as noun does with 6 and 8. Japanese values repeat, for example 8 for
// noun and post-adjective, so a value cannot be turned back into a command.
constexpr PhraseCommandRule kRules[] = {
    {kCmdPhraseSpecify, Mark, 5, 0},
    {kCmdPhraseNoTranslate, Mark, 4, 12},
    {kCmdPhraseNoun, Mark, 6, 8},
    {kCmdPhraseVerb, Mark, 11, 9},
    {kCmdPhraseAdjective, Mark, 7, 10},
    {kCmdPhraseAdverb, Mark, 9, 11},
    {kCmdPhrasePostAdjective, Mark, 8, 8},
    {kCmdPhrasePreposition, Mark, 10, 10},
    {kCmdPhraseClause, Mark, 12, 12},
    {kCmdChangeAuto, Change, 5, 0},
    {kCmdChangeNoTranslate, Change, 4, 12},
    {kCmdChangeNoun, Change, 6, 8},
    {kCmdChangeVerb, Change, 11, 9},
    {kCmdChangeAdjective, Change, 7, 10},
    {kCmdChangeAdverb, Change, 9, 11},
    {kCmdChangePostAdjective, Change, 8, 8},
    {kCmdChangePreposition, Change, 10, 10},
    {kCmdChangeClause, Change, 12, 12},
    {kCmdPhraseRelease, Remove, 0, 0},
};

// The kinds only an English source is offered, in their resource order.
constexpr int kEnglishOnlyMarks[] = {kCmdPhrasePostAdjective, kCmdPhrasePreposition,
                                     kCmdPhraseClause};
// UpdatePhraseMenus tests only for the first of these to learn whether the group is present, so
// the three must be added and removed together.
constexpr int kEnglishOnlyChanges[] = {kCmdChangePostAdjective, kCmdChangePreposition,
                                       kCmdChangeClause};

}  // namespace

// The pointer leads into the static table, so it stays valid and the caller does not own it.
const PhraseCommandRule* FindPhraseCommandRule(int command) {
    for (const PhraseCommandRule& rule : kRules)
        if (rule.command == command) return &rule;
    return nullptr;
}

int16_t PhraseKindValue(const PhraseCommandRule& rule, bool englishSource) {
    return englishSource ? rule.englishKind : rule.japaneseKind;
}

bool IsEnglishPhraseSide(int direction, int16_t caretSide) {
    // Direction 0 is English wherever the caret is; direction 2 is English only with caret side 1;
    // other directions count as Japanese.
    return direction == 0 || (direction == 2 && caretSide == 1);
}

// ---- the context menu's popups ----------------------------------------------------

bool PaneMenuPhrasePopup::Has(int command) {
    // Only the popup's direct items are searched, not popups nested in them.
    for (const PaneMenuItem& item : popup_.popup)
        if (item.id == command) return true;
    return false;
}

void PaneMenuPhrasePopup::Remove(int command) {
    // Every item with this command goes; when there is none, nothing changes.
    std::erase_if(popup_.popup, [command](const PaneMenuItem& item) { return item.id == command; });
}

void PaneMenuPhrasePopup::RemoveAt(size_t position) {
    if (position < popup_.popup.size()) popup_.popup.erase(popup_.popup.begin() + static_cast<std::ptrdiff_t>(position));
}

int PaneMenuPhrasePopup::PositionOf(int command) {
    // Separators occupy positions too, so the answer can be used with RemoveAt.
    for (size_t k = 0; k < popup_.popup.size(); ++k)
        if (popup_.popup[k].id == command) return static_cast<int>(k);
    return -1;
}

void PaneMenuPhrasePopup::Append(int command) {
    popup_.popup.push_back(PaneMenuItem{command, PaneMenuText(command), true, 0, {}});
}

void PaneMenuPhrasePopup::AppendSeparator() {
    popup_.popup.push_back(PaneMenuItem{});
}

// ---- the commands -------------------------------------------------------------------

bool PhraseMarkCommands::Run(int command) {
    const PhraseCommandRule* rule = FindPhraseCommandRule(command);
    if (!rule) return false;
    NEdit2* editor = host_.Editor();
    // True means the command is a phrase command, even when there is no editor to carry it out.
    if (!editor) return true;
    // The value is chosen at the moment of the command because in direction 2 it depends on the
    // caret: kCmdPhraseVerb passes 11 on the English side and 9 on the other.
    const int16_t value = PhraseKindValue(
        *rule, IsEnglishPhraseSide(host_.TranslationDirection(), editor->GetCaretSide()));
    // The editor beeps and changes nothing where the selection or the caret does not
    // allow the operation.
    switch (rule->operation) {
        case Mark:
            editor->MarkPhrase(value);
            break;
        case Change:
            editor->SetMarkType(value);
            break;
        case Remove:
            editor->RemoveMark();
            break;
    }
    return true;
}

bool PhraseMarkCommands::OnUpdate(int command) {
    const PhraseCommandRule* rule = FindPhraseCommandRule(command);
    if (!rule) return false;
    NEdit2* editor = host_.Editor();
    if (!editor || host_.RunActive()) return false;
    // Removing depends only on the caret being in a mark, so this returns without adapting the
    // menus.
    if (rule->operation == Remove) return editor->IsCaretInMark() != 0;
    // Null popups select the main menu; the caret's side then replaces the -1.
    UpdatePhraseMenus(nullptr, nullptr, -1);
    return editor->CanMarkPhrase(rule->operation == Mark ? 1 : 0) != 0;
}

int16_t PhraseMarkCommands::UpdatePhraseMenus(PhrasePopup* kindPopup, PhrasePopup* changePopup,
                                              int16_t side) {
    // Recorded before the pointers are replaced by the main menu's, because it later decides which
    // remembered side is written.
    const bool given = kindPopup != nullptr || changePopup != nullptr;
    int16_t applied = side;
    if (!given) {
        NEdit2* editor = host_.Editor();
        if (!editor) return -1;
        applied = editor->GetCaretSide();
        // The remembered side starts at -1, so the first call with side 0 or 1 gets past this
        // test.
        if (applied == mainMenuSide_) return applied;
        if (!mainPopups_) return applied;
        MainPopups popups = mainPopups_();
        // Returning here leaves mainMenuSide_ unchanged, so a later call tries again once there
        // are popups. A single missing popup is allowed, hence the null tests below.
        if (!popups.kind && !popups.change) return applied;
        kindPopup = popups.kind;
        changePopup = popups.change;
    }
    if (applied == 0) {
        for (int command : kEnglishOnlyMarks)
            if (kindPopup) kindPopup->Remove(command);
        for (int command : kEnglishOnlyChanges)
            if (changePopup) changePopup->Remove(command);
    } else if (side == -1) {
        // The branch tests the side argument, not applied: popups passed in with side 1 are left
        // as they are, and items are put back for a call with -1, as OnUpdate makes.
        if (kindPopup && !kindPopup->Has(kCmdPhrasePostAdjective)) {
            for (int command : kEnglishOnlyMarks) kindPopup->Append(command);
        }
        if (changePopup && !changePopup->Has(kCmdChangePostAdjective)) {
            // Back in the resource's order: the English-only kinds, then the separator
            // and "自動判別".
            // The separator is the item before "自動判別", wherever the menu has it.
            if (const int automatic = changePopup->PositionOf(kCmdChangeAuto); automatic > 0)
                changePopup->RemoveAt(static_cast<size_t>(automatic - 1));
            // The separator is found from this item's position, so it had to go first. With items
            // A, separator, automatic, the position is 2 and index 1 is removed; the popup ends as
            // A, the three English kinds, separator, automatic.
            changePopup->Remove(kCmdChangeAuto);
            for (int command : kEnglishOnlyChanges) changePopup->Append(command);
            changePopup->AppendSeparator();
            changePopup->Append(kCmdChangeAuto);
        }
    }
    (given ? contextMenuSide_ : mainMenuSide_) = applied;
    return applied;
}

}  // namespace tq
