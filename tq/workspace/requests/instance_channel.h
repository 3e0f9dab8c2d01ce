// Single instance over the session bus: the running tq owns a bus name made from its
// main window's class name, as a second start finds the running one by that class; a
// second start posts its request to that window with the PostMessage signal that the
// engine servers use, and ends.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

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

    // Copy data (WM_COPYDATA) to the main window: the method CopyData(u code, ay data)
    // -> (i result) of the object /Window, interface Orvanta.Window, on the connection
    // that holds the name. Calls are answered on the thread that serves them, between
    // its events. False when there is no bus.
    using CopyDataHandler = std::function<int32_t(uint32_t code, const std::vector<uint8_t>& data)>;
    bool ServeCopyData(CopyDataHandler handler);
    // Sends copy data to the running tq and answers its result; nothing when there is
    // none or the call failed.
    static std::optional<int32_t> SendCopyDataToRunning(uint32_t code, const std::vector<uint8_t>& data);

    ~InstanceChannel();

  private:
    platform::automation::OwnedBusName name_;
    CopyDataHandler copyData_;
    unsigned registration_ = 0;
};

}  // namespace tq
