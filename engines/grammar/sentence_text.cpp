#include "engines/grammar/sentence_text.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace gcs {

namespace {

// Byte classes looked up in a table: every byte of every sentence is classed at least
// twice, once to find the sentence's end and once to cut it into words.
enum : uint8_t { kBlank = 1, kWordByte = 2 };

constexpr std::array<uint8_t, 256> MakeByteClasses() {
    std::array<uint8_t, 256> classes{};
    for (int u = 0; u < 256; ++u) {
        if (u == ' ' || u == '\t' || u == '\r' || u == '\n' || u == '\f') classes[u] = kBlank;
        if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u >= 0x80)
            classes[u] = kWordByte;
    }
    return classes;
}

constexpr std::array<uint8_t, 256> kByteClasses = MakeByteClasses();

bool IsBlank(char c) {
    return kByteClasses[static_cast<unsigned char>(c)] == kBlank;
}

bool IsWordByte(char c) {
    return kByteClasses[static_cast<unsigned char>(c)] == kWordByte;
}

// Abbreviations whose full stop does not end a sentence.
// Compared without a lowered copy: every full stop of every sentence asks.
bool IsAbbreviation(std::string_view word) {
    static const std::array<std::string_view, 16> kAbbreviations = {
        "mr", "mrs", "ms", "dr", "prof", "st", "vs", "etc", "e.g", "i.e", "no", "fig",
        "jr", "sr", "inc", "ltd"};
    auto lowerEquals = [word](std::string_view abbreviation) {
        if (abbreviation.size() != word.size()) return false;
        for (size_t i = 0; i < word.size(); ++i) {
            char c = word[i];
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            if (c != abbreviation[i]) return false;
        }
        return true;
    };
    return std::any_of(kAbbreviations.begin(), kAbbreviations.end(), lowerEquals);
}

}  // namespace

std::string Lower(std::string_view word) {
    std::string out(word);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

bool IsAsciiWord(std::string_view word) {
    return std::all_of(word.begin(), word.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

SentenceExtent NextSentence(std::string_view text) {
    size_t end = text.size();
    // Blanks before a sentence belong to it, so a caller that hands back the blanks
    // after one sentence finds them at the start of the next.
    size_t first = 0;
    while (first < text.size() && IsBlank(text[first])) ++first;
    for (size_t i = first; i < text.size(); ++i) {
        char c = text[i];
        // Letters and bytes past ASCII are above '?', and everything that can end a
        // sentence is at or below it: most bytes leave here.
        if (static_cast<unsigned char>(c) > '?') continue;
        if (c == '\n' || c == '\r') {
            end = i;
            break;
        }
        if (c != '.' && c != '?' && c != '!') continue;
        size_t after = i + 1;
        while (after < text.size() && (text[after] == '"' || text[after] == '\'' ||
                                       text[after] == ')' || text[after] == '.' ||
                                       text[after] == '?' || text[after] == '!')) {
            ++after;
        }
        if (after < text.size() && !IsBlank(text[after])) continue;
        if (c == '.') {
            size_t wordStart = i;
            while (wordStart > 0 && (IsWordByte(text[wordStart - 1]) || text[wordStart - 1] == '.'))
                --wordStart;
            if (IsAbbreviation(text.substr(wordStart, i - wordStart))) continue;
        }
        end = after;
        break;
    }
    SentenceExtent extent;
    extent.sentenceLength = end;
    size_t next = end;
    while (next < text.size() && IsBlank(text[next])) ++next;
    extent.consumed = next;
    return extent;
}

std::vector<Token> Tokenize(std::string_view sentence) {
    std::vector<Token> tokens;
    Tokenize(sentence, &tokens);
    return tokens;
}

void Tokenize(std::string_view sentence, std::vector<Token>* out) {
    // Tokens already in out are written over in place, so a sentence after the first
    // allocates nothing; the extra ones are dropped at the end.
    std::vector<Token>& tokens = *out;
    size_t count = 0;
    // Roughly a token per four bytes of English: one allocation instead of a run of
    // growing copies.
    tokens.reserve(sentence.size() / 4 + 4);
    size_t i = 0;
    while (i < sentence.size()) {
        if (IsBlank(sentence[i])) {
            ++i;
            continue;
        }
        if (count == tokens.size()) tokens.emplace_back();
        Token& token = tokens[count++];
        token.start = i;
        if (IsWordByte(sentence[i])) {
            size_t j = i + 1;
            while (j < sentence.size()) {
                if (IsWordByte(sentence[j])) {
                    ++j;
                } else if ((sentence[j] == '\'' || sentence[j] == '-') && j + 1 < sentence.size() &&
                           IsWordByte(sentence[j + 1])) {
                    j += 2;
                } else {
                    break;
                }
            }
            token.length = j - i;
            token.isWord = true;
        } else {
            token.length = 1;
            token.isWord = false;
        }
        token.text.assign(sentence.data() + i, token.length);
        i += token.length;
    }
    tokens.resize(count);
}

}  // namespace gcs
