// Test helper: a session bus of the test's own (a private dbus-daemon), so that tests
// that own fixed bus names run in parallel. Servers started on it end with it.
#pragma once

#include <gio/gio.h>

#include <cstdlib>
#include <string>

#include "platform/automation/automation_bus.h"

namespace tq_testing {

class PrivateBus {
public:
    PrivateBus() {
        if (const char* old = std::getenv("DBUS_SESSION_BUS_ADDRESS")) old_ = old;
        bus_ = g_test_dbus_new(G_TEST_DBUS_NONE);
        g_test_dbus_up(bus_);
        platform::automation::AutomationBus::Reset();
    }
    ~PrivateBus() {
        platform::automation::AutomationBus::Reset();
        g_test_dbus_down(bus_);
        g_object_unref(bus_);
        if (old_.empty()) {
            unsetenv("DBUS_SESSION_BUS_ADDRESS");
        } else {
            setenv("DBUS_SESSION_BUS_ADDRESS", old_.c_str(), 1);
        }
    }
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    std::string address() const { return g_test_dbus_get_bus_address(bus_); }

private:
    GTestDBus* bus_ = nullptr;
    std::string old_;
};

}  // namespace tq_testing
