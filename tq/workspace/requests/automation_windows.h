// What the automation document needs of the program's windows: the main window's
// visibility, the caller's return item in its menu, posted commands, and the program's
// own modal dialogs, which a closing caller cancels. The main frame's adapter implements
// it; tests record the calls.
#pragma once

#include "platform/cstring.h"

namespace tq {

class AutomationWindows {
  public:
    virtual ~AutomationWindows() = default;

    virtual bool IsMainWindowVisible() = 0;
    // Shows the main window without activating it, or hides it.
    virtual void ShowMainWindow(bool show) = 0;
    // The caller's return item (command 32860) in the main window's menu bar at
    // position 4, and its removal; both redraw the menu bar.
    virtual void AddReturnItem(const CString& title) = 0;
    virtual void RemoveReturnItem() = 0;
    // A menu command to the main window, carried out after the current call.
    virtual void PostFrameCommand(int command) = 0;
    virtual void BringToFront() = 0;
    virtual void Minimize() = 0;
    // Posts Cancel to every dialog of the program's GUI thread.
    virtual void CancelDialogs() = 0;
    // Carries out one waiting event, if there is one (false when none waited).
    virtual bool DispatchOneWaitingEvent() = 0;
};

}  // namespace tq
