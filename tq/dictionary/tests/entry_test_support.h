// Helpers of the entry tests: Shift-JIS literals and a fresh entry library per test.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/testing/sjis.h"
#include "tq/dictionary/dict_entry_record.h"
#include "tq/dictionary/dict_entry_state.h"
#include "tq/dictionary/entry_source_writer.h"
#include "tq/dictionary/entry_syntax.h"

namespace tq::testing_support {

using tq_testing::Sjis;
using tq_testing::Utf8;

template <class Row, size_t N>
int FreeRows(const std::array<Row, N>& table) {
    int n = 0;
    for (int row = -table[0].Link(); row > 0 && n < static_cast<int>(N); row = -table[static_cast<size_t>(row)].Link()) ++n;
    return n;
}

// What an entry holds, in a form that does not depend on which rows it happens to use:
// its canonical lines, and how much of every table and of the text heap is free.
inline std::string Describe(const DictEntryRecord& r) {
    std::string out = std::string("head ") + DictEntryText(r, r.headword) + "\n";
    for (int b = 0; b < r.blockCount; ++b) {
        const PosBlock& block = r.blocks[static_cast<size_t>(b)];
        out += "block " + std::to_string(block.pos) + "/" + std::to_string(block.conj) + "\n";
        for (int p = 0; p < block.patterns.count; ++p) {
            std::string line;
            DictEntryGetPatternText(r, b, p, line);
            out += line + "\n";
            const int row = DictEntryPatternRow(r, b, p);
            for (int t = 0; t < r.patterns[static_cast<size_t>(row)].translations.count; ++t) {
                DictEntryGetTranslationText(r, b, p, t, line);
                out += "  " + line + "\n";
            }
        }
    }
    int freeSlots = 0;
    for (int s = -r.text.slots[0]; s > 0 && freeSlots <= kEntryTextStrings; s = -r.text.slots[static_cast<size_t>(s)]) ++freeSlots;
    out += "free " + std::to_string(FreeRows(r.patterns)) + " " + std::to_string(FreeRows(r.cases)) + " " +
           std::to_string(FreeRows(r.translations)) + " " + std::to_string(FreeRows(r.items)) + " " +
           std::to_string(FreeRows(r.itemDetails)) + " " + std::to_string(FreeRows(r.codes)) + " text " +
           std::to_string(freeSlots) + "/" + std::to_string(r.text.gapLength) + "\n";
    return out;
}

// The entry's lines in UTF-8: every block's headword line, its patterns and translations.
inline std::string LinesOf(const DictEntryRecord& r) {
    std::string out;
    for (int b = 0; b < r.blockCount; ++b) {
        std::string line;
        FormatHeadwordLine(r, b, line);
        out += Utf8(line) + "\n";
        for (int p = 0; p < r.blocks[static_cast<size_t>(b)].patterns.count; ++p) {
            DictEntryGetPatternText(r, b, p, line);
            out += Utf8(line) + "\n";
            const int row = DictEntryPatternRow(r, b, p);
            for (int t = 0; t < r.patterns[static_cast<size_t>(row)].translations.count; ++t) {
                DictEntryGetTranslationText(r, b, p, t, line);
                out += Utf8(line) + "\n";
            }
        }
    }
    return out;
}

class EntryTest : public ::testing::Test {
  protected:
    EntryTest() : record_(DictEntryCreate()) { DictEntryState::Reset(); }
    ~EntryTest() override { DictEntryState::Reset(); }
    DictEntryRecord& record() { return *record_; }
    std::unique_ptr<DictEntryRecord> record_;
};

}  // namespace tq::testing_support
