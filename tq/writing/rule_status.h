// The rule behind an error: its codes, category and name, and its reporting state now
// and in later checks, as the rule-status dialog reads and sets them.
#pragma once

#include <string>

// The grammar library's records stay in the .cpp files that bind it.
struct GcsError;

namespace tq {

inline constexpr int kRuleStatusDialogId = 2305;

struct RuleDescriptionText {
    int code1 = 0;
    int code2 = 0;
    std::string category;
    std::string name;  // at most 30 bytes
};

// 1, or 0 after a failure box.
int RuleInfo(const GcsError& error, RuleDescriptionText* out);
// Reads whether the rule reports now and in later checks; false after a failure box.
bool ReadRuleState(const GcsError& error, bool* reportsNow, bool* reportsLater);
// OK of the dialog: the lasting state, then (when that worked) the current one.
bool StoreRuleState(const GcsError& error, bool reportsNow, bool reportsLater);

}  // namespace tq
