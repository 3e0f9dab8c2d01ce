/*
 * Maps the program's negative error codes to message ids and severities through one table, built
 * on first use and kept for the life of the process. BuildTable writes the table down as runs of
 * neighbouring codes plus single entries, then sorts it by code. ErrorCodeToMessage cuts the
 * caller's code to 16 signed bits and finds it by binary search, so the sort is what makes the
 * lookup work.
 */
#include "tq/core/error_codes.h"

#include <algorithm>
#include <array>
#include <vector>

namespace tq {
namespace {

struct CodeEntry {
    int16_t code;
    // Unsigned because ids such as 49999 exceed the int16_t maximum of 32767; the codes, down to
    // -30011, fit the signed type.
    uint16_t id;
    int16_t severity;
};

// Dictionary-library codes whose id is 36000 minus the code.
struct DictCode {
    int16_t code;
    int16_t severity;
};
constexpr DictCode kDictCodes[] = {
    {-4820, 1}, {-4821, 0}, {-4822, 0}, {-4840, 0}, {-4882, 0}, {-4883, 0}, {-4884, 0}, {-4885, 3},
    {-4886, 3}, {-4887, 3}, {-4900, 3}, {-4901, 3}, {-4902, 0}, {-4903, 0}, {-4904, 0}, {-4905, 0},
    {-4906, 0}, {-4907, 0}, {-4908, 0}, {-4909, 0}, {-4910, 0}, {-4911, 0}, {-4912, 3}, {-4913, 3},
    {-4914, 0}, {-4915, 0}, {-4916, 0}, {-4939, 0}, {-4940, 3}, {-4941, 3}, {-4949, 3}, {-4950, 3},
    {-4951, 2}, {-4959, 3}, {-4960, 0}, {-4961, 3}, {-4962, 3}, {-4963, 3}, {-4969, 0},
};

std::vector<CodeEntry> BuildTable() {
    std::vector<CodeEntry> t;
    auto add = [&](int code, int id, int severity) {
        t.push_back({static_cast<int16_t>(code), static_cast<uint16_t>(id),
                     static_cast<int16_t>(severity)});
    };
    // Engine communication.
    for (int code = -101; code >= -107; --code)
        add(code, 41000 + (-101 - code), (code == -103 || code == -107) ? 2 : 3);
    // Ids run on from the block above: -107 has 41006 and -110 has 41007. Codes -108 and -109 have
    // no entry.
    for (int code = -110; code >= -113; --code)
        add(code, 41007 + (-110 - code), (code == -110 || code == -113) ? 2 : 3);
    // Memory, arguments, handles.
    add(-1000, 41049, 2);
    add(-1001, 41051, 2);
    add(-1002, 41052, 3);
    add(-1003, 41048, 2);
    for (int code = -1004; code >= -1011; --code) {
        bool error = code == -1004 || code == -1005 || code == -1010 || code == -1011;
        add(code, 41054 + (-1004 - code), error ? 3 : 2);
    }
    add(-1012, 41140, 2);
    // Files.
    for (int code = -2000; code >= -2017; --code)
        add(code, 41070 + (-2000 - code), code == -2012 ? 3 : 2);
    // Data files and interruption.
    add(-3000, 41047, 2);
    add(-3001, 41091, 0);
    add(-3002, 41092, 2);
    add(-3003, 41093, 2);
    // Translation.
    for (int code = -4000; code >= -4008; --code) {
        bool warning = code == -4000 || code == -4001 || code == -4007;
        add(code, 41100 + (-4000 - code), warning ? 2 : 1);
    }
    for (int code = -4010; code >= -4015; --code)
        add(code, 41110 + (-4010 - code), code == -4010 ? 3 : 2);
    // Dictionary library.
    for (const DictCode& d : kDictCodes) add(d.code, 36000 - d.code, d.severity);
    // These four do not follow the 36000 rule, which would give 40996 for -4996; they take 40816
    // to 40819, just below the 40820 of -4820.
    for (int code = -4996; code >= -4999; --code) add(code, 40816 + (-4996 - code), 2);
    add(-5000, 49999, 0);
    add(-9998, 41190, 2);
    add(-9999, 41191, 3);
    // Dictionary source syntax.
    for (int code = -10000; code >= -10015; --code) add(code, 40800 + (-10000 - code), 2);
    // Engine servers.
    for (int code = -30000; code >= -30010; --code) add(code, 40850 + (-30000 - code), 2);
    add(-30011, 40861, 3);
    std::sort(t.begin(), t.end(),
              [](const CodeEntry& a, const CodeEntry& b) { return a.code < b.code; });
    return t;
}

const std::vector<CodeEntry>& Table() {
    static const std::vector<CodeEntry> table = BuildTable();
    return table;
}

}  // namespace

uint16_t ErrorCodeToMessage(int32_t code, int16_t* severity) {
    // 65435 (0xFF9B) becomes -101 and so finds 41000 with severity 3, just as -101 itself does.
    const auto code16 = static_cast<int16_t>(static_cast<uint32_t>(code) & 0xFFFF);
    const auto& table = Table();
    auto it = std::lower_bound(table.begin(), table.end(), code16,
                               [](const CodeEntry& e, int16_t c) { return e.code < c; });
    // lower_bound gives the first entry not below the code, which may be another one: -108 lands
    // on -107, and 0 lands past the end. Both answer id 0.
    if (it == table.end() || it->code != code16) {
        if (severity) *severity = kSeverityWarning;
        return 0;
    }
    if (severity) *severity = it->severity;
    return it->id;
}

int ErrorCodeTableSize() {
    return static_cast<int>(Table().size());
}

}  // namespace tq
