// The server end: serves one automation object under a bus name (its ProgID). Calls
// run one at a time on the server's own GLib main context, either in the thread that
// calls Run() or in a thread of its own (Start()); quick calls the server names may be
// answered at once on the connection's thread instead (ServeAtOnce), and calls of a
// direct connection the server names served there in turn (ServeDirectOnConnection).
// Posting a window message is safe from any thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/automation/dispatch_types.h"

namespace platform::automation {

struct CallInfo {
    std::string sender;  // unique bus name of the calling client
};

class DispatchServer {
  public:
    // Answers the method's result and updates the arguments in place; throws
    // DispatchFault for an unknown DISPID, wrong arguments or a fault of its own.
    using Handler =
        std::function<int32_t(const CallInfo&, int32_t dispid, std::vector<DispArg>& args)>;
    // Told when a client that has called before leaves the bus.
    using PeerGoneHandler = std::function<void(const std::string& sender)>;

    DispatchServer(std::string progId, Handler handler, PeerGoneHandler peerGone = {});
    ~DispatchServer();
    DispatchServer(const DispatchServer&) = delete;
    DispatchServer& operator=(const DispatchServer&) = delete;

    // Connects, registers the object and takes the bus name. False (with the reason in
    // error()) when the bus is missing or the name already has an owner.
    bool Publish();
    const std::string& error() const { return error_; }

    // The private address clients of the same user may call directly instead of going
    // through the bus daemon (the method PeerAddress answers it); "" when there is none.
    // Offered from Publish until the server stops.
    std::string DirectAddress() const;
    // Closes the direct connections made so far (the address stays): their clients go
    // on through the bus.
    void CloseDirectConnections();

    // Calls are served by the main context of the thread that publishes (a program's
    // GUI loop) instead of Run() or Start(): the handler runs between that thread's
    // events. Set before Publish.
    void ServeOnPublishingThread();

    // Serves in the calling thread until Quit(); or in a thread of its own.
    void Run();
    void Start();
    // Gives up the bus name at once and ends Run() (or the thread); safe from any thread.
    void Quit();

    // Told, on the server's loop, when the last client that holds the object (the
    // method Hold, which DispatchDriver calls as it attaches) has released it or left
    // the bus. A client that only calls never holds it. Set before Publish.
    void SetHoldersGone(std::function<void()> gone);

    // Quits when no client has called by then (a started server nobody came for).
    void QuitIfUnusedAfter(std::chrono::milliseconds delay);
    // Quits after `delay` unless a call came meanwhile or `stillIdle` says otherwise,
    // so that a client that has just found the server is not left without it.
    void QuitIfIdleFor(std::chrono::milliseconds delay, std::function<bool()> stillIdle);

    // Sends PostMessage(window, message, wparam, lparam) to a client's bus name: on the
    // direct connection the client asked for them on (NoticesHere), else over the bus.
    bool PostMessage(const std::string& client, const PostedMessage& message);

    // Calls that `quick` accepts (by DISPID and arguments, as they arrive) are served at
    // once on the connection's own thread instead of on the server's loop: a round trip
    // the length of a bare ping. Such calls run beside the loop's, so the handler must be
    // safe from both threads for them, and must be quick: never wait, never make a bus
    // call of its own (Quit among them), never do more than a little reading. Set before
    // Publish.
    using QuickCall = std::function<bool(int32_t dispid, const std::vector<DispArg>& args)>;
    void ServeAtOnce(QuickCall quick);

    // Calls of a direct connection that `brief` accepts are served on the connection's
    // thread, sparing the trip to the loop, yet still one at a time with the loop's: every
    // call the loop serves then holds one lock, which such a call takes only when it is
    // free and no earlier call of a direct connection waits for the loop (otherwise the
    // loop serves it in its turn). The handler must touch nothing that belongs to the
    // loop's thread alone, and must end soon: never wait, never make a bus call of its own
    // (Quit among them), as that thread carries every connection's messages. Set before
    // Publish.
    void ServeDirectOnConnection(QuickCall brief);

    // Refuses, with kErrorTooLarge and before anything is copied, a call whose
    // arguments take more than `bytes` in all (0: no bound). Set before Start or Run.
    void SetMaxCallBytes(size_t bytes);

    // Number of calls served, by DISPID order of arrival (for tests of call patterns).
    std::vector<int32_t> CallLog() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string error_;
};

}  // namespace platform::automation
