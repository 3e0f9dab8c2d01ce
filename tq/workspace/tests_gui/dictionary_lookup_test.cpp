// Looking a word up from the view: the look-up window opens on the word at the caret,
// shows the engine's entry, and is reused by the next look-up until it is closed.
#include <wx/combobox.h>
#include <wx/textctrl.h>

#include <cstdlib>

#include "tq/dictionary_ui/wx/dic_lookup_dlg.h"
#include "tq/dictionary_ui/registration_engines.h"
#include "tq/document/editor/pane_menu.h"
#include "tq/workspace/view/dictionary_commands.h"
#include "tq/workspace/tests_gui/window_fixture.h"
// Last: it brings Xlib's macros.
#include "tq/workspace/tests_gui/fake_user_input.h"

namespace tq_testing {
namespace {

// Read before a test's private bus takes DISPLAY from the environment.
const std::string kDisplay = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";

TEST_F(WindowTest, TheWordAtTheCaretIsLookedUpInOneReusedWindow) {
    const std::string text = Write("cat.txt", "The cat sat.\r\n");
    ASSERT_TRUE(view().OpenFileOfKind(text.c_str(), 0));
    tq::TheRegistrationEngines() = {ej_.get(), je_.get()};
    view().pane()->PutCaret(1, 5, 1);  // in "cat"
    ASSERT_TRUE(frame_->IsCommandEnabled(tq::kCmdDictionaryLookup));
    EXPECT_TRUE(frame_->DispatchCommand(tq::kCmdDictionaryLookup));
    wxWindow* window = tq::TheLookupWindow();
    ASSERT_NE(window, nullptr);
    auto* word = dynamic_cast<wxComboBox*>(window->FindWindow(tq::CDicLookupDlg::kIdWord));
    EXPECT_EQ(word->GetValue(), "cat");
    const wxString entry = dynamic_cast<wxTextCtrl*>(window->FindWindow(tq::CDicLookupDlg::kIdResult))->GetValue();
    EXPECT_NE(entry.utf8_string().find("cat"), std::string::npos) << entry.utf8_string();

    // A word handed over from outside replaces the view's word; the window stays the same.
    tq::PendingLookupWord() = "sat";
    EXPECT_TRUE(frame_->DispatchCommand(tq::kCmdDictionaryLookup));
    EXPECT_EQ(tq::TheLookupWindow(), window);
    EXPECT_EQ(word->GetValue(), "sat");
    EXPECT_TRUE(tq::PendingLookupWord().empty());

    EXPECT_TRUE(frame_->IsCommandEnabled(tq::kCmdDictionaryRegister));

    window->Close();
    PumpEventsUntil([] { return tq::TheLookupWindow() == nullptr; });
    EXPECT_EQ(tq::TheLookupWindow(), nullptr);
    tq::TheRegistrationEngines() = {};
}

// Escape typed by the user into the window of that title, once `focused` (or a window
// inside it) has the focus.
void PressEscapeIn(const char* title, wxWindow& focused) {
    FakeUserInput user(kDisplay);
    ASSERT_TRUE(user.ok());
    const Window shown = user.WindowNamed(title);
    ASSERT_NE(shown, 0u);
    user.Focus(shown);
    user.Sync();
    ASSERT_TRUE(PumpEventsUntil([&] {
        wxWindow* focus = wxWindow::FindFocus();
        return focus && (focus == &focused || focused.IsDescendant(focus));
    }));
    user.Key(XK_Escape, true);
    user.Key(XK_Escape, false);
    user.Sync();
}

// Escape from the keyboard closes the look-up window as it closes every dialog.
TEST_F(WindowTest, EscapeClosesTheLookupWindow) {
    const std::string text = Write("cat.txt", "The cat sat.\r\n");
    ASSERT_TRUE(view().OpenFileOfKind(text.c_str(), 0));
    tq::TheRegistrationEngines() = {ej_.get(), je_.get()};
    view().pane()->PutCaret(1, 5, 1);
    ASSERT_TRUE(frame_->DispatchCommand(tq::kCmdDictionaryLookup));
    wxWindow* window = tq::TheLookupWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(WaitUntilShownAndPainted(*window));
    SaveWindowScreenshot(window, (BinaryDir() / "tests/tq-lookup-window.png").string());

    ASSERT_NO_FATAL_FAILURE(PressEscapeIn("辞書参照", *window->FindWindow(tq::CDicLookupDlg::kIdWord)));
    EXPECT_TRUE(PumpEventsUntil([] { return tq::TheLookupWindow() == nullptr; }));
    tq::TheRegistrationEngines() = {};
}

// Escape closes the 英和/和英 window too.
TEST_F(WindowTest, EscapeClosesTheReferenceDictionaryWindow) {
    tq::ShowReferenceDictionaryWindow(frame_, tq::TheSettings().programFolder, "cat");
    wxWindow* window = tq::TheReferenceDictionaryWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(WaitUntilShownAndPainted(*window));

    ASSERT_NO_FATAL_FAILURE(PressEscapeIn("英和/和英辞典", *window));
    EXPECT_TRUE(PumpEventsUntil([] { return tq::TheReferenceDictionaryWindow() == nullptr; }));
}

}  // namespace
}  // namespace tq_testing
