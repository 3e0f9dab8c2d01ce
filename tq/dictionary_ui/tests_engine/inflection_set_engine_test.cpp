#include <gtest/gtest.h>

#include "tq/dictionary_ui/dic_reg_commands.h"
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
        edits = {};
        tq::CInflectionSet set(dialog, c.kind);
        ASSERT_EQ(set.FetchForms(), 1) << c.translation;
        std::string shown;
        for (const tq::InflectionEdit& e : edits) shown += e.text + "|";
        EXPECT_EQ(shown.substr(0, std::string(c.shown).size()), c.shown) << c.translation;
    }
}

}  // namespace
}  // namespace tq_testing
