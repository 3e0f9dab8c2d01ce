/*
 * Turns what a lookup finds into parsed tables, and those into one line of text that a test can
 * compare. Errors fail the running test without stopping it. A word that reaches no entry is
 * described by an empty string.
 */
#include "tq/dictionary/tests/user_dictionary_fixture.h"

#include "tq/dictionary/code_adapters.h"
#include "tq/dictionary/entry_keys.h"

namespace tq::testing_support {

std::vector<UserDicTables> UserDictionaryTest::LookUp(int handle, const char* utf8) {
    std::vector<std::vector<uint8_t>> records;
    EXPECT_EQ(UserDictionaryLookUp(handle, Sjis(utf8), records), 0);
    std::vector<UserDicTables> tables;
    for (const auto& record : records) {
        UserDicTables t;
        EXPECT_EQ(ParseValueRecord(record, t), 0);
        tables.push_back(std::move(t));
    }
    return tables;
}

std::string UserDictionaryTest::Describe(int handle, const char* utf8) {
    std::string out;
    for (const UserDicTables& t : LookUp(handle, utf8)) {
        if (!out.empty()) out += "; ";
        out += Utf8(t.Headword()) + ":";
        for (const TranslationItem& item : t.translations) {
            if (TranslationIsRepeat(item)) continue;
            std::string full;
            // Bytes 18 and 19 locate the text and byte 17 holds its conjugation class, whose
            // ending is put back.
            ConjugationEndingAppend(t.TextAt(U16At(&item[18])).c_str(), item[17], full);
            out += " " + Utf8(full);
        }
    }
    return out;
}

}  // namespace tq::testing_support
