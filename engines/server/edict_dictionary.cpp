/*
 * Compiles EDICT text into one flat image and answers look-ups from Japanese and from English out
 * of that image alone. Load maps an image that was already compiled from the same file or, failing
 * that, reads the text and lets Build parse, index and assemble it. Either way image_ ends up as a
 * view over bytes owned by mapped_ or built_, and the look-ups read only image_. English look-ups
 * depend on one folding of glosses, shared by the index and the search. A failed load leaves the
 * dictionary empty, and the look-ups then find nothing.
 */
#include "engines/server/edict_dictionary.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <tuple>
#include <unordered_map>

#include "engines/server/gloss_remarks.h"
#include "engines/server/stoppable_read.h"
#include "platform/atomic_file.h"
#include "platform/cstring.h"

namespace engines {

namespace {

// The look-up key of a gloss: without "to " and without parenthesised remarks ("dog
// (Canis familiaris)" is found as "dog"); lower case when `fold`.
std::string GlossKeyOf(std::string_view gloss, bool fold) {
    std::string key = WithoutRemarks(gloss);
    if (fold) {
        for (char& c : key) {
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        }
    }
    // The test knows only the small-letter form, so it has to follow the folding: "To run" becomes
    // "run" when folded, but keeps its "To " when not.
    if (key.rfind("to ", 0) == 0) key = key.substr(3);
    return key;
}

// The form under which Build files a gloss and under which the look-ups search for it. Both sides
// must go through this function, or their keys no longer meet.
std::string GlossKey(std::string_view gloss) {
    return GlossKeyOf(gloss, true);
}

// Two or more letters, every one a capital: "ITS", "TV".
bool IsAcronym(std::string_view text) {
    // Signs and digits neither help nor harm: "A1" has one letter and fails, "3D TV" has three and
    // passes.
    int letters = 0;
    for (char c : text) {
        if (c >= 'a' && c <= 'z') return false;
        if (c >= 'A' && c <= 'Z') ++letters;
    }
    return letters >= 2;
}

// How familiar a headword's characters are: the fewest headwords that any of its kanji
// is written in (UINT32_MAX for a word in kana). Glossaries mark no word frequencies;
// words in rare characters are rare words.
constexpr uint16_t kFirstKanji = 0x889F;  // Shift-JIS
// Fewer uses than this make a kanji rare (in EDICT a quarter of its kanji have more).
constexpr uint32_t kFamiliarUses = 60;

template <class Each>
void ForEachKanji(std::string_view headword, Each each) {
    // Walks by whole characters, since the second byte of a pair can look like a lead byte or a
    // letter. A lead byte with nothing after it counts as a single byte, so the walk stays inside
    // the text.
    for (size_t i = 0; i < headword.size();) {
        const auto c = static_cast<unsigned char>(headword[i]);
        if (platform::IsMbcsLeadByte(c) && i + 1 < headword.size()) {
            const auto code = static_cast<uint16_t>((c << 8) | static_cast<unsigned char>(headword[i + 1]));
            if (code >= kFirstKanji) each(code);
            i += 2;
        } else {
            ++i;
        }
    }
}

uint32_t Familiarity(std::string_view headword, const std::unordered_map<uint16_t, uint32_t>& kanjiUses) {
    // Starting at the top keeps a word without kanji from ever counting as rare. A headword whose
    // two kanji occur in 500 and 12 headwords gets 12, which is under kFamiliarUses, so Build
    // marks it rare.
    uint32_t least = UINT32_MAX;
    ForEachKanji(headword, [&](uint16_t code) {
        auto f = kanjiUses.find(code);
        least = std::min<uint32_t>(least, f == kanjiUses.end() ? 0 : f->second);
    });
    return least;
}

}  // namespace

bool IsKatakanaWord(std::string_view sjis) {
    // Katakana and both marks take two bytes each here, so an odd length already rules the word
    // out. Half-width katakana take one byte each and fail the range test below when read as
    // pairs.
    if (sjis.empty() || sjis.size() % 2 != 0) return false;
    for (size_t i = 0; i + 1 < sjis.size(); i += 2) {
        const unsigned code = (static_cast<unsigned char>(sjis[i]) << 8) | static_cast<unsigned char>(sjis[i + 1]);
        const bool katakana = code >= 0x8340 && code <= 0x8396;
        const bool mark = code == 0x815B || code == 0x8145;  // ー ・
        if (!katakana && !mark) return false;
    }
    return true;
}

std::filesystem::path EdictDictionary::CachePathFor(const std::filesystem::path& source) {
    std::filesystem::path base;
    // A relative XDG_CACHE_HOME is to be ignored.
    if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && cache[0] == '/') {
        base = cache;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = std::filesystem::path(home) / ".cache";
    } else {
        // Without a home there is no cache: Map turns the empty path down, and Load skips the
        // writing.
        return {};
    }
    // Hashing the absolute path gives each source a cache file of its own and lets a relative and
    // an absolute spelling of one path share it. The name takes 6 + 16 + 4 characters and a
    // terminator, 27 of the 48 bytes.
    std::error_code ignored;
    char name[48];
    std::snprintf(name, sizeof name, "edict-%016llx.tqc",
                  static_cast<unsigned long long>(
                      edict_image::KeyHash(std::filesystem::absolute(source, ignored).native())));
    return base / "tq" / name;
}

