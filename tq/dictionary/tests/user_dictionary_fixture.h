// A user dictionary in a temporary folder, with the shipped system tables loaded.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing/sjis.h"
#include "platform/testing/temp_dir.h"
#include "tq/dictionary/key_file.h"
#include "tq/dictionary/registration_merge.h"
#include "tq/dictionary/rules_table.h"
#include "tq/dictionary/user_dic_line.h"
#include "tq/dictionary/user_dic_records.h"
#include "tq/dictionary/user_dictionary.h"

namespace tq::testing_support {

using tq_testing::Sjis;
using tq_testing::Utf8;

class UserDictionaryTest : public ::testing::Test {
  protected:
    UserDictionaryTest() {
        const std::string root = (tq_testing::SourceDir() / "tq/dictionary/data").string();
        EXPECT_EQ(UserDictionaryLoadTables(root.c_str()), 0);
        ClearEntryWorkTables();
        UserDicLineState::Reset();
    }
    ~UserDictionaryTest() override {
        for (int h = 0; h < kKeyFileHandles; ++h) KeyFileClose(h);
        ClearEntryWorkTables();
        DictionaryTables::Reset();
    }
    std::string Base(const std::string& name = "user") const { return (dir_ / name).string(); }
    int Open(int kind, const std::string& name = "user") { return UserDictionaryOpen(kind, Base(name).c_str()); }
    // Registers UTF-8 record lines.
    static int Add(int handle, const char* utf8) { return UserDictionaryAddRecord(handle, Sjis(utf8).c_str()); }
    // The value records a word reaches.
    static std::vector<UserDicTables> LookUp(int handle, const char* utf8);
    // "headword: translation, translation..." of each entry a word reaches.
    static std::string Describe(int handle, const char* utf8);

    tq_testing::TempDir dir_;
};

}  // namespace tq::testing_support
