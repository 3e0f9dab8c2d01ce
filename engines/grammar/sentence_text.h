// Cutting English text into sentences and sentences into words.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace gcs {

struct Token {
    size_t start = 0;   // byte offset in the sentence
    size_t length = 0;
    std::string text;
    bool isWord = false;  // letters, digits and inner apostrophes or hyphens
};

// Bytes of the sentence at the beginning of text (blanks before it included), and the
// bytes consumed with the blanks that follow it.
struct SentenceExtent {
    size_t sentenceLength = 0;
    size_t consumed = 0;
};

SentenceExtent NextSentence(std::string_view text);
std::vector<Token> Tokenize(std::string_view sentence);
// The same into tokens, whose room (and its words' room) a caller keeps from sentence
// to sentence.
void Tokenize(std::string_view sentence, std::vector<Token>* tokens);
std::string Lower(std::string_view word);
bool IsAsciiWord(std::string_view word);

}  // namespace gcs
