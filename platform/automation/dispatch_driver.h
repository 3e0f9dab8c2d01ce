// The client end of an automation object in another process: attach to a running
// object or create one, then invoke its methods by DISPID. A failed invocation raises
// DispatchException. An attached driver holds the object (a server may live as long as
// someone holds it) until Release or until its process leaves the bus.
//
// Only the program registered for the ProgID is ever used: a bus name whose owner is
// another program is refused (see server_identity.h). The attached server is watched:
// when it leaves the bus, ServerGone() says so and the notices awaited from it
// (ExpectNotice) are delivered at once, so that nobody waits for a dead server.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/automation/dispatch_types.h"

typedef struct _GDBusConnection GDBusConnection;
typedef struct _GVariant GVariant;
typedef struct _GError GError;

namespace platform::automation {

class CallWaiter;
class DirectChannel;

enum class CreateStatus {
    Ok,
    NotRegistered,  // no CLSID or no LocalServer32 for the ProgID
    CannotStart,    // the registered program could not be started
    NoObject,       // started, but its object did not appear in time
    Untrusted,      // the name is held by a program other than the registered one
};

class DispatchDriver {
  public:
    DispatchDriver();
    ~DispatchDriver();
    DispatchDriver(const DispatchDriver&) = delete;
    DispatchDriver& operator=(const DispatchDriver&) = delete;

    // Attaches to the running object of a ProgID (its bus name has an owner that is the
    // registered program); false when none runs or its owner is another program. Calls
    // go to that very process from then on.
    bool AttachRunning(const std::string& progId);
    // Attaches to a running object, or starts the program registered for the ProgID with
    // "-Embedding" and waits (at most `wait`) for its object.
    CreateStatus Create(const std::string& progId,
                        std::chrono::milliseconds wait = std::chrono::seconds(20));
    bool HasInterface() const { return !target_.empty(); }
    void Release();
    const std::string& progId() const { return progId_; }
    // The bus name of the attached server process.
    const std::string& target() const { return target_; }

    // The longest a call waits for its answer (twice the translation time-out). On a
    // thread with a call waiter (call_waiter.h) it is the wait before the waiter asks
    // whether to go on, and the call keeps the thread's windows alive meanwhile.
    void SetCallTimeout(std::chrono::milliseconds timeout) { callTimeout_ = timeout; }

    // Whether calls go straight to the server over its private address (the server
    // offers one to processes of its own user) rather than through the bus daemon. A
    // direct connection that fails or drops leaves the calls to the bus. Set before
    // attaching; on by default.
    void UseDirectConnection(bool use) { useDirect_ = use; }
    bool CallsDirectly() const;

    // Invokes a method. By-reference arguments are updated in place from the server's
    // final values. Throws DispatchException when the call fails.
    int32_t Invoke(int32_t dispid, std::vector<DispArg>& args);

    // Whether the attached server has been seen leaving the bus (cheap, no bus call).
    bool ServerGone() const;
    // Asks the bus whether the attached server is still on it (one bus call).
    bool ServerAlive() const;
    // A notice this client waits for from the attached server (see AutomationBus).
    void ExpectNotice(const PostedMessage& notice);

  private:
    using Clock = std::chrono::steady_clock;
    enum class Attach { Attached, NoOwner, Untrusted };
    // The reply of one call, or the D-Bus error name and message of its failure.
    struct CallOutcome {
        GVariant* reply = nullptr;  // owned by the receiver
        std::string errorName;
        std::string message;
    };
    class PendingCall;

    Attach TryAttach(const std::string& progId);
    // Connects to the attached server's private address, when it offers one that is
    // the user's and the server's own; otherwise calls stay on the bus.
    void ConnectDirect();
    void DropDirect();
    // One call over the direct channel, or over the bus to the attached server; each
    // waits as the thread waits for calls.
    CallOutcome CallDirect(int32_t dispid, const std::vector<DispArg>& args, CallWaiter* waiter,
                           Clock::time_point& deadline);
    CallOutcome Call(GDBusConnection* connection, int32_t dispid, const std::vector<DispArg>& args,
                     CallWaiter* waiter, Clock::time_point& deadline);
    static CallOutcome Outcome(GVariant* reply, GError* error);
    // What a call that got no answer fails with: its bound passed, or the user gave it up.
    static CallOutcome NoAnswer(const CallWaiter* waiter);
    // Waits for an answer: without a waiter until the deadline; with one through it, which
    // may extend the deadline or give up. `answered(wait)` waits at most `wait` (0: only
    // looks) and says whether the answer has come. False when it has not.
    bool AwaitAnswer(CallWaiter* waiter, Clock::time_point& deadline,
                     const std::function<bool(std::chrono::milliseconds)>& answered);
    // The pause before a rejected call is tried again; false when the user gave up.
    bool PauseWaiting(CallWaiter& waiter, std::chrono::milliseconds pause,
                      Clock::time_point& deadline);

    std::string progId_;
    std::string target_;
    std::chrono::milliseconds callTimeout_{120000};
    bool useDirect_ = true;
    std::shared_ptr<DirectChannel> direct_;
};

}  // namespace platform::automation
