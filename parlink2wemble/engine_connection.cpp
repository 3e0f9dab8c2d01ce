/*
 * Connects the engine driver to servers on the automation bus, addressed by ProgID. The connector
 * attaches or creates a dispatch driver and moves it into a connection, which owns it and passes
 * invocations straight through. Failure to connect is reported as a null pointer. Starting a
 * server program yields no connection; the caller obtains one separately.
 */
#include "parlink2wemble/engine_connection.h"

#include <chrono>

#include "platform/automation/automation_bus.h"
#include "platform/automation/class_registry.h"
#include "platform/automation/dispatch_driver.h"
#include "platform/automation/server_process.h"

namespace plk {

namespace pa = platform::automation;

namespace {

class BusConnection : public DispatchConnection {
  public:
    explicit BusConnection(std::unique_ptr<pa::DispatchDriver> driver) : driver_(std::move(driver)) {}
    int32_t Invoke(int32_t dispid, std::vector<pa::DispArg>& args) override {
        return driver_->Invoke(dispid, args);
    }

  private:
    std::unique_ptr<pa::DispatchDriver> driver_;
};

class BusConnector : public EngineConnector {
  public:
    bool HasClassId(const std::string& progId) override {
        return pa::ClsidFromProgId(progId).has_value();
    }

    std::unique_ptr<DispatchConnection> GetActiveObject(const std::string& progId) override {
        auto driver = std::make_unique<pa::DispatchDriver>();
        // A driver that could not attach is destroyed here, so a connection is not built around
        // it.
        if (!driver->AttachRunning(progId)) return nullptr;
        return std::make_unique<BusConnection>(std::move(driver));
    }

    std::unique_ptr<DispatchConnection> CreateDispatch(const std::string& progId) override {
        auto driver = std::make_unique<pa::DispatchDriver>();
        if (driver->Create(progId) != pa::CreateStatus::Ok) return nullptr;
        return std::make_unique<BusConnection>(std::move(driver));
    }

    // False means the launch failed. True means the program was launched, not that it is ready.
    bool StartServerProgram(const std::string& program, const std::string& progId) override {
        if (pa::StartServerProgram(program, {}) < 0) return false;
        // A server gets two seconds to come up; waiting for its bus name within that
        // bound returns as soon as it is there.
        try {
            pa::AutomationBus::Instance().WaitForName(progId, std::chrono::milliseconds(2000));
        } catch (const pa::DispatchException&) {
        }
        return true;
    }
};

}  // namespace

std::unique_ptr<EngineConnector> MakeBusConnector() {
    return std::make_unique<BusConnector>();
}

}  // namespace plk
