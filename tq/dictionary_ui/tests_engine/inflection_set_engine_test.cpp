/*
 * Checks where the inflected forms of an English translation come from when a Japanese headword is
 * registered. One test fetches them through the inflection dialog's set, the other lets the verb
 * page build the entry line. In both, a shared model carries the input and the Japanese-to-English
 * client supplies the forms. The page works in order: sources, set-up, part of speech, page, then
 * the built line.
 */
#include <gtest/gtest.h>

#include "platform/codepage.h"
#include "platform/testing/recording_message_ui.h"
#include "tq/dictionary/entry_syntax.h"
#include "tq/dictionary_ui/dic_reg_commands.h"
#include "tq/dictionary_ui/dic_reg_pages.h"
#include "tq/dictionary_ui/inflection_set.h"
#include "tq/dictionary_ui/tests_engine/lookup_engine_fixture.h"

namespace tq_testing {
namespace {

// Direction 1 asks the Japanese-to-English server for the forms of the translation; the
// server reads the same irregular-form files as the dialog's own look-up.
class InflectionSetEngineTest : public LookupEngineFixture {};

TEST_F(InflectionSetEngineTest, TranslationFormsComeFromTheServerWithIrregularForms) {
    tq::DicRegModel model;
    model.direction = 1;
    tq::InflectionEdits edits;
    // The dialog holds pointers to the model and the edits, so the changes made to both in the
    // loop reach each new set.
    tq::InflectionDialog dialog{&model, &edits, je_.get(), ""};
    const struct {
        int kind;
        const char* translation;
        const char* shown;
    } cases[] = {
        {2, "go", "went|gone|going|goes|"},
        {2, "give up", "gave up|given up|giving up|gives up|"},
        {1, "child", "children||||"},
        {3, "good", "better|best|||"},
        {3, "far", "farther|"},
        {2, "walk", "walked|walked|walking|walks|"},
    };
    for (const auto& c : cases) {
        model.translation = c.translation;
        // Emptied each time, so that no form of the previous word can pass for one of this word.
        edits = {};
        tq::CInflectionSet set(dialog, c.kind);
        ASSERT_EQ(set.FetchForms(), 1) << c.translation;
        std::string shown;
        for (const tq::InflectionEdit& e : edits) shown += e.text + "|";
        // Only the start is compared, so a case lists as many forms as it cares about:
        // "children||||" also requires the next three to be empty, while "farther|" leaves the
        // rest open.
        EXPECT_EQ(shown.substr(0, std::string(c.shown).size()), c.shown) << c.translation;
    }
}

// The Japanese verb page writes the forms of its translation only where a registered
// line gave other ones than the server's.
TEST_F(InflectionSetEngineTest, TheVerbPageKeepsTheFormsARegisteredTranslationGave) {
    tq::InstallEntryQuoting();
    ScopedRecordingMessageUi messages;
    tq::DicRegModel model;
    model.direction = 1;
    model.headword = platform::Utf8ToSjis("歩く");
    model.lookedUp = model.headword;
    model.translation = "walk";
    tq::DicRegPages pages(model);
    pages.SetInflectionSources({}, je_.get());
    pages.SetUp();
    model.currentPos = 2;
    pages.ShowPosPage();
    pages.BuildEntry();
    EXPECT_EQ(model.translationLine, "=1 walk/V/");

    model.patternLine = platform::Utf8ToSjis("+ 1/が");
    // "walkt" differs from the server's "walked", so after loading this line the built one must
    // keep its IT= list, which the first build left out.
    model.translationLine = "= 1 walk/V/IT=walkt,walkt,walking,walks/";
    model.headwordLine = platform::Utf8ToSjis("*歩く/V/K5/");
    ASSERT_TRUE(pages.LoadEntry());
    pages.BuildEntry();
    EXPECT_EQ(model.translationLine, "=1 walk/V/IT=walkt,walkt,walking,walks/");
    EXPECT_TRUE(messages->boxes.empty());
}

}  // namespace
}  // namespace tq_testing
