// DictEntryRecord: one dictionary entry in fixed tables. A headword, up to seven
// part-of-speech blocks, the syntax patterns of each block with their case slots, the
// translations of each pattern with their items, and every code and text they carry.
// Rows refer to each other by 16-bit row numbers, texts live in the record's string
// heap and are named by slot numbers, codes live in lists of the code area. Row 0 of
// every row table heads that table's free list (negated links, 0 at the end).
//
// The library is a module of functions that take the record first and return integers;
// a failure sets the process-wide last error (dict_entry_state.h) and returns 0 or -1.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "tq/dictionary/dict_text_area.h"

namespace tq {

constexpr int kEntryBlocks = 7;
constexpr int kPatternRows = 100;
constexpr int kCaseRows = 300;
constexpr int kTranslationRows = 300;
constexpr int kItemRows = 500;
constexpr int kItemDetailRows = 100;
constexpr int kCodeCells = 1000;
constexpr int kEntryTextBytes = 4000;
constexpr int kEntryTextStrings = 500;

// {count, head row}: a list of rows kept in display order.
struct ListHeader {
    int16_t count = 0;
    int16_t head = 0;
    bool operator==(const ListHeader&) const = default;
};

// The 14-byte detail area of blocks and patterns, by part of speech. N: a feature list,
// the two UNIT texts, PERSON, SEX, NOUN_TYPE. A: a feature list. D: a code list, MPOS,
// FNEG, TENSE. Other parts of speech leave it zero.
struct DetailArea {
    ListHeader codes;
    std::array<int16_t, 5> words{};
    bool operator==(const DetailArea&) const = default;
};
// Indexes into DetailArea::words.
constexpr int kDetailUnit1 = 0, kDetailUnit2 = 1, kDetailPerson = 2, kDetailSex = 3,
              kDetailNounType = 4;
constexpr int kDetailMpos = 0, kDetailFneg = 1, kDetailTense = 2;

struct PosBlock {
    int16_t headword = 0;  // the record's headword slot, shared
    int16_t reading = 0;   // written after ':' on the headword line
    int16_t variant = 0;   // written after '|'
    int16_t pos = 0;       // POS code
    int16_t conj = 0;      // IT code
    ListHeader patterns;
    DetailArea detail;
};

struct PatternRow {
    int16_t link = 0;
    int16_t pos = 0;
    ListHeader codes;  // RINFO codes of the whole pattern
    ListHeader cases;  // case numbers run 1, 2, 3 ... in list order
    ListHeader translations;
    DetailArea detail;
    int16_t& Link() { return link; }
    int16_t Link() const { return link; }
};

constexpr uint8_t kFillerNone = 0, kFillerFeatures = 1, kFillerText = 2;

struct CaseSlotRow {
    int16_t link = 0;
    int16_t caseNumber = 0;
    int16_t fillerPos = 0;  // POS code of the filler, set by the source checks
    int16_t particle = 0;   // text slot, e.g. "が"
    ListHeader codes;       // RINFO codes
    uint8_t fillerKind = kFillerNone;
    uint8_t optional = 0;
    // Filler kind 1: a FEAT list. Kind 2: the filler text and two further text slots.
    ListHeader fillerFeatures;
    std::array<int16_t, 3> fillerTexts{};
    int16_t& Link() { return link; }
    int16_t Link() const { return link; }
};

struct TranslationRow {
    int16_t link = 0;
    ListHeader items;
    int16_t& Link() { return link; }
    int16_t Link() const { return link; }
};

struct ItemRow {
    int16_t link = 0;
    int16_t word = 0;        // text slot; 0 for a case reference
    int16_t caseNumber = 0;  // referenced case, or the case of the item's group
    int16_t epos = 0;        // EPOS code
    int16_t detail = 0;      // item detail row
    ListHeader codes;        // GINFO codes
    uint8_t atFlag = 0;      // written with a leading '@'
    uint8_t mark = 0;        // marked with '^'
    int16_t an = 0;          // AN code
    int16_t extra = 0;       // an extra code; 0 from the line parser
    int16_t& Link() { return link; }
    int16_t Link() const { return link; }
};

// Item detail row, laid out by the item's English part of speech. E_N: IT text, DE text,
// NI text, COUNT, NUMBER, INDEFINITE, DEFINITE. E_V: four IT texts. E_A, E_DM, E_QA: two
// IT texts, ALOC, USAGE. E_D, E_QD: two IT texts, DLOC. Word 7 is reserved. A free row
// keeps its free-list link in word 0.
struct ItemDetailRow {
    std::array<int16_t, 8> words{};
    int16_t& Link() { return words[0]; }
    int16_t Link() const { return words[0]; }
};
constexpr int kDetailIt = 0, kDetailDe = 1, kDetailNi = 2, kDetailCount = 3, kDetailNumber = 4,
              kDetailIndefinite = 5, kDetailDefinite = 6;
constexpr int kDetailAloc = 2, kDetailUsage = 3, kDetailDloc = 2;
// How many of the first words of an item detail row are texts, by English part of speech.
int ItemDetailTextWords(int16_t epos);

struct CodeCell {
    int16_t value = 0;
    int16_t link = 0;
    int16_t& Link() { return link; }
    int16_t Link() const { return link; }
};

struct DictEntryRecord {
    int16_t headword = 0;
    int16_t blockCount = 0;
    int16_t pendingPattern = 0;      // row filled by the last '+' line, not yet added
    int16_t pendingTranslation = 0;  // row filled by the last '=' line, not yet added
    std::array<PosBlock, kEntryBlocks> blocks{};
    std::array<PatternRow, kPatternRows> patterns{};
    std::array<CaseSlotRow, kCaseRows> cases{};
    std::array<TranslationRow, kTranslationRows> translations{};
    std::array<ItemRow, kItemRows> items{};
    std::array<ItemDetailRow, kItemDetailRows> itemDetails{};
    // Cell 0 holds {1000, negated first free cell}.
    std::array<CodeCell, kCodeCells> codes{};
    DictTextArea text{kEntryTextBytes, kEntryTextStrings};
};

// Record and heap.
std::unique_ptr<DictEntryRecord> DictEntryCreate();
void DictEntryClear(DictEntryRecord& record);
void DictEntryFree(std::unique_ptr<DictEntryRecord>& record);
// Clears the record and stores the headword; its text id, or 0.
int DictEntryStartHeadword(DictEntryRecord& record, const char* text);
// Text id, or 0 with error 4 when the heap is full.
int DictEntryAddText(DictEntryRecord& record, const char* text);
void DictEntryFreeText(DictEntryRecord& record, int id);
// Text of an id; "" for 0 and for ids that name no text.
const char* DictEntryText(const DictEntryRecord& record, int id);

// Code area primitives (same rules as the rows).
void DictCodeAreaInit(std::array<CodeCell, kCodeCells>& cells);
int DictCodeAreaAlloc(std::array<CodeCell, kCodeCells>& cells);
void DictCodeAreaFree(std::array<CodeCell, kCodeCells>& cells, int cell);
int DictCodeAreaLink(std::array<CodeCell, kCodeCells>& cells, ListHeader& list, int position, int cell);
int DictCodeAreaNth(const std::array<CodeCell, kCodeCells>& cells, int head, int n);

// Code lists. Position -1 puts the new cell first, p after the p-th cell (or at the end);
// callers pass 99 to append. 1, or 0 with error 5 when no cell is free.
int DictEntryAddCode(DictEntryRecord& record, ListHeader& list, int position, int16_t value);
// Value of the n-th cell, 0 when there is none.
int16_t DictEntryGetCode(const DictEntryRecord& record, const ListHeader& list, int n);
void DictEntryFreeCodeList(DictEntryRecord& record, ListHeader& list);

// Rows of one table (the table is given by its array).
template <class Row, size_t N>
int DictEntryAllocRow(std::array<Row, N>& table);
template <class Row, size_t N>
void DictEntryFreeRow(std::array<Row, N>& table, int row);
template <class Row, size_t N>
int DictEntryLinkRow(std::array<Row, N>& table, ListHeader& list, int position, int row);
template <class Row, size_t N>
int DictEntryNthRow(const std::array<Row, N>& table, int head, int n);

// Blocks, patterns and translations.
int DictEntryAddBlock(DictEntryRecord& record, int16_t pos);
int DictEntryBumpBlockCount(DictEntryRecord& record);
void DictEntryDeleteBlock(DictEntryRecord& record, int block, ListHeader* patternsOut);
int DictEntryAddPattern(DictEntryRecord& record, int block, int position);
void DictEntryDeletePattern(DictEntryRecord& record, int block, int position, ListHeader* translationsOut);
int DictEntryReplacePattern(DictEntryRecord& record, int block, int position);
int DictEntryAddTranslation(DictEntryRecord& record, int block, int patternPosition, int position);
void DictEntryDeleteTranslation(DictEntryRecord& record, int block, int patternPosition, int position);
int DictEntryReplaceTranslation(DictEntryRecord& record, int block, int patternPosition, int position);

// Row of the pattern at a position of a block (0 when there is none), and of the
// translation at a position of that pattern.
int DictEntryPatternRow(const DictEntryRecord& record, int block, int position);
int DictEntryTranslationRow(const DictEntryRecord& record, int block, int patternPosition, int position);

// The freeing walks, also used by the parsers for rows they abandon.
void DictEntryFreePatternRow(DictEntryRecord& record, int row, ListHeader* translationsOut);
void DictEntryFreeTranslationRow(DictEntryRecord& record, int row);
void DictEntryFreeItemRow(DictEntryRecord& record, int row);
void DictEntryFreeCaseRow(DictEntryRecord& record, int row);
void DictEntryFreeDetailArea(DictEntryRecord& record, int16_t pos, DetailArea& detail);
// Frees the pending rows of the parser, if any.
void DictEntryForgetPending(DictEntryRecord& record);

// Visits the rows of a list in order, never more than the table holds and never past a
// link out of range. The visitor gets the row number.
template <class Row, size_t N, class Visit>
void ForEachRow(const std::array<Row, N>& table, const ListHeader& list, Visit visit) {
    int row = list.head;
    for (int i = 0; i < list.count && row > 0 && row < static_cast<int>(N); ++i) {
        const int next = table[static_cast<size_t>(row)].Link();
        visit(row);
        row = next;
    }
}

}  // namespace tq

#include "tq/dictionary/detail/dict_entry_rows.h"
