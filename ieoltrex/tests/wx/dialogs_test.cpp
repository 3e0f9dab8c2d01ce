// The add-in's windows under the test display: the settings dialog driven through its
// controls, the progress dialog shown for a task waiting on another thread.
#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/clrpicker.h>
#include <wx/dcmemory.h>
#include <wx/dcclient.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/wupdlock.h>

#include "../addin_fixture.h"
#include "ieoltrex/wx/animated_picture.h"
#include "ieoltrex/wx/config_dialog.h"
#include "ieoltrex/wx/progress_dialog.h"
#include "platform/wx/testing/wx_test_app.h"

namespace ieoltrex {
namespace {

class DialogsTest : public ieoltrex_testing::AddinFixture {
  protected:
    template <class T>
    static T* Control(wxWindow& dialog, int id) {
        // Null both when no window below the dialog has this id and when the one found is of
        // another type, so an id and its control class must agree.
        return dynamic_cast<T*>(dialog.FindWindow(id));
    }
    // A picture of the window as it is on the display, for a person to look at.
    static void Screenshot(wxWindow& window, const std::string& name) {
        window.Raise();
        window.Update();
        // The condition never holds, so events are handled for the full 300 ms, which gives the
        // window time to paint before its pixels are copied.
        tq_testing::PumpEventsUntil([] { return false; }, std::chrono::milliseconds(300));
        const wxSize size = window.GetSize();
        wxBitmap bitmap(size.x, size.y);
        wxMemoryDC memory(bitmap);
        wxWindowDC screen(&window);
        memory.Blit(0, 0, size.x, size.y, &screen, 0, 0);
        // A bitmap still selected into a memory DC may not be used elsewhere, so it is released
        // before it is saved.
        memory.SelectObject(wxNullBitmap);
        const char* dir = std::getenv("IEOLTREX_SCREENSHOTS");
        const std::string folder = dir ? dir : std::filesystem::temp_directory_path().string();
        bitmap.SaveFile(folder + "/" + name + ".png", wxBITMAP_TYPE_PNG);
    }
};

// Goes both ways: values stored before the dialog is built must show in its controls, and values
// changed in the controls must be stored by OnOK.
TEST_F(DialogsTest, SettingsDialogShowsAndSavesTheSettings) {
    CIEORegistrySettings settings;
    settings.SetString("DisplayWindow", "main");
    settings.SetString("TranslateFontWeight", "bold");
    settings.SetDword("TranslateFontSize", 95);  // no choice matches
    // The value is read as 0xRRGGBB: the low byte 0xFF has to come out as blue, wxColour(0, 0,
    // 255), and the same number must be written back.
    settings.SetDword("TranslateFontColor", 0x0000FF);
    // Gives the product list its second row. The key's name is also what is expected under
    // Implementation once that row has been chosen.
    platform::Registry::Default().CreateKey(platform::RegRoot::LocalMachine, "Software\\Orvanta\\Parlink2\\FakeNoClear");
    int reloads = 0;
    CIEOConfigDlg dialog(nullptr, [&] { ++reloads; });
    EXPECT_TRUE(Control<wxRadioButton>(dialog, kIdMainWindow)->GetValue());
    EXPECT_TRUE(Control<wxCheckBox>(dialog, kIdBold)->GetValue());
    EXPECT_FALSE(Control<wxCheckBox>(dialog, kIdItalic)->GetValue());
    EXPECT_EQ(Control<wxChoice>(dialog, kIdFontSize)->GetCount(), 11u);
    EXPECT_EQ(Control<wxChoice>(dialog, kIdFontSize)->GetSelection(), wxNOT_FOUND);
    EXPECT_EQ(Control<wxColourPickerCtrl>(dialog, kIdColour)->GetColour(), wxColour(0, 0, 255));
    wxListBox* products = Control<wxListBox>(dialog, kIdProducts);
    ASSERT_EQ(products->GetCount(), 2u);
    EXPECT_EQ(Control<wxStaticText>(dialog, kIdProductChosen)->GetLabel(), "Fake");
    dialog.Show();
    Screenshot(dialog, "ieoltrex-settings");

    Control<wxCheckBox>(dialog, kIdItalic)->SetValue(true);
    products->SetSelection(1);
    // SetSelection changes a wxListBox without sending an event, so the handler a user's click
    // would reach is called by hand.
    dialog.OnProductSelChange();
    dialog.OnOK();
    EXPECT_EQ(settings.GetString("TranslateFontStyle", ""), "italic");
    // With no size selected, saving replaces the unmatched 95 by 90.
    EXPECT_EQ(settings.GetDword("TranslateFontSize", 0), 90u);
    EXPECT_EQ(settings.GetDword("TranslateFontColor", 0), 0x0000FFu);
    EXPECT_EQ(settings.GetString("Implementation", ""), "FakeNoClear");
    EXPECT_EQ(reloads, 1);  // without asking
    EXPECT_TRUE(ui_->boxes.empty());
}

// "Main" differs from the accepted "main" only in case, which shows that the setting is compared
// exactly. The empty size list, against 11 entries after a full set-up, proves that set-up ended
// at the error.
TEST_F(DialogsTest, SettingsDialogReportsAnInvalidDisplayWindow) {
    CIEORegistrySettings().SetString("DisplayWindow", "Main");
    CIEOConfigDlg dialog(nullptr, {});
    EXPECT_EQ(ShownTexts(), std::vector<std::string>{Text(20012)});
    EXPECT_EQ(Control<wxChoice>(dialog, kIdFontSize)->GetCount(), 0u);  // set-up stopped there
}

TEST_F(DialogsTest, ProgressDialogAnimatesAndItsCancelStopsTheWork) {
    WxProgressView view(ieoltrex_testing::StringsFolder() / "progress.gif");
    SetProgressView(&view);
    bool animated = false;
    // Seen on screen while it runs modally, then its Cancel button is pressed.
    tq_testing::AnswerNextModalDialog(wxID_CANCEL, [&](wxDialog& window) {
        auto* picture = Control<CIEOAnimatedPicture>(window, 33);
        // A failed ASSERT leaves only this lambda, not the test. The flag animated then stays
        // false, and the check after the dialog fails as well.
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->FrameCount(), 9u);
        EXPECT_EQ(window.GetTitle(), wxString::FromUTF8("翻訳"));
        const wxImage first = picture->CanvasImage();
        // More than two paints alone could show the same frame again, so the pixels must differ
        // too. A 48 by 48 canvas at three bytes a pixel gives 6912 bytes to compare.
        animated = tq_testing::PumpEventsUntil([&] {
            const wxImage now = picture->CanvasImage();
            return picture->PaintsForTesting() > 2 &&
                   !std::equal(now.GetData(), now.GetData() + 48 * 48 * 3, first.GetData());
        });
        Screenshot(window, "ieoltrex-progress");
    });
    CIEOProgressDlg dialog;
    CIEOWorkerPool dialogPool, workPool;
    dialog.SetWorkPool(&workPool);
    dialogPool.Submit(&dialog);
    // The dialog needs this thread's event loop, so events are pumped until it has been answered
    // and its task is over. Going straight to WaitIdle would block the loop it waits for.
    EXPECT_TRUE(tq_testing::PumpEventsUntil([&] { return tq_testing::AnsweredModalDialogs() > 0 && dialogPool.IsIdleForTesting(); }));
    dialogPool.WaitIdle();
    EXPECT_TRUE(animated);
    EXPECT_TRUE(dialog.Cancelled());
    // The registered view is a local of this test, so the pointer is taken back before the view is
    // destroyed.
    SetProgressView(nullptr);
    tq_testing::ForgetModalAnswers();
}

TEST_F(DialogsTest, CloseRequestEndsTheDialogEvenBeforeItShows) {
    WxProgressView view(ieoltrex_testing::StringsFolder() / "progress.gif");
    SetProgressView(&view);
    CIEOEngineListDlg dialog;
    // Declared after the dialog and so destroyed before it: the pool holds a pointer to the
    // dialog.
    CIEOWorkerPool dialogPool;
    dialogPool.Submit(&dialog);
    // The owner's thread asks to close while the window may not exist yet.
    std::thread owner([&] { dialog.RequestClose(); });
    EXPECT_TRUE(tq_testing::PumpEventsUntil([&] { return dialogPool.IsIdleForTesting(); }));
    // The thread uses the dialog by reference and has to end before the dialog does.
    owner.join();
    dialogPool.WaitIdle();
    // A close by the owner must not look like the user's cancel: CIEOTranslateCtrl reads
    // Cancelled() to decide whether results are written to the page.
    EXPECT_FALSE(dialog.Cancelled());
    SetProgressView(nullptr);
}

}  // namespace
}  // namespace ieoltrex

