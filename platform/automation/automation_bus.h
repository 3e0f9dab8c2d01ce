// The process's connection to the session bus for automation, one object so that tests
// with a private bus can reset it. Notices posted to this process arrive on the thread
// that set the notice handler, when its GLib main context runs (the GUI thread under
// wxGTK; tests pump it with PumpNotices).
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/automation/dispatch_types.h"

typedef struct _GDBusConnection GDBusConnection;
typedef struct _GMainContext GMainContext;
typedef struct _GVariant GVariant;
typedef struct _GSource GSource;

namespace platform::automation {

class DirectChannel;

using NoticeHandler = std::function<void(const PostedMessage&)>;

// Runs `context` (its owner's to run) until `done` holds or `limit` has passed; what
// `done` answers at the end.
bool RunContextUntil(GMainContext* context, std::chrono::milliseconds limit, const std::function<bool()>& done);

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
    // process id and the user id of a name's owner (0 for the pid and -1 for the user
    // when unknown).
    bool NameHasOwner(const std::string& name);
    std::string NameOwner(const std::string& name);
    uint32_t OwnerPid(const std::string& name);
    uint32_t OwnerUid(const std::string& name);
    // Waits until the name has an owner; false at the time-out.
    bool WaitForName(const std::string& name, std::chrono::milliseconds timeout);

    // Where posted messages go. Call on the thread whose main context delivers them.
    // An empty handler stops delivery.
    void SetNoticeHandler(NoticeHandler handler);

    // Server connections watched for leaving the bus, by unique name; each watch is
    // counted, so every WatchServer has its UnwatchServer. A server that has left stays
    // gone: unique names are never given out again.
    void WatchServer(const std::string& server);
    void UnwatchServer(const std::string& server);
    // Whether a watched server has been seen leaving (safe from any thread).
    bool ServerGone(const std::string& server);
    // A notice the caller waits for from `server`. Should the server leave the bus
    // before it posts the notice, the notice is delivered at once all the same, through
    // the notice handler, so that whoever waits wakes, asks for the outcome and learns
    // the server is gone. A matching notice from the server ends the expectation. Kept
    // only for a watched server while a notice handler is set.
    void ExpectNotice(const std::string& server, const PostedMessage& notice);
    // Posts a window message to a window of the program behind `destination` (a bus
    // name): the PostMessage signal sent to that name alone, written out before this
    // answers, so that a notice posted just before the process ends still leaves it.
    // False when there is no bus or the signal could not be sent.
    bool PostMessage(const std::string& destination, const PostedMessage& message);

    // Window messages a server posts on a direct connection instead of the bus: the
    // channel is read in the notice handler's context as they come (and before the bus
    // says the server has left, so that a notice that came is never followed by its
    // stand-in), and what calls read meanwhile is handed in by DirectNotices. Either way
    // they are delivered as the bus's own. False when no handler is set: nobody would
    // read the channel then, and the server keeps posting over the bus. The channel is
    // read by whoever has claimed it (a call on any thread, or the notice context between
    // calls, which stops watching while a call has it); the notices read and the
    // listeners are under the bus's mutex.
    bool ListenDirect(const std::string& server, std::shared_ptr<DirectChannel> channel);
    // Reads the channel again after a call that had it (a call pauses the reading).
    void ResumeListening(const DirectChannel* channel);
    // Stops reading the channel; what it holds already is delivered.
    void StopListening(const DirectChannel* channel);
    // Posted messages from `server` read by a call on the direct connection (any thread).
    void DirectNotices(const std::string& server, std::vector<PostedMessage> notices);

    // Runs the calling thread's default main context until `done` answers true or the
    // time-out passes; answers `done()` at the end.
    bool PumpNotices(std::chrono::milliseconds timeout, const std::function<bool()>& done);

  private:
    struct Watch {
        unsigned subscription = 0;
        int count = 0;
        bool gone = false;
        std::vector<PostedMessage> expected;
    };

    struct Listener {
        std::string server;
        std::shared_ptr<DirectChannel> channel;
        GSource* source = nullptr;
    };
    struct Arrived {
        std::string server;
        PostedMessage message;
    };

    AutomationBus();
    void Deliver(const PostedMessage& message);
    // A notice from `sender` came: its expectation ends, and it goes to the handler.
    void Came(const std::string& sender, const PostedMessage& message);
    void ReadWhenReady(Listener& listener);
    // Reads a listened channel and queues what it holds; false when a call has it.
    bool ReadChannel(const std::string& server, DirectChannel& channel);
    // Delivers the direct notices queued so far, in order (in the notice context).
    void DeliverArrived();
    void ServerLeft(const std::string& server);
    static void OnSignal(GDBusConnection*, const char*, const char*, const char*, const char*,
                         GVariant*, void* self);
    static void OnOwnerChanged(GDBusConnection*, const char*, const char*, const char*, const char*,
                               GVariant*, void* self);

    std::mutex mutex_;
    GDBusConnection* connection_ = nullptr;
    unsigned subscription_ = 0;
    GMainContext* subscribedContext_ = nullptr;
    NoticeHandler handler_;
    std::map<std::string, Watch> watches_;
    std::vector<GSource*> idles_;  // notices of servers already gone, on their way
    std::vector<Listener> listeners_;
    std::vector<Arrived> arrived_;  // direct notices read by calls, not yet delivered
    GSource* arrivedIdle_ = nullptr;
};

}  // namespace platform::automation
