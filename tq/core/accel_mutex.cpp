/*
 * Forwards locking to a platform named mutex held behind Impl, which keeps the platform header out
 * of the class's own header.
 */
#include "tq/core/accel_mutex.h"

#include <chrono>

#include "platform/named_mutex.h"

namespace tq {

struct AccelMutex::Impl {
    platform::NamedMutex mutex{AccelMutex::kName};
};

AccelMutex::AccelMutex() : impl_(std::make_unique<Impl>()) {}
// Defaulted here because unique_ptr needs the complete Impl to delete it.
AccelMutex::~AccelMutex() = default;

bool AccelMutex::Lock(int timeoutMs) {
    if (timeoutMs < 0) return impl_->mutex.Lock();
    return impl_->mutex.TimedLock(std::chrono::milliseconds(timeoutMs));
}

void AccelMutex::Unlock() {
    impl_->mutex.Unlock();
}

}  // namespace tq
