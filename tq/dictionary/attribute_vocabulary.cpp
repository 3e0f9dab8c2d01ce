/*
 * Serves look-ups in the attribute vocabulary, by code, by kind and by name, from one set of
 * tables that Vocab() builds on first use. It joins the seed rows with the engine numbers and the
 * aliases, converts Japanese names from UTF-8 to Shift-JIS and indexes the names. Number look-ups
 * take a row by its position; DictEntryFindCode goes through the index and then the aliases. The
 * tables never change once built and last until program exit, so returned row pointers stay valid.
 * What does change is shared entry state: SetNameMode sets the mode DictEntryFindCode reads, and a
 * failed name look-up sets the last error.
 */
#include "tq/dictionary/attribute_vocabulary.h"

#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/codepage.h"
#include "tq/dictionary/detail/attribute_vocabulary_data.h"
#include "tq/dictionary/dict_entry_state.h"

namespace tq {

namespace {

// The code indexes the code rows directly, so it must be a valid row number. Values can repeat: UL
// and code 56 both have 1, so an engine number does not lead back to a single code.
struct EngineValue {
    int16_t code;
    int32_t value;
};

// The engine numbers known for the codes; every other code has none.
constexpr EngineValue kEngineValues[] = {
    {attr::kN, 16},   {attr::kV, 33},      {attr::kA, 34},      {attr::kAD, 35},
    {attr::kD, 48},   {attr::kJSKAK, 511}, {attr::kJSTAI, 2559}, {attr::kUL, 1},
    {attr::kK5, 2},   {attr::kRR, 21},     {attr::kRX, 29},     {attr::kD3, 32},
    {56, 1},          {63, 64},            {67, 128},           {68, 256},
    {72, 384},        {attr::kCaseGa, 257}, {216, 258},          {218, 259},
};

struct Alias {
    const char* name;  // UTF-8
    int16_t code;
};

// DictEntryFindCode tries these only after the code rows miss, so an alias cannot hide a row's
// name that the current mode accepts.
constexpr Alias kAliases[] = {
    {"AX", attr::kOO},   {"D2", attr::kD1},   {"DNOT", 205},        {"譲歩呼応", 454},
    {"UKEMI", 479},      {"E_PI", attr::kE_I}, {"NO_DEFINITE", 527}, {"NO_INDEFINITE", 524},
    {"MUST_DEFINITE", 528}, {"INDEFINITE", 525}, {"AT", 538},       {"PD", 539},
    {"BEFORE", 540},     {"AFTER", 541},      {"JUTUBUMATSU", 542}, {"CHOKUZEN", 543},
    {"CHOKUGO", 544},    {"BUNHEAD", 545},    {"BUNTAIL", 546},
};

struct Vocabulary {
    std::vector<AttrCodeRow> codes;
    std::vector<AttrKindRow> kinds;
    // First matching code per name, as the ordered search finds it, per name mode.
    std::unordered_map<std::string, int16_t> normalNames;
    std::unordered_map<std::string, int16_t> extendedNames;
    std::vector<std::pair<std::string, int16_t>> aliases;
};

const Vocabulary& Vocab() {
    // The first caller builds the tables; C++ makes other threads wait until they are complete.
    static const Vocabulary vocab = [] {
        Vocabulary v;
        v.kinds.resize(detail::kKindSeedCount);
        for (int k = 0; k < detail::kKindSeedCount; ++k) {
            const auto& seed = detail::kKindSeeds[k];
            auto& row = v.kinds[static_cast<size_t>(k)];
            row.jpName = platform::Utf8ToSjis(seed.jpName);
            row.codeName = seed.codeName;
            row.kind = k;
            row.firstCode = seed.firstCode;
            row.codeCount = seed.codeCount;
        }
        v.codes.resize(detail::kCodeSeedCount);
        for (int c = 0; c < detail::kCodeSeedCount; ++c) {
            const auto& seed = detail::kCodeSeeds[c];
            auto& row = v.codes[static_cast<size_t>(c)];
            row.jpName = platform::Utf8ToSjis(seed.jpName);
            row.codeName = seed.codeName;
            row.code = static_cast<int16_t>(c);
            row.nameRestricted = seed.nameRestricted ? 1 : 0;
        }
        // Codes get their kind from the kinds' ranges: firstCode 4 with codeCount 3 would claim 4,
        // 5 and 6. A code in no range keeps kind 0, the same value the look-ups return for a miss.
        for (const auto& kind : v.kinds) {
            for (int c = kind.firstCode; c < kind.firstCode + kind.codeCount; ++c)
                v.codes[static_cast<size_t>(c)].kind = kind.kind;
        }
        for (const auto& e : kEngineValues) {
            v.codes[static_cast<size_t>(e.code)].engineFlag = 1;
            v.codes[static_cast<size_t>(e.code)].engineValue = e.value;
        }
        // Row 0 stays out because DictEntryFindCode uses code 0 for a miss. emplace keeps an
        // existing entry, so the lowest code wins a shared name; a restricted code name leaves its
        // place in normalNames to the next unrestricted row.
        for (int c = 1; c < detail::kCodeSeedCount; ++c) {
            const auto& row = v.codes[static_cast<size_t>(c)];
            const int16_t code = static_cast<int16_t>(c);
            if (!row.jpName.empty()) {
                v.extendedNames.emplace(row.jpName, code);
                if (!row.jpRestricted) v.normalNames.emplace(row.jpName, code);
            }
            if (!row.codeName.empty()) {
                v.extendedNames.emplace(row.codeName, code);
                if (!row.nameRestricted) v.normalNames.emplace(row.codeName, code);
            }
        }
        for (const auto& a : kAliases) v.aliases.emplace_back(platform::Utf8ToSjis(a.name), a.code);
        return v;
    }();
    return vocab;
}

}  // namespace

// When the code is out of range, kindRow is left unwritten.
const AttrCodeRow* AttrCodeEntry(int code, const AttrKindRow** kindRow) {
    if (code < 1 || code > attr::kLastCode) return nullptr;
    const auto& v = Vocab();
    const AttrCodeRow& row = v.codes[static_cast<size_t>(code)];
    if (kindRow) *kindRow = &v.kinds[static_cast<size_t>(row.kind)];
    return &row;
}

const AttrKindRow* AttrKindEntry(int kind) {
    if (kind < 1 || kind > attr::kLastKind) return nullptr;
    return &Vocab().kinds[static_cast<size_t>(kind)];
}

int AttrKindOf(int code) {
    const AttrCodeRow* row = AttrCodeEntry(code);
    return row ? row->kind : 0;
}

// Unlike AttrCodeEntry, this throws std::out_of_range for a bad index.
const AttrCodeRow& AttrCodeRowAt(int code) {
    return Vocab().codes.at(static_cast<size_t>(code));
}

int AttrCodeRowCount() {
    return static_cast<int>(Vocab().codes.size());
}

// A code in range that has no code name gives an empty string, not null.
const char* PosNameByIndex(int code) {
    const AttrCodeRow* row = AttrCodeEntry(code);
    return row ? row->codeName.c_str() : nullptr;
}

// The mode lives in shared state, so a caller that changes it for a while passes the returned
// value back. Any value but 0 counts as extended.
int SetNameMode(int mode) {
    auto& state = DictEntryState::Instance();
    const int previous = state.nameMode;
    state.nameMode = mode;
    return previous;
}

int16_t EnglishPosOf(int16_t pos) {
    switch (pos) {
        case attr::kN: return attr::kE_N;
        case attr::kV: return attr::kE_V;
        case attr::kA: return attr::kE_A;
        case attr::kD: return attr::kE_D;
        default: return 0;
    }
}

// value may be null and is written only on success. Success does not clear an earlier error.
int DictEntryFindCode(const char* name, int16_t* value) {
    if (name && *name) {
        const auto& v = Vocab();
        const bool extended = DictEntryState::Instance().nameMode != 0;
        const auto& names = extended ? v.extendedNames : v.normalNames;
        auto it = names.find(name);
        int16_t code = 0;
        if (it != names.end()) {
            code = it->second;
        } else {
            for (const auto& [alias, target] : v.aliases) {
                if (alias != name) continue;
                if (!extended && v.codes[static_cast<size_t>(target)].jpRestricted) break;
                code = target;
                break;
            }
        }
        if (code) {
            if (value) *value = code;
            return v.codes[static_cast<size_t>(code)].kind;
        }
    }
    SetDictEntryError(kEntryErrUnknownCode);
    return 0;
}

// Ignores the name mode, unlike DictEntryFindCode; the first matching row wins.
const AttrKindRow* DictEntryFindValue(const char* name) {
    if (name && *name) {
        for (const auto& kind : Vocab().kinds) {
            if (kind.kind == 0) continue;
            if (kind.jpName == name || kind.codeName == name) return &kind;
        }
    }
    SetDictEntryError(kEntryErrUnknownCode);
    return nullptr;
}

}  // namespace tq
