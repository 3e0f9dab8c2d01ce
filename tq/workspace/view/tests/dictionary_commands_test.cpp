// The view's dictionary commands: side, direction, word and page rules.
#include "tq/workspace/view/dictionary_commands.h"

#include <gtest/gtest.h>

#include "platform/codepage.h"
#include "tq/dictionary_ui/dic_reg_form.h"

namespace tq {
namespace {

// Checks the rules that turn a translation direction, the caret's side and the Shift key into a
// registration direction and a word side, and those for headword length and the first word-class
// page. The functions are called directly with literal values, so no view or engine takes part.
// Direction and side come from two separate functions, and the first table holds them together:
// direction 0 goes with the English side, 1 with the Japanese.
constexpr int kEJ = 0, kJE = 1, kJEJ = 2;

TEST(DictionaryCommandsTest, RegistrationDirectionAndSide) {
    struct Case {
        int translation;
        int16_t caret;
        bool shift;
        int direction;
        int16_t side;
    };
    const Case rows[] = {
        {kEJ, kSideEnglish, false, 0, kSideEnglish},
        {kEJ, kSideJapanese, true, 0, kSideEnglish},
        {kJE, kSideJapanese, false, 1, kSideJapanese},
        // Shift in the JE direction still registers a Japanese word.
        {kJE, kSideEnglish, true, 1, kSideJapanese},
        // In JEJ, Shift on the English side registers the English word.
        {kJEJ, kSideEnglish, true, 0, kSideEnglish},
        {kJEJ, kSideEnglish, false, 1, kSideJapanese},
        {kJEJ, kSideTranslation, false, 0, kSideEnglish},
    };
    for (const Case& c : rows) {
        SCOPED_TRACE(testing::Message() << c.translation << "/" << c.caret << "/" << c.shift);
        EXPECT_EQ(RegisterDirection(c.translation, c.caret, c.shift, -1), c.direction);
        EXPECT_EQ(RegisterSide(c.translation, c.caret, c.shift), c.side);
    }
    // The last argument overrides the rule when it names a direction: the same row gave 0 with -1
    // and gives 1 here.
    EXPECT_EQ(RegisterDirection(kEJ, kSideEnglish, false, 1), 1);
    EXPECT_EQ(LookupSide(kEJ, kSideJapanese), kSideEnglish);
    EXPECT_EQ(LookupSide(kJE, kSideEnglish), kSideJapanese);
    EXPECT_EQ(LookupSide(kJEJ, kSideTranslation), kSideEnglish);
}

TEST(DictionaryCommandsTest, HeadwordLimitsByDirection) {
    EXPECT_TRUE(HeadwordFits(0, std::string(100, 'a')));
    EXPECT_FALSE(HeadwordFits(0, std::string(101, 'a')));
    std::string fifty, fiftyOne;
    // This character takes two bytes in Shift-JIS, so fifty fill 100 bytes and one more makes 102.
    for (int i = 0; i < 50; ++i) fifty += platform::Utf8ToSjis("語");
    fiftyOne = fifty + platform::Utf8ToSjis("語");
    EXPECT_TRUE(HeadwordFits(1, fifty));
    EXPECT_FALSE(HeadwordFits(1, fiftyOne));
    EXPECT_EQ(TrimWord(" \tword \t"), "word");
    EXPECT_EQ(TrimWord("  "), "");
}

TEST(DictionaryCommandsTest, PageOfTheWordClassOfTheCorrespondence) {
    // Indexed by word class: classes 2 and 3 share page 2, and in direction 0 classes 4 to 6 fall
    // back to page 0.
    const int japanese[] = {0, 1, 2, 2, 3, 4, 5, 0};
    const int english[] = {0, 1, 2, 2, 0, 0, 0, 0};
    for (int posClass = 0; posClass <= 7; ++posClass) {
        EXPECT_EQ(InitialPosPage(1, posClass), japanese[posClass]) << posClass;
        EXPECT_EQ(InitialPosPage(0, posClass), english[posClass]) << posClass;
    }
    // A class outside the table opens page 0.
    EXPECT_EQ(InitialPosPage(1, -1), 0);
}

}  // namespace
}  // namespace tq
