// The dialogs around the settings, from the main window with the stand-in engines:
// the dictionary selection and information boxes, toolbar customising with Cancel and
// OK, the jump dialog, the processing window and the folder dialog.
#include <gmock/gmock.h>
#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/gauge.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "platform/paths.h"
#include "tq/core/display_settings.h"
#include "tq/core/sjis_text.h"
#include "tq/dictionary_ui/wx/dic_page.h"
#include "tq/dictionary_ui/wx/dlg_dir.h"
#include "tq/dictionary_ui/wx/user_dic_list_ctrl.h"
#include "tq/dictionary_ui/wx/user_dic_select_dlg.h"
#include "tq/workspace/settings/dictionary_info_dlg.h"
#include "tq/workspace/script_view/script_progress_dlg.h"
#include "tq/workspace/settings/setup_sheet.h"
#include "tq/workspace/view/jump_dlg.h"
#include "tq/workspace/tests_gui/settings_window_fixture.h"
#include "tq/workspace/settings/toolbar_button_list.h"
#include "tq/workspace/settings/toolbar_customize_dlg.h"

namespace tq_testing {
namespace {

// Drives the dialogs and compares their controls with the settings, the toolbar and the profile
// afterwards. A test that opens a modal dialog first queues an answer with AnswerNextModalDialog:
// the id that ends the dialog and, where needed, a callback that works on it while it is open.
// Then it runs the command or call that opens the dialog, which returns once the dialog has ended.
// Nested dialogs are queued inside the outer callback, just before the press that opens them. The
// tests share tq::TheSettings(), the main window frame_ and the captured messages with their
// fixture.
std::string Shot(const std::string& name) { return (BinaryDir() / "tests" / name).string(); }


// The ASSERT leaves this helper only, so after a timeout the failure is recorded and the calling
// callback still goes on.
void WaitShown(wxDialog& dialog) { ASSERT_TRUE(PumpEventsUntil([&] { return dialog.IsShownOnScreen(); })); }

std::vector<std::string> Rows(wxListCtrl& list, int column = 0) {
    std::vector<std::string> rows;
    for (long r = 0; r < list.GetItemCount(); ++r) rows.push_back(list.GetItemText(r, column).utf8_string());
    return rows;
}

// Compares the first column and gives the first match. The result -1 is used as a check too: after
// a removal the row must no longer be found.
long RowOf(wxListCtrl& list, const std::string& text) {
    for (long r = 0; r < list.GetItemCount(); ++r)
        if (list.GetItemText(r).utf8_string() == text) return r;
    return -1;
}

using SettingsDialogsTest = SettingsWindowTest;

TEST_F(SettingsDialogsTest, SelectionDialogAddsACheckedDictionaryAndShowsItsInformation) {
    auto& settings = tq::TheSettings();
    // A user dictionary the program knows but does not use.
    const CString spare = settings.userFolder + "ej/spare";
    tq::DictListEntry entry(spare, tq::kDictNone, tq::SjisText("予備辞書"), -1, 0);
    ASSERT_EQ(settings.AddDictListEntry(entry, tq::kSettingsDirectionEJ), 0);

    // The sheet opens on the page stored here, so the callback can use the EJ dictionary page
    // without changing tabs.
    settings.setupSheetPage = tq::CSetupSheet::kPageDictEJ;
    // Three dialogs deep: the sheet, the selection box from Add, the information box from Info.
    // Each answer has to be queued before its dialog opens, because a modal call does not come
    // back until the dialog is closed.
    AnswerNextModalDialog(wxID_OK, [&](wxDialog& dialog) {
        WaitShown(dialog);
        tq::CDicPage& page = dynamic_cast<tq::CSetupSheet&>(dialog).dictEJ();
        AnswerNextModalDialog(tq::CUserDicSelectDlg::kIdOk, [&](wxDialog& select) {
            WaitShown(select);
            EXPECT_EQ(select.GetTitle().utf8_string(), "辞書選択");
            auto& list = *dynamic_cast<tq::CUserDicListCtrl*>(select.FindWindow(tq::CUserDicSelectDlg::kIdList));
            const long row = RowOf(list, "予備辞書");
            ASSERT_GE(row, 0);
            EXPECT_EQ(list.GetItemText(row, 2).utf8_string(), "未");
            EXPECT_FALSE(list.IsItemChecked(row));
            // The search starts before the first row, so this is the first selected row. Nothing
            // here selects it by hand, and the press on Info below relies on it.
            EXPECT_EQ(list.GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED), row);
            // The check mark is what Add takes over: once the box ends with kIdOk the dictionary
            // must stand in the page's list.
            list.CheckItem(row, true);
            SaveWindowScreenshot(&select, Shot("tq-dictionary-selection.png"));
            // Its information, from the file itself.
            AnswerNextModalDialog(wxID_OK, [&](wxDialog& info) {
                WaitShown(info);
                auto* text = dynamic_cast<wxTextCtrl*>(info.FindWindow(tq::CDictionaryInfoDlg::kIdText));
                ASSERT_NE(text, nullptr);
                // No word was registered in this dictionary, so both counts are 0.
                EXPECT_EQ(text->GetValue().utf8_string(), "辞書名：予備辞書\n見出し語数：0\n訳語数：0");
            });
            Press(select, tq::CUserDicSelectDlg::kIdInfo);
        });
        Press(page, tq::CDicPage::kIdAdd);
        EXPECT_GE(RowOf(*page.list(), "予備辞書"), 0);
        // The Delete key in the list is the page's remove command.
        page.list()->SelectRow(RowOf(*page.list(), "予備辞書"));
        // The key event is built by hand and given straight to the list's handler. It needs no
        // keyboard focus, and the handler has finished when ProcessEvent returns, so the row can
        // be checked at once.
        wxKeyEvent key(wxEVT_KEY_UP);
        key.m_keyCode = WXK_DELETE;
        page.list()->GetEventHandler()->ProcessEvent(key);
        EXPECT_EQ(RowOf(*page.list(), "予備辞書"), -1);
    });
    ASSERT_TRUE(frame_->DispatchCommand(tq::kCmdSettings));
    // An answer left over would mean that a dialog never opened and the checks in its callback
    // never ran.
    EXPECT_EQ(PendingModalAnswers(), 0);
}

TEST_F(SettingsDialogsTest, InformationShowsDescriptionAndCounts) {
    auto& settings = tq::TheSettings();
    const CString path = settings.userFolder + "ej/counted";
    tq::DictListEntry entry(path, tq::kDictNone, tq::SjisText("数える辞書"), -1, 0);
    ASSERT_EQ(settings.AddDictListEntry(entry, tq::kSettingsDirectionEJ), 0);
    AnswerNextModalDialog(wxID_OK, [&](wxDialog& info) {
        WaitShown(info);
        EXPECT_EQ(info.GetTitle().utf8_string(), "辞書情報");
        auto* text = dynamic_cast<wxTextCtrl*>(info.FindWindow(tq::CDictionaryInfoDlg::kIdText));
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->GetValue().utf8_string(), "辞書名：数える辞書\n見出し語数：0\n訳語数：0");
        SaveWindowScreenshot(&info, Shot("tq-dictionary-information.png"));
    });
    // The list entry holds the path without an extension, while this call takes the file name with
    // it.
    tq::CountDictionaryEntries(path + ".UDC", frame_);
    EXPECT_EQ(AnsweredModalDialogs(), 1);
}

