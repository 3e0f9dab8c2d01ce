// A direct connection to a server's private address, spoken in the calling thread: a
// call is written and its answer read right there, with no thread of the connection's
// own in between, so that a round trip costs little more than the server's own work.
// One call at a time (`Claim`); the answers are what a GDBus connection would give.
// Window messages the server posts on the connection (PostMessage, once the client has
// asked for them there) are kept as they are read, for the bus to deliver.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/automation/dispatch_types.h"

typedef struct _GVariant GVariant;
typedef struct _GError GError;
typedef struct _GDBusMessage GDBusMessage;

namespace platform::automation {

class DirectChannel {
  public:
    // Connects to the socket and authenticates as this process's user, within `limit`
    // (a server that takes no one leaves the caller waiting no longer); null when the
    // socket does not answer in time or refuses, with the reason in `why` when given.
    static std::unique_ptr<DirectChannel> Open(const std::string& path,
                                               std::chrono::milliseconds limit = std::chrono::seconds(5),
                                               std::string* why = nullptr);
    ~DirectChannel();
    DirectChannel(const DirectChannel&) = delete;
    DirectChannel& operator=(const DirectChannel&) = delete;

    // The process at the other end, as the kernel tells it.
    pid_t PeerPid() const { return peerPid_; }
    uid_t PeerUid() const { return peerUid_; }

    // Sends a call of the dispatch object (takes a floating body); its serial, or 0 once
    // the connection has failed.
    uint32_t Send(const char* method, GVariant* body);
    // Waits at most `wait` for the answer to `serial`; true once it has come or the
    // connection has failed meanwhile.
    bool Wait(uint32_t serial, std::chrono::milliseconds wait);
    // The answer that came: its body of `replyType`, or the error GDBus would raise
    // (the remote error, a closed connection, another body type).
    GVariant* Take(const char* replyType, GError** error);
    bool closed() const { return closed_; }

    // Reads what has arrived without waiting (by the claimer): posted messages are kept,
    // answers to calls given up are dropped.
    void ReadArrived();
    // The posted messages read so far, in the order they came (by the claimer).
    std::vector<PostedMessage> TakeNotices();
    int descriptor() const { return fd_; }

    // Takes the channel for one call; false while another call (of another thread, or
    // one made while the thread waits) has it, which then goes through the bus.
    bool Claim() { return !busy_.exchange(true); }
    void Unclaim() { busy_ = false; }

  private:
    explicit DirectChannel(int fd) : fd_(fd) {}
    bool ReadMore(int timeoutMs);
    // Takes the whole messages read so far; true once the answer to `serial` is among
    // them or the connection has failed.
    bool TakeMessages(uint32_t serial);

    int fd_;
    pid_t peerPid_ = 0;
    uid_t peerUid_ = static_cast<uid_t>(-1);
    uint32_t serial_ = 0;
    std::atomic<bool> closed_{false};
    std::atomic<bool> busy_{false};
    std::string in_;
    GDBusMessage* answer_ = nullptr;
    std::vector<PostedMessage> notices_;
};

}  // namespace platform::automation
