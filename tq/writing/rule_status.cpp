/*
 * Asks the grammar library about the rule behind an error and switches its reporting on or off.
 * The calls go through the global engine, with the error's rule type, number and file naming the
 * rule. Profile wraps the state call and shows the failure box, so its callers just stop and
 * return their failure value.
 */
#include "tq/writing/rule_status.h"

#include "tq/writing/grammar_engine.h"

namespace tq {

namespace {

// state goes both ways: a set command takes its value from it, a read command leaves the answer
// there.
bool Profile(const GcsError& error, uint8_t command, int32_t* state) {
    GrammarEngine& engine = TheGrammarEngine();
    int32_t result = engine.f.Gprofile(error.ruleType, error.ruleNumber, command, state,
                                       error.ruleFile, engine.user.get());
    if (result != 0) GrammarErrorBox("Gprofile() エラー : " + std::to_string(result));
    return result == 0;
}

}  // namespace

int RuleInfo(const GcsError& error, RuleDescriptionText* out) {
    GrammarEngine& engine = TheGrammarEngine();
    int32_t state = 1;
    if (!Profile(error, GPROFILE_SET_CURRENT, &state)) return 0;
    void* record = nullptr;
    int32_t word = 0;
    int32_t result = engine.f.Gdesc(GDESC_FETCH, error.ruleType, error.ruleNumber, 1, &record, &word,
                                    error.ruleFile, engine.user.get());
    // Both 0 and GDESC_SUCCESS count as success, but the record pointer must have been filled too.
    if ((result != 0 && result != GDESC_SUCCESS) || !record) {
        GrammarErrorBox("Gdesc() 呼出しに失敗しました");
        return 0;
    }
    const auto* description = static_cast<const GcsRuleDescription*>(record);
    // Name and category are copied into strings here because the record is handed back to the
    // library by GDESC_RELEASE below.
    out->name = std::string(description->name ? description->name : "").substr(0, 30);
    out->code1 = description->code[0];
    out->code2 = description->code[1];
    out->category.clear();
    // The table ends at code 0. A type that is not in it leaves the category empty.
    for (const GcsCategory* c = engine.descriptions; c && c->code != 0; ++c) {
        if (c->code == error.ruleType) out->category = c->name ? c->name : "";
    }
    engine.f.Gdesc(GDESC_RELEASE, 0, 0, 0, &record, &word, error.ruleFile, engine.user.get());
    state = 0;
    return Profile(error, GPROFILE_SET_CURRENT, &state) ? 1 : 0;
}

bool ReadRuleState(const GcsError& error, bool* reportsNow, bool* reportsLater) {
    int32_t state = 0;
    // Just the low byte of the answer is compared for the lasting state.
    if (!Profile(error, GPROFILE_READ, &state)) return false;
    *reportsNow = true;
    *reportsLater = (state & 0xFF) != GPROFILE_LASTING_OFF;
    return true;
}

bool StoreRuleState(const GcsError& error, bool reportsNow, bool reportsLater) {
    // The library's sense is inverted: 0 lets the rule report, 1 silences it. If this first call
    // fails, the current state is left untouched.
    int32_t state = reportsLater ? 0 : 1;
    if (!Profile(error, GPROFILE_SET_LASTING, &state)) return false;
    state = reportsNow ? 0 : 1;
    return Profile(error, GPROFILE_SET_CURRENT, &state);
}

}  // namespace tq