TEST_F(SettingsDialogsTest, InformationOfAFileThatDoesNotOpenIsAMessage) {
    // No modal answer is queued, as the error arrives as a captured message box. Its text is
    // Shift-JIS and is converted before the comparison.
    tq::CountDictionaryEntries(CString((dir.path() / "none.UDC").string()), frame_);
    ASSERT_FALSE(messages->boxes.empty());
    EXPECT_EQ(platform::SjisToUtf8Lossy(messages->boxes.back().text), "辞書オープンエラー Err = [-1]");
}

TEST_F(SettingsDialogsTest, ToolbarCustomisingChangesTheBarOnlyOnOk) {
    auto& settings = tq::TheSettings();
    tq::CMainToolBar* bar = frame_->toolbar();
    const size_t tools = bar->GetToolsCount();
    // Copies, not references: they must keep the old values while the dialogs work on the
    // settings.
    const auto sequence = settings.toolbarSequence;
    const auto inUse = settings.toolbarButtons;
    // Row 0 of the available list is the separator, so row 1 is the first real button. With row 0
    // selected in the current list, the added button lands at the top.
    auto addFirstAvailable = [](wxDialog& dialog) {
        auto& custom = dynamic_cast<tq::CToolbarCustomizeDlg&>(dialog);
        custom.availableList()->SelectRow(1);
        custom.currentList()->SelectRow(0);
        Press(dialog, tq::CToolbarCustomizeDlg::kIdAdd);
    };
    AnswerNextModalDialog(wxID_CANCEL, [&](wxDialog& dialog) {
        WaitShown(dialog);
        addFirstAvailable(dialog);
        Press(dialog, tq::CToolbarCustomizeDlg::kIdReset);
    });
    ASSERT_TRUE(frame_->DispatchCommand(tq::kCmdToolbarCustomize));
    EXPECT_EQ(bar->GetToolsCount(), tools);
    EXPECT_EQ(settings.toolbarSequence, sequence);
    EXPECT_EQ(settings.toolbarButtons, inUse);

    // Carried out of the callback, since the dialog's lists belong to the open dialog and the bar
    // is compared after it has closed.
    std::string added;
    size_t shown = 0;
    AnswerNextModalDialog(wxID_OK, [&](wxDialog& dialog) {
        WaitShown(dialog);
        auto& custom = dynamic_cast<tq::CToolbarCustomizeDlg&>(dialog);
        EXPECT_EQ(dialog.GetTitle().utf8_string(), "ツールバーカスタマイズ");
        EXPECT_EQ(custom.availableList()->GetItemText(0).utf8_string(), "区切り");
        added = custom.availableList()->GetItemText(1).utf8_string();
        addFirstAvailable(dialog);
        EXPECT_EQ(custom.currentList()->GetItemText(0).utf8_string(), added);
        // A drag from the available list over the current one shows the drop mark.
        auto* target = dynamic_cast<tq::CGridDropTarget*>(custom.currentList()->GetDropTarget());
        ASSERT_NE(target, nullptr);
        // OnEnter is called without a real mouse drag. The target refuses while neither list is
        // marked as dragging, and answers wxDragMove when either one is.
        EXPECT_EQ(target->OnEnter(5, 5, wxDragMove), wxDragNone);
        custom.availableList()->SetDragging(true);
        EXPECT_EQ(target->OnEnter(5, 5, wxDragMove), wxDragMove);
        // Cleared before the other list is marked, so that the next answer rests on the current
        // list alone.
        custom.availableList()->SetDragging(false);
        custom.currentList()->SetDragging(true);
        EXPECT_EQ(target->OnEnter(5, 5, wxDragMove), wxDragMove);
        auto* mark = dynamic_cast<wxStaticText*>(dialog.FindWindow(tq::CToolbarCustomizeDlg::kIdDropMark));
        EXPECT_EQ(mark->GetLabel().utf8_string(), "→");
        custom.currentList()->SetDragging(false);
        custom.HideDropMark();
        shown = static_cast<size_t>(custom.currentList()->GetItemCount());
        SaveWindowScreenshot(&dialog, Shot("tq-toolbar-customize.png"));
    });
    ASSERT_TRUE(frame_->DispatchCommand(tq::kCmdToolbarCustomize));
    // The bar shows what the dialog's list held.
    EXPECT_EQ(bar->GetToolsCount(), shown);
    EXPECT_EQ(bar->GetToolShortHelp(bar->GetToolByPos(0)->GetId()).utf8_string(), added);
    // Written: read back from the profile.
    const auto stored = settings.toolbarSequence;
    // Overwrites the values in memory, so a load that read nothing could not pass by leaving the
    // old ones. The last check rules out that OK stored the unchanged sequence.
    settings.toolbarSequence.fill(-1);
    settings.LoadToolbarButtons();
    EXPECT_EQ(settings.toolbarSequence, stored);
    EXPECT_NE(stored, sequence);
}