bool EdictDictionary::Load(const std::filesystem::path& path, std::stop_token stop,
                           const std::filesystem::path& compiled) {
    Clear();
    if (stop.stop_requested()) return false;
    // Taken before the text is read, so that a change during the reading shows when the stamp is
    // taken again below. A pipe has no stamp, so it is neither mapped nor cached and goes through
    // Build each time.
    const std::optional<edict_image::SourceStamp> stamp = edict_image::StampOf(path);
    const std::filesystem::path cache = stamp ? CachePathFor(path) : std::filesystem::path();
    if (stamp && (Map(compiled, *stamp) || Map(cache, *stamp))) {
        path_ = path;
        return true;
    }
    std::string text;
    if (!ReadWholeStoppable(path, stop, text) || !Build(text, stop, stamp.value_or(edict_image::SourceStamp{}))) {
        Clear();
        return false;
    }
    path_ = path;
    // The next start maps what this one compiled, unless the text changed meanwhile. A
    // cache that cannot be written costs the next start its time, nothing else.
    if (!cache.empty() && edict_image::StampOf(path) == stamp) {
        std::error_code ignored;
        std::filesystem::create_directories(cache.parent_path(), ignored);
        (void)platform::WriteFileAtomically(cache, *built_);
    }
    return true;
}

// Works on a dictionary of its own and cannot be stopped. The source must have a stamp, because
// Load accepts an image only by comparing stamps; text from a pipe is therefore refused.
bool EdictDictionary::Compile(const std::filesystem::path& source, const std::filesystem::path& target) {
    const std::optional<edict_image::SourceStamp> stamp = edict_image::StampOf(source);
    std::string text;
    EdictDictionary dictionary;
    if (!stamp || !ReadWholeStoppable(source, {}, text) || !dictionary.Build(text, {}, *stamp)) return false;
    return platform::WriteFileAtomically(target, *dictionary.built_).ok();
}

// Members change only after the file has opened, passed the image's checks and shown the expected
// stamp. A refused candidate thus leaves nothing behind, and Load can go on to the next one.
bool EdictDictionary::Map(const std::filesystem::path& file, const edict_image::SourceStamp& source) {
    if (file.empty()) return false;
    std::optional<platform::MappedFile> mapped = platform::MappedFile::Open(file);
    if (!mapped) return false;
    std::optional<edict_image::Image> image = edict_image::Image::Open(mapped->bytes());
    if (!image || image->source() != source) return false;
    // The mapping's bytes stay where they are when it moves.
    mapped_ = std::move(mapped);
    image_ = image;
    return true;
}

// The image is only a view of the bytes in mapped_ or built_, so it is dropped before its owners.
// Views handed out earlier by Written end here too.
void EdictDictionary::Clear() {
    path_.clear();
    image_.reset();
    mapped_.reset();
    built_.reset();
}

