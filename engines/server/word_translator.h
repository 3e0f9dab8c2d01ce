// Word-by-word translation of one sentence from the system dictionary, with the word
// alignment that correspondences and analysis records come from. Shift-JIS in and out.
#pragma once

#include <atomic>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engines/server/edict_dictionary.h"

namespace engines {

struct WordPiece {
    int srcStart = 0;
    int srcLen = 0;
    int dstStart = 0;
    int dstLen = 0;
    bool known = false;                   // found in the dictionary
    std::string translation;              // Shift-JIS
    std::vector<std::string> candidates;  // alternatives, translation first when known
    std::vector<std::string> parts;       // part-of-speech tags of the entry
    int chosenPart = 0;
};

struct Translation {
    std::string source;
    std::string text;
    std::vector<WordPiece> pieces;
};

// Learned choices: source word (lower case for English) -> chosen translation.
using LearnedWords = std::map<std::string, std::string>;

// The words of a client's user dictionaries, looked up before the system dictionary.
class UserWords {
  public:
    virtual ~UserWords() = default;
    // The translations of an English word (any form of it), preferred first; none when
    // no user dictionary has it.
    virtual std::vector<std::string> English(const std::string& word) const = 0;
    // The longest user headword that starts at `pos`: its length in bytes (0 for none)
    // and its translations.
    virtual size_t Japanese(std::string_view text, size_t pos, std::vector<std::string>& translations) const = 0;
};

class WordTranslator {
  public:
    WordTranslator(const EdictDictionary& dictionary, bool englishToJapanese)
        : dictionary_(dictionary), ej_(englishToJapanese) {}

    // Translates a sentence, the user's words first. False when `interrupt` was raised
    // on the way.
    bool Translate(std::string_view source, const LearnedWords& learned, Translation& out,
                   const std::atomic<bool>* interrupt = nullptr, const UserWords* user = nullptr) const;
    // Lays out the text again after a piece's translation changed.
    void Compose(Translation& translation) const;
    bool englishToJapanese() const { return ej_; }

  private:
    void TranslateEnglish(std::string_view source, const LearnedWords& learned, Translation& out,
                          const std::atomic<bool>* interrupt, const UserWords* user, bool& stopped) const;
    void TranslateJapanese(std::string_view source, const LearnedWords& learned, Translation& out,
                           const std::atomic<bool>* interrupt, const UserWords* user, bool& stopped) const;

    const EdictDictionary& dictionary_;
    bool ej_;
};

// Lower-cases ASCII letters.
std::string LowerAscii(std::string_view text);

}  // namespace engines
