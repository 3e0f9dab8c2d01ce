// The client end of an automation object in another process: attach to a running
// object or create one, then invoke its methods by DISPID. A failed invocation raises
// DispatchException.
//
// Only the program registered for the ProgID is ever used: a bus name whose owner is
// another program is refused (see server_identity.h). The attached server is watched:
// when it leaves the bus, ServerGone() says so and the notices awaited from it
// (ExpectNotice) are delivered at once, so that nobody waits for a dead server.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/automation/dispatch_types.h"

namespace platform::automation {

enum class CreateStatus {
    Ok,
    NotRegistered,  // no CLSID or no LocalServer32 for the ProgID
    CannotStart,    // the registered program could not be started
    NoObject,       // started, but its object did not appear in time
    Untrusted,      // the name is held by a program other than the registered one
};

class DispatchDriver {
  public:
    DispatchDriver() = default;
    ~DispatchDriver() { Release(); }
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

    // The longest a call waits for its answer (twice the translation time-out).
    void SetCallTimeout(std::chrono::milliseconds timeout) { callTimeout_ = timeout; }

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
    enum class Attach { Attached, NoOwner, Untrusted };
    Attach TryAttach(const std::string& progId);

    std::string progId_;
    std::string target_;
    std::chrono::milliseconds callTimeout_{120000};
};

}  // namespace platform::automation
