/*
 * Checks what the GUI thread does while a Transrv call waits for an engine server that gives no
 * answer. The fixture starts a real server process, connects to it, waits for a first paint and
 * then stops the process, so the next call has nobody to answer it. Event handlers count ticks,
 * paints and menu commands during the wait, and scripted answers press the buttons of the busy
 * dialog. One test gives up after a retry; the other wakes the server and expects the dialog to go
 * away.
 */
#include "tq/workspace/run/transrv_busy_wait.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/modalhook.h>
#include <wx/stattext.h>
#include <wx/timer.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/automation/class_registry.h"
#include "platform/automation/dispatch_types.h"
#include "platform/automation/testing/private_bus.h"
#include "platform/automation/testing/test_server_process.h"
#include "platform/registry.h"
#include "platform/testing/private_hive.h"
#include "platform/wx/testing/wx_test_app.h"
#include "tq/core/transrv.h"

namespace tq {
namespace {

namespace pa = platform::automation;
using namespace std::chrono_literals;

// A window that counts how often it was painted.
class Canvas : public wxWindow {
  public:
    explicit Canvas(wxWindow* parent) : wxWindow(parent, wxID_ANY) {
        Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
            wxPaintDC dc(this);
            dc.SetBrush(paints % 2 ? *wxBLUE_BRUSH : *wxGREEN_BRUSH);
            dc.DrawRectangle(GetClientRect());
            ++paints;
        });
    }
    int paints = 0;
};

// Counts the modal dialogs as they start.
class DialogCounter : public wxModalDialogHook {
  public:
    DialogCounter() { Register(); }
    ~DialogCounter() override { Unregister(); }
    int entered = 0;

  protected:
    int Enter(wxDialog*) override {
        ++entered;
        // wxID_NONE lets the dialog open as usual; another value would be taken as its answer and
        // it would not be shown.
        return wxID_NONE;
    }
    void Exit(wxDialog*) override {}
};

// Saves what a window shows as a PNG when TQ_SCREENSHOT_DIR names a folder.
void Screenshot(wxWindow& window, const std::string& name) {
    const char* folder = std::getenv("TQ_SCREENSHOT_DIR");
    if (!folder) return;
    // The condition stays false, so this pumps for the full 200 ms and gives the window time to
    // draw itself before the copy.
    tq_testing::PumpEventsUntil([] { return false; }, 200ms);
    wxClientDC from(&window);
    wxSize size = window.GetClientSize();
    wxBitmap bitmap(size);
    wxMemoryDC to(bitmap);
    to.Blit(0, 0, size.x, size.y, &from, 0, 0);
    // The bitmap has to be out of the memory DC before it is saved.
    to.SelectObject(wxNullBitmap);
    bitmap.SaveFile(wxString::FromUTF8(std::string(folder) + "/" + name + ".png"),
                    wxBITMAP_TYPE_PNG);
}

// tq's client of an engine server that does not answer: a server process of its own,
// stopped. A window paints on a timer while the GUI thread calls.
class BusyWaitTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(pa::RegisterLocalServer("Test.Stopped.Engine", "{stopped}",
                                            tq_testing::TestServerProcess::Program()));
        server_ = std::make_unique<tq_testing::TestServerProcess>("Test.Stopped.Engine",
                                                                  dir_ / "calls.log");
        ASSERT_TRUE(server_->started());
        client_ = std::make_unique<Transrv>(1, 0, u"Test.Stopped.Engine", "stopped.srv");
        ASSERT_TRUE(client_->IsConnected());
        client_->SetCallTimeout(300ms);  // twice a TrnsTimeOut of 150 ms
        frame_ = new wxFrame(nullptr, wxID_ANY, "tq");
        canvas_ = new Canvas(frame_);
        frame_->SetClientSize(200, 100);
        frame_->Show();
        ASSERT_TRUE(tq_testing::PumpEventsUntil([this] { return canvas_->paints > 0; }));
        timer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            ++ticks_;
            canvas_->Refresh();
        });
        frame_->Bind(
            wxEVT_MENU,
            [this](wxCommandEvent&) {
                ++commands_;
                if (dialogs_.entered == 0) ++commandsBeforeDialog_;
            },
            32788);
        // A tick each 20 ms gives about 15 in the 300 ms of the call timeout, well above the 3
        // ticks and 2 paints the first test asks for.
        timer_.Start(20);
        server_->Stop();
        tq_testing::ForgetModalAnswers();
    }
    void TearDown() override {
        timer_.Stop();
        // The server has to run again before the client goes, or a call made while disconnecting
        // would meet a stopped process.
        if (server_) server_->Continue();
        client_.reset();
        server_.reset();
        // Destroy puts off the deletion of a top-level window until events are handled, so the
        // loop runs a little longer.
        if (frame_) frame_->Destroy();
        tq_testing::PumpEventsUntil([] { return false; }, 50ms);
    }

    tq_testing::PrivateHive dir_;
    tq_testing::PrivateBus bus_;
    std::unique_ptr<tq_testing::TestServerProcess> server_;
    std::unique_ptr<Transrv> client_;
    wxFrame* frame_ = nullptr;
    Canvas* canvas_ = nullptr;
    wxTimer timer_;
    int ticks_ = 0;
    int commands_ = 0;
    int commandsBeforeDialog_ = 0;
    DialogCounter dialogs_;
};

