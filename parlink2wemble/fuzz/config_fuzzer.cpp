// libFuzzer target over the XML configuration: the input is a configuration file. What
// loads is listed, every engine is started on a scripted engine (its installed-translator
// settings, options and dictionary list included) and its dictionaries are chosen anew.
// Built by run.sh, never by the normal build.
#include <cstdint>
#include <string>
#include <vector>

#include "parlink2wemble/fuzz/fuzz_setup.h"
#include "parlink2wemble/server_driver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto& setup = plk_fuzz::Setup();
    const std::string path =
        setup.Write("config.xml", std::string(reinterpret_cast<const char*>(data), size));
    plk_testing::FakeEngine engine;
    plk::Transvr driver(setup.dataFolder.c_str(), engine.Connector());
    if (driver.Init(size % 2 ? "en" : "ja", path) != S_OK) return 0;
    PLK_EngineDetail request{};
    uint32_t count = 0;
    if (driver.GetEngineCount(request, &count) != S_OK) return 0;
    std::vector<PLK_EngineDetail> details(count + 1);
    driver.GetEngineDetails(request, count, details.data());
    std::vector<std::string> ids;
    for (const auto& [key, record] : driver.engines()) ids.push_back(key);
    for (const std::string& id : ids) {
        if (driver.Start(id.c_str()) != S_OK) continue;
        int32_t n = 0;
        driver.GetDictListCount(0, &n);
        std::vector<PLK_Dictionary> all(static_cast<size_t>(n) + 1);
        driver.GetDictLists(0, &n, all.data());
        driver.SetDictLists(1, n / 2, all.data());
        driver.GetDictLists(1, &n, all.data());
    }
    return 0;
}
