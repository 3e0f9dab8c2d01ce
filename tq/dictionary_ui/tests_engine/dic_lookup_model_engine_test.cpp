// Look-ups of the look-up window through the stand-in servers, in both directions.
#include "tq/dictionary_ui/dic_lookup_model.h"

#include <gtest/gtest.h>

#include "lookup_engine_fixture.h"
#include "tq/dictionary_ui/dict_entry_cursor.h"
#include "tq/dictionary_ui/dict_lookup_result.h"

namespace tq {
namespace {

using tq_testing::Sjis;
using tq_testing::Utf8;

// Sends whole look-ups through the fixture's engines, ej_ for English headwords and je_ for
// Japanese ones, and checks the outcome the window would show. The Japanese word is registered
// first, and its look-up goes through a result object that works on a cursor.
class DicLookupModelEngineTest : public tq_testing::LookupEngineFixture {};

TEST_F(DicLookupModelEngineTest, BothDirectionsShowWhatTheEnginesKnow) {
    const DicLookupOutcome english = LookUpEnglish(ej_.get(), "cat");
    EXPECT_TRUE(english.addedToList);
    EXPECT_EQ(english.messageCode, 0);
    EXPECT_NE(Utf8(english.text).find("cat"), std::string::npos) << Utf8(english.text);
    // An unknown word still gives text to show: the message takes the place of the entry.
    EXPECT_EQ(Utf8(LookUpEnglish(ej_.get(), "qzxqzx").text), "この見出し語は辞書に登録されていません");

    RegisterJapanese("ゾルプ", "*ゾルプ/N/\n+\n= zorp/N\n");
    CDictEntryCursor cursor;
    DictLookupResult result(&cursor);
    result.SetEngine(je_.get());
    // The blanks around the word do not keep it from being found.
    const DicLookupOutcome japanese = LookUpJapanese(result, Sjis(" ゾルプ "));
    EXPECT_TRUE(japanese.addedToList);
    EXPECT_NE(Utf8(japanese.text).find("zorp"), std::string::npos) << Utf8(japanese.text);
}

}  // namespace
}  // namespace tq
