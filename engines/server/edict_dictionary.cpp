#include "engines/server/edict_dictionary.h"

#include <iconv.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <tuple>
#include <unordered_map>

#include "engines/server/gloss_remarks.h"
#include "engines/server/stoppable_read.h"
#include "platform/cstring.h"

namespace engines {

namespace {

class EucToSjis {
  public:
    EucToSjis() : cd_(iconv_open("CP932", "EUC-JP")) {}
    ~EucToSjis() {
        if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
    }
    bool Convert(std::string_view in, std::string& out) {
        out.clear();
        if (cd_ == reinterpret_cast<iconv_t>(-1)) return false;
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        out.resize(in.size() + 8);
        char* src = const_cast<char*>(in.data());
        size_t srcLeft = in.size();
        char* dst = out.data();
        size_t dstLeft = out.size();
        if (iconv(cd_, &src, &srcLeft, &dst, &dstLeft) == static_cast<size_t>(-1)) return false;
        out.resize(out.size() - dstLeft);
        return true;
    }

  private:
    iconv_t cd_;
};

std::string Trim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && s[b] == ' ') ++b;
    while (e > b && s[e - 1] == ' ') --e;
    return std::string(s.substr(b, e - b));
}

// Removes the leading "(…)" groups of a gloss; their words go to `tags`.
std::string StripTags(std::string_view gloss, std::vector<std::string>* tags, bool* newSense = nullptr) {
    auto trim = [](std::string_view v) {
        while (!v.empty() && v.front() == ' ') v.remove_prefix(1);
        while (!v.empty() && v.back() == ' ') v.remove_suffix(1);
        return v;
    };
    std::string_view g = trim(gloss);
    while (!g.empty() && g[0] == '(') {
        size_t close = g.find(')');
        if (close == std::string_view::npos) break;
        if (tags) {
            std::string_view inner = g.substr(1, close - 1);
            while (!inner.empty()) {
                size_t comma = inner.find(',');
                std::string_view tag = inner.substr(0, comma);
                inner =
                    comma == std::string_view::npos ? std::string_view() : inner.substr(comma + 1);
                if (!tag.empty() && !std::isdigit(static_cast<unsigned char>(tag[0]))) {
                    tags->emplace_back(tag);
                } else if (!tag.empty() && newSense) {
                    *newSense = true;  // "(2)": the gloss starts a sense
                }
            }
        }
        g = trim(g.substr(close + 1));
    }
    return std::string(g);
}

// The look-up key of a gloss: without "to " and without parenthesised remarks ("dog
// (Canis familiaris)" is found as "dog"); lower case when `fold`.
std::string GlossKeyOf(std::string_view gloss, bool fold) {
    std::string key = WithoutRemarks(gloss);
    if (fold) {
        for (char& c : key) {
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        }
    }
    if (key.rfind("to ", 0) == 0) key = key.substr(3);
    return key;
}

std::string GlossKey(std::string_view gloss) {
    return GlossKeyOf(gloss, true);
}

// A word written wholly in katakana: a loan that mirrors the English word, which a
// learner reads less well than a native word of the same sense.
bool IsKatakanaWord(std::string_view sjis) {
    if (sjis.empty() || sjis.size() % 2 != 0) return false;
    for (size_t i = 0; i + 1 < sjis.size(); i += 2) {
        const unsigned code = (static_cast<unsigned char>(sjis[i]) << 8) | static_cast<unsigned char>(sjis[i + 1]);
        const bool katakana = code >= 0x8340 && code <= 0x8396;
        const bool mark = code == 0x815B || code == 0x8145;  // ー ・
        if (!katakana && !mark) return false;
    }
    return true;
}

// Two or more letters, every one a capital: "ITS", "TV".
bool IsAcronym(std::string_view text) {
    int letters = 0;
    for (char c : text) {
        if (c >= 'a' && c <= 'z') return false;
        if (c >= 'A' && c <= 'Z') ++letters;
    }
    return letters >= 2;
}

