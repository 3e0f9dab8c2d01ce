/*
 * Connects and initialises both clients side by side. Each thread writes only its own Start and
 * then lowers running_ under the mutex; Wait watches that count, and Take empties the Start
 * afterwards. The Start itself has no lock, so Take must come after Wait.
 */
#include "tq/workspace/app/engine_start.h"

#include <chrono>

#include "tq/core/transrv.h"

namespace tq {

EngineStart::EngineStart(const std::string& programFolder, int timeoutMs) {
    ejThread_ = std::thread(&EngineStart::Run, this, 1, programFolder + "ej/", timeoutMs);
    jeThread_ = std::thread(&EngineStart::Run, this, 0, programFolder + "je/", timeoutMs);
}

EngineStart::~EngineStart() {
    if (ejThread_.joinable()) ejThread_.join();
    if (jeThread_.joinable()) jeThread_.join();
}

void EngineStart::Run(int isEJ, std::string home, int timeoutMs) {
    Start& start = isEJ ? ej_ : je_;
    {
        // The keeping ends with the inner block, before the count falls, so Take finds the boxes
        // complete.
        platform::ScopedKeptBoxes keep(start.boxes);
        try {
            // The direction's own server under its registered name, found, attached or
            // started by the client.
            auto client = std::make_unique<Transrv>(isEJ);
            if (client->IsConnected()) {
                // A call waits twice the translation time-out before anyone is asked.
                client->SetCallTimeout(std::chrono::milliseconds(2LL * timeoutMs));
                try {
                    start.result = client->Init(home.c_str(), timeoutMs);
                } catch (...) {
                    // The client is still kept below, so Take hands over both the client and the
                    // failure.
                    start.result = -1;
                }
            }
            start.client = std::move(client);
        } catch (...) {
            start.result = kNotConnected;
        }
    }
    // Reached after a caught failure too; otherwise Wait would never end.
    std::lock_guard lock(mutex_);
    --running_;
    done_.notify_all();
}

void EngineStart::Wait(const std::function<void()>& whileWaiting) {
    std::unique_lock lock(mutex_);
    // The lock is let go around whileWaiting, so a finishing thread can lower the count meanwhile.
    while (!done_.wait_for(lock, std::chrono::milliseconds(10), [this] { return running_ == 0; })) {
        lock.unlock();
        if (whileWaiting) whileWaiting();
        lock.lock();
    }
}

int32_t EngineStart::Take(int isEJ, std::unique_ptr<Transrv>* client) {
    Start& start = isEJ ? ej_ : je_;
    platform::ShowKeptBoxes(start.boxes);
    start.boxes.clear();
    *client = std::move(start.client);
    return start.result;
}

}  // namespace tq
