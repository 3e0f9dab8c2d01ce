// The host's end of the extension's port: a reader thread takes messages off standard
// input, joins parts, hands answers to the requests that wait for them and everything
// else to the session's queue; writes go out whole, long ones as parts, under one lock.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

namespace ieoltrex {

class HostPort {
  public:
    HostPort(int inFd, int outFd);
    ~HostPort();
    HostPort(const HostPort&) = delete;
    HostPort& operator=(const HostPort&) = delete;

    void Start();
    // False when the extension is gone.
    bool Send(const nlohmann::json& message);
    // Sends a request and waits for its answer; nullopt when the port closes or the
    // answer does not come in time.
    std::optional<nlohmann::json> Request(nlohmann::json request,
                                          std::chrono::milliseconds timeout = std::chrono::seconds(60));
    // The next message for the session; nullopt once the port has closed.
    std::optional<nlohmann::json> Next();
    // Queues a message for the session as if the extension had sent it.
    void Inject(nlohmann::json message);

  private:
    void Read();
    // The next message off the port, its body parsed a piece at a time as it arrives
    // (discarded when it is not JSON); nullopt at the end of input or a broken frame.
    std::optional<nlohmann::json> ReadMessage();
    // Hands a message on, reading the rest of it first when it comes in parts; false when
    // the port cannot go on.
    bool TakeMessage(nlohmann::json message);
    // Reads the rest of a message sent in parts, parsing as the parts arrive.
    bool TakeParts(nlohmann::json first);
    void Deliver(nlohmann::json message);

    int inFd_;
    int outFd_;
    std::mutex writeMutex_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<nlohmann::json> queue_;
    std::map<int64_t, std::optional<nlohmann::json>> answers_;
    int64_t nextId_ = 1;
    bool closed_ = false;
    std::thread reader_;
};

}  // namespace ieoltrex
