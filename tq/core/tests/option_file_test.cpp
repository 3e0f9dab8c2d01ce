/*
 * Runs the settings object from the shared fixture against engines and a UI that record what
 * reaches them. One test exports changed values to an option file and has a second settings object
 * import them, checking that the registry profile stays as it was. Another applies the startup
 * settings and checks that this stores nothing. The last puts a real profile host in place of the
 * fixture's own, so that dictionary errors travel through the message layer to recorded boxes.
 */
#include "platform/codepage.h"
#include "platform/ini_file.h"
#include "platform/testing/recording_message_ui.h"
#include "engines/server/testing/settings_fixture.h"

namespace tq_testing {
namespace {

TEST_F(SettingsTest, ExportWritesOptionFileAndLeavesProfileAndEngines) {
    ASSERT_EQ(settings->LoadSystem(&host), 1);
    settings->LoadToolbarButtons();
    settings->LoadModeEJ();
    settings->LoadModeJE();
    settings->LoadSpellLevel();
    settings->LoadFontsColors(tq::kSettingsDirectionJE);
    // These values are changed in memory only, so the file can get them from nowhere but the
    // object.
    settings->Up = 0;
    settings->sSyugo = "someone";
    settings->toolbarStyle = 1;
    settings->LEVEL = 2;
    const std::string file = (dir_.path() / "OPTIONJE.INI").string();
    // Forget the modes recorded so far, so that the checks below see only what the export sends.
    ej.modes.clear();
    je.modes.clear();

    ASSERT_EQ(settings->ExportOptionFile(file.c_str()), 1);
    // The file serves only for the export itself: its path is remembered in optionFileJE, but it
    // does not become the current profile.
    EXPECT_EQ(settings->optionFileFlag, 0);
    EXPECT_EQ(settings->optionFileJE.str(), file);
    EXPECT_TRUE(settings->currentOptionFileJE.IsEmpty());
    EXPECT_EQ(platform::ReadIniString("Mode_EJ", "Up", "", file.c_str()).str(), "0");
    EXPECT_EQ(platform::ReadIniString("Mode_JE", "sSyugo", "", file.c_str()).str(), "someone");
    EXPECT_EQ(platform::ReadIniString("DISPLAY", "BARDISP", "", file.c_str()).str(), "1");
    EXPECT_EQ(platform::ReadIniString("SPELL", "LEVEL", "", file.c_str()).str(), "2");
    EXPECT_FALSE(platform::ReadIniString("FONT", "szFont", "", file.c_str()).IsEmpty());
    // Nothing went to the registry profile, and no mode reached an engine.
    EXPECT_FALSE(HasValue("Mode_EJ", "Up"));
    EXPECT_FALSE(HasValue("DISPLAY", "BARDISP"));
    EXPECT_TRUE(ej.modes.empty());
    EXPECT_TRUE(je.modes.empty());

    // The registry has no Up, so a fresh object loads 1, and the 0 seen after the import must come
    // from the file.
    tq::CAppSettings other;
    ASSERT_EQ(other.LoadSystem(&host), 1);
    other.LoadModeEJ();
    EXPECT_EQ(other.Up, 1);
    // With direction 0 the import records the path in the EJ slot, whatever the file is called.
    other.g_TranslationDirection = 0;
    ASSERT_EQ(other.ImportOptionFile(file.c_str()), 1);
    EXPECT_EQ(other.Up, 0);
    EXPECT_EQ(other.toolbarStyle, 1);
    EXPECT_EQ(other.LEVEL, 2);
    EXPECT_EQ(other.optionFileFlag, 0);
    EXPECT_TRUE(other.currentOptionFileEJ.IsEmpty());
    EXPECT_EQ(other.optionFileEJ.str(), file);
    // After the import the profile is the registry again.
    other.LoadModeEJ();
    EXPECT_EQ(other.Up, 1);
    EXPECT_EQ(other.ImportOptionFile((dir_.path() / "none.INI").string().c_str()), 0);
    other.g_TranslationDirection = 2;
}

TEST_F(SettingsTest, StartupSequenceAppliesEverythingWithoutWriting) {
    ASSERT_EQ(settings->LoadSystem(&host), 1);
    settings->ApplyStartupSettings();
    EXPECT_EQ(ej.modes.size(), 1u);
    EXPECT_EQ(je.modes.size(), 1u);
    EXPECT_EQ(ej.dictNameCalls.size(), 1u);
    EXPECT_EQ(je.dictNameCalls.size(), 1u);
    EXPECT_EQ(ui.applyToolbarCalls, 1);
    EXPECT_EQ(ui.grammarStarts, 1);
    EXPECT_FALSE(HasValue("Mode_EJ", "Up"));
    EXPECT_FALSE(HasValue("DISPLAY", "BARDISP"));
}

// The program's own host shows the settings' texts through the message layer.
class LayerHost : public tq::ProfileSettingsHost {
  public:
    using ProfileSettingsHost::ProfileSettingsHost;
    CString module, documents;
    CString ProgramModulePath() override { return module; }
    CString DocumentsFolder() override { return documents; }
};

TEST_F(SettingsTest, ProgramHostShowsSettingsMessages) {
    auto layer = std::make_unique<RecordingMessageUi>();
    // Keep a plain pointer before the move; ScopedMessageUi owns the recorder from then on.
    RecordingMessageUi* boxes = layer.get();
    platform::ScopedMessageUi scoped(std::move(layer));
    LayerHost programHost(profile_);
    programHost.module = host.modulePath;
    programHost.documents = host.documents;
    programHost.SetEngineClient(0, &ej);
    ASSERT_EQ(settings->LoadSystem(&programHost), 1);

    Touch(userFolder() / "ej" / "a.UDC");
    auto& used = settings->UsedList(0);
    const std::string path = (userFolder() / "ej" / "a").string();
    used = {tq::DictListEntry(path.c_str(), tq::kDictUser, "a", -1, 0)};
    settings->useLearn[0] = 0;
    // The first attempt gets -4020 and the second 0, so one call shows the cannot-open text, sets
    // the list again, succeeds and reports the change: two boxes.
    ej.dictNameResults = {-4020, 0};
    ASSERT_EQ(settings->ApplyDictLists(0, 0, tq::kSettingsDirectionEJ), 1);
    ASSERT_EQ(boxes->boxes.size(), 2u);
    EXPECT_EQ(platform::SjisToUtf8(boxes->boxes[0].text),
              "辞書(" + path + ")が開けません。\n再設定します。");
    EXPECT_EQ(boxes->boxes[0].icon, platform::MessageIcon::Information);
    EXPECT_EQ(platform::SjisToUtf8(boxes->boxes[1].text), "辞書設定は変更されました。");

    // The answer must be queued before the call that asks. No file "gone" was created, and
    // answering No drops its entry from the list that used refers to.
    boxes->ScriptAnswers({platform::MessageAnswer::No});
    used = {tq::DictListEntry((userFolder() / "ej" / "gone").string().c_str(), tq::kDictWritable,
                              "g", -1, 0)};
    CString text;
    settings->BuildDictListString(text, 0, 0, tq::kSettingsDirectionEJ);
    EXPECT_TRUE(used.empty());
    EXPECT_EQ(boxes->boxes.back().buttons, platform::MessageButtons::YesNo);
    // programHost is a local and dies before the fixture's settings, so shut down while it still
    // exists.
    settings->Shutdown();
}

}  // namespace
}  // namespace tq_testing
