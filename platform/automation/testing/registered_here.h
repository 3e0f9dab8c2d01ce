// Test helper: registers a ProgID whose local server is the test program itself, for
// server objects that a test serves in its own process. Clients use only the program
// registered for a ProgID, so such objects need this, as real servers register.
#pragma once

#include <filesystem>
#include <string>

#include "platform/automation/class_registry.h"

namespace tq_testing {

inline bool RegisterThisProgram(const std::string& progId) {
    std::string clsid = "{" + progId + "}";
    return platform::automation::RegisterLocalServer(
        progId, clsid, std::filesystem::read_symlink("/proc/self/exe"));
}

}  // namespace tq_testing
