// Completion notices of the engine servers and other programs' commands ("WM_COMMAND id
// to the client window") as queued command events of the wx window they name, in the
// order they came. Windows get their handle numbers here; Transrv hands those to the
// servers.
#pragma once

#include <wx/event.h>

#include <cstdint>

namespace tq {

// A private window message (not WM_COMMAND) posted to a registered window: the
// event's id is the message, GetInt() its wParam, GetExtraLong() its lParam.
wxDECLARE_EVENT(EVT_POSTED_WINDOW_MESSAGE, wxCommandEvent);
// A WM_COMMAND posted to a registered window: the event's id is tq's own command
// number, never a wx menu id (menus carry tq's high commands under low ids, and the
// posted command 105 is not the menu's 105).
wxDECLARE_EVENT(EVT_POSTED_COMMAND, wxCommandEvent);

class PostedCommandRouter {
  public:
    // Makes the router the process's notice handler. Call on the GUI thread.
    static void Install();
    static void Uninstall();
    // The handle number under which servers reach this window (never 0).
    static int32_t Register(wxEvtHandler* window);
    static void Unregister(int32_t handle);
    // The window that window 0 names, as another program finds a running program's
    // main window by its class (0: none).
    static void SetMainWindow(int32_t handle);
};

}  // namespace tq