bool EdictDictionary::LoadFromEucJp(std::string_view text, std::stop_token stop) {
    Clear();
    // The text has no file behind it, so the image carries a default stamp and path_ stays empty.
    if (Build(text, stop, {})) return true;
    Clear();
    return false;
}

// Goes over the entries twice, because whether a kanji is rare is known only once all headwords
// are counted. The second pass fills the records and gathers the postings of each gloss key; these
// are then laid end to end, the slot tables are made, and the result is opened like an image from
// a file. Members are set only at the very end.
bool EdictDictionary::Build(std::string_view text, const std::stop_token& stop,
                            const edict_image::SourceStamp& source) {
    using edict_image::Entry, edict_image::Image, edict_image::Parts, edict_image::Posting, edict_image::Text;
    const std::optional<std::vector<EdictEntry>> parsed = ParseEdictText(text, stop);
    if (!parsed) return false;
    const std::vector<EdictEntry>& entries = *parsed;
    // Entry numbers are stored in 32 bits, and the counter of the main loop has that width too:
    // with more entries it would wrap and never reach the end.
    if (entries.size() > UINT32_MAX) return false;

    std::unordered_map<uint16_t, uint32_t> kanjiUses;  // kanji -> headwords written with it
    for (const EdictEntry& e : entries) {
        if (stop.stop_requested()) return false;
        // Counts a kanji once for each headword, however often it recurs there: a word that writes
        // the same kanji twice adds 1, not 2.
        std::vector<uint16_t> seen;
        ForEachKanji(e.headword, [&](uint16_t code) {
            if (std::find(seen.begin(), seen.end(), code) != seen.end()) return;
            seen.push_back(code);
            ++kanjiUses[code];
        });
    }

    Parts parts;
    // Each string once: tags, and the gloss keys that are their glosses, recur throughout.
    std::unordered_map<std::string, Text> placed;
    // Answers where a string lies in the shared text, appending it the first time. After "dog" at
    // 0 and "cat" at 3, a second "dog" gets offset 0 and length 3 again. An offset too large for
    // 32 bits does no harm, as Assemble gives up on a string section of that size and Build then
    // fails.
    auto add = [&parts, &placed](std::string_view s) {
        auto [it, added] = placed.try_emplace(std::string(s));
        if (added) {
            it->second = {static_cast<uint32_t>(parts.strings.size()), static_cast<uint32_t>(s.size())};
            parts.strings.append(s);
        }
        return it->second;
    };
    // Of several entries of one headword the first common one wins; of one reading, the first.
    std::unordered_map<std::string_view, uint32_t> byHeadword, byReading;
    std::unordered_map<std::string, uint32_t> keyIndex;
    std::vector<std::string> keys;
    std::vector<std::vector<Posting>> postings;
    parts.entries.reserve(entries.size());
    for (uint32_t i = 0; i < entries.size(); ++i) {
        if (stop.stop_requested()) return false;
        const EdictEntry& e = entries[i];
        Entry record;
        record.headword = add(e.headword);
        record.reading = add(e.reading);
        // The present size is where this entry's own run begins, so it must be read before the
        // glosses are appended. Entries with 2, 1 and 3 glosses start at 0, 2 and 3.
        record.firstGloss = static_cast<uint32_t>(parts.glosses.size());
        record.glossCount = static_cast<uint32_t>(e.glosses.size());
        record.firstTag = static_cast<uint32_t>(parts.tags.size());
        record.tagCount = static_cast<uint32_t>(e.tags.size());
        record.flags = (e.common ? uint32_t{edict_image::kCommon} : 0u) |
                       (Familiarity(e.headword, kanjiUses) < kFamiliarUses ? uint32_t{edict_image::kRareKanji} : 0u);
        parts.entries.push_back(record);
        for (size_t g = 0; g < e.glosses.size(); ++g)
            parts.glosses.push_back({add(e.glosses[g]), e.facts[g].parts, e.facts[g].marked, e.facts[g].sense, 0});
        for (const std::string& t : e.tags) parts.tags.push_back(add(t));

        // The keys of both maps are views into the parsed entries, which therefore stay unchanged
        // until the slot tables are made.
        auto [it, added] = byHeadword.emplace(e.headword, i);
        if (added) {
            // longestKey covers headwords and readings alike, since LongestMatch uses it to bound
            // its search for both. A key left out here could be too long ever to be tried.
            parts.longestKey = std::max<uint64_t>(parts.longestKey, e.headword.size());
        } else if (e.common && !entries[it->second].common) {
            // With entry 4 not common and entries 9 and 12 common, the headword first points to 4,
            // moves to 9 and stays there.
            it->second = i;
        }
        if (!e.reading.empty() && byReading.emplace(e.reading, i).second)
            parts.longestKey = std::max<uint64_t>(parts.longestKey, e.reading.size());
        // A gloss numbered above UINT16_MAX, or one whose key comes out empty, stays in its entry
        // but gets no posting, so no English look-up finds it.
        for (size_t g = 0; g < e.glosses.size() && g <= UINT16_MAX; ++g) {
            std::string key = GlossKey(e.glosses[g]);
            if (key.empty()) continue;
            // A key's number is its place in both `keys` and `postings`, so the two grow together.
            // The map keeps its own copy of the key, which leaves this one free to be moved.
            auto [k, newKey] = keyIndex.emplace(key, static_cast<uint32_t>(keys.size()));
            if (newKey) {
                keys.push_back(std::move(key));
                postings.emplace_back();
            }
            // Two glosses of one entry can share a key, as "dog" and "dog (Canis familiaris)" do.
            // Both are filed, and MatchEnglish keeps the better one.
            postings[k->second].push_back({i, static_cast<uint32_t>(g)});
        }
    }
    // Must follow the numbering in keyIndex, because the gloss slots store these numbers. Keys
    // with 2 and 3 postings get runs that start at 0 and 2.
    for (size_t k = 0; k < keys.size(); ++k) {
        parts.glossKeys.push_back({add(keys[k]), static_cast<uint32_t>(parts.postings.size()),
                                   static_cast<uint32_t>(postings[k].size())});
        parts.postings.insert(parts.postings.end(), postings[k].begin(), postings[k].end());
    }
    // The pairs view strings held by the maps, and MakeTable is done with them before it returns.
    // The order in which a map is walked may change which slot a key lands in, but not what is
    // found.
    auto table = [](const auto& index) {
        std::vector<std::pair<std::string_view, uint32_t>> pairs(index.begin(), index.end());
        return edict_image::MakeTable(pairs);
    };
    parts.headwordSlots = table(byHeadword);
    parts.readingSlots = table(byReading);
    parts.glossSlots = table(keyIndex);

    // Kept on the heap so that the characters stay where they are when ownership passes to built_;
    // the image opened below points at them.
    auto bytes = std::make_unique<std::string>(edict_image::Assemble(parts, source));
    // Also catches sections too large to number: Assemble then answers an empty string, which Open
    // refuses.
    std::optional<Image> image = Image::Open(*bytes);
    if (!image) return false;
    built_ = std::move(bytes);
    image_ = image;
    return true;
}