namespace ieoltrex {
namespace {

// The desktop's opener stands in for the browser: it notes the page it was handed.
class HelpPageTest : public DialogsTest {
  protected:
    // Puts the test's folder at the front of PATH, so its xdg-open is found before one installed
    // on the system.
    HelpPageTest()
        : path_("PATH", (bin_.path().string() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : ""))) {
        // The script writes to a second name and then renames it, so once "opened" exists its
        // content is complete. The stream is a temporary that closes at the end of the statement,
        // before the file is made executable.
        std::ofstream(bin_ / "xdg-open") << "#!/bin/sh\nprintf '%s' \"$1\" > \"" << (bin_ / "opened.part").string()
                                         << "\" && mv \"" << (bin_ / "opened.part").string() << "\" \""
                                         << opened().string() << "\"\n";
        std::filesystem::permissions(bin_ / "xdg-open", std::filesystem::perms::owner_all);
    }
    std::filesystem::path opened() const { return bin_ / "opened"; }
    static void ClickHelp(CIEOConfigDlg& dialog) {
        wxCommandEvent click(wxEVT_BUTTON, kIdHelp);
        click.SetEventObject(dialog.FindWindow(kIdHelp));
        dialog.FindWindow(kIdHelp)->GetEventHandler()->ProcessEvent(click);
    }

