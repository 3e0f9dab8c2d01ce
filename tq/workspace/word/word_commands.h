// The view's word, phrase and lock commands as one family: the correspondence display,
// the change of translation and part of speech, the phrase marks and the locks, with
// the command routing and enable rules of all of them.
#pragma once

#include <optional>

#include "tq/workspace/word/phrase_marks.h"
#include "tq/workspace/word/translation_change.h"
#include "tq/workspace/word/translation_locks.h"
#include "tq/workspace/word/word_correspondence.h"

namespace tq {

class WordCommandHost;

class WordCommands {
  public:
    explicit WordCommands(WordCommandHost& host)
        : correspondence_(host), change_(host, correspondence_), phrases_(host), locks_(host) {}

    // Runs a command of the family; false for another command.
    bool Run(int command);
    // Whether a command of the family is enabled; none for another command.
    std::optional<bool> Enabled(int command);

    WordCorrespondence& correspondence() { return correspondence_; }
    TranslationChange& change() { return change_; }
    PhraseMarkCommands& phrases() { return phrases_; }
    TranslationLockCommands& locks() { return locks_; }

  private:
    WordCorrespondence correspondence_;
    TranslationChange change_;
    PhraseMarkCommands phrases_;
    TranslationLockCommands locks_;
};

}  // namespace tq
