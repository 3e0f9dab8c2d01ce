/*
 * Static initialisation registers a GoogleTest environment that runs one wx application around the
 * tests, and a listener that resets the dialog answers before each test. Answers queue in
 * Pending(); AnsweringHook takes the front one as a modal dialog starts and defers it with
 * CallAfter, so that it runs in the dialog's own loop. PumpEventsUntil turns the active event
 * loop, or a temporary one, until its condition holds.
 */
#include "platform/wx/testing/wx_test_app.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/modalhook.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <utility>

#include "platform/clipboard.h"
#include "platform/wx/input_method.h"
#include "platform/wx/wx_clipboard.h"
#include "platform/wx/wx_locale.h"

namespace tq_testing {
namespace {

struct PendingAnswer {
    int buttonId;
    std::function<void(wxDialog&)> inspect;
};

std::deque<PendingAnswer>& Pending() {
    static std::deque<PendingAnswer> pending;
    return pending;
}
int g_answered = 0;

// Sends the click through the button's own handler, so the dialog's code reacts as it would to a
// user. A missing or disabled button gets no click.
void Press(wxDialog* dialog, int buttonId) {
    wxWindow* button = dialog->FindWindow(buttonId);
    if (button && button->IsEnabled()) {
        wxCommandEvent click(wxEVT_BUTTON, buttonId);
        click.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(click);
    }
    // The click's handler may have ended the dialog already, and EndModal is an error on a dialog
    // that is not modal.
    if (dialog->IsModal()) dialog->EndModal(buttonId);
}

// Sees every modal dialog before it runs and, when an answer waits, answers it from
// inside the dialog's own loop once the dialog is up.
class AnsweringHook : public wxModalDialogHook {
  protected:
    int Enter(wxDialog* dialog) override {
        if (Pending().empty()) return wxID_NONE;
        PendingAnswer answer = std::move(Pending().front());
        // Taken off the queue before the dialog runs, so a dialog opened from within this one
        // meets the next answer.
        Pending().pop_front();
        dialog->CallAfter([dialog, answer = std::move(answer)]() {
            if (answer.inspect) answer.inspect(*dialog);
            ++g_answered;
            Press(dialog, answer.buttonId);
        });
        // wxID_NONE lets the dialog run as usual; another value would become ShowModal's result
        // without showing it.
        return wxID_NONE;
    }
    void Exit(wxDialog*) override {}
};

class WxTestEnvironment : public testing::Environment {
  public:
    void SetUp() override {
        static char arg0[] = "tq_wx_tests";
        static char* argv[] = {arg0, nullptr};
        int argc = 1;
        wxApp::SetInstance(new wxApp);
        if (!wxEntryStart(argc, argv)) {
            std::fprintf(stderr, "wxWidgets could not start: is there a display?\n");
            std::exit(1);
        }
        platform::AvoidFallbackXim();
        wxTheApp->CallOnInit();
        // Stock buttons and system dialogs in the language of the test's environment,
        // as the programs set them up.
        platform::InitLocaleFromEnvironment();
        platform::SetDesktopClipboardPort(std::make_unique<platform::WxClipboard>());
        hook_ = std::make_unique<AnsweringHook>();
        hook_->Register();
    }
    void TearDown() override {
        if (hook_) hook_->Unregister();
        hook_.reset();
        platform::SetDesktopClipboardPort(nullptr);
        if (wxTheApp) wxTheApp->OnExit();
        // Last, because it deletes the application; the hook and the clipboard port go while wx
        // still runs.
        wxEntryCleanup();
    }

  private:
    std::unique_ptr<AnsweringHook> hook_;
};

// Initialised before main, in time for RUN_ALL_TESTS; GoogleTest owns and deletes the environment.
[[maybe_unused]] testing::Environment* const g_environment =
    testing::AddGlobalTestEnvironment(new WxTestEnvironment);

// Each test starts with no answers and no dialogs answered, so that what a test counts
// and which dialog an answer meets do not depend on the tests run before it in the
// same program.
class ModalAnswersPerTest : public testing::EmptyTestEventListener {
  public:
    void OnTestStart(const testing::TestInfo&) override { ForgetModalAnswers(); }
};

struct ListenerRegistration {
    ListenerRegistration() { testing::UnitTest::GetInstance()->listeners().Append(new ModalAnswersPerTest); }
};
[[maybe_unused]] const ListenerRegistration g_listenerRegistration;

}  // namespace

bool PumpEventsUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    wxEventLoopBase* active = wxEventLoopBase::GetActive();
    std::unique_ptr<wxEventLoop> own;
    std::unique_ptr<wxEventLoopActivator> activate;
    // Inside a modal dialog the running loop is used. Otherwise a loop is made for this call; the
    // activator, declared after it, is destroyed first and so restores the previous loop before
    // this one goes.
    if (!active) {
        own = std::make_unique<wxEventLoop>();
        activate = std::make_unique<wxEventLoopActivator>(own.get());
        active = own.get();
    }
    // The condition is asked before the deadline, so one that already holds answers true even with
    // a zero timeout.
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        // Waits at most 10 ms, so that the condition and the deadline are looked at again even
        // when no event comes.
        active->DispatchTimeout(10);
        if (wxTheApp) {
            wxTheApp->ProcessPendingEvents();
            wxTheApp->ProcessIdle();
        }
    }
    return true;
}

void AnswerNextModalDialog(int buttonId, std::function<void(wxDialog&)> inspect) {
    Pending().push_back({buttonId, std::move(inspect)});
}

int AnsweredModalDialogs() {
    return g_answered;
}
int PendingModalAnswers() {
    return static_cast<int>(Pending().size());
}
void ForgetModalAnswers() {
    Pending().clear();
    g_answered = 0;
}

}  // namespace tq_testing