// Needs a loaded dictionary and an index below size(); neither is tested here, nor in the other
// accessors that take an entry number.
EdictEntry EdictDictionary::entry(size_t index) const {
    const edict_image::Entry e = image_->entry(index);
    EdictEntry out;
    out.headword = image_->text(e.headword);
    out.reading = image_->text(e.reading);
    for (uint32_t g = 0; g < e.glossCount; ++g) {
        const edict_image::Gloss gloss = image_->gloss(e.firstGloss + g);
        out.glosses.emplace_back(image_->text(gloss.text));
        out.facts.push_back({gloss.parts, gloss.marked != 0, gloss.sense});
    }
    out.tags = Tags(index);
    out.common = (e.flags & edict_image::kCommon) != 0;
    return out;
}

// The tag "uk" marks a word usually written in kana, so its reading stands for it. An entry
// without a reading keeps its headword whatever its tags say. The view lasts only as long as the
// image.
std::string_view EdictDictionary::Written(size_t index) const {
    const edict_image::Entry e = image_->entry(index);
    const std::string_view reading = image_->text(e.reading);
    if (!reading.empty())
        for (uint32_t t = 0; t < e.tagCount; ++t)
            if (image_->text(image_->tag(e.firstTag + t)) == "uk") return reading;
    return image_->text(e.headword);
}

