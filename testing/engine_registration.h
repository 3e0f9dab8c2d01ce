// Test support: the stand-in engine servers registered in the test's hive, so that a
// client of any library reaches them on the test's own bus.
#pragma once

#include <filesystem>

namespace tq_testing {

// Registers both servers of an installation; false when the hive cannot be written.
// PrivateSettings::RegisterEngineServers registers the build tree's.
bool RegisterEngineServers(const std::filesystem::path& installRoot);

}  // namespace tq_testing
