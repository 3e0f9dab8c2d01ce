// All checks of one sentence: spelling, the parse's unlinked words and the library's
// own rules, filtered by the rules that report and freed of overlaps.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engines/grammar/finding.h"
#include "engines/grammar/link_parser.h"
#include "engines/grammar/sentence_text.h"

namespace gcs {

class Spelling;

struct SentenceCheck {
    std::vector<Token> tokens;
    ParseResult parse;
    std::vector<Finding> findings;
};

using RuleFilter = std::function<bool(uint8_t type, uint8_t number)>;

// parser is null for a spelling-only check. check is written over whole; a caller
// that keeps it between sentences saves their allocations.
void CheckSentence(const std::string& sentence, const Spelling& spelling, LinkParser* parser,
                   const RuleFilter& reports, SentenceCheck* check);

}  // namespace gcs
