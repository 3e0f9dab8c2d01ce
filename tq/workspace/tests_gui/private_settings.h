// A test's own folder, settings hive, home, mode-sharing lock, installation folder (the
// build tree) and engine dictionary (the small fixture), through the environment that
// the program, the engines and the settings read.
#pragma once

#include <filesystem>

#include "platform/testing/temp_dir.h"

namespace tq_testing {

struct PrivateSettings {
    PrivateSettings()
        : hive_("ORVANTA_REGISTRY", (dir / "hive.sqlite").string()),
          home_("HOME", (dir / "home").string()),
          modeLock_("ORVANTA_MODE_LOCK", (dir / "mode.lock").string()),
          install_("ORVANTA_INSTALL_DIR", BinaryDir().string()),
          dictionary_("ORVANTA_EDICT",
                      (SourceDir() / "engines/server/tests/data/edict_fixture.euc").string()) {
        std::filesystem::create_directories(dir / "home");
    }

    TempDir dir;

  private:
    ScopedEnv hive_;
    ScopedEnv home_;
    ScopedEnv modeLock_;
    ScopedEnv install_;
    ScopedEnv dictionary_;
};

}  // namespace tq_testing
