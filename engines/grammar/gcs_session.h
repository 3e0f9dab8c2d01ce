// What one started library instance holds: its dictionaries and parser, the rule
// states, and the error records of the last checked sentence.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engines/grammar/database_files.h"
#include "engines/grammar/gcs_api.h"
#include "engines/grammar/link_parser.h"
#include "engines/grammar/sentence_checker.h"
#include "engines/grammar/spelling.h"

struct GcsSession {
    gcs::MainDatabase database;
    std::unique_ptr<gcs::Spelling> spelling;
    std::unique_ptr<gcs::LinkParser> parser;
    int strictness = 2;

    std::map<gcs::RuleKey, bool> lastingReports;  // from the profile and the user's file
    std::map<gcs::RuleKey, bool> currentReports;
    std::string lastingPath;

    // Error records of the last sentence, with the text each message quotes and
    // its alternatives (each ended by a zero byte).
    std::vector<std::unique_ptr<GcsError>> errors;
    std::vector<std::string> quotes;
    std::vector<std::string> alternativeTexts;

    // Kept between sentences so that a check reuses their room.
    std::string sentence;
    gcs::SentenceCheck check;
    // Entries of the caller's word table the last sentence wrote; the rest are still zero.
    size_t wordsFilled = kGcsMaxWords;

    // Gspell's candidates still to hand out.
    std::vector<std::string> pendingCandidates;
    size_t nextCandidate = 0;

    bool personalOpen = false;

    bool Reports(uint8_t type, uint8_t number) const;
    int ErrorIndex(const GcsError* error) const;
};
