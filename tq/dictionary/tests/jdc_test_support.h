// Entries written as entry lines, and read back as the same lines, for the tests of
// compiled dictionaries.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "platform/testing/temp_dir.h"
#include "tq/dictionary/entry_source_writer.h"
#include "tq/dictionary/entry_syntax.h"
#include "tq/dictionary/jdc_slots.h"
#include "tq/dictionary/tests/entry_test_support.h"

namespace tq::testing_support {

// An entry from UTF-8 entry lines: a headword line opens a block, pattern lines go to
// it, translation lines to its last pattern.
inline std::unique_ptr<DictEntryRecord> EntryOf(const std::string& utf8) {
    auto record = DictEntryCreate();
    std::istringstream in(utf8);
    std::string line;
    int block = -1;
    while (std::getline(in, line)) {
        const std::string sjis = Sjis(line.c_str());
        const int16_t pos = block >= 0 ? record->blocks[static_cast<size_t>(block)].pos : 0;
        const int r = DictEntryParseLine(*record, sjis.c_str(), pos);
        EXPECT_NE(r, kLineFailed) << line << " error " << DictEntryLastError();
        if (r == kLineHeadword) {
            block = DictEntryBumpBlockCount(*record);
        } else if (r == kLinePattern) {
            EXPECT_GE(DictEntryAddPattern(*record, block, 99), 0) << line;
        } else if (r == kLineTranslation) {
            const int patterns = record->blocks[static_cast<size_t>(block)].patterns.count;
            EXPECT_GE(DictEntryAddTranslation(*record, block, patterns - 1, 99), 0) << line;
        }
    }
    return record;
}

class JdcTest : public EntryTest {
  protected:
    ~JdcTest() override { JdcState::Reset(); }
    std::string Base(const std::string& name = "je") const { return (dir_ / name).string(); }
    // The entry of a headword as stored, in lines.
    std::string Read(int slot, const char* utf8) {
        auto record = DictEntryCreate();
        if (JdcReadEntry(slot, Sjis(utf8).c_str(), *record) <= 0) return "";
        return LinesOf(*record);
    }
    tq_testing::TempDir dir_;
};

}  // namespace tq::testing_support
