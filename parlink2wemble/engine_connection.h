// How the server driver finds, starts and reaches engine servers: the seam between the
// driver's start algorithm and the automation layer. The bus implementation goes through
// platform/automation (ProgID -> CLSID -> LocalServer32 in the hive, running objects as
// bus names); tests put a scripted engine behind the same two interfaces.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/automation/dispatch_types.h"

namespace plk {

// One reached server object.
class DispatchConnection {
  public:
    virtual ~DispatchConnection() = default;
    // Invokes a method by DISPID; by-reference arguments are updated in place. Throws
    // platform::automation::DispatchException when the call fails.
    virtual int32_t Invoke(int32_t dispid, std::vector<platform::automation::DispArg>& args) = 0;
};

class EngineConnector {
  public:
    virtual ~EngineConnector() = default;
    // Whether the ProgID has a class id registered.
    virtual bool HasClassId(const std::string& progId) = 0;
    // The running object of the ProgID's class, or null when none runs.
    virtual std::unique_ptr<DispatchConnection> GetActiveObject(const std::string& progId) = 0;
    // Creates the object (starting its registered server when needed), or null.
    virtual std::unique_ptr<DispatchConnection> CreateDispatch(const std::string& progId) = 0;
    // Starts the server program at its full path without arguments and gives it at most
    // two seconds to publish the object of progId; false when it cannot be started.
    virtual bool StartServerProgram(const std::string& program, const std::string& progId) = 0;
};

// The connector over the session bus and the registry hive.
std::unique_ptr<EngineConnector> MakeBusConnector();

}  // namespace plk
