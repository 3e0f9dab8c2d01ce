/*
 * Follows dictionary lines through registration: text is parsed into fields, the fields are merged
 * into tables and a binary value record, and the record is turned back into text. Several tests go
 * round this circle twice, or through a dictionary file, and demand equal tables or bytes. The
 * merging calls keep their tables in the shared RegistrationWork instance, so a test that starts
 * another entry calls ClearEntryWorkTables first. Records hold the dictionary's encoding; the
 * helpers convert from and to UTF-8 at the edges.
 */
#include "tq/dictionary/registration_merge.h"

#include <gtest/gtest.h>

#include "tq/dictionary/entry_keys.h"
#include "tq/dictionary/pos_tags.h"
#include "tq/dictionary/record_text_writer.h"
#include "tq/dictionary/user_dic_codec.h"
#include "tq/dictionary/tests/user_dictionary_fixture.h"

namespace tq {
namespace {
using namespace testing_support;

class RegistrationMergeTest : public UserDictionaryTest {
  protected:
    // A line that does not parse is reported with its text, but the fields are still returned, so
    // the calling test goes on and may fail a second time.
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
    // A zeroed buffer of full size stands for an entry with nothing in it yet.
    std::vector<uint8_t> record(kValueRecordMax, 0);
    ASSERT_EQ(MergeLineIntoRecord(record, Fields("dog (n,0) :犬")), 0);
    // The pattern (n,0) is the same, so this adds a translation to the existing block; (n,1) below
    // opens a second one.
    ASSERT_EQ(MergeLineIntoRecord(record, Fields("dog (n,0) :猟犬")), 0);
    UserDicTables t;
    ASSERT_EQ(ParseValueRecord(record, t), 0);
    EXPECT_EQ(t.blocks.size(), 1u);
    EXPECT_EQ(t.translations.size(), 2u);
    ASSERT_EQ(MergeLineIntoRecord(record, Fields("dog (n,1) :いぬ")), 0);
    ASSERT_EQ(ParseValueRecord(record, t), 0);
    EXPECT_EQ(t.blocks.size(), 2u);
    // The text comes back in normal form: the blank before the colon in the input is gone.
    EXPECT_EQ(Text(record), "dog (n,0):犬\ndog (n,0):猟犬\ndog (n,1):いぬ\n");
}

TEST_F(RegistrationMergeTest, ADuplicateLineLeavesTheTablesAsTheyWere) {
    ClearEntryWorkTables();
    // Handle -1 registers into the work tables without a dictionary file.
    ASSERT_EQ(UserDictionaryRegisterLine(-1, Fields("dog (n,0) :犬"), 1), 0);
    // This has to be a copy. The reference taken below shows the live tables, and two references
    // would compare them with themselves.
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
        // Tables left from the previous line would otherwise be merged into this entry.
        ClearEntryWorkTables();
        ASSERT_EQ(MergeLineIntoRecord(record, Fields(line)), 0) << line;
        const std::string text = Text(record);
        // What the record gives back registers as the same entry again.
        std::vector<uint8_t> again(kValueRecordMax, 0);
        ClearEntryWorkTables();
        // Takes the line without its newline, as the parser was given it the first time.
        const std::string first = text.substr(0, text.find('\n'));
        ASSERT_EQ(MergeLineIntoRecord(again, Fields(first.c_str())), 0) << first;
        EXPECT_EQ(Text(again), text) << line;
        UserDicTables a, b;
        ASSERT_EQ(ParseValueRecord(record, a), 0);
        ASSERT_EQ(ParseValueRecord(again, b), 0);
        // Equal text could hide a loss that the text form does not show, so the tables are
        // compared as well.
        EXPECT_EQ(a.translations, b.translations) << line;
        EXPECT_EQ(a.slots, b.slots) << line;
        EXPECT_EQ(a.codes, b.codes) << line;
    }
}

// A whole entry (several parts of speech, several translations, everything a line can
// carry) goes through the value-record codec into a record, into a dictionary file and
// back: the lines read back are the lines written, and registered again they make the
// same record byte for byte.
TEST_F(RegistrationMergeTest, AnEntryWrittenThroughTheValueCodecReadsBackEqual) {
    // Two verb and two noun lines under one headword: they must end up in one record with four
    // translation pairs.
    const char* lines[] = {
        "run (v:+it1,0000) :[NOUN]走る(R):NP: [CN]",
        "run (v:+it1,0000) :経営する",
        "run (n,0) :走ること",
        "run (n,0) :[VERB]運行",
    };
    UserDicValueCodec codec;
    // Each run starts from an empty record and empty tables; otherwise the second run would meet
    // the first run's lines as duplicates. A failing ASSERT leaves only the lambda, not the test.
    auto merge = [&](const std::vector<std::string>& utf8Lines, std::vector<uint8_t>& record) {
        record.assign(kValueRecordMax, 0);
        codec.Clear(record);
        ClearEntryWorkTables();
        for (const std::string& line : utf8Lines) ASSERT_EQ(codec.MergeLine(record, Fields(line.c_str())), 0) << line;
    };
    std::vector<uint8_t> record;
    merge(std::vector<std::string>(std::begin(lines), std::end(lines)), record);
    EXPECT_TRUE(codec.IsWritableEntry(record));
    std::string text;
    ASSERT_GT(codec.FormatLines(record, text), 0);
    const std::string written = Utf8(text);

    // Stored in a dictionary file and read back from it.
    const int h = Open(0);
    for (const char* line : lines) ASSERT_EQ(Add(h, line), 0) << line;
    // The file is closed and opened again, so the look-up below reads what was stored and not what
    // the writing handle still holds.
    ASSERT_EQ(UserDictionaryClose(h), 0);
    const int r = Open(2);
    ASSERT_GE(r, 0);
    std::vector<std::vector<uint8_t>> stored;
    ASSERT_EQ(UserDictionaryLookUp(r, "run", stored), 0);
    ASSERT_EQ(stored.size(), 1u);
    std::string readBack;
    ASSERT_GT(codec.FormatLines(stored[0], readBack), 0);
    EXPECT_EQ(Utf8(readBack), written);
    std::vector<std::pair<std::string, std::string>> pairs, storedPairs;
    codec.TranslationPairs(record, pairs);
    codec.TranslationPairs(stored[0], storedPairs);
    EXPECT_EQ(storedPairs, pairs);
    EXPECT_EQ(storedPairs.size(), 4u);

    // The lines read back register as the same record.
    std::vector<std::string> again;
    // Splits at newlines. If the last line had none, end would be npos: substr then takes the
    // rest, and the position jumps to the end of the text to stop the loop.
    for (size_t at = 0; at < written.size();) {
        const size_t end = written.find('\n', at);
        again.push_back(written.substr(at, end - at));
        at = end == std::string::npos ? written.size() : end + 1;
    }
    std::vector<uint8_t> second;
    merge(again, second);
    UserDicTables a, b;
    ASSERT_EQ(ParseValueRecord(record, a), 0);
    ASSERT_EQ(ParseValueRecord(second, b), 0);
    const int length = BuildValueRecord(a, record);
    ASSERT_GT(length, 0);
    ASSERT_EQ(BuildValueRecord(b, second), length);
    // Only the built length is compared, as the buffers go on behind the record.
    EXPECT_TRUE(std::equal(record.begin(), record.begin() + length, second.begin()));

    // The lines read back, stored in another file, give the stored record again (the
    // file's registration also numbers the sub-classes, so it is compared with itself).
    const int c = Open(0, "copy");
    for (const std::string& line : again) ASSERT_EQ(Add(c, line.c_str()), 0) << line;
    std::vector<std::vector<uint8_t>> copied;
    ASSERT_EQ(UserDictionaryLookUp(c, "run", copied), 0);
    ASSERT_EQ(copied.size(), 1u);
    EXPECT_EQ(copied[0], stored[0]);
}

// An entry longer than the writer's buffer is never cut inside a block: the blocks that
// fit are written, the rest is reported, and the next call goes on with whole blocks.
TEST_F(RegistrationMergeTest, AnEntryLongerThanTheBufferIsWrittenInWholeBlocksOrReported) {
    std::vector<uint8_t> record(kValueRecordMax, 0);
    for (const char* line : {"dog (n,0) :犬", "dog (n,0) :猟犬", "dog (n,1) :いぬ", "dog (n,1) :イヌ"})
        ASSERT_EQ(MergeLineIntoRecord(record, Fields(line)), 0) << line;
    std::string whole;
    ASSERT_EQ(RecordToTextWhole(record, whole), 4);
    // Measured in the encoding of the output, where a kanji or kana takes two bytes: 13 for the
    // first line and 15 for the second, 28 in all. The 20 bytes added below hold one 15-byte line
    // of the second block but not both, so that block has to wait.
    const size_t firstBlock = Sjis("dog (n,0):犬\ndog (n,0):猟犬\n").size();
    std::string out, rest;
    // Room for the first block and one line of the second.
    EXPECT_EQ(RecordToText(record, -1, firstBlock + 20, out, true, true, false), -1002);
    EXPECT_EQ(Utf8(out), "dog (n,0):犬\ndog (n,0):猟犬\n");
    // The sixth argument is true for a fresh start and false here, to go on where the last call
    // stopped. The result 2 counts the lines written.
    EXPECT_EQ(RecordToText(record, -1, 4096, rest, true, false, false), 2);
    // Nothing is lost or repeated where the two calls meet.
    EXPECT_EQ(out + rest, whole);
    // Too small for any block: nothing, and said so.
    EXPECT_EQ(RecordToText(record, -1, 8, out, true, true, false), -1002);
    // The text of the first call is gone from the buffer too, so a caller cannot take old output
    // for new.
    EXPECT_EQ(out, "");
}

TEST_F(RegistrationMergeTest, AConjunctionGetsOneTranslationPerCodeAndExportsOnce) {
    const int h = Open(0);
    ASSERT_EQ(Add(h, "whatever (conj) :何でも"), 0);
    int32_t entries = 0, translations = 0;
    ASSERT_EQ(UserDictionaryCountEntries(h, entries, translations), 0);
    // The count sees the line as one translation, although the stored tables checked below hold
    // three. Code that compares the two has to allow for that.
    EXPECT_EQ(translations, 1);
    const auto tables = LookUp(h, "whatever");
    ASSERT_EQ(tables.size(), 1u);
    EXPECT_EQ(tables[0].translations.size(), 3u);
}

TEST_F(RegistrationMergeTest, StoredTranslationsStayFirstAndRepeatsAddNothing) {
    const int h = Open(0);
    ASSERT_EQ(Add(h, "dog (n,0) :犬"), 0);
    ASSERT_EQ(Add(h, "dog (n,0) :猟犬"), 0);
    // Adding a stored line again succeeds and changes nothing, unlike the direct registration
    // above, which answers kErrDuplicate.
    ASSERT_EQ(Add(h, "dog (n,0) :犬"), 0);
    EXPECT_EQ(Describe(h, "dog"), "dog: 犬 猟犬");
    // The additions above went through registration as well, so the tables are emptied before the
    // calls are made by hand.
    ClearEntryWorkTables();
    ASSERT_EQ(UserDictionaryRegisterLine(h, Fields("dog (n,0) :犬"), 2), 0);
    int32_t headwords = 0, translations = 0;
    ASSERT_EQ(UserDictionaryWriteEntry(h, "dog", headwords, translations), 0);
    // The two numbers tell what was newly added, not what the entry holds: the repeated line gives
    // 0 and 0, the new headword below 1 and 1.
    EXPECT_EQ(headwords, 0);
    EXPECT_EQ(translations, 0);
    // No clearing is needed here: after the entry is written, the next headword starts on its own
    // and counts one translation.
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
    // The span covers exactly the built length, so loading gets no zero bytes from behind the
    // record.
    ASSERT_EQ(LoadEntryWorkTables(std::span<const uint8_t>(record.data(), static_cast<size_t>(length))), 0);
    std::vector<uint8_t> saved(kValueRecordMax, 0);
    // Saving must give the same length and the same bytes, which shows that loading dropped
    // nothing the record can hold.
    ASSERT_EQ(SaveEntryWorkTables(saved), length);
    EXPECT_TRUE(std::equal(record.begin(), record.begin() + length, saved.begin()));
    // Forty bytes cannot hold this record; the code is the one the text writer gives when its
    // buffer is too small.
    std::vector<uint8_t> small(40, 0);
    EXPECT_EQ(SaveEntryWorkTables(small), -1002);
}

TEST_F(RegistrationMergeTest, BadFieldsAreRefusedWithTheirCodes) {
    std::vector<uint8_t> record(kValueRecordMax, 0);
    EXPECT_EQ(MergeLineIntoRecord(record, Fields("dog (n:+zzzz) :犬")), kErrUnknownSubclass);
    // Clearing after each refusal keeps whatever the refused line left in the shared tables out of
    // the next case.
    ClearEntryWorkTables();
    EXPECT_EQ(MergeLineIntoRecord(record, Fields("dog (n) :[NOSUCH]犬")), kErrUnknownName);
    ClearEntryWorkTables();
    // An unknown name inside a slot group is reported as bad slot text, while an unknown label
    // before the translation gets kErrUnknownName.
    EXPECT_EQ(MergeLineIntoRecord(record, Fields("run (v,0000) :走る:: [P(NOSUCH)N]")), kErrSlotText);
    ClearEntryWorkTables();
    // The line parses, since Fields expects success; the empty translation is refused only when it
    // is merged.
    EXPECT_EQ(MergeLineIntoRecord(record, Fields("run (v,0000) :")), kErrNoTranslationPart);
}

}  // namespace
}  // namespace tq