// Tags that mark a written form a reader would not choose (outdated or irregular kanji),
// or a sense of a register of its own (archaic, vulgar, honorific …).
bool IsFormMark(const std::string& tag) {
    static const char* const kMarks[] = {"oK", "ok", "iK", "ik", "io", "ateji", "oik"};
    return std::find(std::begin(kMarks), std::end(kMarks), tag) != std::end(kMarks);
}
bool IsSenseMark(const std::string& tag) {
    static const char* const kMarks[] = {"arch", "obs", "obsc", "rare", "vulg", "sl", "derog", "X", "male",
                                         "fem",  "hon", "hum",  "col",  "joc",  "poet", "m-sl", "net-sl"};
    return std::find(std::begin(kMarks), std::end(kMarks), tag) != std::end(kMarks);
}

// The parts of speech that EDICT's tags of a sense name.
uint8_t PartsOfTags(const std::vector<std::string>& tags) {
    static const char* const kVerbTags[] = {"vk", "vn", "vr", "vz", "vi", "vt", "vs-c", "vs-i", "vs-s", "v-unspec", "iv"};
    static const char* const kOtherTags[] = {"exp", "int", "conj", "prt", "aux", "aux-v", "aux-adj", "pref",
                                             "suf", "ctr", "num", "cop-da", "unc"};
    uint8_t parts = 0;
    for (const std::string& t : tags) {
        if (t == "n" || t.rfind("n-", 0) == 0 || t == "pn" || t == "vs") {
            parts |= kPartNoun;  // "vs": a noun that takes suru
        } else if ((t.size() > 1 && t[0] == 'v' && std::isdigit(static_cast<unsigned char>(t[1]))) ||
                   std::find(std::begin(kVerbTags), std::end(kVerbTags), t) != std::end(kVerbTags)) {
            parts |= kPartVerb;
        } else if (t.rfind("adj", 0) == 0) {
            parts |= kPartAdjective;
        } else if (t == "adv" || t == "adv-to") {
            parts |= kPartAdverb;
        } else if (std::find(std::begin(kOtherTags), std::end(kOtherTags), t) != std::end(kOtherTags)) {
            parts |= kPartOther;
        }
    }
    return parts;
}

}  // namespace

const std::string& EdictEntry::Written() const {
    if (!reading.empty())
        for (const auto& t : tags)
            if (t == "uk") return reading;
    return headword;
}

std::filesystem::path EdictDictionary::DefaultPath() {
    if (const char* env = std::getenv("ORVANTA_EDICT"); env && *env) return env;
    return "/usr/share/edict/edict";
}

bool EdictDictionary::Load(const std::filesystem::path& path, std::stop_token stop) {
    std::string text;
    if (!ReadWholeStoppable(path, stop, text)) {
        Clear();
        return false;
    }
    if (!LoadFromEucJp(text, stop)) return false;
    path_ = path;
    return true;
}

void EdictDictionary::Clear() {
    path_.clear();
    entries_.clear();
    byHeadword_.clear();
    byReading_.clear();
    byGloss_.clear();
    kanjiUses_.clear();
    longestKey_ = 0;
}

