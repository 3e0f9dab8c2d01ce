// How tq's GUI thread waits for its engine servers, as an OLE message filter does on
// Windows: while a call waits, the windows keep painting and the timers keep
// running, but the user's input and the queued commands (a finished translation's
// among them) wait until the call is through. Once a call has waited its bound (twice
// System/TrnsTimeOut, Transrv::SetCallTimeout), the busy dialog offers to wait on or to
// give the call up, which then fails as a failed invocation does; the dialog closes by
// itself should the engine answer meanwhile.
#pragma once

#include <functional>
#include <string>

#include "platform/automation/call_waiter.h"

class wxWindow;

namespace tq {

class TransrvBusyWaiter : public platform::automation::CallWaiter {
  public:
    void WhileWaiting() override;
    bool KeepWaiting(const std::string& progId, const std::function<bool()>& answered) override;
};

// The busy dialog: the text of message 41003, "再試行(&R)" (wxID_RETRY, the default)
// and "中止" (wxID_ABORT, also Esc and closing the dialog) to give up. Answers true to
// wait on: on Retry, or when `answered` turned true while it was shown.
bool AskWhetherToWaitForEngine(wxWindow* parent, const std::function<bool()>& answered);

// Installs the busy wait on the calling thread (the GUI thread) for the object's life.
class ScopedTransrvBusyWait {
  public:
    ScopedTransrvBusyWait() : scope_(&waiter_) {}

  private:
    TransrvBusyWaiter waiter_;
    platform::automation::ScopedCallWaiter scope_;
};

}  // namespace tq
