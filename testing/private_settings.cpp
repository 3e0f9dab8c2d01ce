/*
 * Builds a test's surroundings by pointing environment variables into its own folder and the build
 * tree, and writes dictionaries for it.
 */
#include "testing/private_settings.h"

#include <filesystem>
#include <fstream>

#include "platform/codepage.h"
#include "testing/engine_registration.h"

namespace tq_testing {

std::string WriteEdict(const std::filesystem::path& folder, const char* utf8Lines) {
    std::string euc;
    if (!platform::TryConvert("UTF-8", "EUC-JP", utf8Lines, euc)) return {};
    const std::filesystem::path file = folder / "names.euc";
    // The temporary stream closes at the semicolon, so the file is complete before its path is
    // returned.
    std::ofstream(file, std::ios::binary) << euc;
    return file.string();
}

PrivateSettings::PrivateSettings()
    : home_("HOME", (dir / "home").string()),
      modeLock_("ORVANTA_MODE_LOCK", (dir / "mode.lock").string()),
      install_("ORVANTA_INSTALL_DIR", BinaryDir().string()),
      dictionary_("ORVANTA_EDICT",
                  (SourceDir() / "engines/server/tests/data/edict_fixture.euc").string()) {
    std::filesystem::create_directories(dir / "home");
}

bool PrivateSettings::RegisterEngineServers() {
    // Qualified, because the bare name would find this member itself.
    return tq_testing::RegisterEngineServers(BinaryDir());
}

}  // namespace tq_testing
