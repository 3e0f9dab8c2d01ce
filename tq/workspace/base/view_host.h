// What the translation view needs of the windows around it: posted and sent commands,
// the main window's menu and minimise box, the keyboard, the wait cursor, timers,
// dialogs and the application's document opening. The main frame implements it; tests
// use a recording host.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/cstring.h"
#include "tq/workspace/base/caller_window.h"

namespace tq {

class DlgFileEx;
class RunCommandQueue;

// The window of the translating progress dialog.
class ProgressWindow {
  public:
    virtual ~ProgressWindow() = default;
    virtual bool Exists() = 0;
    virtual void SetPosition(int percent) = 0;
    virtual void Destroy() = 0;
    // What its cancel button does.
    virtual void SetCancelHandler(std::function<void()> cancel) = 0;
};

class ViewHost {
  public:
    virtual ~ViewHost() = default;

    // A menu command to the view, handled after the current one (PostMessage).
    virtual void PostViewCommand(int command) = 0;
    // The queue of a translation run's posted commands, with the window the engine
    // servers post their completions to; `dispatch` carries out one command.
    virtual std::unique_ptr<RunCommandQueue> CreateRunQueue(std::function<void(int)> dispatch) = 0;
    // A menu command to the main window: at once (SendMessage) or queued.
    virtual void SendFrameCommand(int command) = 0;
    virtual void PostFrameCommand(int command) = 0;
    // The handle number under which other programs reach the view (0: none).
    virtual int32_t ViewWindowHandle() { return 0; }
    // A private window message to the view itself, handled after the current one.
    virtual void PostViewMessage(uint32_t /*message*/, int32_t /*wparam*/, int32_t /*lparam*/) {}
    // A window message to the window of another program (the caller named by FH).
    virtual void PostCallerMessage(const CallerWindow& caller, uint32_t message, int32_t wparam,
                                   int32_t lparam) = 0;

    // Enables and disables the commands of every bar at once.
    virtual void RefreshCommandState() = 0;
    // The least time between two updates of the bars' commands the window makes by
    // itself when idle (0: at every idle pass).
    virtual void SetCommandStateInterval(int milliseconds) { (void)milliseconds; }
    virtual void SetMinimizeBox(bool enabled) = 0;
    virtual bool IsCtrlDown() = 0;
    virtual void Beep() = 0;
    virtual void ShowWaitCursor(bool on) = 0;

    // The direction's radio item and correspondence item of the main menu.
    virtual void ApplyDirectionMenu(int command) = 0;
    virtual bool IsMenuChecked(int command) = 0;
    // The pane lays itself out again and is activated at a client point.
    virtual void RelayoutPane() = 0;
    virtual void ActivatePaneAt(int x, int y) = 0;
    virtual void BringToFront() = 0;
    virtual CString GetFrameTitle() = 0;
    virtual void SetFrameTitle(const CString& title) = 0;

    virtual void StartTimer(int id, int milliseconds) = 0;
    virtual void KillTimer(int id) = 0;

    // The translating progress dialog, shown; null when it cannot be made.
    virtual std::unique_ptr<ProgressWindow> CreateProgressWindow() = 0;
    // The alternative-interpretation dialog: the chosen index, or -1 on cancel.
    virtual int ChooseInterpretation(const std::vector<CString>& texts) = 0;
    // Runs a file dialog of the view; true on OK (the dialog's model holds the choice).
    virtual bool RunFileDialog(DlgFileEx& dialog) = 0;

    // The application's document opening (CTranslatorApp::OpenDocumentFile).
    virtual bool OpenDocumentFile(const CString& path) = 0;
    // Sibling programs, started with an argument vector: at once, or waited for while
    // the windows keep painting. False when the program could not be started.
    virtual bool StartProgram(const std::vector<std::string>& argv) = 0;
    virtual bool RunProgramAndWait(const std::vector<std::string>& argv) = 0;
    virtual void ShowMainWindow(bool show) = 0;

    // Where the main frame is, for the view's destruction.
    virtual bool IsFrameMaximized() = 0;
    virtual void GetFramePosition(int* x, int* y) = 0;
};

}  // namespace tq