bool EdictDictionary::LoadFromEucJp(std::string_view text, std::stop_token stop) {
    path_.clear();
    EucToSjis converter;
    std::string line;
    size_t pos = 0;
    while (pos < text.size()) {
        if (stop.stop_requested()) {
            Clear();
            return false;
        }
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view raw = text.substr(pos, end - pos);
        pos = end + 1;
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        // The file's first line is a title in a full-width blank headword.
        if (raw.size() < 4 || static_cast<unsigned char>(raw[0]) == 0xA1) continue;
        if (!converter.Convert(raw, line)) continue;
        std::string_view view(line);
        size_t slash = view.find(" /");
        if (slash == std::string_view::npos) continue;
        EdictEntry entry;
        std::string_view head = view.substr(0, slash);
        size_t bracket = head.find(" [");
        if (bracket != std::string_view::npos) {
            size_t close = head.find(']', bracket);
            if (close == std::string_view::npos) continue;
            entry.reading = std::string(head.substr(bracket + 2, close - bracket - 2));
            head = head.substr(0, bracket);
        }
        entry.headword = Trim(head);
        if (entry.headword.empty()) continue;
        std::string_view rest = view.substr(slash + 2);
        bool first = true;
        // The parts of speech a sense names hold for the glosses after it, until the next;
        // marks of a sense hold to its end, marks of the written form for every gloss.
        uint8_t parts = 0;
        bool formMarked = false, senseMarked = false;
        uint8_t sense = 0;
        while (!rest.empty()) {
            size_t next = rest.find('/');
            std::string_view gloss = rest.substr(0, next);
            rest = next == std::string_view::npos ? std::string_view() : rest.substr(next + 1);
            if (gloss.empty()) continue;
            std::vector<std::string> tags;
            bool newSense = false;
            std::string cleaned = StripTags(gloss, &tags, &newSense);
            if (cleaned == "(P)" || gloss == "(P)") {
                entry.common = true;
                continue;
            }
            if (const uint8_t named = PartsOfTags(tags)) parts = named;
            if (newSense) {
                if (!entry.glosses.empty() && sense < UINT8_MAX) ++sense;
                senseMarked = false;
            }
            for (const std::string& t : tags) {
                formMarked = formMarked || IsFormMark(t);
                senseMarked = senseMarked || IsSenseMark(t);
            }
            if (cleaned.empty() || cleaned.rfind("EntL", 0) == 0) continue;
            if (first) entry.tags = std::move(tags);
            EdictGlossFacts facts;
            // EDICT writes verb senses "to walk".
            facts.parts = cleaned.rfind("to ", 0) == 0 ? static_cast<uint8_t>(parts | kPartVerb) : parts;
            facts.marked = formMarked || senseMarked;
            facts.sense = sense;
            entry.facts.push_back(facts);
            entry.glosses.push_back(std::move(cleaned));
            first = false;
        }
        if (entry.glosses.empty()) continue;
        entries_.push_back(std::move(entry));
    }
    if (!Index(stop)) {
        Clear();
        return false;
    }
    return true;
}

uint32_t EdictDictionary::Familiarity(std::string_view headword) const {
    // Words in kana are as familiar as any.
    uint32_t least = UINT32_MAX;
    for (size_t i = 0; i < headword.size();) {
        const auto c = static_cast<unsigned char>(headword[i]);
        if (platform::IsMbcsLeadByte(c) && i + 1 < headword.size()) {
            const auto code = static_cast<uint16_t>((c << 8) | static_cast<unsigned char>(headword[i + 1]));
            if (code >= kFirstKanji) {
                auto f = kanjiUses_.find(code);
                least = std::min<uint32_t>(least, f == kanjiUses_.end() ? 0 : f->second);
            }
            i += 2;
        } else {
            ++i;
        }
    }
    return least;
}

bool EdictDictionary::Index(const std::stop_token& stop) {
    kanjiUses_.clear();
    for (const EdictEntry& e : entries_) {
        if (stop.stop_requested()) return false;
        std::vector<uint16_t> seen;
        for (size_t i = 0; i < e.headword.size();) {
            const auto c = static_cast<unsigned char>(e.headword[i]);
            if (platform::IsMbcsLeadByte(c) && i + 1 < e.headword.size()) {
                const auto code = static_cast<uint16_t>((c << 8) | static_cast<unsigned char>(e.headword[i + 1]));
                if (code >= kFirstKanji && std::find(seen.begin(), seen.end(), code) == seen.end()) {
                    seen.push_back(code);
                    ++kanjiUses_[code];
                }
                i += 2;
            } else {
                ++i;
            }
        }
    }
    byHeadword_.clear();
    byReading_.clear();
    byGloss_.clear();
    longestKey_ = 0;
    byHeadword_.reserve(entries_.size());
    byReading_.reserve(entries_.size());
    byGloss_.reserve(entries_.size() * 2);
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (stop.stop_requested()) return false;
        const auto& e = entries_[i];
        // Of several entries of one headword the first common one wins.
        auto [it, added] = byHeadword_.emplace(e.headword, i);
        if (added) {
            longestKey_ = std::max(longestKey_, e.headword.size());
        } else if (e.common && !entries_[it->second].common) {
            it->second = i;
        }
        if (!e.reading.empty() && byReading_.emplace(e.reading, i).second)
            longestKey_ = std::max(longestKey_, e.reading.size());
        for (size_t g = 0; g < e.glosses.size() && g <= UINT16_MAX; ++g) {
            std::string key = GlossKey(e.glosses[g]);
            if (key.empty()) continue;
            byGloss_[key].push_back({static_cast<uint32_t>(i), static_cast<uint16_t>(g)});
        }
    }
    return true;
}

