#include "engines/server/edict_dictionary.h"

#include <iconv.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

namespace engines {

namespace {

bool IsLead(unsigned char c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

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

std::string Lower(std::string_view s) {
    std::string r(s);
    for (auto& c : r)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return r;
}

std::string Trim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && s[b] == ' ') ++b;
    while (e > b && s[e - 1] == ' ') --e;
    return std::string(s.substr(b, e - b));
}

// Removes the leading "(…)" groups of a gloss; their words go to `tags`.
std::string StripTags(std::string_view gloss, std::vector<std::string>* tags) {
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
                if (!tag.empty() && !std::isdigit(static_cast<unsigned char>(tag[0])))
                    tags->emplace_back(tag);
            }
        }
        g = trim(g.substr(close + 1));
    }
    return std::string(g);
}

// The look-up key of a gloss: lower case, without "to " and without parenthesised
// remarks ("dog (Canis familiaris)" is found as "dog").
std::string GlossKey(std::string_view gloss) {
    std::string key;
    int depth = 0;
    for (char c : gloss) {
        if (c == '(') {
            ++depth;
        } else if (c == ')') {
            if (depth > 0) --depth;
        } else if (depth == 0) {
            key += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        }
    }
    key = Trim(key);
    while (key.find("  ") != std::string::npos) key.replace(key.find("  "), 2, " ");
    if (key.rfind("to ", 0) == 0) key = key.substr(3);
    return key;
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

bool EdictDictionary::Load(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream buffer;
    buffer << in.rdbuf();
    LoadFromEucJp(buffer.str());
    path_ = path;
    return true;
}

void EdictDictionary::LoadFromEucJp(std::string_view text) {
    path_.clear();
    EucToSjis converter;
    std::string line;
    size_t pos = 0;
    while (pos < text.size()) {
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
        while (!rest.empty()) {
            size_t next = rest.find('/');
            std::string_view gloss = rest.substr(0, next);
            rest = next == std::string_view::npos ? std::string_view() : rest.substr(next + 1);
            if (gloss.empty()) continue;
            std::string cleaned = StripTags(gloss, first ? &entry.tags : nullptr);
            if (cleaned == "(P)" || gloss == "(P)") {
                entry.common = true;
                continue;
            }
            if (cleaned.empty() || cleaned.rfind("EntL", 0) == 0) continue;
            entry.glosses.push_back(std::move(cleaned));
            first = false;
        }
        if (entry.glosses.empty()) continue;
        entries_.push_back(std::move(entry));
    }
    Index();
}

void EdictDictionary::Index() {
    byHeadword_.clear();
    byReading_.clear();
    byGloss_.clear();
    longestKey_ = 0;
    byHeadword_.reserve(entries_.size());
    byReading_.reserve(entries_.size());
    byGloss_.reserve(entries_.size() * 2);
    for (size_t i = 0; i < entries_.size(); ++i) {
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
        for (const auto& g : e.glosses) {
            std::string key = GlossKey(g);
            if (key.empty()) continue;
            auto& list = byGloss_[key];
            if (list.empty() || list.back() != i) list.push_back(i);
        }
    }
}

size_t EdictDictionary::LongestMatch(std::string_view text, size_t pos, size_t* entryIndex) const {
    // Candidate lengths end on character boundaries only.
    std::vector<size_t> ends;
    size_t p = pos;
    while (p < text.size() && p - pos < longestKey_) {
        unsigned char c = static_cast<unsigned char>(text[p]);
        size_t width = (IsLead(c) && p + 1 < text.size()) ? 2 : 1;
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
    auto f = byGloss_.find(Lower(word));
    if (f == byGloss_.end()) return {};
    std::string key = Lower(word);
    auto rank = [&](size_t i) {
        const auto& e = entries_[i];
        size_t position = e.glosses.size();
        for (size_t g = 0; g < e.glosses.size(); ++g) {
            if (GlossKey(e.glosses[g]) == key) {
                position = g;
                break;
            }
        }
        return std::make_tuple(position == 0 ? 0 : 1, e.common ? 0 : 1, position, e.headword.size(),
                               i);
    };
    std::vector<size_t> result = f->second;
    std::stable_sort(result.begin(), result.end(),
                     [&](size_t a, size_t b) { return rank(a) < rank(b); });
    if (result.size() > limit) result.resize(limit);
    return result;
}

}  // namespace engines
