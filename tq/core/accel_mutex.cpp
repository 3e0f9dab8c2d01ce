#include "tq/core/accel_mutex.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace tq {

struct AccelMutex::Impl {
    int fd = -1;
    bool held = false;
};

namespace {
std::string LockFilePath() {
    const char* dir = std::getenv("XDG_RUNTIME_DIR");
    std::string base = dir && *dir ? dir : "/tmp";
    return base + "/orvanta-" + AccelMutex::kName + "-" + std::to_string(getuid()) + ".lock";
}
}  // namespace

AccelMutex::AccelMutex() : impl_(std::make_unique<Impl>()) {
    impl_->fd = open(LockFilePath().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
}

AccelMutex::~AccelMutex() {
    Unlock();
    if (impl_->fd >= 0) close(impl_->fd);
}

bool AccelMutex::Lock(int timeoutMs) {
    if (impl_->fd < 0) return false;
    if (impl_->held) return true;
    if (timeoutMs < 0) {
        impl_->held = flock(impl_->fd, LOCK_EX) == 0;
        return impl_->held;
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (flock(impl_->fd, LOCK_EX | LOCK_NB) == 0) return impl_->held = true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void AccelMutex::Unlock() {
    if (impl_->held && impl_->fd >= 0) flock(impl_->fd, LOCK_UN);
    impl_->held = false;
}

}  // namespace tq
