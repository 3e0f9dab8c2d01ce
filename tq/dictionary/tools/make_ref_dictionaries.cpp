// Builds the base reference dictionaries from the EDICT file the engines read:
//   make_ref_dictionaries <folder> [edict]
// "waei" (Japanese to English) takes EDICT's entries as they stand, found under the
// written form and the reading; "eiwa" (English to Japanese) inverts the glosses, each
// English gloss an entry listing the Japanese words it translates, common words first.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/codepage.h"
#include "platform/regular_file.h"
#include "tq/dictionary/edict_text.h"
#include "tq/dictionary/ref_dictionary.h"

namespace {

constexpr size_t kMaxGloss = 60;
constexpr size_t kMaxWordsPerGloss = 12;
constexpr size_t kMaxLines = 24;

// A gloss as an English headword: "to walk" of a verb sense is "walk".
// Notes in parentheses before or after it ("(Canis (lupus) familiaris)") are dropped.
std::string EnglishHeadword(const std::string& gloss, uint8_t parts) {
    std::string h = gloss;
    while (!h.empty() && h.front() == '(') {
        int depth = 0;
        size_t i = 0;
        for (; i < h.size(); ++i) {
            depth += h[i] == '(' ? 1 : h[i] == ')' ? -1 : 0;
            if (depth == 0) break;
        }
        if (i >= h.size()) return {};
        h.erase(0, i + 1);
        while (!h.empty() && h.front() == ' ') h.erase(0, 1);
    }
    if (const size_t note = h.find(" ("); note != std::string::npos) h.resize(note);
    if ((parts & tq::kPartVerb) && h.rfind("to ", 0) == 0) h.erase(0, 3);
    if (h.empty() || h.size() > kMaxGloss || h.find('[') != std::string::npos) return {};
    for (const char c : h)
        if (static_cast<unsigned char>(c) >= 0x80) return {};
    return h;
}

std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return s;
}

bool Write(tq::CRefDictionary& dic, const tq::RefDicResult& entry) {
    if (dic.WriteEntry(entry) == 0) return true;
    std::fprintf(stderr, "cannot write an entry (%d)\n", dic.LastStatus());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s folder [edict]\n", argv[0]);
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/";
    const std::filesystem::path source = argc > 2 ? std::filesystem::path(argv[2]) : tq::EdictDefaultPath();
    std::vector<uint8_t> bytes;
    std::optional<std::vector<tq::EdictEntry>> parsed;
    if (platform::ReadRegularFile(source, &bytes))
        parsed = tq::ParseEdictText(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (!parsed) {
        std::fprintf(stderr, "cannot read %s\n", source.c_str());
        return 1;
    }
    const std::vector<tq::EdictEntry>& edict = *parsed;
    const std::string reading = platform::Utf8ToSjis("（"), readingEnd = platform::Utf8ToSjis("）");

    tq::CRefDictionaryJE waei;
    if (waei.Open(folder + "waei", 0) != 0) return 1;
    waei.SetName(platform::Utf8ToSjis("EDICT 和英"));
    tq::CRefDictionaryEJ eiwa;
    if (eiwa.Open(folder + "eiwa", 0) != 0) return 1;
    eiwa.SetName(platform::Utf8ToSjis("EDICT 英和"));

    struct Use {
        size_t entry;
        size_t gloss;  // its place among the entry's glosses
    };
    // Lower-cased gloss -> the gloss as first written and the entries it translates.
    std::map<std::string, std::pair<std::string, std::vector<Use>>> byGloss;
    for (size_t i = 0; i < edict.size(); ++i) {
        const tq::EdictEntry& e = edict[i];
        tq::RefDicResult entry;
        entry.AddItem(10, e.headword);
        if (!e.reading.empty() && e.reading != e.headword) {
            entry.AddItem(15, e.reading);
            entry.AddItem(10, e.reading);
        }
        // One line per sense.
        std::string line;
        int sense = -1;
        size_t lines = 0;
        for (size_t g = 0; g < e.glosses.size(); ++g) {
            const int s = g < e.facts.size() ? e.facts[g].sense : 0;
            if (s != sense && !line.empty()) {
                if (lines++ < kMaxLines) entry.AddItem(20, line);
                line.clear();
            }
            sense = s;
            line += (line.empty() ? "" : "; ") + e.glosses[g];
            const std::string h = EnglishHeadword(e.glosses[g], g < e.facts.size() ? e.facts[g].parts : 0);
            if (!h.empty()) {
                auto& slot = byGloss[Lower(h)];
                if (slot.first.empty()) slot.first = h;
                if (slot.second.empty() || slot.second.back().entry != i) slot.second.push_back({i, g});
            }
        }
        if (!line.empty() && lines < kMaxLines) entry.AddItem(20, line);
        if (!Write(waei, entry)) return 1;
    }
    for (auto& [key, value] : byGloss) {
        auto& [gloss, entries] = value;
        // Common words first, then words whose first meaning it is.
        std::stable_sort(entries.begin(), entries.end(), [&](const Use& a, const Use& b) {
            const bool ca = edict[a.entry].common, cb = edict[b.entry].common;
            if (ca != cb) return ca;
            return (a.gloss == 0) > (b.gloss == 0);
        });
        tq::RefDicResult entry;
        entry.AddItem(10, gloss);
        for (size_t k = 0; k < entries.size() && k < kMaxWordsPerGloss; ++k) {
            const tq::EdictEntry& e = edict[entries[k].entry];
            std::string text = e.headword;
            if (!e.reading.empty() && e.reading != e.headword) text += reading + e.reading + readingEnd;
            entry.AddItem(20, text);
        }
        if (!Write(eiwa, entry)) return 1;
    }
    if (waei.Close() != 0 || eiwa.Close() != 0) return 1;
    return 0;
}
