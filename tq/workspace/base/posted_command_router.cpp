/*
 * Turns messages from the automation bus into wx events queued for a registered window. Install
 * hooks Route into the bus; Register and Unregister keep the table in which Route looks handles
 * up, and one mutex guards that table together with the main window. The table holds plain
 * pointers, so a window has to be unregistered before it is destroyed.
 */
#include "tq/workspace/base/posted_command_router.h"

#include <wx/event.h>

#include <map>
#include <mutex>

#include "platform/automation/automation_bus.h"

namespace tq {

namespace {

struct Windows {
    std::mutex mutex;
    std::map<int32_t, wxEvtHandler*> byHandle;
    // Numbers only count up and a removed one is not given out again, so a late message for a
    // closed window finds no entry instead of a newer window.
    int32_t next = 0x10001;
    int32_t mainWindow = 0;
};

Windows& State() {
    static Windows windows;
    return windows;
}

void Route(const platform::automation::PostedMessage& message) {
    auto& state = State();
    // Held until the event is queued, so that Unregister cannot return while Route still uses the
    // handler it found.
    std::lock_guard lock(state.mutex);
    int32_t window = message.window != 0 ? message.window : state.mainWindow;
    auto it = state.byHandle.find(window);
    // Window 0 also ends here while no main window is set, as 0 is no key of the table.
    if (it == state.byHandle.end()) return;
    if (message.message != platform::automation::kWmCommand) {
        auto* event =
            new wxCommandEvent(EVT_POSTED_WINDOW_MESSAGE, static_cast<int>(message.message));
        event->SetInt(message.wparam);
        event->SetExtraLong(message.lparam);
        wxQueueEvent(it->second, event);
        return;
    }
    // As with WM_COMMAND: the low word is the command id.
    wxQueueEvent(it->second, new wxCommandEvent(EVT_POSTED_COMMAND, message.wparam & 0xFFFF));
}

}  // namespace

wxDEFINE_EVENT(EVT_POSTED_WINDOW_MESSAGE, wxCommandEvent);
wxDEFINE_EVENT(EVT_POSTED_COMMAND, wxCommandEvent);

namespace {
bool g_installed = false;
}  // namespace

void PostedCommandRouter::Install() {
    platform::automation::AutomationBus::Instance().SetNoticeHandler(Route);
    g_installed = true;
}

void PostedCommandRouter::Uninstall() {
    // A start that found no session bus installed nothing, and must not ask for a bus.
    if (!g_installed) return;
    platform::automation::AutomationBus::Instance().SetNoticeHandler({});
    g_installed = false;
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
    state.byHandle.erase(handle);
    if (state.mainWindow == handle) state.mainWindow = 0;
}

void PostedCommandRouter::SetMainWindow(int32_t handle) {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    state.mainWindow = handle;
}

}  // namespace tq
