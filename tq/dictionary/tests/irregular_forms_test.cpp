/*
 * Checks irregular word forms from source to look-up: records are written to an index and a data
 * file, then read back one word at a time or all together. A second group turns exception lists,
 * pairs of inflected and base words, into such records without any files. Index keys are the
 * part-of-speech letter followed by the word, as in Vgo, and an answer begins with the word asked
 * for. The fixture has to write its files before a look-up can find anything in them.
 */
#include "tq/dictionary/irregular_forms.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/testing/temp_dir.h"
#include "tq/dictionary/record_db.h"
#include "tq/dictionary/wordnet_exceptions.h"

namespace tq {
namespace {

class IrregularFormsTest : public ::testing::Test {
  protected:
    // A failed assertion here ends only this helper, not the test that calls it, so the look-ups
    // after it still run.
    void Write(std::vector<IrregRecord> records) {
        written_ = WriteIrregFiles(std::move(records), Index(), Data());
        ASSERT_GT(written_, 0);
        ASSERT_EQ(db_.SetIrregFiles(Index(), Data()), 1);
    }
    std::string Index() const { return (dir_ / "irreg.skx").string(); }
    std::string Data() const { return (dir_ / "irreg.skd").string(); }
    // The count includes the word itself, so a word without irregular forms gives 1 and a list
    // holding just that word.
    std::vector<std::string> Look(const std::string& word, const char* letter, int* count = nullptr) {
        std::vector<std::string> forms;
        const int c = db_.LookupIrreg(word, letter, forms);
        if (count) *count = c;
        return forms;
    }