std::vector<std::string> EdictDictionary::Tags(size_t index) const {
    const edict_image::Entry e = image_->entry(index);
    std::vector<std::string> tags;
    for (uint32_t t = 0; t < e.tagCount; ++t) tags.emplace_back(image_->text(image_->tag(e.firstTag + t)));
    return tags;
}

std::string_view EdictDictionary::Headword(size_t i) const {
    return image_->text(image_->entry(i).headword);
}

std::string_view EdictDictionary::GlossText(const edict_image::Entry& e, size_t g) const {
    return image_->text(image_->gloss(e.firstGloss + g).text);
}

// Collects the ends of all candidates first and then tries them from the longest down. Nothing
// found, or a `pos` at the end of the text, answers 0 and leaves `entryIndex` untouched.
size_t EdictDictionary::LongestMatch(std::string_view text, size_t pos, size_t* entryIndex) const {
    if (!image_) return 0;
    // Candidate lengths end on character boundaries only.
    std::vector<size_t> ends;
    size_t p = pos;
    // The last candidate may pass longestKey by one byte, when a two-byte character starts just
    // below it; that costs one vain look-up.
    while (p < text.size() && p - pos < image_->longestKey()) {
        unsigned char c = static_cast<unsigned char>(text[p]);
        size_t width = (platform::IsMbcsLeadByte(c) && p + 1 < text.size()) ? 2 : 1;
        p += width;
        ends.push_back(p);
    }
    // Length counts before kind: a reading of 6 bytes beats a headword of 4, and the headword goes
    // first only among equal lengths.
    for (auto it = ends.rbegin(); it != ends.rend(); ++it) {
        const std::string_view key = text.substr(pos, *it - pos);
        // Different keys can meet in the table, so the full text of the entry decides, not the
        // hash.
        auto found = image_->Find(edict_image::kHeadwordSlots, key, [&](uint32_t i) { return Headword(i) == key; });
        if (!found)
            found = image_->Find(edict_image::kReadingSlots, key,
                                 [&](uint32_t i) { return image_->text(image_->entry(i).reading) == key; });
        if (found) {
            if (entryIndex) *entryIndex = *found;
            return key.size();
        }
    }
    return 0;
}

std::vector<size_t> EdictDictionary::EntriesForEnglish(std::string_view word, size_t limit) const {
    std::vector<size_t> entries;
    // The word may stand at the start of a sentence, so "Dog" matches the gloss "dog" as well as
    // "dog" itself would. No part of speech is preferred.
    for (const EnglishMatch& m : MatchEnglish({EnglishForm{std::string(word), true, false}}, 0, limit))
        entries.push_back(m.entry);
    return entries;
}

namespace {

// The postings of a folded gloss key, as [first, first + count).
std::optional<edict_image::GlossKey> FindGlossKey(const edict_image::Image& image, std::string_view key) {
    // Expects a key made by GlossKey: the table holds folded keys only, so "May" would not be
    // found as it stands.
    auto found = image.Find(edict_image::kGlossSlots, key,
                            [&](uint32_t k) { return image.text(image.glossKey(k).key) == key; });
    if (!found) return std::nullopt;
    return image.glossKey(*found);
}

}  // namespace

// Finds the glosses through the folded key, then compares each in its own letter case. Remarks and
// "to " are cut from the gloss first, so `text` is the bare word: "go" matches the gloss "to go".
bool EdictDictionary::HasGlossWritten(std::string_view text) const {
    if (!image_) return false;
    const std::optional<edict_image::GlossKey> f = FindGlossKey(*image_, GlossKey(text));
    if (!f) return false;
    for (uint32_t p = 0; p < f->postingCount; ++p) {
        const std::optional<edict_image::Posting> posting = image_->posting(f->firstPosting + p);
        if (posting && GlossKeyOf(GlossText(image_->entry(posting->entry), posting->gloss), false) == text) return true;
    }
    return false;
}

