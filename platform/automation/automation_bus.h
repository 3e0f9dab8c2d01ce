// The process's connection to the session bus for automation, one object so that tests
// with a private bus can reset it. Notices posted to this process arrive on the thread
// that set the notice handler, when its GLib main context runs (the GUI thread under
// wxGTK; tests pump it with PumpNotices).
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/automation/dispatch_types.h"

typedef struct _GDBusConnection GDBusConnection;
typedef struct _GMainContext GMainContext;
typedef struct _GVariant GVariant;

namespace platform::automation {

using NoticeHandler = std::function<void(const PostedMessage&)>;

class AutomationBus {
public:
    // The process's bus; connects on first use to $DBUS_SESSION_BUS_ADDRESS.
    static AutomationBus& Instance();
    // Drops the connection and the handler; the next Instance() connects afresh.
    static void Reset();

    ~AutomationBus();
    AutomationBus(const AutomationBus&) = delete;
    AutomationBus& operator=(const AutomationBus&) = delete;

    // The connection (a new reference is not taken); throws DispatchException when
    // there is no session bus.
    GDBusConnection* Connection();
    std::string UniqueName();

    // Bus names: whether one has an owner, its owner's unique name ("" when none), the
    // process id of a name's owner (0 when unknown).
    bool NameHasOwner(const std::string& name);
    std::string NameOwner(const std::string& name);
    uint32_t OwnerPid(const std::string& name);
    // Waits until the name has an owner; false at the time-out.
    bool WaitForName(const std::string& name, std::chrono::milliseconds timeout);

    // Where posted messages go. Call on the thread whose main context delivers them.
    // An empty handler stops delivery.
    void SetNoticeHandler(NoticeHandler handler);
    // Runs the calling thread's default main context until `done` answers true or the
    // time-out passes; answers `done()` at the end.
    bool PumpNotices(std::chrono::milliseconds timeout, const std::function<bool()>& done);

private:
    AutomationBus();
    void Deliver(const PostedMessage& message);
    static void OnSignal(GDBusConnection*, const char*, const char*, const char*, const char*,
                         GVariant*, void* self);

    std::mutex mutex_;
    GDBusConnection* connection_ = nullptr;
    unsigned subscription_ = 0;
    GMainContext* subscribedContext_ = nullptr;
    NoticeHandler handler_;
};

}  // namespace platform::automation
