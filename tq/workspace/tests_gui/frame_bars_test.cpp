// The main window's bar layout in the profile and text dropped on the window.
#include <gtest/gtest.h>

#include <algorithm>

#include "tq/core/app_settings.h"
#include "tq/workspace/app/bar_layout.h"
#include "platform/clipboard.h"
#include "platform/wx/wx_clipboard.h"
#include "tq/workspace/app/file_drop_target.h"
#include "tq/document/attribute_palette.h"
#include "tq/document/editor/wx/nedit2_window.h"
#include "tq/workspace/tests_gui/window_fixture.h"
#include "tq/workspace/settings/toolbar_button_list.h"
#include "tq/workspace/settings/toolbar_customize_dlg.h"

namespace tq_testing {
namespace {

class FrameBarsTest : public WindowTest {
  protected:
    int Rebar(const char* key) { return tq::TheSettings().Application()->GetProfileInt("REBAR", key, -99); }
    // The labels of the toolbar's buttons in order, separators as "|".
    std::vector<std::string> ToolbarLabels() {
        std::vector<std::string> labels;
        tq::CMainToolBar* bar = frame_->toolbar();
        for (size_t i = 0; i < bar->GetToolsCount(); ++i) {
            const wxToolBarToolBase* tool = bar->GetToolByPos(static_cast<int>(i));
            labels.push_back(tool->IsSeparator() ? "|" : tool->GetShortHelp().utf8_string());
        }
        return labels;
    }
};

// The desktop's colours changed: the editor takes the new system colours and the
// toolbar is built again with the same buttons.
TEST_F(FrameBarsTest, TheDesktopsNewColoursReachTheEditorAndTheToolbar) {
    tq::NEdit2Window* window = nullptr;
    for (wxWindow* child : frame_->viewWindow()->GetChildren())
        if (auto* editor = dynamic_cast<tq::NEdit2Window*>(child)) window = editor;
    ASSERT_NE(window, nullptr);
    tq::AttributePalette* palette = window->editor().palette();
    ASSERT_NE(palette, nullptr);
    const COLORREF text = palette->Colour(1), background = palette->Colour(128);
    tq::PaletteSystemColours stale;
    stale.windowText = stale.window = 0x123456;
    palette->LoadSystemColours(stale);
    const std::vector<std::string> buttons = ToolbarLabels();
    ASSERT_FALSE(buttons.empty());

    wxSysColourChangedEvent changed;
    changed.SetEventObject(frame_);
    frame_->ProcessWindowEvent(changed);
    EXPECT_EQ(palette->Colour(1), text);
    EXPECT_EQ(palette->Colour(128), background);
    EXPECT_EQ(ToolbarLabels(), buttons);
}

// OK in the customising dialog changes only what the user changed: the buttons the bar
// had stay on it, into the next session.
TEST_F(FrameBarsTest, ToolbarKeepsItsButtonsThroughCustomisingAndARestart) {
    const std::vector<std::string> before = ToolbarLabels();
    for (const char* label : {"中止", "登録", "日英日"})
        ASSERT_NE(std::find(before.begin(), before.end(), label), before.end()) << label;
    std::string added;
    AnswerNextModalDialog(wxID_OK, [&](wxDialog& dialog) {
        ASSERT_TRUE(WaitUntilShownAndPainted(dialog));
        auto& custom = dynamic_cast<tq::CToolbarCustomizeDlg&>(dialog);
        std::vector<std::string> listed;
        for (int i = 0; i < custom.currentList()->GetItemCount(); ++i)
            listed.push_back(custom.currentList()->GetItemText(i).utf8_string());
        EXPECT_EQ(listed, before) << "the dialog lists every button of the bar";
        added = custom.availableList()->GetItemText(1).utf8_string();
        custom.availableList()->SelectRow(1);
        wxCommandEvent click(wxEVT_BUTTON, tq::CToolbarCustomizeDlg::kIdAdd);
        dialog.FindWindow(tq::CToolbarCustomizeDlg::kIdAdd)->GetEventHandler()->ProcessEvent(click);
        custom.currentList()->EnsureVisible(custom.currentList()->GetItemCount() - 1);
        PumpEventsUntil([] { return false; }, std::chrono::milliseconds(500));
        SaveWindowAsShown(&dialog, (BinaryDir() / "tests/tq-toolbar-customize-all.png").string());
    });
    ASSERT_TRUE(frame_->DispatchCommand(tq::kCmdToolbarCustomize));
    ASSERT_FALSE(added.empty());
    std::vector<std::string> expected = before;
    expected.push_back(added);
    EXPECT_EQ(ToolbarLabels(), expected);
    // The bar repaints its new buttons some time after the dialog closes.
    frame_->toolbar()->Refresh();
    PumpEventsUntil([] { return false; }, std::chrono::milliseconds(500));
    SaveScreenshot((BinaryDir() / "tests/tq-toolbar-after-ok.png").string());

    ASSERT_EQ(Restart(), "");
    ASSERT_TRUE(PumpEventsUntil([this] { return frame_->IsShownOnScreen(); }));
    EXPECT_EQ(ToolbarLabels(), expected) << "the next session";
    SaveScreenshot((BinaryDir() / "tests/tq-toolbar-after-restart.png").string());
}

TEST_F(FrameBarsTest, ClosingKeepsTheBandsAndTheDialogBarChoiceAndTheyComeBack) {
    EXPECT_EQ(Rebar("TOOLSIZE"), -99) << "a first start has no keys";
    ASSERT_NE(frame_->dialogBar(), nullptr);
    EXPECT_FALSE(frame_->dialogBar()->IsShown());
    frame_->SaveBarLayout();
    EXPECT_EQ(Rebar("TOOLSIZE"), frame_->bands()[0].width);
    EXPECT_GT(Rebar("TOOLSIZE"), 0);
    EXPECT_EQ(Rebar("TOOLSTYLE"), tq::kBandStyle);
    EXPECT_EQ(Rebar("DLGSIZE"), frame_->bands()[1].width);
    EXPECT_EQ(Rebar("DLGSTYLE"), tq::kBandStyle);
    EXPECT_EQ(Rebar("DLGCHOICE"), -1) << "the list is empty";

    auto* profile = tq::TheSettings().Application();
    profile->WriteProfileInt("REBAR", "DLGSIZE", 321);
    profile->WriteProfileInt("REBAR", "TOOLSTYLE", 0xA4);
    frame_->LoadBarLayout();
    EXPECT_EQ(frame_->bands()[1].width, 321);
    EXPECT_EQ(frame_->bands()[1].id, tq::kDialogBarId);
    EXPECT_EQ(frame_->bands()[0].style, 0xA4);
    EXPECT_EQ(frame_->bands()[0].id, tq::kToolbarControlId);
}

// As a paste does in the sentence table: the text comes in as a sentence after the
// caret's.
TEST_F(FrameBarsTest, DroppedTextGoesInAtTheCaret) {
    std::string path = Write("a.txt", "First one.\nSecond one.\n");
    ASSERT_TRUE(view().OpenFileOfKind(path.c_str(), 0));
    view().pane()->PutCaret(2, 0, 1);
    auto* target = dynamic_cast<tq::CFileDropTarget*>(frame_->GetDropTarget());
    ASSERT_NE(target, nullptr);
    const std::string text = tq::CFileDropTarget::PrepareDroppedText("dropped ");
    EXPECT_EQ(frame_->InsertDroppedText(text.c_str()), 0);
    EXPECT_EQ(Side(1), (std::vector<std::string>{"First one.", "Second one.", "dropped "}));
    EXPECT_TRUE(document().IsModified());
}

// Text another program drops may hold what Shift-JIS cannot: it goes in as a paste of
// the same text from the clipboard would, and nothing throws out of the drop.
TEST_F(FrameBarsTest, DroppedTextWithAnEmojiGoesInAsAPasteWouldHaveIt) {
    std::string path = Write("a.txt", "First one.\n");
    ASSERT_TRUE(view().OpenFileOfKind(path.c_str(), 0));
    view().pane()->PutCaret(1, 0, 1);
    const std::string dropped = "Smile 😀 at the café.";
    auto previous = platform::SetDesktopClipboardPort(std::make_unique<platform::WxClipboard>());
    ASSERT_TRUE(platform::PutClipboardText(dropped));
    bool hasText = false;
    const auto pasted = platform::DesktopClipboard().Get(&hasText);
    platform::SetDesktopClipboardPort(std::move(previous));
    ASSERT_TRUE(pasted.has_value());

    std::string text;
    ASSERT_NO_THROW(text = tq::CFileDropTarget::PrepareDroppedText(dropped));
    EXPECT_EQ(text, pasted->text);
    EXPECT_EQ(frame_->InsertDroppedText(text.c_str()), 0);
    EXPECT_EQ(Side(1), (std::vector<std::string>{"First one.", "Smile ? at the caf?."}));
}

}  // namespace
}  // namespace tq_testing
