/*
 * Carries command numbers through the wx event queue to one dispatch function. Post returns before
 * its command runs, and commands arriving through the handle registered with PostedCommandRouter
 * end in the same handler. The destructor gives that handle back.
 */
#include "tq/workspace/run/run_command_window.h"

#include <exception>

#include "tq/core/message_display.h"
#include "tq/workspace/base/posted_command_router.h"

namespace tq {

RunCommandWindow::RunCommandWindow(std::function<void(int)> dispatch)
    : dispatch_(std::move(dispatch)), handle_(PostedCommandRouter::Register(this)) {
    Bind(wxEVT_MENU, &RunCommandWindow::OnCommand, this);
    Bind(EVT_POSTED_COMMAND, &RunCommandWindow::OnCommand, this);
}

RunCommandWindow::~RunCommandWindow() {
    PostedCommandRouter::Unregister(handle_);
}

void RunCommandWindow::Post(int command) {
    // wxQueueEvent takes ownership of the event.
    wxQueueEvent(this, new wxCommandEvent(wxEVT_MENU, command));
}

void RunCommandWindow::OnCommand(wxCommandEvent& event) {
    // No exception may leave an event handler.
    try {
        dispatch_(event.GetId());
    } catch (const std::exception& e) {
        ShowErrorText("%s", e.what());
    }
}

}  // namespace tq
