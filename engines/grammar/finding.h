// One error the checks found in a sentence, before it becomes a GcsError.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace gcs {

struct Finding {
    uint8_t ruleType = 0;
    uint8_t ruleNumber = 0;
    size_t start = 0;           // byte span in the sentence
    size_t length = 0;
    std::string quoted;         // the text the message quotes
    std::vector<std::string> alternatives;
    bool spellingAlternatives = false;  // Gspell can offer candidates
    bool personalDictionary = false;    // the word may go into the personal dictionary
    bool wholeSentence = false;
    bool deletion = false;
    size_t deleteStart = 0;
    size_t deleteLength = 0;
};

}  // namespace gcs
