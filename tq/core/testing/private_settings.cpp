/*
 * Points a test's environment variables at its own temporary folder and at the build and source
 * trees.
 */
#include "tq/core/testing/private_settings.h"

#include <filesystem>

#include "tq/core/engine_servers.h"

namespace tq_testing {

// dir is declared before the environment members, so it is ready when they use its path.
PrivateSettings::PrivateSettings()
    : home_("HOME", (dir / "home").string()),
      modeLock_("ORVANTA_MODE_LOCK", (dir / "mode.lock").string()),
      install_("ORVANTA_INSTALL_DIR", BinaryDir().string()),
      dictionary_("ORVANTA_EDICT",
                  (SourceDir() / "engines/server/tests/data/edict_fixture.euc").string()) {
    std::filesystem::create_directories(dir / "home");
}

bool PrivateSettings::RegisterEngineServers() {
    return tq::RegisterEngineServers(BinaryDir());
}

}  // namespace tq_testing
