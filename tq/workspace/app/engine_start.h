// Both engine clients of tq connected and initialised at once, each on a thread of its
// own, while the window's thread builds and shows the main window. Nothing of a client
// is touched by the window's thread before Wait has answered; the boxes a failed
// connection asks for are kept meanwhile and shown by Take, on the window's thread.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/message_ui.h"

namespace tq {

class Transrv;

class EngineStart {
  public:
    // What Take answers for a client that did not connect.
    static constexpr int32_t kNotConnected = -1;

    // Starts both clients: the direction's folder below `programFolder` (ej/ or je/) is
    // the home that Init opens, `timeoutMs` its time-out (System/TrnsTimeOut).
    EngineStart(const std::string& programFolder, int timeoutMs);
    // Waits for both threads.
    ~EngineStart();
    EngineStart(const EngineStart&) = delete;
    EngineStart& operator=(const EngineStart&) = delete;

    // Waits until both clients are through, running `whileWaiting` about every 10 ms.
    void Wait(const std::function<void()>& whileWaiting);
    // After Wait: shows the boxes the client's connection asked for, then answers its
    // Init result (0 when it started), or kNotConnected. `client` receives it either way.
    int32_t Take(int isEJ, std::unique_ptr<Transrv>* client);

  private:
    struct Start {
        std::unique_ptr<Transrv> client;
        int32_t result = kNotConnected;
        std::vector<platform::KeptBox> boxes;
    };
    void Run(int isEJ, std::string home, int timeoutMs);

    Start ej_, je_;
    std::mutex mutex_;
    std::condition_variable done_;
    int running_ = 2;
    std::thread ejThread_, jeThread_;
};

}  // namespace tq