TEST_F(BusyWaitTest, TheWindowPaintsWhileACallWaitsAndTheUserMayRetryOrGiveUp) {
    ScopedTransrvBusyWait wait;
    int ticksAtDialog = -1, paintsAtDialog = -1, dialogs = 0;
    auto atDialog = [&](wxDialog& dialog) {
        ++dialogs;
        if (dialogs == 1) {
            ticksAtDialog = ticks_;
            paintsAtDialog = canvas_->paints;
            Screenshot(dialog, "engine_busy_dialog");
        }
        // The busy text, a Retry button that is the default, a give-up button.
        bool textFound = false;
        for (wxWindow* child : dialog.GetChildren()) {
            if (auto* text = dynamic_cast<wxStaticText*>(child))
                textFound |= text->GetLabel().utf8_string() == "翻訳エンジンは使用中です。";
        }
        EXPECT_TRUE(textFound);
        auto* retry = dynamic_cast<wxButton*>(dialog.FindWindow(wxID_RETRY));
        auto* giveUp = dynamic_cast<wxButton*>(dialog.FindWindow(wxID_ABORT));
        // A failed ASSERT leaves this lambda and not the test; it keeps the lines below from using
        // a null button.
        ASSERT_NE(retry, nullptr);
        ASSERT_NE(giveUp, nullptr);
        EXPECT_EQ(retry->GetLabel().utf8_string(), "再試行(&R)");
        EXPECT_EQ(giveUp->GetLabel().utf8_string(), "中止");
        EXPECT_TRUE(retry->IsEnabled());
    };
    // Both answers are set up beforehand because Init does not return until the user has given up:
    // the first dialog gets Retry, the second the give-up button.
    tq_testing::AnswerNextModalDialog(wxID_RETRY, atDialog);
    tq_testing::AnswerNextModalDialog(wxID_ABORT, atDialog);

    const int ticks = ticks_, paints = canvas_->paints;
    // A command queued now (as a finished translation's would be) waits for the call.
    wxQueueEvent(frame_, new wxCommandEvent(wxEVT_MENU, 32788));
    try {
        client_->Init("/tmp/", 150);
        ADD_FAILURE() << "the call came back";
    } catch (const pa::DispatchException& e) {
        EXPECT_EQ(e.errorName(), pa::kErrorGivenUp);
    }
    EXPECT_EQ(dialogs, 2);
    // Before the first question: timers ran and the window painted; the command waited
    // (the busy dialog, being modal, lets it through as any dialog would).
    EXPECT_GE(ticksAtDialog - ticks, 3);
    EXPECT_GE(paintsAtDialog - paints, 2);
    // Commands may run once a dialog is up, so the test looks at those counted before the first
    // one, not at commands_.
    EXPECT_EQ(commandsBeforeDialog_, 0);
    EXPECT_TRUE(tq_testing::PumpEventsUntil([this] { return commands_ == 1; }));
    EXPECT_EQ(server_->Calls(), "");  // stopped: it never saw the call
}

TEST_F(BusyWaitTest, TheBusyDialogClosesByItselfWhenTheEngineAnswers) {
    ScopedTransrvBusyWait wait;
    bool closedByItself = false;
    // The give-up answer stands by in case the dialog stays: Init would then throw instead of
    // returning 0.
    tq_testing::AnswerNextModalDialog(wxID_ABORT, [&](wxDialog& dialog) {
        server_->Continue();
        closedByItself = tq_testing::PumpEventsUntil([&] { return !dialog.IsModal(); });
    });
    EXPECT_EQ(client_->Init("/tmp/", 150), 0);
    EXPECT_TRUE(closedByItself);
    // A second call shows that the client still works after the wait.
    EXPECT_EQ(client_->GetClientId(), 1);
    EXPECT_EQ(tq_testing::AnsweredModalDialogs(), 1);
}

}  // namespace
}  // namespace tq
