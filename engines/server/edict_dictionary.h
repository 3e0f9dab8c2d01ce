// The system dictionary of the stand-in engine servers: EDICT text (EUC-JP), held as
// Shift-JIS. Read once at start; read-only afterwards, so worker threads share it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <stop_token>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engines {

// Parts of speech of a sense, as its EDICT tags and its wording ("to walk") tell them.
enum EdictPart : uint8_t {
    kPartNoun = 1,
    kPartVerb = 2,
    kPartAdjective = 4,
    kPartAdverb = 8,
    kPartOther = 16,  // particles, expressions, counters, affixes …
};

// What the tags of a gloss's sense say of it.
struct EdictGlossFacts {
    uint8_t parts = 0;         // EdictPart bits
    bool marked = false;       // an outdated or irregular written form, or a sense of a register
                               // of its own (archaic, vulgar, honorific …)
    uint8_t sense = 0;         // its sense's place in the entry, from 0
};

struct EdictEntry {
    std::string headword;              // Shift-JIS
    std::string reading;               // Shift-JIS, may be empty
    std::vector<std::string> glosses;  // English, tags removed
    std::vector<EdictGlossFacts> facts;  // one for each gloss
    std::vector<std::string> tags;     // part-of-speech tags of the first sense: "n", "v5r", …
    bool common = false;               // marked (P)

    // The Japanese to write: the reading for words usually written in kana.
    const std::string& Written() const;
};

// One English form to look up: as written (letter case counts), whether it may also be
// read with its first letter lowered (the first word of a sentence), and whether it
// ranks after the other forms (an inflected word after the base form that a dictionary
// user looks up).
struct EnglishForm {
    std::string text;
    bool lowerFirst = false;
    bool secondary = false;
};

// An entry found for an English word, with the parts of the sense whose gloss matched.
struct EnglishMatch {
    size_t entry = 0;
    uint8_t parts = 0;
};

class EdictDictionary {
  public:
    // Default path: $ORVANTA_EDICT, else /usr/share/edict/edict.
    static std::filesystem::path DefaultPath();

    // Reads an EDICT file (or pipe); false when it cannot be read. Lines that do not
    // convert are skipped. A stop request ends the reading at once: false, and the
    // dictionary holds nothing.
    bool Load(const std::filesystem::path& path, std::stop_token stop = {});
    // False when stopped, the dictionary then empty.
    bool LoadFromEucJp(std::string_view text, std::stop_token stop = {});
    // The file it was read from; empty when the text came from elsewhere.
    const std::filesystem::path& path() const { return path_; }

    size_t size() const { return entries_.size(); }
    const EdictEntry& entry(size_t index) const { return entries_[index]; }

    // Longest headword (or, failing that, reading) at `pos` of Shift-JIS text; answers
    // its byte length (0: none) and the entry index.
    size_t LongestMatch(std::string_view text, size_t pos, size_t* entryIndex) const;
    // Entries whose gloss is the English word (any letter case), best first; at most `limit`.
    std::vector<size_t> EntriesForEnglish(std::string_view word, size_t limit) const;
    // Entries with a gloss that is one of the forms, best first, as a dictionary user picks
    // them: glosses in the letter case written before those that only match folded (an
    // acronym never matches a word not written in capitals), senses of a `wanted` part
    // of speech (0: any) first, then unmarked senses and written forms, common (P)
    // entries, native words before katakana loans, primary forms, an entry whose first
    // gloss matched, and a sense of fewer glosses. At most `limit`.
    std::vector<EnglishMatch> MatchEnglish(const std::vector<EnglishForm>& forms, uint8_t wanted,
                                           size_t limit) const;
    // Whether a gloss is written exactly so, letter case and all ("May", not "may").
    bool HasGlossWritten(std::string_view text) const;

  private:
    bool Index(const std::stop_token& stop);
    void Clear();
    // How familiar a headword's characters are: the fewest headwords that any of its
    // kanji is written in (UINT32_MAX for a word in kana). Glossaries mark no word
    // frequencies; words in rare characters are rare words.
    uint32_t Familiarity(std::string_view headword) const;
    static constexpr uint16_t kFirstKanji = 0x889F;  // Shift-JIS
    // Fewer uses than this make a kanji rare (in EDICT a quarter of its kanji have more).
    static constexpr uint32_t kFamiliarUses = 60;

    std::filesystem::path path_;
    std::vector<EdictEntry> entries_;
    std::unordered_map<std::string, size_t> byHeadword_;
    std::unordered_map<std::string, size_t> byReading_;
    // Folded gloss key -> the entries and glosses that have it.
    std::unordered_map<std::string, std::vector<std::pair<uint32_t, uint16_t>>> byGloss_;
    std::unordered_map<uint16_t, uint32_t> kanjiUses_;  // kanji -> headwords written with it
    size_t longestKey_ = 0;
};

}  // namespace engines
