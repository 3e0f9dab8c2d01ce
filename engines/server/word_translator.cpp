#include "engines/server/word_translator.h"

#include <algorithm>
#include <cctype>

namespace engines {

namespace {

bool IsLead(unsigned char c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}
bool IsWordByte(unsigned char c) {
    return std::isalnum(c) || c == '\'';
}
bool IsAsciiAlnum(unsigned char c) {
    return c < 0x80 && std::isalnum(c);
}

// Japanese sentence punctuation becomes its English counterpart.
std::string PunctuationToEnglish(std::string_view sjis) {
    if (sjis == "\x81\x42") return ".";  // 。
    if (sjis == "\x81\x41") return ",";  // 、
    if (sjis == "\x81\x48") return "?";  // ？
    if (sjis == "\x81\x49") return "!";  // ！
    return {};
}

// "Japanese (language)" reads "Japanese" in a sentence; a gloss that is all remark stays.
std::string WithoutRemarks(const std::string& gloss) {
    std::string out;
    int depth = 0;
    for (char c : gloss) {
        if (c == '(') {
            ++depth;
        } else if (c == ')') {
            if (depth > 0) --depth;
        } else if (depth == 0) {
            if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
            out += c;
        }
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out.empty() ? gloss : out;
}

bool IsParticle(const std::vector<std::string>& tags) {
    for (const auto& t : tags)
        if (t == "prt") return true;
    return false;
}

}  // namespace

std::string LowerAscii(std::string_view text) {
    std::string r(text);
    for (auto& c : r)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return r;
}

bool WordTranslator::Translate(std::string_view source, const LearnedWords& learned,
                               Translation& out, const std::atomic<bool>* interrupt,
                               const UserWords* user) const {
    out = Translation{};
    out.source = std::string(source);
    bool stopped = false;
    if (ej_) {
        TranslateEnglish(source, learned, out, interrupt, user, stopped);
    } else {
        TranslateJapanese(source, learned, out, interrupt, user, stopped);
    }
    if (stopped) return false;
    Compose(out);
    return true;
}

void WordTranslator::TranslateEnglish(std::string_view source, const LearnedWords& learned,
                                      Translation& out, const std::atomic<bool>* interrupt,
                                      const UserWords* user, bool& stopped) const {
    size_t pos = 0;
    while (pos < source.size()) {
        if (interrupt && interrupt->load()) {
            stopped = true;
            return;
        }
        unsigned char c = static_cast<unsigned char>(source[pos]);
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            ++pos;
            continue;
        }
        WordPiece piece;
        piece.srcStart = static_cast<int>(pos);
        size_t end = pos;
        if (IsWordByte(c)) {
            while (end < source.size() && IsWordByte(static_cast<unsigned char>(source[end])))
                ++end;
        } else {
            end = pos + ((IsLead(c) && pos + 1 < source.size()) ? 2 : 1);
        }
        piece.srcLen = static_cast<int>(end - pos);
        std::string word(source.substr(pos, end - pos));
        std::string key = LowerAscii(word);
        if (IsWordByte(c) && user) {
            // The user's own words come first.
            piece.candidates = user->English(key);
            piece.known = !piece.candidates.empty();
        }
        if (IsWordByte(c)) {
            std::vector<size_t> found = dictionary_.EntriesForEnglish(key, 10);
            // Plain inflections: look the stem up when the word itself is not there.
            static const char* const kSuffixes[] = {"'s", "ies", "es", "s", "ed", "ing", "ly"};
            for (const char* suffix : kSuffixes) {
                if (!found.empty()) break;
                std::string_view sv(suffix);
                if (key.size() > sv.size() + 2 &&
                    key.compare(key.size() - sv.size(), sv.size(), sv) == 0) {
                    std::string stem = key.substr(0, key.size() - sv.size());
                    if (sv == "ies") stem += 'y';
                    found = dictionary_.EntriesForEnglish(stem, 10);
                    if (found.empty() && (sv == "ed" || sv == "ing"))
                        found = dictionary_.EntriesForEnglish(stem + "e", 10);
                }
            }
            for (size_t index : found) {
                const std::string& written = dictionary_.entry(index).Written();
                if (std::find(piece.candidates.begin(), piece.candidates.end(), written) ==
                    piece.candidates.end())
                    piece.candidates.push_back(written);
            }
            if (!found.empty()) {
                piece.parts = dictionary_.entry(found.front()).tags;
                piece.known = true;
            }
        }
        if (auto l = learned.find(key); l != learned.end()) {
            piece.translation = l->second;
        } else if (key == "a" || key == "an" || key == "the") {
            // Japanese has no articles.
            piece.translation.clear();
        } else if (piece.known) {
            piece.translation = piece.candidates.front();
        } else {
            piece.translation = word;
        }
        out.pieces.push_back(std::move(piece));
        pos = end;
    }
}

void WordTranslator::TranslateJapanese(std::string_view source, const LearnedWords& learned,
                                       Translation& out, const std::atomic<bool>* interrupt,
                                       const UserWords* user, bool& stopped) const {
    size_t pos = 0;
    while (pos < source.size()) {
        if (interrupt && interrupt->load()) {
            stopped = true;
            return;
        }
        unsigned char c = static_cast<unsigned char>(source[pos]);
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            ++pos;
            continue;
        }
        WordPiece piece;
        piece.srcStart = static_cast<int>(pos);
        size_t entryIndex = 0;
        std::vector<std::string> userTranslations;
        size_t length = (c >= 0x80 && user) ? user->Japanese(source, pos, userTranslations) : 0;
        if (length > 0) {
            // A word of the user's own dictionaries.
            piece.known = true;
            piece.candidates = std::move(userTranslations);
        } else if (c >= 0x80 && (length = dictionary_.LongestMatch(source, pos, &entryIndex)) > 0) {
            const auto& entry = dictionary_.entry(entryIndex);
            piece.known = true;
            piece.candidates = entry.glosses;
            if (piece.candidates.size() > 10) piece.candidates.resize(10);
            // Verbs read as "to hold" in the dictionary; in a sentence the bare verb reads better.
            for (auto& candidate : piece.candidates) {
                if (candidate.size() > 3 && candidate.compare(0, 3, "to ") == 0)
                    candidate.erase(0, 3);
                candidate = WithoutRemarks(candidate);
            }
            piece.parts = entry.tags;
        } else if (c < 0x80) {
            // An ASCII run passes through as one word.
            length = 1;
            while (pos + length < source.size()) {
                unsigned char n = static_cast<unsigned char>(source[pos + length]);
                if (n >= 0x80 || n == ' ' || n == '\t' || n == '\r' || n == '\n') break;
                ++length;
            }
        } else {
            length = (IsLead(c) && pos + 1 < source.size()) ? 2 : 1;
        }
        piece.srcLen = static_cast<int>(length);
        std::string word(source.substr(pos, length));
        if (auto l = learned.find(word); l != learned.end()) {
            piece.translation = l->second;
        } else if (piece.known && IsParticle(piece.parts)) {
            // Particles mark grammar; word by word they have no English of their own.
            piece.translation.clear();
        } else if (piece.known) {
            piece.translation = piece.candidates.front();
        } else if (std::string p = PunctuationToEnglish(word); !p.empty()) {
            piece.translation = p;
        } else {
            piece.translation = word;
        }
        out.pieces.push_back(std::move(piece));
        pos += length;
    }
}

void WordTranslator::Compose(Translation& translation) const {
    std::string text;
    for (auto& piece : translation.pieces) {
        const std::string& t = piece.translation;
        bool punctuation = t.size() == 1 && std::ispunct(static_cast<unsigned char>(t[0]));
        bool space;
        if (ej_) {
            // Japanese needs no blanks, except between words left in English.
            space = !text.empty() && !t.empty() &&
                    IsAsciiAlnum(static_cast<unsigned char>(text.back())) &&
                    IsAsciiAlnum(static_cast<unsigned char>(t[0]));
        } else {
            space = !text.empty() && !t.empty() && !punctuation;
        }
        if (space && t.empty()) space = false;
        if (space) text += ' ';
        piece.dstStart = static_cast<int>(text.size());
        piece.dstLen = static_cast<int>(t.size());
        text += t;
    }
    translation.text = std::move(text);
}

}  // namespace engines
