// The dialogs of tq as a user sees them: each is opened from the main window with the
// stand-in engines, photographed into the build tree's tests/ folder, checked for its
// caption, buttons and texts and for controls that fit, and closed by the test.
#include <gmock/gmock.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/gauge.h>
#include <wx/menu.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

#include "tq/workspace/tests_gui/dialog_contents.h"
#include "tq/workspace/tests_gui/window_fixture.h"
#include "tq/workspace/run/transrv_busy_wait.h"
#include "tq/workspace/app/about_dlg.h"
#include "tq/workspace/base/file_dialog_wx.h"
#include "tq/workspace/view/interpretation_dlg.h"

namespace tq_testing {
namespace {

std::string Shot(const char* name) { return (BinaryDir() / "tests" / name).string(); }

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class DialogsTest : public WindowTest {
  protected:
    // Waits inside a dialog's modal loop until the dialog is on screen.
    static void WaitShown(wxDialog& dialog) {
        // A failed ASSERT returns from this helper only, so the calling handler still goes on with
        // its own checks.
        ASSERT_TRUE(PumpEventsUntil([&] { return dialog.IsShownOnScreen(); }));
    }
};

TEST_F(DialogsTest, FileDialogPurposeLabelShowsNoMnemonicMarker) {
    // wxWidgets marks a mnemonic with an ampersand before the letter; the label has to arrive with
    // that marker already removed, leaving the plain (A).
    EXPECT_EQ(tq::FileDialogPurposeLabel().utf8_string(), "用途(A):");
}

TEST_F(DialogsTest, AboutShowsTheProductTheEnginesAndTheUserFolder) {
    // The checks below run only if a dialog opens. Without this flag, a call that opened nothing
    // would pass unnoticed.
    bool seen = false;
    // The handler has to be in place before RunAboutDialog, because a modal call does not return
    // until its dialog has ended.
    AnswerNextModalDialog(wxID_OK, [&](wxDialog& dialog) {
        seen = true;
        WaitShown(dialog);
        SaveWindowScreenshot(&dialog, Shot("tq-about.png"));
        EXPECT_EQ(dialog.GetId(), 100);
        EXPECT_EQ(Utf8(dialog.GetTitle()), "トヴァルのﾊﾞｰｼﾞｮﾝ情報");
        Contents c = ContentsOf(dialog);
        EXPECT_THAT(c.buttons, ElementsAre("OK"));
        // Stops the handler here on a wrong count, so that the indexing below stays within the
        // list.
        ASSERT_EQ(c.labels.size(), 5u);
        EXPECT_NE(c.labels[0].find("ミラ"), std::string::npos) << c.labels[0];
        // The sizes are UTF-8 bytes: two kanji of 3 bytes each plus " : " make 9, so more than 9
        // means that some engine text follows the prefix.
        EXPECT_TRUE(c.labels[2].starts_with("英日 : ") && c.labels[2].size() > 9) << c.labels[2];
        EXPECT_TRUE(c.labels[3].starts_with("日英 : ") && c.labels[3].size() > 9) << c.labels[3];
        EXPECT_EQ(c.labels[4], "英日・日英翻訳システム");
        ASSERT_EQ(c.fields.size(), 1u);
        // The slash closing the prefix requires the folder to be shown as an absolute path.
        EXPECT_TRUE(c.fields[0].starts_with("ﾎｰﾑﾃﾞｨﾚｸﾄﾘ： /")) << c.fields[0];
        EXPECT_THAT(c.faults, IsEmpty());
    });
    tq::RunAboutDialog(frame_, ejEngine_.get(), jeEngine_.get());
    EXPECT_TRUE(seen);
}

TEST_F(DialogsTest, TranslatingShowsProgressAndItsCancelStopsTheRun) {
    std::unique_ptr<tq::ProgressWindow> window = frame_->CreateProgressWindow();
    ASSERT_TRUE(window && window->Exists());
    // The cast gives null both when no window under the frame has this id and when it is not a
    // dialog, so the next assertion covers both.
    auto* dialog = dynamic_cast<wxDialog*>(wxWindow::FindWindowById(246, frame_));
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(PumpEventsUntil([&] { return dialog->IsShownOnScreen(); }));
    EXPECT_FALSE(dialog->IsModal());
    window->SetPosition(40);
    EXPECT_EQ(Utf8(dialog->GetTitle()), "翻訳中");
    Contents c = ContentsOf(*dialog);
    EXPECT_THAT(c.labels, ElementsAre("翻訳しています"));
    EXPECT_THAT(c.buttons, ElementsAre("ｷｬﾝｾﾙ"));
    EXPECT_THAT(c.faults, IsEmpty());
    auto* gauge = dynamic_cast<wxGauge*>(dialog->FindWindow(1176));
    ASSERT_NE(gauge, nullptr);
    EXPECT_EQ(gauge->GetValue(), 40);

    bool cancelled = false;
    // The handler itself destroys the window, so afterwards only the ProgressWindow object is
    // asked, not the dialog pointer.
    window->SetCancelHandler([&] {
        cancelled = true;
        window->Destroy();
    });
    // The click is built by hand and processed synchronously, so its effect can be checked on the
    // very next line without pumping events.
    wxCommandEvent click(wxEVT_BUTTON, wxID_CANCEL);
    click.SetEventObject(dialog->FindWindow(wxID_CANCEL));
    dialog->GetEventHandler()->ProcessEvent(click);
    EXPECT_TRUE(cancelled);
    EXPECT_FALSE(window->Exists());
}

TEST_F(DialogsTest, AlternativeInterpretationsListsThemAndCountsTheChosenOne) {
    std::vector<CString> texts = {CString(platform::Utf8ToSjis("川は春に高い。")),
                                  CString(platform::Utf8ToSjis("その川は春には水位が高い。"))};
    AnswerNextModalDialog(wxID_OK, [&](wxDialog& dialog) {
        WaitShown(dialog);
        EXPECT_EQ(dialog.GetId(), 262);
        EXPECT_EQ(Utf8(dialog.GetTitle()), "別解釈");
        Contents c = ContentsOf(dialog);
        // ContentsOf strips the menu codes from button labels, so (H) appears without its marker.
        EXPECT_THAT(c.buttons, ElementsAre("採用", "ｷｬﾝｾﾙ", "ﾍﾙﾌﾟ(H)"));
        EXPECT_THAT(c.labels, ElementsAre("1 / 2"));
        EXPECT_THAT(c.faults, IsEmpty());
    });
    // The label counts from 1 and the result from 0: accepting at "1 / 2" gives 0.
    EXPECT_EQ(tq::RunAlternativeInterpretationDialog(frame_, texts), 0);
}

TEST_F(DialogsTest, EngineBusyOffersToRetryOrGiveUp) {
    AnswerNextModalDialog(wxID_ABORT, [&](wxDialog& dialog) {
        WaitShown(dialog);
        Contents c = ContentsOf(dialog);
        EXPECT_THAT(c.labels, ElementsAre("翻訳エンジンは使用中です。"));
        EXPECT_THAT(c.buttons, ElementsAre("再試行(R)", "中止"));
        EXPECT_THAT(c.faults, IsEmpty());
    });
    // Giving up through wxID_ABORT has to come back as false.
    EXPECT_FALSE(tq::AskWhetherToWaitForEngine(frame_, [] { return false; }));
}

}  // namespace
}  // namespace tq_testing
