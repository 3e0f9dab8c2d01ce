// The system dictionary of the stand-in engine servers: EDICT text (EUC-JP), held as
// Shift-JIS. Read once at start; read-only afterwards, so worker threads share it.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engines {

struct EdictEntry {
    std::string headword;              // Shift-JIS
    std::string reading;               // Shift-JIS, may be empty
    std::vector<std::string> glosses;  // English, tags removed
    std::vector<std::string> tags;     // part-of-speech tags of the first sense: "n", "v5r", …
    bool common = false;               // marked (P)

    // The Japanese to write: the reading for words usually written in kana.
    const std::string& Written() const;
};

class EdictDictionary {
  public:
    // Default path: $ORVANTA_EDICT, else /usr/share/edict/edict.
    static std::filesystem::path DefaultPath();

    // Reads an EDICT file; false when it cannot be read. Lines that do not convert are skipped.
    bool Load(const std::filesystem::path& path);
    void LoadFromEucJp(std::string_view text);
    // The file it was read from; empty when the text came from elsewhere.
    const std::filesystem::path& path() const { return path_; }

    size_t size() const { return entries_.size(); }
    const EdictEntry& entry(size_t index) const { return entries_[index]; }

    // Longest headword (or, failing that, reading) at `pos` of Shift-JIS text; answers
    // its byte length (0: none) and the entry index.
    size_t LongestMatch(std::string_view text, size_t pos, size_t* entryIndex) const;
    // Entries whose gloss is the English word (lower case), best first; at most `limit`.
    std::vector<size_t> EntriesForEnglish(std::string_view word, size_t limit) const;

  private:
    void Index();

    std::filesystem::path path_;
    std::vector<EdictEntry> entries_;
    std::unordered_map<std::string, size_t> byHeadword_;
    std::unordered_map<std::string, size_t> byReading_;
    std::unordered_map<std::string, std::vector<size_t>> byGloss_;
    size_t longestKey_ = 0;
};

}  // namespace engines
