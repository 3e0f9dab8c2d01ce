/*
 * Turns command messages posted on the automation bus into queued wxWidgets menu events. Register
 * gives a window an integer handle, and Route, which Install makes the bus's notice handler, looks
 * that handle up and queues the event. One mutex guards both the map and the handle counter.
 */
#include "tq/core/posted_command_router.h"

#include <wx/event.h>

#include <map>
#include <mutex>

#include "platform/automation/automation_bus.h"

namespace tq {

namespace {

struct Windows {
    std::mutex mutex;
    std::map<int32_t, wxEvtHandler*> byHandle;
    int32_t next = 0x10001;
};

Windows& State() {
    static Windows windows;
    return windows;
}

void Route(const platform::automation::PostedMessage& message) {
    if (message.message != platform::automation::kWmCommand) return;
    auto& state = State();
    // Held until the event is queued, so once Unregister has returned, Route cannot queue another
    // event to that window.
    std::lock_guard lock(state.mutex);
    auto it = state.byHandle.find(message.window);
    if (it == state.byHandle.end()) return;
    // As with WM_COMMAND: the low word is the command id.
    wxQueueEvent(it->second, new wxCommandEvent(wxEVT_MENU, message.wparam & 0xFFFF));
}

}  // namespace

void PostedCommandRouter::Install() {
    platform::automation::AutomationBus::Instance().SetNoticeHandler(Route);
}

void PostedCommandRouter::Uninstall() {
    platform::automation::AutomationBus::Instance().SetNoticeHandler({});
}

int32_t PostedCommandRouter::Register(wxEvtHandler* window) {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    int32_t handle = state.next++;
    state.byHandle[handle] = window;
    return handle;
}

void PostedCommandRouter::Unregister(int32_t handle) {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    // Handles count upwards rather than being reused, so a late message for this one is dropped in
    // Route.
    state.byHandle.erase(handle);
}

}  // namespace tq
