// The stop key of a running script, read from the keyboard at most once an interval.
// A script looks after every statement, and each read of the keyboard's state is a
// round trip to the display server: with a script translating sentence by sentence
// those trips cost more than the translations. The interval is shorter than any key
// press, so a press is never missed.
#pragma once

#include <chrono>
#include <functional>
#include <utility>

namespace tq {

class StopKeyPoll {
  public:
    using Clock = std::chrono::steady_clock;
    static constexpr Clock::duration kInterval = std::chrono::milliseconds(20);

    explicit StopKeyPoll(std::function<bool()> readKey,
                         std::function<Clock::time_point()> now = Clock::now)
        : readKey_(std::move(readKey)), now_(std::move(now)) {}

    // True when the key was down at a read made now; false between reads, so that one
    // look at a held key asks the user once.
    bool Down() {
        const Clock::time_point now = now_();
        if (read_ && now - last_ < kInterval) return false;
        read_ = true;
        last_ = now;
        return readKey_();
    }

  private:
    std::function<bool()> readKey_;
    std::function<Clock::time_point()> now_;
    bool read_ = false;
    Clock::time_point last_{};
};

}  // namespace tq
