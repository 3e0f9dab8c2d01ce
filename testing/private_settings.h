// Test support: a test's own folder with, through the environment that the programs,
// the engine servers and the settings read, a registry hive, a home folder, a
// mode-sharing lock, the build tree as the installation folder and the small engine
// dictionary.
#pragma once

#include <filesystem>
#include <string>

#include "platform/testing/private_hive.h"

namespace tq_testing {

// A system dictionary of a test's own for the engine servers: EDICT lines given in UTF-8
// (the first line is EDICT's header), written in EUC-JP as "names.euc" in `folder`; its
// path, for ORVANTA_EDICT.
std::string WriteEdict(const std::filesystem::path& folder, const char* utf8Lines);

class PrivateSettings {
  public:
    PrivateSettings();
    PrivateSettings(const PrivateSettings&) = delete;
    PrivateSettings& operator=(const PrivateSettings&) = delete;

    // Registers the stand-in engine servers of the build tree in the hive; false when
    // it cannot be written.
    static bool RegisterEngineServers();

    PrivateHive dir;

  private:
    ScopedEnv home_;
    ScopedEnv modeLock_;
    ScopedEnv install_;
    ScopedEnv dictionary_;
};

}  // namespace tq_testing
