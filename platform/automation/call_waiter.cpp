/*
 * Keeps one waiter pointer per thread; each scope saves the pointer it replaces, so nested scopes
 * must end in reverse order.
 */
#include "platform/automation/call_waiter.h"

namespace platform::automation {

namespace {
thread_local CallWaiter* t_waiter = nullptr;
}

CallWaiter* CurrentCallWaiter() {
    return t_waiter;
}

ScopedCallWaiter::ScopedCallWaiter(CallWaiter* waiter) : previous_(t_waiter) {
    t_waiter = waiter;
}

ScopedCallWaiter::~ScopedCallWaiter() {
    t_waiter = previous_;
}

}  // namespace platform::automation