TEST_F(SettingsDialogsTest, JumpDialogKeepsAskingUntilANumber) {
    tq::CJumpDlg dialog(frame_);
    dialog.number = 7;
    AnswerNextModalDialog(tq::CJumpDlg::kIdOk, [&](wxDialog& shown) {
        WaitShown(shown);
        auto* edit = dynamic_cast<wxTextCtrl*>(shown.FindWindow(tq::CJumpDlg::kIdNumber));
        EXPECT_EQ(edit->GetValue(), "7");
        // Eleven digits do not fit a 32-bit int, whose limit is 2147483647. OK then leaves the
        // dialog open with one message, and the 12 typed next is taken by the queued OK.
        edit->ChangeValue("99999999999");
        Press(shown, tq::CJumpDlg::kIdOk);
        EXPECT_TRUE(shown.IsModal());
        edit->ChangeValue("12");
        SaveWindowScreenshot(&shown, Shot("tq-jump.png"));
    });
    EXPECT_EQ(dialog.DoModal(), tq::CJumpDlg::kIdOk);
    EXPECT_EQ(dialog.number, 12);
    EXPECT_EQ(messages->boxes.size(), 1u);
}

TEST_F(SettingsDialogsTest, ProcessingWindowDisablesTheMainWindowAndItsStopSetsTheFlag) {
    int16_t& stopRequested = view().run().g_StopRequested;
    tq::ProcessingWindow processing(frame_, stopRequested);
    // Set beforehand so that the 0 below shows Start clearing an old stop request.
    stopRequested = 1;
    ASSERT_TRUE(processing.Start(tq::SjisText("処理しています"), false));
    EXPECT_EQ(stopRequested, 0);
    // A second Start is turned down while the window is open.
    EXPECT_FALSE(processing.Start("again", true));
    EXPECT_FALSE(frame_->IsEnabled());
    tq::CPatentProcessingDlg* window = processing.window();
    ASSERT_TRUE(PumpEventsUntil([&] { return window->IsShownOnScreen(); }));
    processing.Set(tq::SjisText("半分"), 50);
    EXPECT_EQ(window->progress(), 50);
    EXPECT_EQ(dynamic_cast<wxStaticText*>(window->FindWindow(tq::CPatentProcessingDlg::kIdMessage))->GetLabel().utf8_string(),
              "半分");
    SaveWindowScreenshot(window, Shot("tq-processing.png"));
    Press(*window, tq::CPatentProcessingDlg::kIdStop);
    // Stop only raises the flag. The window stays open and the main window disabled until End is
    // called, so the running work has to look at the flag and end the processing itself.
    EXPECT_EQ(stopRequested, 1);
    EXPECT_TRUE(processing.IsOpen());
    processing.End();
    EXPECT_FALSE(processing.IsOpen());
    EXPECT_TRUE(frame_->IsEnabled());
}

TEST_F(SettingsDialogsTest, FolderDialogGivesTheFolderWithoutItsSeparator) {
    EXPECT_EQ(tq::DlgDir::FolderOf("/home/u/work/"), CString("/home/u/work"));
    // The root keeps its separator, since cutting it would leave an empty path.
    EXPECT_EQ(tq::DlgDir::FolderOf("/"), CString("/"));
    tq::DlgDir dialog(frame_, CString(dir.path().string()));
    AnswerNextModalDialog(wxID_CANCEL);
    // A cancelled dialog gives 2 here, not the wxID_CANCEL it was ended with.
    EXPECT_EQ(dialog.DoModal(), 2);
}

}  // namespace
}  // namespace tq_testing
