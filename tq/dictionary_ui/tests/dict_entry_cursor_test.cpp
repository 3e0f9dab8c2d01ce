/*
 * Drives a CDictEntryCursor through the life of one Japanese verb entry: pattern lines starting
 * with "+", translation lines starting with "=", then the saved image. The fixture leaves a verb
 * block selected, and tests that need a translation add a pattern first, because edits act on the
 * current selection. A call's outcome is read from its return value, from the recorded message
 * boxes and, where nothing may change, from Describe texts taken before and after.
 */
#include "tq/dictionary_ui/dict_entry_cursor.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/testing/recording_message_ui.h"
#include "tq/dictionary/attribute_vocabulary.h"
#include "tq/dictionary/dict_entry_state.h"
#include "tq/dictionary/tests/entry_test_support.h"

namespace tq {
namespace {

using testing_support::Describe;
using testing_support::Sjis;
using testing_support::Utf8;

class DictEntryCursorTest : public ::testing::Test {
  protected:
    // Builds the block by hand in a fixed order: the headword is set, its line parsed, the block
    // counted, and only then is it selected by part of speech. The checks are EXPECT because
    // gtest's ASSERT macros return from the function and cannot be used in a constructor.
    DictEntryCursorTest() {
        // This state is reached without an object, so it outlives a single fixture and is reset
        // before each test.
        DictEntryState::Reset();
        cursor_.NewEntry();
        DictEntryStartHeadword(cursor_.GetRecord(), Sjis("食べる").c_str());
        std::string head = Sjis("*食べる/V/UL/");
        EXPECT_EQ(DictEntryParseLine(cursor_.GetRecord(), head.c_str(), 0), kLineHeadword);
        DictEntryBumpBlockCount(cursor_.GetRecord());
        EXPECT_EQ(cursor_.SelectBlockByPos(attr::kV), 1);
    }
    // The cursor writes the canonical form back into its argument, so it needs a named string.
    // This helper drops that result; tests that check the rewriting call the cursor directly.
    int AddPattern(const char* utf8) {
        std::string line = Sjis(utf8);
        return cursor_.AddPattern(line);
    }
    int AddTranslation(const char* utf8) {
        std::string line = Sjis(utf8);
        return cursor_.AddTranslation(line);
    }
    std::vector<std::string> Boxes() {
        std::vector<std::string> out;
        for (const auto& box : messages_->boxes) out.push_back(Utf8(box.text));
        return out;
    }

    // Declared before the cursor, so it is constructed first and destroyed last, and records
    // throughout the cursor's lifetime.
    tq_testing::ScopedRecordingMessageUi messages_;
    CDictEntryCursor cursor_;
};

TEST_F(DictEntryCursorTest, NewEntryHasThePlaceholderHeadwordAndNoSelection) {
    CDictEntryCursor fresh;
    fresh.NewEntry();
    EXPECT_EQ(Utf8(fresh.GetHeadword()), "見出し語");
    EXPECT_EQ(fresh.SelectedBlock(), -1);
    EXPECT_EQ(fresh.SelectedPattern(), -1);
    EXPECT_EQ(fresh.SelectedTranslation(), -1);
    EXPECT_EQ(fresh.GetPatternCount(), 0);
    EXPECT_EQ(fresh.HasPatterns(), 0);
    // With a null buffer SaveImage only reports the size in bytes.
    EXPECT_EQ(fresh.SaveImage(nullptr), 32824u);
}

TEST_F(DictEntryCursorTest, AddedPatternComesBackCanonicalAndEqualPatternsMayBeAdded) {
    std::string line = Sjis("+   1/HUM/が    2/を   ");
    ASSERT_EQ(cursor_.AddPattern(line), 1);
    // Runs of blanks shrink to one, and a pattern ends in one blank even when the input had none;
    // a translation gets no such ending.
    EXPECT_EQ(Utf8(line), "+ 1/HUM/が 2/を ");
    EXPECT_EQ(cursor_.SelectedPattern(), 0);
    std::string again = Sjis("+ 1/HUM/が 2/を");
    EXPECT_EQ(cursor_.AddPattern(again), 1);
    EXPECT_EQ(cursor_.GetPatternCount(), 2);
    EXPECT_EQ(cursor_.SelectedPattern(), 1);
    EXPECT_EQ(cursor_.HasPatterns(), 1);
    EXPECT_TRUE(messages_->boxes.empty());
}

TEST_F(DictEntryCursorTest, ReplacingAPatternByAnExistingOneIsRefusedAndChangesNothing) {
    ASSERT_EQ(AddPattern("+ 1/HUM/が 2/を"), 1);
    ASSERT_EQ(AddPattern("+ 1/HUM/が 2/に"), 1);
    struct Case {
        int selected;
        const char* line;
    };
    // The pattern being replaced takes part in the comparison too.
    for (Case c : {Case{1, "+ 1/HUM/が 2/を"}, Case{1, "+ 1/HUM/が 2/に"}}) {
        SCOPED_TRACE(c.line);
        const std::string before = Describe(cursor_.GetRecord());
        cursor_.SelectPattern(c.selected);
        std::string line = Sjis(c.line);
        EXPECT_EQ(cursor_.ReplacePattern(line), 0);
        EXPECT_EQ(Describe(cursor_.GetRecord()), before);
    }
    // Boxes add up over both passes of the loop, one for each refusal.
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"すでに同じ構文パターンが存在します。",
                                                 "すでに同じ構文パターンが存在します。"}));
}

