/*
 * Checks a user dictionary on disk: creating it, registering lines, finding words by their
 * inflected forms, deleting, counting and reopening. Each test opens its own dictionary in the
 * fixture's temporary folder, changes it through record lines and compares what Describe()
 * reports. Handles that a test leaves open are closed by the fixture's destructor.
 */
#include "tq/dictionary/user_dictionary.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "tq/dictionary/entry_keys.h"
#include "tq/dictionary/tests/user_dictionary_fixture.h"

namespace tq {
namespace {
using namespace testing_support;

TEST_F(UserDictionaryTest, NewDictionaryHoldsOnlyTheTopRecord) {
    const int h = Open(0);
    ASSERT_GE(h, 0);
    // Starting at -1 shows that the zeros below were really written by the call.
    int32_t entries = -1, translations = -1;
    EXPECT_EQ(UserDictionaryCountEntries(h, entries, translations), 0);
    EXPECT_EQ(entries, 0);
    EXPECT_EQ(translations, 0);
    std::string value;
    // The top record exists with an empty value, which differs from a missing key: that gives
    // kErrNotRegistered.
    EXPECT_EQ(UserDictionaryGetValue(h, kTopKey, 64, value), 0);
    EXPECT_EQ(value, "");
    EXPECT_EQ(UserDictionaryGetValue(h, "absent", 64, value), kErrNotRegistered);
    for (const char* ext : {".udc", ".key", ".dir"}) EXPECT_TRUE(std::filesystem::exists(Base() + ext)) << ext;
}

TEST_F(UserDictionaryTest, RegisteredWordsAreFoundUnderTheirForms) {
    const int h = Open(0);
    ASSERT_GE(h, 0);
    ASSERT_EQ(Add(h, "dog (n,0) :犬"), 0);
    ASSERT_EQ(Add(h, "dog (n,0) :猟犬"), 0);
    ASSERT_EQ(Add(h, "walk (v,0000) :歩く"), 0);
    EXPECT_EQ(Describe(h, "dog"), "dog: 犬 猟犬");
    EXPECT_EQ(Describe(h, "dogs"), "dog: 犬 猟犬");
    EXPECT_EQ(Describe(h, "walked"), "walk: 歩く");
    EXPECT_EQ(Describe(h, "walking"), "walk: 歩く");
    EXPECT_EQ(Describe(h, "walks"), "walk: 歩く");
    int32_t entries = 0, translations = 0;
    ASSERT_EQ(UserDictionaryCountEntries(h, entries, translations), 0);
    // Three lines make two entries, because both dog lines share one entry with two translations.
    EXPECT_EQ(entries, 2);
    ASSERT_EQ(UserDictionaryClose(h), 0);

    // Kind 2 opens the same files for reading only: lookups work and adding is refused.
    const int ro = Open(2);
    ASSERT_GE(ro, 0);
    EXPECT_EQ(Describe(ro, "dogs"), "dog: 犬 猟犬");
    EXPECT_EQ(Add(ro, "cat (n,0) :猫"), kKeyErrReadOnly);
}

TEST_F(UserDictionaryTest, RegisteringTheSameLineTwiceAddsNothing) {
    const int h = Open(0);
    ASSERT_EQ(Add(h, "dog (n,0) :犬"), 0);
    ASSERT_EQ(Add(h, "dog (n,0) :犬"), 0);
    int32_t entries = 0, translations = 0;
    ASSERT_EQ(UserDictionaryCountEntries(h, entries, translations), 0);
    EXPECT_EQ(entries, 1);
    EXPECT_EQ(translations, 1);
}

TEST_F(UserDictionaryTest, DeletingAWordRemovesItsFormsButKeepsOtherEntriesOnThem) {
    const int h = Open(0);
    ASSERT_EQ(Add(h, "see (v,9999,saw,seen,sees,seeing) :見る"), 0);
    ASSERT_EQ(Add(h, "saw (n,0) :のこぎり"), 0);
    // The form "saw" leads to two entries, as an irregular form of "see" and as a headword of its
    // own.
    EXPECT_EQ(Describe(h, "saw"), "see: 見る; saw: のこぎり");
    // Only the entry whose headword is "saw" goes, along with its form "saws"; the key still leads
    // to "see".
    EXPECT_EQ(UserDictionaryDeleteKey(h, "saw"), 0);
    EXPECT_EQ(Describe(h, "saw"), "see: 見る");
    EXPECT_EQ(Describe(h, "saws"), "");
    EXPECT_EQ(UserDictionaryDeleteKey(h, "see"), 0);
    EXPECT_EQ(Describe(h, "saw"), "");
    EXPECT_EQ(Describe(h, "seeing"), "");
}

// A delete that removes nothing (no such key, or only another entry's form) answers 0
// and changes no byte of the dictionary or of its journal: no commit is made for it.
TEST_F(UserDictionaryTest, DeletingAMissingHeadwordLeavesTheFilesUntouched) {
    const int h = Open(0);
    ASSERT_EQ(Add(h, "see (v,9999,saw,seen,sees,seeing) :見る"), 0);
    auto files = [&] {
        std::vector<std::string> contents;
        for (const char* ext : {".udc", ".key", ".dir", ".udc-journal"}) {
            std::ifstream in(Base() + ext, std::ios::binary);
            contents.push_back(in ? std::string(std::istreambuf_iterator<char>(in), {}) : "<none>");
        }
        return contents;
    };
    const auto before = files();
    // The journal must already exist after the registration, or comparing it later would show
    // nothing about writes to it.
    ASSERT_NE(before[3], "<none>");
    const struct {
        const char* text;
        int mode;
    } cases[] = {{"absent", 0}, {"absent", 1}, {"saw", 0}, {"", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << " mode " << c.mode);
        EXPECT_EQ(UserDictionaryDeleteHeadword(h, c.text, c.mode), 0);
        EXPECT_EQ(files(), before);
    }
    EXPECT_EQ(Describe(h, "saw"), "see: 見る");
    // Mode 1 also accepts a form of another entry: "saw" removes the whole entry of "see" and the
    // result is 1, where mode 0 above removed nothing.
    EXPECT_EQ(UserDictionaryDeleteHeadword(h, "saw", 1), 1);
    EXPECT_NE(files(), before);
    EXPECT_EQ(Describe(h, "seeing"), "");
}

TEST_F(UserDictionaryTest, ValuesAndDescriptionSurviveReopening) {
    const int h = Open(0);
    ASSERT_EQ(UserDictionarySetVersion(h, "4.0"), 0);
    // The text contains colon, bar and parentheses, which separate fields in record lines, and
    // must still come back unchanged.
    const std::string description = Sjis("辞書: 名詞|動詞 (試験)");
    ASSERT_EQ(UserDictionarySetDescription(h, description.c_str()), 0);
    // Setting the same description again must succeed as well.
    ASSERT_EQ(UserDictionarySetDescription(h, description.c_str()), 0);
    ASSERT_EQ(UserDictionaryReopen(h), 0);
    std::string value;
    EXPECT_EQ(UserDictionaryGetVersion(h, value), 0);
    EXPECT_EQ(value, "4.0");
    EXPECT_EQ(UserDictionaryGetDescription(h, 1024, value), 0);
    EXPECT_EQ(value, description);
    // Fifteen characters can be stored, but reading them back gives -1002; fourteen can be read.
    EXPECT_EQ(UserDictionarySetVersion(h, "123456789012345"), 0);
    EXPECT_EQ(UserDictionaryGetVersion(h, value), -1002);
    EXPECT_EQ(UserDictionarySetVersion(h, "12345678901234"), 0);
    EXPECT_EQ(UserDictionaryGetVersion(h, value), 0);
    // Starts at 1 so that the zero must come from the call: the version and description are not
    // counted as entries.
    int32_t entries = 1, translations = 1;
    EXPECT_EQ(UserDictionaryCountEntries(h, entries, translations), 0);
    EXPECT_EQ(entries, 0);
}

}  // namespace
}  // namespace tq
