// A scripted grammar-correction library for the check loop's tests: each GCS call
// takes the next scripted answer (result, sentence length, errors) and keeps the
// sentence it was given. It answers what the real library answers: errors only with
// 0 or 3, spans inside the sentence, the consumed count within the text.
#pragma once

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "engines/grammar/gcs_binding.h"

namespace tq_test {

struct ScriptedError {
    int start = 0;
    int length = 0;
    std::vector<std::string> alternatives;
    uint8_t flags = 0;
    int andLink = -1;
    int orLink = -1;
};

struct ScriptedAnswer {
    int32_t result = GCS_PROCESSED;
    int consumed = -1;  // -1: up to the first ". " (with its blank), else the rest
    std::vector<ScriptedError> errors;
};

struct ScriptedGcs {
    std::deque<ScriptedAnswer> answers;
    std::vector<std::string> sentences;  // the text at the position of each call
    std::vector<int32_t> modes;
    std::vector<std::string> personal;
    std::vector<std::string> spellCandidates{"This", "Thus"};
    int32_t pdictOpenResult = 0;
    std::vector<uint8_t> ginitCommands;  // each Ginit call's command
    std::vector<uint8_t> ginitStrictness;
    // Storage of the last call's records.
    std::vector<GcsError> records;
    std::vector<std::string> texts;
    std::deque<std::string> messages;

    static ScriptedGcs& Get() {
        static ScriptedGcs instance;
        return instance;
    }
    void Reset() { *this = ScriptedGcs(); }

    static gcs::GcsFunctions Functions();
};

}  // namespace tq_test