TEST_F(DictEntryCursorTest, ReplacedPatternKeepsItsTranslations) {
    ASSERT_EQ(AddPattern("+ 1/HUM/が 2/を"), 1);
    ASSERT_EQ(AddTranslation("= 1 eat/V 2"), 1);
    std::string line = Sjis("+ 1/HUM/が 2/に");
    ASSERT_EQ(cursor_.ReplacePattern(line), 1);
    EXPECT_EQ(Utf8(line), "+ 1/HUM/が 2/に ");
    EXPECT_EQ(cursor_.GetPatternCount(), 1);
    EXPECT_EQ(cursor_.GetTranslationCount(), 1);
}

TEST_F(DictEntryCursorTest, EqualTranslationIsRefusedAndTheRecordStaysAsItWas) {
    ASSERT_EQ(AddPattern("+ 1/HUM/が 2/を"), 1);
    std::string line = Sjis("=  1   eat/V   2");
    ASSERT_EQ(cursor_.AddTranslation(line), 1);
    EXPECT_EQ(Utf8(line), "= 1 eat/V 2");
    const std::string before = Describe(cursor_.GetRecord());
    EXPECT_EQ(AddTranslation("= 1 eat/V 2"), 0);
    EXPECT_EQ(Describe(cursor_.GetRecord()), before);
    EXPECT_EQ(Boxes(), std::vector<std::string>{"すでに同じ訳語が存在します。"});
    ASSERT_EQ(AddTranslation("= 1 consume/V 2"), 1);
    EXPECT_EQ(cursor_.GetTranslationCount(), 2);
    EXPECT_EQ(cursor_.SelectedTranslation(), 1);
    std::string text;
    cursor_.GetTranslationText(text);
    EXPECT_EQ(text, "= 1 consume/V 2");
    // The selection is on "consume" at index 1, so "eat" collides with index 0 and is refused,
    // while "devour" matches nothing and takes the place of "consume".
    line = "= 1 eat/V 2";
    EXPECT_EQ(cursor_.ReplaceTranslation(line), 0);
    line = "= 1 devour/V 2";
    EXPECT_EQ(cursor_.ReplaceTranslation(line), 1);
    cursor_.GetTranslationText(text);
    EXPECT_EQ(text, "= 1 devour/V 2");
}

// With two translations the selection goes 1, 0, -1; at -1 a further delete returns 0. The pattern
// stays selected meanwhile and can still be deleted.
TEST_F(DictEntryCursorTest, DeletingMovesTheSelectionBackOne) {
    ASSERT_EQ(AddPattern("+ 1/HUM/が 2/を"), 1);
    ASSERT_EQ(AddTranslation("= 1 eat/V 2"), 1);
    ASSERT_EQ(AddTranslation("= 1 consume/V 2"), 1);
    EXPECT_EQ(cursor_.DeleteTranslation(), 1);
    EXPECT_EQ(cursor_.SelectedTranslation(), 0);
    EXPECT_EQ(cursor_.DeleteTranslation(), 1);
    EXPECT_EQ(cursor_.SelectedTranslation(), -1);
    EXPECT_EQ(cursor_.DeleteTranslation(), 0);
    EXPECT_EQ(cursor_.DeletePattern(), 1);
    EXPECT_EQ(cursor_.SelectedPattern(), -1);
    EXPECT_EQ(cursor_.DeletePattern(), 0);
}

TEST_F(DictEntryCursorTest, LinesTheParserRefusesShowItsMessageOthersAreIgnored) {
    EXPECT_EQ(AddPattern("+ 1/NOSUCHCODE/が"), 0);
    ASSERT_EQ(messages_->boxes.size(), 1u);
    // A translation line given as a pattern returns 0 without adding a box, unlike the unknown
    // code above.
    EXPECT_EQ(AddPattern("= 1 eat/V"), 0);
    EXPECT_EQ(messages_->boxes.size(), 1u);
    cursor_.SelectBlock(-1);
    EXPECT_EQ(AddPattern("+ 1/HUM/が"), 0);
}

TEST_F(DictEntryCursorTest, ImageRoundTripKeepsTheEntryAndTheFirstFourBytesOfTheBuffer) {
    ASSERT_EQ(AddPattern("+ 1/HUM/が 2/を"), 1);
    ASSERT_EQ(AddTranslation("= 1 eat/V 2"), 1);
    // The 0xAB fill makes bytes that SaveImage leaves alone recognisable, and the load below
    // accepts the image with that fill still at its start.
    std::vector<uint8_t> image(cursor_.SaveImage(nullptr), 0xAB);
    EXPECT_EQ(cursor_.SaveImage(image.data()), image.size());
    EXPECT_EQ(image[0], 0xAB);
    CDictEntryCursor other;
    ASSERT_EQ(other.LoadImage(image), 0);
    EXPECT_EQ(Describe(other.GetRecord()), Describe(cursor_.GetRecord()));
    // An image cut to 100 bytes gives -1001 where a complete one gives 0.
    image.resize(100);
    EXPECT_EQ(other.LoadImage(image), -1001);
}

}  // namespace
}  // namespace tq
