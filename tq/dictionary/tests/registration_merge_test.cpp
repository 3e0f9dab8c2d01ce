#include "tq/dictionary/registration_merge.h"

#include <gtest/gtest.h>

#include "tq/dictionary/pos_tags.h"
#include "tq/dictionary/record_text_writer.h"
#include "tq/dictionary/tests/user_dictionary_fixture.h"

namespace tq {
namespace {
using namespace testing_support;

class RegistrationMergeTest : public UserDictionaryTest {
  protected:
    static UserDicLineFields Fields(const char* utf8) {
        const std::string line = Sjis(utf8);
        const char* cursor = line.c_str();
        UserDicLineFields f;
        EXPECT_EQ(ParseUserDicLineForImport(cursor, f), 0) << utf8;
        return f;
    }
    // The lines a record gives back.
    static std::string Text(std::span<const uint8_t> record) {
        std::string text;
        EXPECT_GE(RecordToTextWhole(record, text), 0);
        return Utf8(text);
    }
};

TEST_F(RegistrationMergeTest, LinesOfOneHeadwordShareABlockWhenTheirPatternsAgree) {
    std::vector<uint8_t> record(kValueRecordMax, 0);
    ASSERT_EQ(MergeLineIntoRecord(record, Fields("dog (n,0) :犬")), 0);
    ASSERT_EQ(MergeLineIntoRecord(record, Fields("dog (n,0) :猟犬")), 0);
    UserDicTables t;
    ASSERT_EQ(ParseValueRecord(record, t), 0);
    EXPECT_EQ(t.blocks.size(), 1u);
    EXPECT_EQ(t.translations.size(), 2u);
    ASSERT_EQ(MergeLineIntoRecord(record, Fields("dog (n,1) :いぬ")), 0);
    ASSERT_EQ(ParseValueRecord(record, t), 0);
    EXPECT_EQ(t.blocks.size(), 2u);
    EXPECT_EQ(Text(record), "dog (n,0):犬\ndog (n,0):猟犬\ndog (n,1):いぬ\n");
}

TEST_F(RegistrationMergeTest, ADuplicateLineLeavesTheTablesAsTheyWere) {
    ClearEntryWorkTables();
    ASSERT_EQ(UserDictionaryRegisterLine(-1, Fields("dog (n,0) :犬"), 1), 0);
    const UserDicTables before = RegistrationWork::Instance().tables;
    EXPECT_EQ(UserDictionaryRegisterLine(-1, Fields("dog (n,0) :犬"), 1), kErrDuplicate);
    const UserDicTables& after = RegistrationWork::Instance().tables;
    EXPECT_EQ(after.blocks, before.blocks);
    EXPECT_EQ(after.translations, before.translations);
    EXPECT_EQ(after.codes, before.codes);
    EXPECT_EQ(after.strings, before.strings);
}

TEST_F(RegistrationMergeTest, RecordLinesWithEverythingSurviveTextAndRecord) {
    // Labels, explicit sub-classes, conjugations, code letters, slot groups with codes
    // and braces, linked words.
    const char* lines[] = {
        "run (v:+it1,0000) :[NOUN]走る(R):NP: [CN]",
        "give (v,9999,gave,given,gives,giving) :与える(I):N: [ON][P(SLOT_OBJ)N]{物}",
        "walk (v,0000) :歩く(K):: [SV]L{道}",
        "dog (n,0) :犬:: <VERB[V]{x}>",
        "kind (a,00) :親切だ",
    };
    for (const char* line : lines) {
        std::vector<uint8_t> record(kValueRecordMax, 0);
        ClearEntryWorkTables();
        ASSERT_EQ(MergeLineIntoRecord(record, Fields(line)), 0) << line;
        const std::string text = Text(record);
        // What the record gives back registers as the same entry again.
        std::vector<uint8_t> again(kValueRecordMax, 0);
        ClearEntryWorkTables();
        const std::string first = text.substr(0, text.find('\n'));
        ASSERT_EQ(MergeLineIntoRecord(again, Fields(first.c_str())), 0) << first;
        EXPECT_EQ(Text(again), text) << line;
        UserDicTables a, b;
        ASSERT_EQ(ParseValueRecord(record, a), 0);
        ASSERT_EQ(ParseValueRecord(again, b), 0);
        EXPECT_EQ(a.translations, b.translations) << line;
        EXPECT_EQ(a.slots, b.slots) << line;
        EXPECT_EQ(a.codes, b.codes) << line;
    }
}

TEST_F(RegistrationMergeTest, AConjunctionGetsOneTranslationPerCodeAndExportsOnce) {
    const int h = Open(0);
    ASSERT_EQ(Add(h, "whatever (conj) :何でも"), 0);
    int32_t entries = 0, translations = 0;
    ASSERT_EQ(UserDictionaryCountEntries(h, entries, translations), 0);
    EXPECT_EQ(translations, 1);
    const auto tables = LookUp(h, "whatever");
    ASSERT_EQ(tables.size(), 1u);
    EXPECT_EQ(tables[0].translations.size(), 3u);
}

TEST_F(RegistrationMergeTest, StoredTranslationsStayFirstAndRepeatsAddNothing) {
    const int h = Open(0);
    ASSERT_EQ(Add(h, "dog (n,0) :犬"), 0);
    ASSERT_EQ(Add(h, "dog (n,0) :猟犬"), 0);
    ASSERT_EQ(Add(h, "dog (n,0) :犬"), 0);
    EXPECT_EQ(Describe(h, "dog"), "dog: 犬 猟犬");
    ClearEntryWorkTables();
    ASSERT_EQ(UserDictionaryRegisterLine(h, Fields("dog (n,0) :犬"), 2), 0);
    int32_t headwords = 0, translations = 0;
    ASSERT_EQ(UserDictionaryWriteEntry(h, "dog", headwords, translations), 0);
    EXPECT_EQ(headwords, 0);
    EXPECT_EQ(translations, 0);
    ASSERT_EQ(UserDictionaryRegisterLine(h, Fields("cat (n,0) :猫"), 2), 0);
    ASSERT_EQ(UserDictionaryWriteEntry(h, "cat", headwords, translations), 0);
    EXPECT_EQ(headwords, 1);
    EXPECT_EQ(translations, 1);
}

TEST_F(RegistrationMergeTest, LoadAndSaveReproduceTheTables) {
    std::vector<uint8_t> record(kValueRecordMax, 0);
    ASSERT_EQ(MergeLineIntoRecord(record, Fields("give (v,0000) :与える(I):N: [ON][P(SLOT_OBJ)N]")), 0);
    const int length = BuildValueRecord(RegistrationWork::Instance().tables, record);
    ASSERT_GT(length, 0);
    ASSERT_EQ(LoadEntryWorkTables(std::span<const uint8_t>(record.data(), static_cast<size_t>(length))), 0);
    std::vector<uint8_t> saved(kValueRecordMax, 0);
    ASSERT_EQ(SaveEntryWorkTables(saved), length);
    EXPECT_TRUE(std::equal(record.begin(), record.begin() + length, saved.begin()));
    std::vector<uint8_t> small(40, 0);
    EXPECT_EQ(SaveEntryWorkTables(small), -1002);
}

TEST_F(RegistrationMergeTest, BadFieldsAreRefusedWithTheirCodes) {
    std::vector<uint8_t> record(kValueRecordMax, 0);
    EXPECT_EQ(MergeLineIntoRecord(record, Fields("dog (n:+zzzz) :犬")), kErrUnknownSubclass);
    ClearEntryWorkTables();
    EXPECT_EQ(MergeLineIntoRecord(record, Fields("dog (n) :[NOSUCH]犬")), kErrUnknownName);
    ClearEntryWorkTables();
    EXPECT_EQ(MergeLineIntoRecord(record, Fields("run (v,0000) :走る:: [P(NOSUCH)N]")), kErrSlotText);
    ClearEntryWorkTables();
    EXPECT_EQ(MergeLineIntoRecord(record, Fields("run (v,0000) :")), kErrNoTranslationPart);
}

}  // namespace
}  // namespace tq
