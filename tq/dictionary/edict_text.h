// EDICT's text (EUC-JP) read into entries held as Shift-JIS: the headword, its reading,
// the glosses with what the tags of each gloss's sense say of it. The stand-in engines
// compile these entries into their dictionary; the reference dictionaries are built from
// them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace tq {

// Where EDICT is read from: $ORVANTA_EDICT, else /usr/share/edict/edict.
std::filesystem::path EdictDefaultPath();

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
    bool operator==(const EdictGlossFacts&) const = default;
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
    bool operator==(const EdictEntry&) const = default;
};

// The entries of EDICT's text in file order; lines that do not convert or hold no gloss
// are skipped. nullopt when stopped.
std::optional<std::vector<EdictEntry>> ParseEdictText(std::string_view eucJp, std::stop_token stop = {});

}  // namespace tq
