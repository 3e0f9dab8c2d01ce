// How the stand-in reads an English sentence before it looks its words up: word by word,
// but picking what a dictionary user would. Pronouns, auxiliaries and function words
// come from a small table of its own; numbers stay as written in digits, and number
// words become Japanese numerals; every other word is looked up in the part of speech
// its form and its neighbours show ("opens" after a noun, "see" after "can" and
// "watched" are verbs, looked up in their base form; "books" after "read" is a noun,
// "old" before a noun an adjective).
#pragma once

#include <atomic>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engines/server/edict_dictionary.h"

namespace engines {

// What was chosen for one piece of a sentence.
struct EnglishGloss {
    bool word = false;   // a word, not punctuation or another character
    bool fixed = false;  // `text` is the translation: a word of the table, or a number
    std::string text;    // Shift-JIS; may be empty ("the")
    std::vector<EnglishMatch> matches;  // dictionary entries, best first, when not fixed
};

class EnglishGlosser {
  public:
    explicit EnglishGlosser(const EdictDictionary& dictionary) : dictionary_(dictionary) {}

    // One gloss per piece; `pieces` are {start, length} of the sentence's pieces in order.
    // Empty when `interrupt` was raised on the way.
    std::vector<EnglishGloss> Choose(std::string_view sentence, const std::vector<std::pair<int, int>>& pieces,
                                     const std::atomic<bool>* interrupt = nullptr) const;

  private:
    const EdictDictionary& dictionary_;
};

}  // namespace engines
