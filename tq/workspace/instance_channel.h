// Single instance over the session bus: the running tq owns a bus name made from its
// main window's class name, as a second start finds the running one by that class; a
// second start posts its request to that window with the PostMessage signal that the
// engine servers use, and ends.
#pragma once

#include <cstdint>
#include <string>

#include "platform/automation/bus_name.h"

namespace tq {

// "Orvanta.Window.Tova1V6MainWindow".
std::string MainWindowBusName();

class InstanceChannel {
  public:
    InstanceChannel() = default;
    InstanceChannel(const InstanceChannel&) = delete;
    InstanceChannel& operator=(const InstanceChannel&) = delete;

    // Takes the name for this process; false when another process holds it or there
    // is no bus.
    bool Acquire();
    void Release();
    bool held() const { return name_.held(); }

    // Whether a running tq holds the name.
    static bool IsRunning();
    // Posts a window message to the running tq's main window; false when there is none
    // or the bus refused it. The message has left this process when it answers true.
    static bool PostToRunning(uint32_t message, int32_t wparam, int32_t lparam);

  private:
    platform::automation::OwnedBusName name_;
};

}  // namespace tq
