// Round trips to a stand-in engine server of the build tree on a private session bus:
// a bare D-Bus ping of the server's connection beside the small calls the core makes,
// each through Transrv as the program calls it.
#include <benchmark/benchmark.h>
#include <gio/gio.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/automation/automation_bus.h"
#include "platform/automation/class_registry.h"
#include "platform/automation/testing/private_bus.h"
#include "platform/codepage.h"
#include "platform/registry.h"
#include "platform/testing/temp_dir.h"
#include "tq/core/transrv.h"

namespace {

// One server and one connected client for the whole program.
struct Engine {
    tq_testing::TempDir dir;
    tq_testing::ScopedEnv hive{"ORVANTA_REGISTRY", (dir / "hive.sqlite").string()};
    tq_testing::ScopedEnv edict{
        "ORVANTA_EDICT",
        (tq_testing::SourceDir() / "engines/server/tests/data/edict_fixture.euc").string()};
    tq_testing::ScopedEnv install{"ORVANTA_INSTALL_DIR", tq_testing::BinaryDir().string()};
    std::unique_ptr<tq_testing::PrivateBus> bus;
    std::unique_ptr<tq::Transrv> client;
    std::string dictionary;

    Engine() {
        platform::Registry::ResetDefault();
        bus = std::make_unique<tq_testing::PrivateBus>();
        platform::automation::RegisterLocalServer("TrnSrvEJ.Document.tq6",
                                                  "{00000000-0000-0000-0000-0000000000E1}",
                                                  tq_testing::BinaryDir() / "ej/bin/tqej6.srv");
        client = std::make_unique<tq::Transrv>(1);
        std::string home = (dir / "home").string() + "/";
        client->Init(home.c_str(), 60000);
        char text[2048];
        int32_t length = sizeof text;
        tq::CorrespondenceArray phrases, results;
        client->TranslateSimple(0, "This is a pen.", nullptr, &length, text, &phrases, &results,
                                0);
        dictionary = (dir / "words").string();
        client->WriteDictName(dictionary.c_str(), "words");
    }
    ~Engine() {
        client.reset();
        bus.reset();
        platform::Registry::ResetDefault();
    }
};

Engine& TheEngine() {
    static Engine engine;
    return engine;
}

void BusPing(benchmark::State& state) {
    Engine& e = TheEngine();
    GDBusConnection* connection = platform::automation::AutomationBus::Instance().Connection();
    const std::string target = e.client->GetDriver()->target();
    for (auto _ : state) {
        GVariant* reply = g_dbus_connection_call_sync(
            connection, target.c_str(), "/", "org.freedesktop.DBus.Peer", "Ping", nullptr,
            nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
        if (!reply) state.SkipWithError("no answer to the ping");
        if (reply) g_variant_unref(reply);
    }
}
BENCHMARK(BusPing)->UseRealTime();

void IsBusy(benchmark::State& state) {
    Engine& e = TheEngine();
    for (auto _ : state) benchmark::DoNotOptimize(e.client->IsBusy());
}
BENCHMARK(IsBusy)->UseRealTime();

void LockAndUnlock(benchmark::State& state) {
    Engine& e = TheEngine();
    for (auto _ : state) {
        benchmark::DoNotOptimize(e.client->Lock());
        benchmark::DoNotOptimize(e.client->Unlock());
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(LockAndUnlock)->UseRealTime();

void GetLearnState(benchmark::State& state) {
    Engine& e = TheEngine();
    for (auto _ : state) benchmark::DoNotOptimize(e.client->GetLearnState());
}
BENCHMARK(GetLearnState)->UseRealTime();

void GetEquiv(benchmark::State& state) {
    Engine& e = TheEngine();
    uint8_t record[44];
    for (auto _ : state) {
        int32_t length = sizeof record;
        benchmark::DoNotOptimize(e.client->GetEquiv(0, 11, &length, record));
    }
}
BENCHMARK(GetEquiv)->UseRealTime();

void GetEquivNoCorrespondence(benchmark::State& state) {
    Engine& e = TheEngine();
    uint8_t record[44];
    for (auto _ : state) {
        int32_t length = sizeof record;
        benchmark::DoNotOptimize(e.client->GetEquiv(0, 4, &length, record));
    }
}
BENCHMARK(GetEquivNoCorrespondence)->UseRealTime();

void GetTranInfo(benchmark::State& state) {
    Engine& e = TheEngine();
    char text[2048];
    for (auto _ : state) {
        int32_t length = sizeof text;
        benchmark::DoNotOptimize(e.client->GetTranInfo(&length, text));
    }
}
BENCHMARK(GetTranInfo)->UseRealTime();

void GetWordAlternatives(benchmark::State& state) {
    Engine& e = TheEngine();
    std::vector<char> list(10240);
    for (auto _ : state) {
        int32_t length = static_cast<int32_t>(list.size());
        benchmark::DoNotOptimize(e.client->GetWordAlternatives(3, &length, list.data(), 0));
    }
}
BENCHMARK(GetWordAlternatives)->UseRealTime();

void GetInfo(benchmark::State& state) {
    Engine& e = TheEngine();
    std::vector<uint8_t> record(64000);
    for (auto _ : state) {
        int32_t length = static_cast<int32_t>(record.size());
        benchmark::DoNotOptimize(e.client->GetInfo(&length, record.data(), nullptr, nullptr));
    }
}
BENCHMARK(GetInfo)->UseRealTime();

void GetEntryNotRegistered(benchmark::State& state) {
    Engine& e = TheEngine();
    std::vector<uint8_t> entry(48000);
    for (auto _ : state) {
        int32_t length = static_cast<int32_t>(entry.size());
        benchmark::DoNotOptimize(e.client->GetEntry("zyxw", &length, entry.data()));
    }
}
BENCHMARK(GetEntryNotRegistered)->UseRealTime();

void ReadDictName(benchmark::State& state) {
    Engine& e = TheEngine();
    char name[1024];
    for (auto _ : state)
        benchmark::DoNotOptimize(e.client->ReadDictName(e.dictionary.c_str(), sizeof name, name));
}
BENCHMARK(ReadDictName)->UseRealTime();

void GetVersion(benchmark::State& state) {
    Engine& e = TheEngine();
    char text[256];
    for (auto _ : state) {
        int32_t length = sizeof text;
        benchmark::DoNotOptimize(e.client->GetVersion(&length, text));
    }
}
BENCHMARK(GetVersion)->UseRealTime();

void TranslateShortSentence(benchmark::State& state) {
    Engine& e = TheEngine();
    char text[2048];
    tq::CorrespondenceArray phrases, results;
    for (auto _ : state) {
        int32_t length = sizeof text;
        benchmark::DoNotOptimize(e.client->TranslateSimple(0, "This is a pen.", nullptr, &length,
                                                           text, &phrases, &results, 0));
    }
}
BENCHMARK(TranslateShortSentence)->UseRealTime();

}  // namespace