size_t EdictDictionary::LongestMatch(std::string_view text, size_t pos, size_t* entryIndex) const {
    // Candidate lengths end on character boundaries only.
    std::vector<size_t> ends;
    size_t p = pos;
    while (p < text.size() && p - pos < longestKey_) {
        unsigned char c = static_cast<unsigned char>(text[p]);
        size_t width = (platform::IsMbcsLeadByte(c) && p + 1 < text.size()) ? 2 : 1;
        p += width;
        ends.push_back(p);
    }
    for (auto it = ends.rbegin(); it != ends.rend(); ++it) {
        std::string key(text.substr(pos, *it - pos));
        if (auto f = byHeadword_.find(key); f != byHeadword_.end()) {
            if (entryIndex) *entryIndex = f->second;
            return key.size();
        }
        if (auto f = byReading_.find(key); f != byReading_.end()) {
            if (entryIndex) *entryIndex = f->second;
            return key.size();
        }
    }
    return 0;
}

std::vector<size_t> EdictDictionary::EntriesForEnglish(std::string_view word, size_t limit) const {
    std::vector<size_t> entries;
    for (const EnglishMatch& m : MatchEnglish({EnglishForm{std::string(word), true, false}}, 0, limit))
        entries.push_back(m.entry);
    return entries;
}

bool EdictDictionary::HasGlossWritten(std::string_view text) const {
    auto f = byGloss_.find(GlossKey(text));
    if (f == byGloss_.end()) return false;
    for (const auto& [i, g] : f->second)
        if (GlossKeyOf(entries_[i].glosses[g], false) == text) return true;
    return false;
}

std::vector<EnglishMatch> EdictDictionary::MatchEnglish(const std::vector<EnglishForm>& forms, uint8_t wanted,
                                                        size_t limit) const {
    using Rank = std::tuple<int, int, int, int, int, int, int, int, int, int, size_t, size_t>;
    struct Found {
        Rank rank;
        EnglishMatch match;
    };
    std::vector<Found> found;
    std::unordered_map<size_t, size_t> slotOf;  // entry -> its place in `found`
    for (const EnglishForm& form : forms) {
        const std::string key = GlossKey(form.text);
        auto f = byGloss_.find(key);
        if (f == byGloss_.end()) continue;
        const bool writtenInCapitals = IsAcronym(form.text);
        std::string lowered = form.text;
        if (!lowered.empty() && lowered[0] >= 'A' && lowered[0] <= 'Z') lowered[0] = static_cast<char>(lowered[0] - 'A' + 'a');
        for (const auto& [entry, gloss] : f->second) {
            const size_t i = entry, g = gloss;
            const EdictEntry& e = entries_[i];
            const std::string cased = GlossKeyOf(e.glosses[g], false);
            int caseRank = 1;
            if (cased == form.text || (form.lowerFirst && cased == lowered)) {
                caseRank = 0;
            } else if (IsAcronym(cased) && !writtenInCapitals) {
                continue;  // "its" is not ITS
            }
            const EdictGlossFacts& facts = e.facts[g];
            const int partRank = wanted == 0 || (facts.parts & wanted) ? 0 : 1;
            const Rank rank{caseRank,
                            partRank,
                            facts.marked ? 1 : 0,
                            e.common ? 0 : 1,
                            IsKatakanaWord(e.headword) ? 1 : 0,
                            form.secondary ? 1 : 0,
                            facts.sense == 0 && g < 3 ? 0 : 1,
                            e.glosses.size() == 1 ? 0 : 1,
                            Familiarity(e.headword) < kFamiliarUses ? 1 : 0,
                            static_cast<int>(g),
                            e.headword.size(),
                            i};
            auto [slot, added] = slotOf.emplace(i, found.size());
            if (added) {
                found.push_back({rank, {i, facts.parts}});
            } else if (rank < found[slot->second].rank) {
                found[slot->second] = {rank, {i, facts.parts}};
            }
        }
    }
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.rank < b.rank; });
    std::vector<EnglishMatch> result;
    for (size_t k = 0; k < found.size() && k < limit; ++k) result.push_back(found[k].match);
    return result;
}

}  // namespace engines
