// From an engine server's start to its first translation, as a client meets it: the
// client's connection starts the server (on a bus and a profile of its own each round),
// which answers Init at once and the first translation once its system dictionary (the
// system's EDICT where it is installed) is ready. In turns with the reference: a whole
// process reading the same EDICT file and decoding its text (iconv from EUC-JP), the
// least any reader of the file does. The time is the server's; "ref_ms" the reference's
// median, "ratio" the median of the rounds' ratios. Needs nothing but the build tree.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/automation/testing/private_bus.h"
#include "platform/process.h"
#include "testing/private_settings.h"
#include "tq/core/transrv.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr const char* kSystemEdict = "/usr/share/edict/edict";

std::string Edict() {
    return std::filesystem::exists(kSystemEdict) ? kSystemEdict : std::string(std::getenv("ORVANTA_EDICT"));
}

struct Round {
    tq_testing::PrivateSettings settings;
    tq_testing::ScopedEnv edict{"ORVANTA_EDICT", Edict()};
    tq_testing::PrivateBus bus;
    bool registered = tq_testing::PrivateSettings::RegisterEngineServers();
};

// Seconds from the client's start to the first translation's answer; negative when the
// server did not translate.
double ServerSeconds(const Round& round) {
    const auto start = Clock::now();
    tq::Transrv client(1);
    if (!client.IsConnected()) return -1;
    const std::string home = (round.settings.dir / "home").string() + "/";
    if (client.Init(home.c_str(), 60000) != 0) return -1;
    char text[2048];
    int32_t length = sizeof text;
    tq::CorrespondenceArray phrases, results;
    const int32_t status = client.TranslateSimple(0, "This is a pen.", nullptr, &length, text, &phrases, &results, 0);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return status == 0 && length > 0 ? seconds : -1;
}

double ReadSeconds(const std::string& edict) {
    const auto start = Clock::now();
    const platform::SpawnResult started =
        platform::SpawnProcess({"iconv", "-c", "-f", "EUC-JP", "-t", "UTF-8", "-o", "/dev/null", edict});
    if (!started.ok() || platform::WaitProcess(started.pid, 60s).status != platform::WaitStatus::Exited) return -1;
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

void ServerStartToFirstTranslation(benchmark::State& state) {
    const std::string edict = Edict();
    std::vector<double> refs, ratios;
    for (auto _ : state) {
        const double ref = ReadSeconds(edict);
        double ours = -1;
        {
            Round round;
            if (round.registered) ours = ServerSeconds(round);
        }
        if (ours < 0 || ref <= 0) {
            state.SkipWithError("the server did not translate");
            break;
        }
        state.SetIterationTime(ours);
        refs.push_back(ref);
        ratios.push_back(ours / ref);
    }
    if (ratios.empty()) return;
    state.counters["ref_ms"] = Median(refs) * 1000;
    state.counters["ratio"] = Median(ratios);
}
BENCHMARK(ServerStartToFirstTranslation)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

}  // namespace
