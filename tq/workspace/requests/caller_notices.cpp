#include "tq/workspace/requests/caller_notices.h"

#include "platform/automation/automation_bus.h"

namespace tq {

namespace pa = platform::automation;

bool CallerNotices::Post(const CallerWindow& caller, uint32_t message, int32_t wparam, int32_t lparam) {
    if (!caller) return false;
    auto& bus = pa::AutomationBus::Instance();
    if (caller.busName != name_ || owner_.empty()) {
        std::string owner;
        try {
            owner = caller.busName.front() == ':' ? caller.busName : bus.NameOwner(caller.busName);
        } catch (const pa::DispatchException&) {
            return false;
        }
        // A caller not on the bus yet is looked for again at the next notice.
        if (owner.empty()) return false;
        name_ = caller.busName;
        owner_ = owner;
    }
    return bus.PostMessage(owner_, {caller.window, message, wparam, lparam});
}

}  // namespace tq
