#include "platform/com/module.h"

#include <atomic>

namespace platform::com {
namespace {

std::atomic<int32_t> g_moduleLocks{0};

}  // namespace

void LockModule() { g_moduleLocks.fetch_add(1, std::memory_order_relaxed); }

// Release ordering: whoever sees the count reach 0 and unloads must see every write made
// by the objects that went before.
void UnlockModule() { g_moduleLocks.fetch_sub(1, std::memory_order_acq_rel); }

int32_t ModuleLockCount() { return g_moduleLocks.load(std::memory_order_acquire); }

}  // namespace platform::com