    // Must stay above path_: members are initialised in the order of declaration, and path_ is
    // built from this folder's path.
    tq_testing::TempDir bin_;
    tq_testing::ScopedEnv path_;
};

TEST_F(HelpPageTest, HelpButtonOpensTheAddinsPageInTheBrowser) {
    tq_testing::ScopedEnv strings("IEOLTREX_STRINGS", ieoltrex_testing::StringsFolder().string());
    CIEOConfigDlg dialog(nullptr, {});
    auto* help = Control<wxButton>(dialog, kIdHelp);
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->GetLabel(), wxString::FromUTF8("ヘルプ"));
    dialog.Show();
    Screenshot(dialog, "ieoltrex-settings-help");
    ClickHelp(dialog);
    // The opener runs as a process of its own, so its file may appear some time after the click.
    ASSERT_TRUE(tq_testing::PumpEventsUntil([&] { return std::filesystem::exists(opened()); }));
    // The page is handed over as a plain path, and printf adds no line end, so the bytes must
    // match exactly.
    EXPECT_EQ(tq_testing::ReadFileBytes(opened()),
              (ieoltrex_testing::StringsFolder() / "IEAddinJa.html").string());
    EXPECT_TRUE(ui_->boxes.empty());
}

TEST_F(HelpPageTest, AMissingPageIsReportedAndNothingOpens) {
    // A strings folder without the help page: the click should lead to one message box and no call
    // of the opener.
    tq_testing::TempDir empty;
    tq_testing::ScopedEnv strings("IEOLTREX_STRINGS", empty.path().string());
    CIEOConfigDlg dialog(nullptr, {});
    ClickHelp(dialog);
    EXPECT_EQ(ui_->boxes.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(opened()));
}

}  // namespace
}  // namespace ieoltrex
