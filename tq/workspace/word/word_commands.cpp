/*
 * Routes a command number to the one member object that carries it out, and answers in the same
 * way whether it is enabled. Run does not ask Enabled first, so a caller that wants the enable
 * rules must apply them itself.
 */
#include "tq/workspace/word/word_commands.h"

#include "tq/document/editor/pane_menu.h"

namespace tq {

namespace {

bool IsCorrespondenceCommand(int command) {
    return command == kCmdCorrespondenceEJ || command == kCmdCorrespondenceJE ||
           command == kCmdCorrespondenceJEJ;
}

}  // namespace

bool WordCommands::Run(int command) {
    if (IsCorrespondenceCommand(command)) {
        correspondence_.OnShowCorrespondence();
        return true;
    }
    if (command == kCmdChangeTranslation) {
        change_.OnChangeTranslation();
        return true;
    }
    if (command == kCmdChangePartOfSpeech) {
        change_.OnChangePartOfSpeech();
        return true;
    }
    // Locks are tried only when the phrase marks have refused the command.
    return phrases_.Run(command) || locks_.Run(command);
}

std::optional<bool> WordCommands::Enabled(int command) {
    if (IsCorrespondenceCommand(command)) return correspondence_.OnUpdateShowCorrespondence();
    if (command == kCmdChangeTranslation) return change_.OnUpdateChangeTranslation();
    if (command == kCmdChangePartOfSpeech) return change_.OnUpdateChangePartOfSpeech();
    // Handles is asked first because a plain false from OnUpdate could not tell a disabled command
    // from a foreign one, which must give nullopt.
    if (PhraseMarkCommands::Handles(command)) return phrases_.OnUpdate(command);
    if (TranslationLockCommands::Handles(command)) return locks_.OnUpdate(command);
    return std::nullopt;
}

}  // namespace tq
