// The workspace's services to every script run, over the wx event loop: the engine
// client's id, the stop key F4, the window messages handled while a script runs or
// waits, the beep, and the end of the processing window.
#pragma once

#include <functional>

#include "tq/script/script_workspace.h"
#include "tq/workspace/script_view/stop_key_poll.h"

namespace tq {

class CWembleView;

class WxScriptWorkspace : public ScriptWorkspace {
  public:
    explicit WxScriptWorkspace(CWembleView& view);

    int32_t GetClientId() override;
    bool IsStopKeyDown() override;
    void PumpWaitingMessage() override;
    void Beep() override;
    void CloseScriptProgress() override;
    // The view's translation run owns it.
    int16_t& RunStopFlag() override;
    // A job's script errors go to standard error, not into boxes nobody closes.
    bool ReportScriptError(int kind, const std::string& name, int code, int line) override;
    // What ends the processing window of a script (none: nothing to end).
    void SetProgressCloser(std::function<void()> closer) { closeProgress_ = std::move(closer); }

  private:
    CWembleView& view_;
    std::function<void()> closeProgress_;
    StopKeyPoll stopKey_;
};

// Handles the queued events and at most one waiting window message, waiting up to the
// time for one.
void WaitForWindowMessage(int milliseconds);

}  // namespace tq
