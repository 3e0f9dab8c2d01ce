// How the thread that makes a call waits for its answer. Without a waiter a call blocks
// its thread until the answer comes or its bound (the call time-out) passes, as a
// worker's call may. A GUI thread installs one, as an OLE message filter does on
// Windows: while a call waits, the waiter keeps the windows painting and the timers
// running, and once the call has waited its bound, it asks whether to wait on.
#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace platform::automation {

// How often a waiting call hands the thread to its waiter.
inline constexpr std::chrono::milliseconds kCallWaitSlice{10};

class CallWaiter {
  public:
    virtual ~CallWaiter() = default;
    // Runs about every kCallWaitSlice while a call waits: dispatches what keeps the
    // windows alive (painting, timers), never the user's input.
    virtual void WhileWaiting() = 0;
    // The call to `progId` has waited its bound. `answered` says whether its answer has
    // come meanwhile; the waiter may poll it (its asking can then end by itself). True
    // waits another bound, false gives the call up: it then fails with
    // kErrorGivenUp, as a failed invocation.
    virtual bool KeepWaiting(const std::string& progId, const std::function<bool()>& answered) = 0;
};

// The waiter of the calling thread, or null; each thread has its own.
CallWaiter* CurrentCallWaiter();

// Installs a waiter for the calling thread for one scope (the one before comes back
// afterwards). The waiter must outlive the scope.
class ScopedCallWaiter {
  public:
    explicit ScopedCallWaiter(CallWaiter* waiter);
    ~ScopedCallWaiter();
    ScopedCallWaiter(const ScopedCallWaiter&) = delete;
    ScopedCallWaiter& operator=(const ScopedCallWaiter&) = delete;

  private:
    CallWaiter* previous_;
};

}  // namespace platform::automation
