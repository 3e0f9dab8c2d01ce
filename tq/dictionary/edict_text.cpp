/*
 * Turns EDICT's EUC-JP text into entries one line at a time. Each line is converted to Shift-JIS
 * first and then cut at " /" into a head (headword and optional reading) and a run of glosses
 * separated by slashes. The leading parenthesised groups of each gloss are stripped into tags,
 * which update state carried along the line: the current parts of speech, the marks and the sense
 * number. That state is copied into the facts stored beside each kept gloss, so the glosses must
 * be read in file order.
 */
#include "tq/dictionary/edict_text.h"

#include <iconv.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace tq {

namespace {

// Owns one conversion descriptor, reused for each line of a parse. It must not be copied, since
// both destructors would close the same descriptor.
class EucToSjis {
  public:
    EucToSjis() : cd_(iconv_open("CP932", "EUC-JP")) {}
    ~EucToSjis() {
        if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
    }
    bool Convert(std::string_view in, std::string& out) {
        out.clear();
        if (cd_ == reinterpret_cast<iconv_t>(-1)) return false;
        // Puts the descriptor back in its initial state, so that a line that failed halfway cannot
        // affect the next one.
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        // Two-byte characters stay two bytes and ASCII stays one, so the input's size is enough
        // room; the surplus is cut off after the conversion.
        out.resize(in.size() + 8);
        char* src = const_cast<char*>(in.data());
        size_t srcLeft = in.size();
        char* dst = out.data();
        size_t dstLeft = out.size();
        // An invalid or unmappable sequence ends up here. `out` then still has its padded size, so
        // its content means nothing after false.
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
    // "(v5r,vi) (1) to run" takes two rounds: the first adds the tags "v5r" and "vi", the second
    // sets newSense, and "to run" is returned. A group with no closing parenthesis stops the loop
    // and stays in the text.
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
    // The tests run in order and the first that fits a tag decides: "vs" counts as a noun before
    // the verb test is reached, while "vs-i" is a verb. {"n", "vs", "adj-no"} gives 1 | 4 = 5.
    // Unknown tags add nothing, so 0 tells the caller that no part of speech was named.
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

// Returns a reference into the entry, valid only as long as the entry is. "uk" is looked for in
// the tags of the first kept gloss, and an entry without a reading always gives its headword.
const std::string& EdictEntry::Written() const {
    if (!reading.empty())
        for (const auto& t : tags)
            if (t == "uk") return reading;
    return headword;
}

std::filesystem::path EdictDefaultPath() {
    // A variable that is set but empty counts as unset.
    if (const char* env = std::getenv("ORVANTA_EDICT"); env && *env) return env;
    return "/usr/share/edict/edict";
}

std::optional<std::vector<EdictEntry>> ParseEdictText(std::string_view text, std::stop_token stop) {
    std::vector<EdictEntry> entries;
    EucToSjis converter;
    std::string line;
    size_t pos = 0;
    while (pos < text.size()) {
        // Checked once a line; the entries gathered so far are dropped.
        if (stop.stop_requested()) return std::nullopt;
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view raw = text.substr(pos, end - pos);
        // After a last line without a newline this lies past the end of the text, which ends the
        // loop.
        pos = end + 1;
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        // The file's first line is a title in a full-width blank headword.
        if (raw.size() < 4 || static_cast<unsigned char>(raw[0]) == 0xA1) continue;
        if (!converter.Convert(raw, line)) continue;
        std::string_view view(line);
        // Space and slash are never the second byte of a Shift-JIS character, so neither this
        // search nor the split at "/" below can hit the middle of one.
        size_t slash = view.find(" /");
        if (slash == std::string_view::npos) continue;
        EdictEntry entry;
        std::string_view head = view.substr(0, slash);
        size_t bracket = head.find(" [");
        if (bracket != std::string_view::npos) {
            size_t close = head.find(']', bracket);
            if (close == std::string_view::npos) continue;
            // Skips the two bytes of " [": in "AB [cd]" the bracket is found at 2 and the close at
            // 6, so two bytes are taken from 4, "cd".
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
            // A gloss that names no part of speech keeps the one before it.
            if (const uint8_t named = PartsOfTags(tags)) parts = named;
            if (newSense) {
                // The number goes up only once a gloss is stored, so "(1)" on the first gloss
                // leaves 0 and "(2)" later gives 1. It stops at 255 instead of wrapping to 0.
                if (!entry.glosses.empty() && sense < UINT8_MAX) ++sense;
                senseMarked = false;
            }
            // Runs after the reset above, so that a mark in the same gloss as the sense number
            // counts for the new sense.
            for (const std::string& t : tags) {
                formMarked = formMarked || IsFormMark(t);
                senseMarked = senseMarked || IsSenseMark(t);
            }
            // A gloss of tags alone has already changed the parts and marks for those after it,
            // but is not stored itself.
            if (cleaned.empty() || cleaned.rfind("EntL", 0) == 0) continue;
            // The tags may be moved away only here, after the loops that read them.
            if (first) entry.tags = std::move(tags);
            EdictGlossFacts facts;
            // EDICT writes verb senses "to walk".
            facts.parts = cleaned.rfind("to ", 0) == 0 ? static_cast<uint8_t>(parts | kPartVerb) : parts;
            facts.marked = formMarked || senseMarked;
            facts.sense = sense;
            // Facts and glosses are pushed as a pair, which keeps the two vectors equal in length
            // and index.
            entry.facts.push_back(facts);
            entry.glosses.push_back(std::move(cleaned));
            first = false;
        }
        if (entry.glosses.empty()) continue;
        entries.push_back(std::move(entry));
    }
    return entries;
}

}  // namespace tq
