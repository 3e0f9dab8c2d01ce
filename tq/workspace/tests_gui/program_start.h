// Test support: tq started as a program, the way the desktop and other programs start it.
#pragma once

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "platform/process.h"

namespace tq_testing {

// This process's environment with the display the test command gave (a private bus takes
// DISPLAY from the environment for good, and tq needs it) and the accessibility bus
// quiet; tq starts in `folder` (empty: this process's).
inline platform::SpawnOptions ProgramSpawnOptions(const std::string& display,
                                                  const std::filesystem::path& folder = {}) {
    platform::SpawnOptions options;
    options.environment.emplace();
    for (char** entry = environ; *entry; ++entry)
        if (std::strncmp(*entry, "DISPLAY=", 8) != 0) options.environment->push_back(*entry);
    options.environment->push_back("DISPLAY=" + display);
    options.environment->push_back("NO_AT_BRIDGE=1");
    options.workingDirectory = folder;
    return options;
}

}  // namespace tq_testing
