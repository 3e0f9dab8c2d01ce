/*
 * Reads a small text file that names the MyThes index and data files, opens them, and turns MyThes
 * entries into meanings with labels, texts and related words. Words arrive in Latin-1 and are
 * converted to UTF-8 for the search; the strings found go back to Latin-1. Opening must succeed
 * before a look-up can, and a failed open leaves the engine closed.
 */
#include "engines/thesaurus/thesaurus_engine.h"

#include <cstdio>
#include <cstring>
#include <cctype>
#include <fstream>
#include <sstream>

#include <mythes.hxx>

namespace thesaurus {

namespace {

// A path starting with "/" is used as it stands; others are joined directly to the folder, which
// must therefore end with its separator.
std::string Resolve(const std::string& folder, const std::string& path) {
    return !path.empty() && path[0] == '/' ? path : folder + path;
}

// UTF-8 from the data to Latin-1; what Latin-1 cannot hold becomes "?".
std::string ToDisplay(const std::string& utf8) {
    std::string out;
    for (size_t i = 0; i < utf8.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if ((c & 0xE0) == 0xC0 && i + 1 < utf8.size()) {
            // Takes the second byte along: C3 A9 gives (3 << 6) | 0x29 = 0xE9, "é". C4 80 gives
            // 0x100, one past Latin-1, and becomes "?".
            unsigned code = ((c & 0x1F) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3F);
            out += code < 0x100 ? static_cast<char>(code) : '?';
        } else {
            while (i + 1 < utf8.size() && (static_cast<unsigned char>(utf8[i + 1]) & 0xC0) == 0x80) ++i;
            // One "?" stands for the whole character, as its continuation bytes were skipped
            // above.
            out += '?';
        }
    }
    return out;
}

std::string FromDisplay(const std::string& latin1) {
    std::string out;
    for (unsigned char c : latin1) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            // Latin-1 codes from 0x80 up need exactly two UTF-8 bytes: E9 becomes C3 A9.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// "repeat (generic term)" → word "repeat", note "generic term".
RelatedWord SplitNote(const std::string& entry) {
    RelatedWord related{entry, ""};
    // The last " (" counts, so earlier brackets stay in the word. In "repeat (generic term)" it is
    // at 6 of 21 characters, and the note is the 12 characters from index 8.
    size_t open = entry.rfind(" (");
    if (open != std::string::npos && entry.back() == ')') {
        related.word = entry.substr(0, open);
        related.note = entry.substr(open + 2, entry.size() - open - 3);
    }
    return related;
}

}  // namespace

ThesaurusEngine::ThesaurusEngine() = default;
// Defined here because the header only declares MyThes, and unique_ptr needs the complete type to
// delete it.
ThesaurusEngine::~ThesaurusEngine() = default;

bool ThesaurusEngine::Open(const std::string& folder, const std::string& fileName) {
    data_.reset();
    std::ifstream in(folder + fileName);
    if (!in) return false;
    std::string line, index, data;
    // Lines with other keys are ignored, and if a key is repeated the last one wins.
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string key, value;
        fields >> key >> value;
        if (key == "mythes-index") index = Resolve(folder, value);
        if (key == "mythes-data") data = Resolve(folder, value);
    }
    if (index.empty() || data.empty()) return false;
    // Both files must be readable before MyThes is given their paths.
    for (const std::string& path : {index, data}) {
        if (!std::ifstream(path)) return false;
    }
    auto thesaurus = std::make_unique<MyThes>(index.c_str(), data.c_str());
    // MyThes has no encoding to report when it could not load its index, so this is the test that
    // loading worked.
    if (!thesaurus->get_th_encoding()) return false;
    data_ = std::move(thesaurus);
    return true;
}

bool ThesaurusEngine::Lookup(const std::string& word, std::vector<Meaning>* meanings) {
    meanings->clear();
    if (!data_ || word.empty()) return false;
    std::string key = FromDisplay(word);
    mentry* entries = nullptr;
    int count = data_->Lookup(key.c_str(), static_cast<int>(key.size()), &entries);
    // The word as written goes first, so an entry with capitals is preferred; lower case is tried
    // only when that finds nothing.
    if (count <= 0) {
        std::string lower = key;
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (lower != key) count = data_->Lookup(lower.c_str(), static_cast<int>(lower.size()), &entries);
    }
    if (count <= 0) return false;
    for (int i = 0; i < count; ++i) {
        Meaning meaning;
        std::string definition = entries[i].defn ? entries[i].defn : "";
        // "(verb) interpret" has its ") " at 5, giving the label "verb" and the text from index 7,
        // "interpret". Without a closing ") " the definition stays whole and the label empty.
        if (definition.size() > 2 && definition[0] == '(') {
            size_t close = definition.find(") ");
            if (close != std::string::npos) {
                meaning.label = definition.substr(1, close - 1);
                definition = definition.substr(close + 2);
            }
        }
        meaning.label = ToDisplay(meaning.label);
        meaning.text = ToDisplay(definition);
        for (int j = 0; j < entries[i].count; ++j) {
            RelatedWord related = SplitNote(ToDisplay(entries[i].psyns[j]));
            meaning.related.push_back(std::move(related));
        }
        meanings->push_back(std::move(meaning));
    }
    // MyThes allocated the entries and needs the same count to free them; the meanings hold their
    // own copies by now.
    data_->CleanUpAfterLookup(&entries, count);
    return true;
}

}  // namespace thesaurus
