// What both fuzz targets share: a folder, a registry hive and an installation of their
// own, made once per process, and a scripted engine behind the driver.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "parlink2wemble/tests/fake_engine.h"
#include "parlink2wemble/wemble_app.h"
#include "platform/registry.h"
#include "testing/engine_registration.h"

namespace plk_fuzz {

namespace fs = std::filesystem;

struct FuzzSetup {
    fs::path root;
    std::string dataFolder;

    FuzzSetup() {
        char pattern[] = "/tmp/plkfuzz-XXXXXX";
        if (!mkdtemp(pattern)) std::abort();
        root = pattern;
        setenv("ORVANTA_REGISTRY", (root / "hive.sqlite").c_str(), 1);
        setenv("HOME", root.c_str(), 1);
        platform::Registry::ResetDefault();
        fs::create_directories(root / "inst/ej/bin");
        fs::create_directories(root / "inst/je/bin");
        std::ofstream(root / "inst/ej/bin/tqej6.srv") << "x";
        std::ofstream(root / "inst/je/bin/tqje6.srv") << "x";
        tq_testing::RegisterEngineServers(root / "inst");
        // The data files beside the library, as run.sh laid them out.
        const char* data = std::getenv("PLK_FUZZ_DATA");
        dataFolder = std::string(data ? data : "build-fuzz/data") + "/";
        plk::CWembleApp::Instance().SetInstallFolderForTesting(dataFolder);
    }

    std::string Write(const std::string& name, const std::string& text) const {
        fs::path path = root / name;
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }
};

inline FuzzSetup& Setup() {
    static FuzzSetup setup;
    return setup;
}

}  // namespace plk_fuzz
