// The rules the library reports under, their categories and message texts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engines/grammar/gcs_api.h"

namespace gcs {

enum RuleType : uint8_t {
    kRuleSpelling = 1,
    kRuleStructure = 2,     // words the parser could not link
    kRuleArticle = 3,
    kRuleRepetition = 4,
    kRuleAgreement = 5,
    kRuleSentence = 6,      // fragments and run-ons
};

enum RuleNumber : uint8_t {
    kRuleFirst = 1,
    kRuleFragment = 1,
    kRuleRunOn = 2,
};

struct RuleInfo {
    uint8_t type;
    uint8_t number;
    const char* name;
    // Short message with {} around the quoted words ("%1" is the finding's text).
    const char* shortMessage;
    const char* longMessage;
    // Explanation: CR ends a line; tabs lay out tables.
    const char* explanation;
    // Lowest strictness level (3 casual, 2 standard, 1 formal) that still reports it.
    uint8_t reportedFrom;
};

const std::vector<RuleInfo>& Rules();
const RuleInfo* FindRule(uint8_t type, uint8_t number);
// Ended by the entry with code 0.
const GcsCategory* CategoryTable();
// The rule's text with every "%1" replaced by the finding's text.
std::string ExpandMessage(const char* text, const std::string& found);

}  // namespace gcs
