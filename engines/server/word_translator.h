// Word-by-word translation of one sentence from the system dictionary, with the word
// alignment that correspondences and analysis records come from. Shift-JIS in and out.
#pragma once

#include <atomic>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engines/server/edict_dictionary.h"
#include "engines/server/english_glosser.h"

namespace engines {

// Most pieces a translation has: a record holds one node per piece and a decoded tree
// has room for 255 nodes and 256 spans, so the words of a longer sentence are taken in
// runs, a run to a piece.
inline constexpr size_t kMaxPieces = 127;
// The clients' translation buffers: no translation is longer.
inline constexpr size_t kMaxTranslationBytes = 2048;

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
    // English to Japanese: neighbouring words written in katakana ("Daniel Brooks") are
    // joined with "・" (option K of the mode). Set before the translation; every layout
    // of it keeps to it.
    bool joinKatakana = false;
};

// Learned choices: source word (lower case for English) -> chosen translation.
using LearnedWords = std::map<std::string, std::string>;

// The words of a client's user dictionaries, looked up before the system dictionary.
class UserWords {
  public:
    virtual ~UserWords() = default;
    // The translations of an English word as the sentence writes it (any form of it),
    // preferred first; none when no user dictionary has it. A headword is found in the
    // word's own letter case and with the word's capitals lowered ("MARY" and "Mary"
    // find "Mary"); with capitals read as small letters also a word in small letters
    // with its first letter a capital ("mary": "Mary"), never in capitals ("us" is not
    // "US").
    virtual std::vector<std::string> English(const std::string& word) const = 0;
    // The longest user headword that starts at `pos`: its length in bytes (0 for none)
    // and its translations.
    virtual size_t Japanese(std::string_view text, size_t pos, std::vector<std::string>& translations) const = 0;
};

class WordTranslator {
  public:
    WordTranslator(const EdictDictionary& dictionary, bool englishToJapanese)
        : dictionary_(dictionary), glosser_(dictionary), ej_(englishToJapanese) {}

    // Translates a sentence, the user's words first, in at most kMaxPieces pieces and
    // kMaxTranslationBytes bytes. False when `interrupt` was raised on the way.
    bool Translate(std::string_view source, const LearnedWords& learned, Translation& out,
                   const std::atomic<bool>* interrupt = nullptr, const UserWords* user = nullptr) const;
    // The same word by word: every word a piece of its own, whatever the sentence's
    // length, and the text as long as its words make it.
    bool TranslateWords(std::string_view source, const LearnedWords& learned, Translation& out,
                        const std::atomic<bool>* interrupt = nullptr, const UserWords* user = nullptr) const;
    // Lays out the text again after a piece's translation changed.
    void Compose(Translation& translation) const;
    // Makes the text fit `limit` bytes: pieces from the last one on are given back their
    // source text, which taken whole is never longer than the sentence. False when even
    // that does not fit.
    bool Fit(Translation& translation, size_t limit) const;
    bool englishToJapanese() const { return ej_; }

  private:
    void TranslateEnglish(std::string_view source, const LearnedWords& learned, Translation& out,
                          const std::atomic<bool>* interrupt, const UserWords* user, bool& stopped) const;
    void TranslateJapanese(std::string_view source, const LearnedWords& learned, Translation& out,
                           const std::atomic<bool>* interrupt, const UserWords* user, bool& stopped) const;
    // Joins runs of neighbouring pieces when there are more than kMaxPieces.
    void GroupPieces(Translation& translation) const;

    const EdictDictionary& dictionary_;
    EnglishGlosser glosser_;
    bool ej_;
};

// Lower-cases ASCII letters.
std::string LowerAscii(std::string_view text);

}  // namespace engines
