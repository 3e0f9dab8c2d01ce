// The system dictionary of the stand-in engine servers: EDICT text (EUC-JP), held as
// Shift-JIS. Read once at start; read-only afterwards, so worker threads share it. The
// text is compiled once into an image (engines/server/edict_image.h) kept in the user's
// cache, which later starts map instead of parsing the text again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engines/server/edict_image.h"
#include "platform/mapped_file.h"
#include "tq/dictionary/edict_text.h"

namespace engines {

// A word written wholly in katakana (a loan that mirrors the English word, which a
// learner reads less well than a native word of the same sense; or a name).
bool IsKatakanaWord(std::string_view sjis);

// The entries and parts of speech of EDICT's text, under the engines' names.
using tq::EdictEntry;
using tq::EdictGlossFacts;
using tq::EdictPart;
using tq::kPartAdjective;
using tq::kPartAdverb;
using tq::kPartNoun;
using tq::kPartOther;
using tq::kPartVerb;
using tq::ParseEdictText;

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
    // The user's cache of the image compiled from `source` ($XDG_CACHE_HOME, else
    // ~/.cache); empty when there is no home.
    static std::filesystem::path CachePathFor(const std::filesystem::path& source);

    // Reads an EDICT file (or pipe); false when it cannot be read. Lines that do not
    // convert are skipped. A stop request ends the reading at once: false, and the
    // dictionary holds nothing. A regular file's image is mapped from `compiled` (one
    // made beside the installation) or from the user's cache when either was compiled
    // from the file as it is; otherwise the text is compiled, and the image written to
    // the cache for the next start.
    bool Load(const std::filesystem::path& path, std::stop_token stop = {},
              const std::filesystem::path& compiled = {});
    // Compiles EDICT's text at `source` into the image file `target`; false when either
    // fails.
    static bool Compile(const std::filesystem::path& source, const std::filesystem::path& target);
    // False when stopped, the dictionary then empty.
    bool LoadFromEucJp(std::string_view text, std::stop_token stop = {});
    // The file it was read from; empty when the text came from elsewhere.
    const std::filesystem::path& path() const { return path_; }
    // Whether the dictionary is mapped from a compiled file rather than compiled here.
    bool mapped() const { return mapped_.has_value(); }

    size_t size() const { return image_ ? image_->entryCount() : 0; }
    // A whole entry, built from the image; a translation's hot path reads the parts it
    // needs straight from the image instead.
    EdictEntry entry(size_t index) const;
    // What entry `index` is written as (EdictEntry::Written) and its tags.
    std::string_view Written(size_t index) const;
    std::vector<std::string> Tags(size_t index) const;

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
    // The image of the text's entries; false when stopped.
    bool Build(std::string_view eucJp, const std::stop_token& stop, const edict_image::SourceStamp& source);
    bool Map(const std::filesystem::path& file, const edict_image::SourceStamp& source);
    void Clear();
    // Entry `i`'s headword and its gloss `g`, straight from the image.
    std::string_view Headword(size_t i) const;
    std::string_view GlossText(const edict_image::Entry& e, size_t g) const;

    std::filesystem::path path_;
    std::unique_ptr<std::string> built_;        // an image compiled here
    std::optional<platform::MappedFile> mapped_;  // or one mapped from a file
    std::optional<edict_image::Image> image_;     // over either
};

}  // namespace engines
