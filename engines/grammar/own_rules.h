// Rules of the library's own for common errors that a parse and a spelling check both
// let through: a or an, a repeated word, the verb after he, she or it, fragments
// and run-ons.
#pragma once

#include <string_view>
#include <vector>

#include "engines/grammar/finding.h"
#include "engines/grammar/link_parser.h"
#include "engines/grammar/sentence_text.h"

namespace gcs {

class Spelling;

std::vector<Finding> CheckArticles(const std::vector<Token>& tokens);
std::vector<Finding> CheckRepeatedWords(std::string_view sentence, const std::vector<Token>& tokens);
std::vector<Finding> CheckAgreement(const std::vector<Token>& tokens, const Spelling& spelling);
std::vector<Finding> CheckFragment(const std::vector<Token>& tokens, const ParseResult& parse);
std::vector<Finding> CheckRunOn(const std::vector<Token>& tokens, const ParseResult& parse);

// Whether a word starts with a vowel sound (an hour, a user, an MP3).
bool StartsWithVowelSound(std::string_view word);

}  // namespace gcs
