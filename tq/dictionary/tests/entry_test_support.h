// Helpers of the entry tests: Shift-JIS literals and a fresh entry library per test.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/codepage.h"
#include "tq/dictionary/dict_entry_record.h"
#include "tq/dictionary/dict_entry_state.h"

namespace tq::testing_support {

inline std::string S(const char* utf8) {
    return platform::Utf8ToSjis(utf8);
}

inline std::string U(const std::string& sjis) {
    return platform::SjisToUtf8Lossy(sjis);
}

class EntryTest : public ::testing::Test {
  protected:
    EntryTest() : record_(DictEntryCreate()) { DictEntryState::Reset(); }
    ~EntryTest() override { DictEntryState::Reset(); }
    DictEntryRecord& record() { return *record_; }
    std::unique_ptr<DictEntryRecord> record_;
};

}  // namespace tq::testing_support
