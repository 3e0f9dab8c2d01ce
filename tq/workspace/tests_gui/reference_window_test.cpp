// Another program's request for the reference dictionary (1036) opens the one window
// over the installed dictionaries and searches the word it hands over.
#include <wx/textctrl.h>

#include "tq/dictionary_ui/wx/ref_dic_dlg.h"
#include "tq/workspace/app/request_windows_wx.h"
#include "tq/workspace/view/dictionary_commands.h"
#include "tq/workspace/tests_gui/window_fixture.h"

namespace tq_testing {
namespace {

std::string ResultOf(wxWindow* window) {
    auto* result = dynamic_cast<wxTextCtrl*>(window->FindWindow(tq::CRefDicDlg::kIdResult));
    return result ? result->GetValue().utf8_string() : std::string();
}

TEST_F(WindowTest, ReferenceDictionaryRequestOpensOneWindowOnTheWord) {
    auto windows = tq::MakeFrameRequestWindows(*frame_);
    windows->ShowReferenceDictionary("dog");
    wxWindow* window = tq::TheReferenceDictionaryWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->IsShown());
    EXPECT_NE(ResultOf(window).find("犬"), std::string::npos) << ResultOf(window);

    windows->ShowReferenceDictionary("cat");
    EXPECT_EQ(tq::TheReferenceDictionaryWindow(), window);
    EXPECT_NE(ResultOf(window).find("猫"), std::string::npos) << ResultOf(window);
    window->Destroy();
    PumpEventsUntil([] { return tq::TheReferenceDictionaryWindow() == nullptr; });
    EXPECT_EQ(tq::TheReferenceDictionaryWindow(), nullptr);
}

}  // namespace
}  // namespace tq_testing
