// Test support: a test's own folder with, through the environment that the programs,
// the engine servers and the settings read, a registry hive, a home folder, a
// mode-sharing lock, the build tree as the installation folder and the small engine
// dictionary. The default registry is opened afresh on that hive and closed with it.
#pragma once

#include "platform/testing/temp_dir.h"

namespace tq_testing {

class PrivateSettings {
  public:
    PrivateSettings();
    ~PrivateSettings();
    PrivateSettings(const PrivateSettings&) = delete;
    PrivateSettings& operator=(const PrivateSettings&) = delete;

    // Registers the stand-in engine servers of the build tree in the hive; false when
    // it cannot be written.
    static bool RegisterEngineServers();

    TempDir dir;

  private:
    ScopedEnv hive_;
    ScopedEnv home_;
    ScopedEnv modeLock_;
    ScopedEnv install_;
    ScopedEnv dictionary_;
};

}  // namespace tq_testing