    tq_testing::TempDir dir_;
    IrregFormDb db_;
    int written_ = 0;
};

TEST_F(IrregularFormsTest, WrittenFilesReadBackByLetterAndWordInAnyLetterCase) {
    Write({{'V', "go", {"went", "gone", "goes", "going"}},
           {'N', "goose", {"geese"}},
           {'A', "good", {"better", "best"}},
           {'D', "well", {"better", "best"}},
           {'V', "goad", {"goaded", "goaded", "goads", "goading"}}});
    EXPECT_EQ(written_, 5);
    EXPECT_EQ(Look("go", "V"), (std::vector<std::string>{"go", "went", "gone", "goes", "going"}));
    // The word comes back as it was asked, Go, while the forms come from the file.
    EXPECT_EQ(Look("Go", "v"), (std::vector<std::string>{"Go", "went", "gone", "goes", "going"}));
    EXPECT_EQ(Look("goose", "n"), (std::vector<std::string>{"goose", "geese"}));
    EXPECT_EQ(Look("well", "D"), (std::vector<std::string>{"well", "better", "best"}));
    // The same word under another letter, a prefix of a key and a word after every key.
    int count = 0;
    EXPECT_EQ(Look("go", "N", &count), std::vector<std::string>{"go"});
    EXPECT_EQ(count, 1);
    EXPECT_EQ(Look("goo", "N"), std::vector<std::string>{"goo"});
    EXPECT_EQ(Look("zebra", "V"), std::vector<std::string>{"zebra"});
}

TEST_F(IrregularFormsTest, AnswersCodesForBadLettersFilesAndRoom) {
    Write({{'V', "go", {"went", "gone", "goes", "going"}}});
    char out[64];
    EXPECT_EQ(db_.LookupIrreg("go", "Q", out, sizeof out), -1);
    EXPECT_EQ(db_.LookupIrreg("go", "V", out, 8), kErrTooSmall);
    // A word longer than 32 bytes is not looked up.
    const std::string longWord(33, 'a');
    EXPECT_EQ(db_.LookupIrreg(longWord.c_str(), "V", out, sizeof out), 1);
    EXPECT_STREQ(out, longWord.c_str());
    EXPECT_EQ(db_.SetIrregFiles(std::string(256, 'x'), Data()), -1);
    IrregFormDb missing;
    // Naming the files does not check that they exist: a missing index is accepted here and shows
    // only at the look-up.
    ASSERT_EQ(missing.SetIrregFiles((dir_ / "none.skx").string(), Data()), 1);
    EXPECT_EQ(missing.LookupIrreg("go", "V", out, sizeof out), kErrOpen);
}

// Gives an index made by hand the key order of CompareIrregKeys, so a test can store line lengths
// that do not match the data.
class IrregIndexDb : public RecordDb {
  public:
    int Compare(const uint8_t* a, uint32_t an, const uint8_t* b, uint32_t bn) override {
        return CompareIrregKeys(a, an, b, bn);
    }
};

// An index whose record claims a line longer than the line buffer, or one running past
// the data file, is refused instead of overrunning the buffer.
TEST_F(IrregularFormsTest, RefusesLinesLongerThanTheLineBufferOrPastTheData) {
    struct Case {
        uint32_t length;
        int expected;
    };
    // The data file has 31 bytes, 30 letters and a newline. Lengths 63 and 200 are too long for
    // the line buffer; 40 would fit it but runs past those 31 bytes, hence the other code.
    for (const Case& c : {Case{63, kIrregErrBadLine}, Case{200, kIrregErrBadLine}, Case{40, kErrSeek}}) {
        {
            std::ofstream data(Data(), std::ios::binary | std::ios::trunc);
            data << std::string(30, 'x') << '\n';
        }
        // Removes the index of the round before, so each round has one Vgo record with its own
        // length.
        std::remove(Index().c_str());
        IrregIndexDb index;
        ASSERT_EQ(index.Open(Index(), "w+"), 0);
        const std::string key = "Vgo";
        ASSERT_EQ(index.Insert(reinterpret_cast<const uint8_t*>(key.data()), 3, c.length, 0), 0);
        ASSERT_EQ(index.Close(), 0);
        ASSERT_EQ(db_.SetIrregFiles(Index(), Data()), 1);
        char out[1000];
        EXPECT_EQ(db_.LookupIrreg("go", "V", out, sizeof out), c.expected) << c.length;
    }
}

// Every record written is read back whole, with its letter, in key order.
TEST_F(IrregularFormsTest, AllRecordsReadBackInKeyOrder) {
    const std::vector<IrregRecord> records = {{'V', "go", {"went", "gone", "goes", "going"}},
                                              {'N', "child", {"children"}},
                                              {'A', "good", {"better", "best"}},
                                              {'V', "be", {"was", "been", "is", "being"}}};
    Write(records);
    std::vector<IrregRecord> read;
    ASSERT_EQ(db_.ReadAllIrreg(read), 0);
    // Maps letter plus word to the joined forms, so lists in different order compare equal: go
    // becomes Vgo with went|gone|goes|going|. Two records with one key would fall together, which
    // is why the sizes are compared as well.
    auto text = [](const std::vector<IrregRecord>& list) {
        std::map<std::string, std::string> out;
        for (const IrregRecord& r : list) {
            std::string forms;
            for (const std::string& f : r.forms) forms += f + "|";
            out[std::string(1, r.pos) + r.word] = forms;
        }
        return out;
    };
    EXPECT_EQ(text(read), text(records));
    ASSERT_EQ(read.size(), records.size());
    // Keys sort by letter first: Agood, Nchild, Vbe, Vgo.
    EXPECT_EQ(read.front().pos, 'A');
    EXPECT_EQ(read.back().word, "go");

    IrregFormDb missing;
    ASSERT_EQ(missing.SetIrregFiles((dir_ / "none.skx").string(), (dir_ / "none.skd").string()), 1);
    EXPECT_LT(missing.ReadAllIrreg(read), 0);
    // The list still held the four records read above; a failed read has to leave it empty.
    EXPECT_TRUE(read.empty());
}

TEST_F(IrregularFormsTest, WriterLeavesOutLinesThatWouldNotFit) {
    // A form of 63 bytes is too long and one of 62 is kept. A form with a tab in it is left out as
    // well, so one record of three is written.
    Write({{'N', "long", {std::string(63, 'x')}}, {'N', "fits", {std::string(62, 'x')}}, {'N', "tab", {"a\tb"}}});
    EXPECT_EQ(written_, 1);
    EXPECT_EQ(Look("long", "N"), std::vector<std::string>{"long"});
    EXPECT_EQ(Look("fits", "N"), (std::vector<std::string>{"fits", std::string(62, 'x')}));
}

// Each inflected word of an exception list goes to the slot its ending tells; the slots
// it leaves open get the regular form.
TEST(WordNetExceptionsTest, PutsInflectedWordsIntoTheirSlots) {
    const std::string verbs =
        "am be\nare be\nbeen be\nis be\nwas be\nwere be\ngone go\nwent go\ndid do\ndone do\nran run\nsang sing\nsung sing\n"
        "taught teach\nlain lie\nlay lie\nlying lie\nhad have\nhas have\ncame come\njoined_forces join_forces\n";
    std::map<std::string, std::vector<std::string>> got;
    for (const IrregRecord& r : IrregRecordsFromExceptions(verbs, 'V')) got[r.word] = r.forms;
    EXPECT_EQ(got.count("join_forces"), 0u);
    // The slots are past, past participle, third person and -ing form. No line gives being, so
    // that one is built; am, are and were end up in no slot.
    EXPECT_EQ(got["be"], (std::vector<std::string>{"was", "been", "is", "being"}));
    EXPECT_EQ(got["go"], (std::vector<std::string>{"went", "gone", "goes", "going"}));
    EXPECT_EQ(got["do"][0], "did");
    EXPECT_EQ(got["do"][1], "done");
    // With one past form listed, the participle depends on the verb: run and come get their base
    // form back, teach and have repeat the past.
    EXPECT_EQ(got["run"], (std::vector<std::string>{"ran", "run", "runs", "running"}));
    EXPECT_EQ(got["sing"], (std::vector<std::string>{"sang", "sung", "sings", "singing"}));
    EXPECT_EQ(got["teach"], (std::vector<std::string>{"taught", "taught", "teaches", "teaching"}));
    EXPECT_EQ(got["lie"], (std::vector<std::string>{"lay", "lain", "lies", "lying"}));
    EXPECT_EQ(got["have"], (std::vector<std::string>{"had", "had", "has", "having"}));
    EXPECT_EQ(got["come"], (std::vector<std::string>{"came", "come", "comes", "coming"}));

    std::map<std::string, std::vector<std::string>> adjectives;
    // A line may name several base words: "better good well" yields a record for good and one for
    // well.
    for (const IrregRecord& r : IrregRecordsFromExceptions("best good\nbetter good well\nworse bad\n", 'A'))
        adjectives[r.word] = r.forms;
    EXPECT_EQ(adjectives["good"], (std::vector<std::string>{"better", "best"}));
    EXPECT_EQ(adjectives["well"][0], "better");
    EXPECT_EQ(adjectives["bad"][0], "worse");
    const auto nouns = IrregRecordsFromExceptions("geese goose\r\n", 'N');
    ASSERT_EQ(nouns.size(), 1u);
    EXPECT_EQ(nouns[0].forms, std::vector<std::string>{"geese"});
}

}  // namespace
}  // namespace tq
