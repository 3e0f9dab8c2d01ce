// The script command of the main window opens the script selection dialog over the
// installed scripts, and is offered in the tools menu.
#include <wx/listctrl.h>
#include <wx/menu.h>

#include <filesystem>
#include <fstream>

#include "platform/codepage.h"
#include "tq/script/script_manager.h"
#include "tq/workspace/app/main_frame.h"
#include "tq/workspace/script_view/script_select_command.h"
#include "tq/workspace/script_view/script_select_dlg.h"
#include "tq/workspace/tests_gui/window_fixture.h"
#include "tq/workspace/base/wx_menu_ids.h"

namespace tq_testing {
namespace {

// Installs one script by writing both its file and the list file that names it, then dispatches
// the command with an answer already queued for the modal dialog it opens. The queued callback
// reads the row count while the dialog is up, and the remaining checks run once the dispatch has
// returned.
class ScriptCommandTest : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        std::ofstream(dir / "install/script/hello.usc", std::ios::binary)
            << "<SCRIPT LANGUAGE=\"UlmaScript\" NAME=\"hello\" TYPE=\"E\" VERS=\"1\">\r\nshowmsg(\"hi\")\r\n</SCRIPT>";
        std::ofstream(view().scriptManager()->GetListFile(), std::ios::binary) << "hello.usc\n";
    }
};

TEST_F(ScriptCommandTest, OpensTheSelectionDialogOverTheInstalledScripts) {
    wxMenuItem* item = frame_->GetMenuBar()->FindItem(tq::MenuItemId(tq::kCmdScript));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(wxStripMenuCodes(item->GetItemLabelText()).utf8_string(), "ｽｸﾘﾌﾟﾄ(R)...");
    // Stays at -1 if the callback never runs or finds no list control, so neither case can pass
    // for the one expected row.
    int rows = -1;
    AnswerNextModalDialog(wxID_CANCEL, [&rows](wxDialog& dialog) {
        EXPECT_EQ(dialog.GetId(), tq::CScriptSelectDlg::IDD);
        auto* list = dynamic_cast<wxListCtrl*>(dialog.FindWindow(tq::CScriptSelectDlg::kIdList));
        if (list) rows = list->GetItemCount();
    });
    EXPECT_TRUE(frame_->DispatchCommand(tq::kCmdScript));
    EXPECT_EQ(rows, 1);
    // Zero means the queued answer was used up, so a dialog did open.
    EXPECT_EQ(PendingModalAnswers(), 0);
}

}  // namespace
}  // namespace tq_testing
