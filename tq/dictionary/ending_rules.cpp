/*
 * Looks up which parts of speech and conjugation types a Japanese word may have by comparing its
 * end with a fixed, ordered table. The table is written in UTF-8 and converted to Shift-JIS once,
 * on first use. A caller initialises an iterator, sets the filters it wants, and calls the next
 * function until it returns 0, reading the values from the iterator after each 1. The iterator
 * holds both the position and the filters, so one iterator serves one search.
 */
#include "tq/dictionary/ending_rules.h"

#include <array>
#include <cstring>
#include <string>

#include "platform/codepage.h"
#include "tq/dictionary/attribute_vocabulary.h"

namespace tq {

namespace {

struct RuleSeed {
    const char* ending;  // UTF-8
    int16_t pos;
    int16_t conj;
    int16_t group;
};

using namespace attr;

// Row order is result order, so the special endings stand before the general ones: "行く" gives kK1
// first, and kK5 from "？く" only on a later call.
constexpr RuleSeed kRuleSeeds[] = {
    {"来る", kV, kK2, 1},   {"くる", kV, kK3, 2},   {"？する", kV, kS1, 2}, {"？する", kV, kS2, 2},
    {"？じる", kV, kZ1, 2}, {"？ずる", kV, kZ1, 2}, {"いる", kV, kUL, 1},   {"きる", kV, kUL, 1},
    {"？ちる", kV, kUL, 1}, {"にる", kV, kUL, 1},   {"びる", kV, kUL, 1},   {"見る", kV, kUL, 1},
    {"みる", kV, kUL, 1},   {"りる", kV, kUL, 1},   {"得る", kV, kUL, 1},   {"える", kV, kUL, 1},
    {"ける", kV, kUL, 1},   {"げる", kV, kUL, 1},   {"せる", kV, kUL, 1},   {"ぜる", kV, kUL, 1},
    {"？てる", kV, kUL, 1}, {"でる", kV, kUL, 1},   {"ねる", kV, kUL, 1},   {"へる", kV, kUL, 1},
    {"べる", kV, kUL, 1},   {"める", kV, kUL, 1},   {"れる", kV, kUL, 1},   {"？る", kV, kR5, 1},
    {"？る", kV, kUL, 1},   {"行く", kV, kK1, 1},   {"いく", kV, kK1, 1},   {"？く", kV, kK5, 1},
    {"？ぐ", kV, kG5, 1},   {"？す", kV, kS5, 1},   {"？つ", kV, kT5, 1},   {"？ぬ", kV, kN5, 1},
    {"？ぶ", kV, kB5, 1},   {"？む", kV, kM5, 1},   {"？う", kV, kW5, 1},   {"？い", kA, kA1, 1},
    {"？な", kA, kD1, 1},   {"？の", kA, kDN, 1},   {"？たる", kA, kD3, 1}, {"？", kN, kOO, 0},
    {"？", kA, kOO, 0},     {"？", kD, kOO, 0},     {"？", kJSKAK, kOO, 0}, {"？", kJSTAI, kOO, 0},
};
constexpr int kRuleCount = static_cast<int>(std::size(kRuleSeeds));
static_assert(kRuleCount == 48);

// Each rule's `ending` points into the string of the same index, so the strings must stay in place
// and unchanged while the rules are in use.
struct Rules {
    std::array<std::string, kRuleCount> endings;
    std::array<EndingRule, kRuleCount> rules;
};

const Rules& RuleTable() {
    static const Rules table = [] {
        Rules t;
        for (int i = 0; i < kRuleCount; ++i) {
            const auto& seed = kRuleSeeds[i];
            t.endings[static_cast<size_t>(i)] = platform::Utf8ToSjis(seed.ending);
        }
        for (int i = 0; i < kRuleCount; ++i) {
            const auto& seed = kRuleSeeds[i];
            t.rules[static_cast<size_t>(i)] = {t.endings[static_cast<size_t>(i)].c_str(), seed.pos,
                                               seed.conj, seed.group};
        }
        return t;
    }();
    return table;
}

constexpr unsigned char kAnyHigh = 0x81, kAnyLow = 0x48;  // "？"

// Compares backwards in steps of two bytes, so an ending may hold only two-byte characters. "？"
// still needs a character to stand for: "する" (4 bytes) fails against "？する" (6 bytes) when the word
// runs out, but matches "？る".
bool EndingMatches(const char* word, int length, const char* ending) {
    const int n = static_cast<int>(std::strlen(ending));
    int w = length;
    for (int e = n; e >= 2; e -= 2) {
        if (w < 2) return false;
        const auto hi = static_cast<unsigned char>(ending[e - 2]);
        const auto lo = static_cast<unsigned char>(ending[e - 1]);
        const bool any = hi == kAnyHigh && lo == kAnyLow;
        if (!any && (word[w - 2] != ending[e - 2] || word[w - 1] != ending[e - 1])) return false;
        w -= 2;
    }
    return true;
}

}  // namespace

int EndingRuleCount() {
    return kRuleCount;
}

const EndingRule& EndingRuleAt(int row) {
    // A row outside the table, negative ones included, throws std::out_of_range.
    return RuleTable().rules.at(static_cast<size_t>(row));
}

void EndingRuleIterInit(EndingRuleIter& iter) {
    iter = EndingRuleIter();
}

void EndingRuleIterSetPos(EndingRuleIter& iter, int16_t pos) {
    iter.pos = pos;
    iter.hasPos = true;
}

void EndingRuleIterSetClass(EndingRuleIter& iter, int16_t conj) {
    iter.conj = conj ? conj : attr::kOO;
    iter.hasConj = true;
}

void EndingRuleIterSetGroup(EndingRuleIter& iter, int16_t group) {
    iter.group = group;
    iter.hasGroup = true;
}

int EndingRuleIterNext(const char* word, int length, EndingRuleIter& iter) {
    if (!word || length < 0) return 0;
    const auto& table = RuleTable();
    while (iter.row < kRuleCount) {
        // The row moves on before the tests, so the call after a match resumes at the following
        // rule.
        const EndingRule& rule = table.rules[static_cast<size_t>(iter.row++)];
        if (iter.hasPos && rule.pos != iter.pos) continue;
        if (iter.hasConj && rule.conj != iter.conj) continue;
        if (iter.hasGroup && rule.group != iter.group) continue;
        if (!EndingMatches(word, length, rule.ending)) continue;
        // Overwriting the filter fields does no harm: a field that is filtered on already equals
        // the rule's value, and the others are not compared while their flag is false.
        iter.pos = rule.pos;
        iter.conj = rule.conj;
        iter.group = rule.group;
        return 1;
    }
    return 0;
}

int16_t EndingRuleIterGetPos(const EndingRuleIter& iter) {
    return iter.pos;
}

int16_t EndingRuleIterGetClass(const EndingRuleIter& iter) {
    return iter.conj;
}

int16_t EndingRuleIterGetGroup(const EndingRuleIter& iter) {
    return iter.group;
}

}  // namespace tq
