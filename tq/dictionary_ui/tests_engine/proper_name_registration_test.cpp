// Names registered through the registration pages and commands, over the stand-in
// servers with a system dictionary that knows the names: the line carries no plural,
// and the translation takes the registered name wherever a sentence writes it with
// capitals.
#include <gtest/gtest.h>

#include <string>

#include "platform/testing/recording_message_ui.h"
#include "tq/dictionary/entry_syntax.h"
#include "tq/dictionary_ui/dic_reg_commands.h"
#include "tq/dictionary_ui/dic_reg_pages.h"
#include "tq/dictionary_ui/reg_line_buffer.h"
#include "tq/dictionary_ui/tests_engine/lookup_engine_fixture.h"

namespace tq_testing {
namespace {

class ProperNameRegistrationTest : public LookupEngineFixture {
  protected:
    void SetUp() override {
        tq::InstallEntryQuoting();
        LookupEngineFixture::SetUp();
        tq::TheRegLineBuffer().Clear();
    }
    void TearDown() override {
        tq::TheRegLineBuffer().Clear();
        tq::TheRegLineBuffer().SetEngine(nullptr);
        LookupEngineFixture::TearDown();
    }

    // Set before the fixture starts the servers.
    ScopedEnv edict_{"ORVANTA_EDICT", WriteEdict(dir_.path(),
                                                 "　？？？ /names of the test/\n"
                                                 "マリア /(n) Mary/(P)/\n"
                                                 "パリ /(n) Paris/(P)/\n"
                                                 "ロンドン /(n) London/(P)/\n")};
};

TEST_F(ProperNameRegistrationTest, RegisteredNamesHaveNoPluralAndWinOverTheSystemDictionary) {
    ScopedRecordingMessageUi messages;
    const struct {
        const char* headword;
        const char* translation;
        const char* system;
    } names[] = {{"Mary", "メアリー", "マリア"}, {"Paris", "巴里", "パリ"}, {"London", "倫敦", "ロンドン"}};
    for (const auto& name : names) {
        SCOPED_TRACE(name.headword);
        tq::DicRegModel model;
        model.direction = 0;
        model.headword = name.headword;
        model.translation = Sjis(name.translation);
        model.currentPos = 1;
        tq::DicRegPages pages(model);
        pages.SetInflectionSources(std::string(TQ_INSTALL_ROOT) + "/", nullptr);
        pages.SetUp();
        pages.ShowPosPage();
        pages.BuildEntry();
        EXPECT_EQ(Utf8(model.content), std::string(name.headword) + "(n):" + name.translation);

        tq::DicRegCommands commands(model, ej_.get(), je_.get());
        commands.LookUp();
        ASSERT_EQ(commands.RegisterTranslation(1), 1) << (messages->boxes.empty() ? "" : Utf8(messages->boxes.back().text));
        ASSERT_EQ(commands.CommitPending(), 1);
    }
    for (const char* mode : {"WPCDK", "WPDK"}) {
        ASSERT_EQ(ej_->SetMode(mode), 0);
        for (const char* sentence : {"Mary lives in London and Paris.", "MARY LIVES IN LONDON AND PARIS."}) {
            const std::string translated = Translate(*ej_, sentence);
            for (const auto& name : names) {
                EXPECT_NE(translated.find(name.translation), std::string::npos) << mode << ": " << translated;
                EXPECT_EQ(translated.find(name.system), std::string::npos) << mode << ": " << translated;
            }
        }
    }
    // No plural of a name was stored as a form of its entry.
    for (const char* plural : {"Maries", "Parises", "Londons"}) {
        const std::string translated = Translate(*ej_, plural);
        for (const auto& name : names) EXPECT_EQ(translated.find(name.translation), std::string::npos) << plural;
    }
}

}  // namespace
}  // namespace tq_testing
