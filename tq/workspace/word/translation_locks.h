// The view's lock and side commands: the translation lock, the half lock of the JEJ
// direction, the translation-target flag and the side an entry shows in the running
// text. Each works on the selected sentences, or on the caret's sentence.
#pragma once

#include <cstdint>

#include "tq/workspace/base/workspace_ids.h"

namespace tq {

class WordCommandHost;

inline constexpr int kCmdTranslationHalfUnlock = 33017;
inline constexpr int kCmdToggleTranslationLock = 32784;
inline constexpr int kCmdIncludeInTranslation = 32883;
inline constexpr int kCmdExcludeFromTranslation = 32884;
inline constexpr int kCmdSelectSourceSide = 32885;
inline constexpr int kCmdSelectTranslationSide = 32886;

// What one command does to the flags of a sentence and of a range.
struct LockCommandRule {
    int command;
    uint16_t setBits;    // one sentence: bits set
    uint16_t clearBits;  // one sentence: bits cleared
    bool toggle;         // one sentence: bit 0x2 flipped
    bool entryFlags;     // range through SetEntryFlagBits (else SetLockRange)
    int16_t lockState;   // SetLockRange state (0 unlock, 1 lock, 2 half lock, 0x8000 toggle)
    unsigned nameId;     // string-table name shown, 0 for the fixed text
    const char* fixedName;
};

// The rule of a command; null for a command that is not one of these.
const LockCommandRule* FindLockCommandRule(int command);

class TranslationLockCommands {
  public:
    explicit TranslationLockCommands(WordCommandHost& host) : host_(host) {}

    void OnTranslationLock() { Run(kCmdTranslationLock); }
    void OnTranslationUnlock() { Run(kCmdTranslationUnlock); }
    void OnTranslationLockJE() { Run(kCmdTranslationLockJE); }
    void OnTranslationHalfUnlock() { Run(kCmdTranslationHalfUnlock); }
    void OnToggleTranslationLock() { Run(kCmdToggleTranslationLock); }
    void OnIncludeInTranslation() { Run(kCmdIncludeInTranslation); }
    void OnExcludeFromTranslation() { Run(kCmdExcludeFromTranslation); }
    void OnSelectSourceSide() { Run(kCmdSelectSourceSide); }
    void OnSelectTranslationSide() { Run(kCmdSelectTranslationSide); }

    // Runs one of the commands above; false for another command.
    bool Run(int command);
    // Whether the command is enabled (false for another command).
    bool OnUpdate(int command);
    static bool Handles(int command) { return FindLockCommandRule(command) != nullptr; }

  private:
    WordCommandHost& host_;
};

}  // namespace tq
