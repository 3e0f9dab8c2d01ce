// The view and its document work with the settings they were handed, which need not be
// the process's: their direction, its command and the names that follow it.
#include "tq/workspace/base/file_names.h"
#include "tq/workspace/testing/view_fixture.h"
#include "tq/workspace/view/view_word_commands.h"

namespace tq_testing {
namespace {

class HandedSettingsTest : public ViewTest {
  protected:
    HandedSettingsTest() {
        own.workFolder = settings.workFolder;
        ownView.SetPane(&pane);
        ownView.SetDocument(&ownDocument);
        ownDocument.SetView(&ownView);
    }

    tq::CAppSettings own;
    tq::CWembleView ownView{host, own};
    tq::CWembleDoc ownDocument{host, own};
};

TEST_F(HandedSettingsTest, DirectionIsTheHandedSettingsOnes) {
    Open(0);
    own.g_TranslationDirection = 1;
    EXPECT_EQ(ownView.TranslationDirection(), 1);
    EXPECT_EQ(ownDocument.TranslationDirection(), 1);
    EXPECT_EQ(ownView.wordHost().TranslationDirection(), 1);
    // The document's names take the extension of that direction.
    CString backup;
    ownDocument.MakeBackupName((dir / "x.txt").c_str(), &backup);
    EXPECT_EQ(tq::ExtensionOf(backup).str(), ".JDR");
    document.MakeBackupName((dir / "x.txt").c_str(), &backup);
    EXPECT_EQ(tq::ExtensionOf(backup).str(), ".EDR");

    // A switch to JE reads JEJ by the handed settings' clipboard mode.
    own.JEJClipMode = 1;
    settings.JEJClipMode = 0;
    EXPECT_EQ(ownView.RequestedDirection(1), 2);
    EXPECT_EQ(view.RequestedDirection(1), 1);
}

TEST_F(HandedSettingsTest, DirectionCommandChangesOnlyTheHandedSettings) {
    Open(0);
    own.g_TranslationDirection = 0;
    ownView.ApplyDirectionMenu(tq::kCmdDirectionJEJ);
    EXPECT_EQ(own.g_TranslationDirection, 2);
    EXPECT_EQ(settings.g_TranslationDirection, 0);
    EXPECT_EQ(doc.direction(), 2);
    EXPECT_EQ(ownDocument.TranslationDirection(), 2);
    EXPECT_EQ(view.TranslationDirection(), 0);
}

}  // namespace
}  // namespace tq_testing
