// The accelerator mutex "VUVIZ": shared with the sibling programs, held by the
// workspace while it writes the accelerator file.
#pragma once

#include <memory>

namespace tq {

class AccelMutex {
  public:
    static constexpr const char* kName = "VUVIZ";
    AccelMutex();
    ~AccelMutex();
    AccelMutex(const AccelMutex&) = delete;
    AccelMutex& operator=(const AccelMutex&) = delete;

    // Waits at most timeoutMs (negative: for ever); true when held.
    bool Lock(int timeoutMs = -1);
    void Unlock();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace tq