// Gathers the postings of each form's key, drops acronyms that do not fit, and gives every
// remaining gloss a rank in which smaller is better. An entry reached by several forms or glosses
// appears once, with its best rank.
std::vector<EnglishMatch> EdictDictionary::MatchEnglish(const std::vector<EnglishForm>& forms, uint8_t wanted,
                                                        size_t limit) const {
    using Rank = std::tuple<int, int, int, int, int, int, int, int, int, int, size_t, size_t>;
    struct Found {
        Rank rank;
        EnglishMatch match;
    };
    std::vector<Found> found;
    if (!image_) return {};
    // Places stay valid while matches are gathered, because `found` only grows until the sort.
    std::unordered_map<size_t, size_t> slotOf;  // entry -> its place in `found`
    for (const EnglishForm& form : forms) {
        const std::string key = GlossKey(form.text);
        const std::optional<edict_image::GlossKey> f = FindGlossKey(*image_, key);
        if (!f) continue;
        const bool writtenInCapitals = IsAcronym(form.text);
        std::string lowered = form.text;
        // Only the first letter is lowered. With lowerFirst, "May" matches the glosses "May" and
        // "may" equally well; without it, "may" falls to case rank 1.
        if (!lowered.empty() && lowered[0] >= 'A' && lowered[0] <= 'Z') lowered[0] = static_cast<char>(lowered[0] - 'A' + 'a');
        for (uint32_t p = 0; p < f->postingCount; ++p) {
            const std::optional<edict_image::Posting> posting = image_->posting(f->firstPosting + p);
            if (!posting) continue;
            const size_t i = posting->entry, g = posting->gloss;
            const edict_image::Entry e = image_->entry(i);
            const std::string cased = GlossKeyOf(GlossText(e, g), false);
            int caseRank = 1;
            if (cased == form.text || (form.lowerFirst && cased == lowered)) {
                caseRank = 0;
            } else if (IsAcronym(cased) && !writtenInCapitals) {
                continue;  // "its" is not ITS
            }
            const edict_image::Gloss facts = image_->gloss(e.firstGloss + g);
            const std::string_view headword = image_->text(e.headword);
            const int partRank = wanted == 0 || (facts.parts & wanted) ? 0 : 1;
            // Compared from left to right, so an earlier place outweighs all later ones: when
            // case, part and marking tie, a common entry matched at gloss 4 beats an uncommon one
            // matched at gloss 0. The gloss's position counts twice, roughly in the seventh place
            // and exactly in the tenth.
            const Rank rank{caseRank,
                            partRank,
                            facts.marked ? 1 : 0,
                            (e.flags & edict_image::kCommon) ? 0 : 1,
                            IsKatakanaWord(headword) ? 1 : 0,
                            form.secondary ? 1 : 0,
                            facts.sense == 0 && g < 3 ? 0 : 1,
                            e.glossCount == 1 ? 0 : 1,
                            (e.flags & edict_image::kRareKanji) ? 1 : 0,
                            static_cast<int>(g),
                            headword.size(),
                            i};
            auto [slot, added] = slotOf.emplace(i, found.size());
            if (added) {
                found.push_back({rank, {i, facts.parts}});
            } else if (rank < found[slot->second].rank) {
                // The parts are replaced along with the rank, since they belong to the gloss that
                // won.
                found[slot->second] = {rank, {i, facts.parts}};
            }
        }
    }
    // Each entry is in the list once and its number closes the rank, so no two ranks are equal and
    // the order is fixed.
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.rank < b.rank; });
    std::vector<EnglishMatch> result;
    for (size_t k = 0; k < found.size() && k < limit; ++k) result.push_back(found[k].match);
    return result;
}

}  // namespace engines
