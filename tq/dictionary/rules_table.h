// The rules table (<path>.gtb) and the system name list (sys.ft): the vocabulary of
// codes of the dictionary code. Both are process-wide, loaded once and read by the
// dictionary functions while loaded.
//
// Rules table file: a 28-byte header (16 bytes not interpreted, counts A, B, G, H as
// signed 16-bit words, counts C, D, E, F as bytes), then the arrays A (12-byte rule
// rows, value in bytes 8-11), B (12), C (4-byte marker letters, letter in byte 2),
// D (4), E (20-byte category names), F (2), G (4-byte code index, row of A in its
// first 16 bits, 0xFFFF for none), H (6-byte sub-class names: code, 4 characters).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tq/core/analysis_record.h"
#include "tq/dictionary/hash_table.h"

namespace tq {

// The grammar categories whose index among the E items the callers read.
enum class Category {
    V, A, D, N, C, R, Z, VI, VT, BV, GV, RV, PV, BE, HV, X, AR, DE, PN, PO, UT, NM, PR, WH, IT, PP, RP, RD, RC, SY,
    Count
};

struct RulesTableData {
    std::array<uint8_t, 16> reserved{};
    std::vector<uint8_t> a, b, c, d, e, f, g, h;
    std::array<int, static_cast<size_t>(Category::Count)> categories{};
};

struct SystemName {
    int32_t number = 0;
    std::string name;
};

// The process-wide tables of the dictionary code, one object so tests can reset it.
class DictionaryTables {
public:
    static DictionaryTables& Instance();
    static void Reset();

    std::unique_ptr<RulesTableData> rules;
    std::vector<SystemName> names;
    std::unique_ptr<HashTable> nameIndex;
    bool namesLoaded = false;
};

int LoadRulesTable(const std::string& path);
void FreeRulesTable();
bool RulesTableLoaded();
int32_t RuleValueByCode(int32_t code);
// Code of a 4-character sub-class name, 0xF000 when absent.
uint16_t SubclassCode(const char* name);
int MarkerLetterIndex(char letter);
// SubclassCode(name) x 16 + (MarkerLetterIndex(marker) & 15), for marker then name.
int32_t SubclassCodeOf(const char* text);
// Index among the E items of a category, -1 when the table has none of that name.
int CategoryIndex(Category category);

int LoadSystemNameList(const std::string& path);
void FreeSystemNameList();
int32_t SysNameNumber(std::string_view name);
std::string SysNameOfNumber(int32_t number);

// Loads "<folder>/sys/sys.ft" and then "<folder>/sys/rules"; 0, -1001 for no folder,
// or the first error.
int UserDictionaryLoadTables(const char* installationFolder);
void UserDictionaryFreeTables();

// The rules table as the core's record decoder loads it.
class DictionaryGrammarRules : public GrammarRulesLibrary {
public:
    int LoadRulesTable(const std::string& path) override { return tq::LoadRulesTable(path); }
    void FreeRulesTable() override { tq::FreeRulesTable(); }
};

}  // namespace tq
