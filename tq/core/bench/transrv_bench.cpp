// Round trips to a stand-in engine server of the build tree on a private session bus:
// the small calls the core makes, each through Transrv as the program calls it, each
// beside a bare D-Bus ping of the same server. Goal: every small call within twice the
// ping (counter "ratio").
#include <benchmark/benchmark.h>
#include <gio/gio.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/automation/automation_bus.h"
#include "platform/automation/testing/private_bus.h"
#include "testing/private_settings.h"
#include "tq/core/transrv.h"

namespace {

// One server and one connected client for the whole program.
struct Engine {
    // Declared first, so it is built before the bus and the client and destroyed after both.
    tq_testing::PrivateSettings settings;
    std::unique_ptr<tq_testing::PrivateBus> bus;
    std::unique_ptr<tq::Transrv> client;
    std::string dictionary;

    // The order matters: the bus and the registered servers must exist before the client connects.
    // The one translation gives the later result queries something to ask about, and the name
    // written for the dictionary path is what the ReadDictName benchmark reads back.
    Engine() {
        bus = std::make_unique<tq_testing::PrivateBus>();
        tq_testing::PrivateSettings::RegisterEngineServers();
        client = std::make_unique<tq::Transrv>(1);
        std::string home = (settings.dir / "home").string() + "/";
        client->Init(home.c_str(), 60000);
        char text[2048];
        // Passed by pointer, as the buffer's size. The benchmarks below set such a length anew in
        // each iteration, so a value changed by one call cannot reach the next.
        int32_t length = sizeof text;
        tq::CorrespondenceArray phrases, results;
        client->TranslateSimple(0, "This is a pen.", nullptr, &length, text, &phrases, &results, 0);
        dictionary = (settings.dir / "words").string();
        client->WriteDictName(dictionary.c_str(), "words");
    }
    // Drops the client while the bus it talks over still runs. The settings member outlives this
    // body and goes last.
    ~Engine() {
        client.reset();
        bus.reset();
    }
};

// Built on the first call and then shared by the benchmarks that run, so server state left by one
// of them is there for the next.
Engine& TheEngine() {
    static Engine engine;
    return engine;
}

// A bare D-Bus ping of the server's connection: the floor of any call to it.
void Ping(const Engine& e) {
    // Fetched on the first ping and kept, so later pings pay for the round trip alone.
    static GDBusConnection* connection =
        platform::automation::AutomationBus::Instance().Connection();
    // Addressed to the target of the client's own driver, so ping and measured call reach the same
    // server. It waits at most 5,000 ms. With no error pointer given, a failure shows as a null
    // reply, and then there is nothing to release.
    GVariant* reply = g_dbus_connection_call_sync(
        connection, e.client->GetDriver()->target().c_str(), "/", "org.freedesktop.DBus.Peer",
        "Ping", nullptr, nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
    if (reply) g_variant_unref(reply);
}

// Times the call and a ping in turn, so that both meet the same load of the machine;
// the time reported is the call's, and the counters give the ping and the ratio.
template <typename Call>
void Paired(benchmark::State& state, Call call) {
    // Taken before the loop, so starting the server and the first translation stay out of the
    // timing.
    Engine& e = TheEngine();
    using Clock = std::chrono::steady_clock;
    // The braces set both sums to zero; a plain duration declaration would leave them
    // uninitialised.
    Clock::duration pings{}, calls{};
    for (auto _ : state) {
        // Keeps the ping out of the time the library reports; the ping is measured with the local
        // clock instead.
        state.PauseTiming();
        auto t0 = Clock::now();
        Ping(e);
        pings += Clock::now() - t0;
        state.ResumeTiming();
        // The call is timed a second time here, inside the library's own timing, because the ratio
        // needs both sums from the same clock.
        auto t1 = Clock::now();
        call(*e.client);
        calls += Clock::now() - t1;
    }
    // Read after the loop, when the iteration count is final. 1,000 iterations with 50 ms of pings
    // in all give ping_us = 50.
    double n = static_cast<double>(state.iterations());
    state.counters["ping_us"] = std::chrono::duration<double, std::micro>(pings).count() / n;
    state.counters["call_us"] = std::chrono::duration<double, std::micro>(calls).count() / n;
    // Both counts are in the same clock ticks, so no unit conversion is needed. The cast keeps the
    // fraction: 300 over 200 gives 1.5, where integer division would give 1.
    state.counters["ratio"] = static_cast<double>(calls.count()) / pings.count();
}

// Measures the ping against itself. Its ratio should come out near 1, and its distance from 1
// shows the noise of the pairing.
void BusPing(benchmark::State& state) {
    Paired(state, [](tq::Transrv&) { Ping(TheEngine()); });
}
// A call mostly waits for the server, which costs this process little CPU time, so wall time must
// drive the result and the choice of iterations.
BENCHMARK(BusPing)->UseRealTime();

void IsBusy(benchmark::State& state) {
    Paired(state, [](tq::Transrv& c) { benchmark::DoNotOptimize(c.IsBusy()); });
}
BENCHMARK(IsBusy)->UseRealTime();

// Calls Lock over and over with no Unlock in between; the Unlock benchmark registered next works
// on the same client.
void Lock(benchmark::State& state) {
    Paired(state, [](tq::Transrv& c) { benchmark::DoNotOptimize(c.Lock()); });
}
BENCHMARK(Lock)->UseRealTime();

void Unlock(benchmark::State& state) {
    Paired(state, [](tq::Transrv& c) { benchmark::DoNotOptimize(c.Unlock()); });
}
BENCHMARK(Unlock)->UseRealTime();

void GetLearnState(benchmark::State& state) {
    Paired(state, [](tq::Transrv& c) { benchmark::DoNotOptimize(c.GetLearnState()); });
}
BENCHMARK(GetLearnState)->UseRealTime();

void GetEquiv(benchmark::State& state) {
    Paired(state, [](tq::Transrv& c) {
        uint8_t record[44];
        int32_t length = sizeof record;
        benchmark::DoNotOptimize(c.GetEquiv(0, 11, &length, record));
    });
}
BENCHMARK(GetEquiv)->UseRealTime();

// The same call as GetEquiv above but for the second argument, 4 instead of 11, so the two results
// can be compared directly.
void GetEquivNoCorrespondence(benchmark::State& state) {
    Paired(state, [](tq::Transrv& c) {
        uint8_t record[44];
        int32_t length = sizeof record;
        benchmark::DoNotOptimize(c.GetEquiv(0, 4, &length, record));
    });
}
BENCHMARK(GetEquivNoCorrespondence)->UseRealTime();

void GetTranInfo(benchmark::State& state) {
    Paired(state, [](tq::Transrv& c) {
        char text[2048];
        int32_t length = sizeof text;
        benchmark::DoNotOptimize(c.GetTranInfo(&length, text));
    });
}
BENCHMARK(GetTranInfo)->UseRealTime();

void GetWordAlternatives(benchmark::State& state) {
    Paired(state, [](tq::Transrv& c) {
        // Static, so the 10,240 bytes are allocated in the first iteration and not in every timed
        // call. GetInfo and GetEntryNotRegistered keep their larger buffers the same way.
        static std::vector<char> list(10240);
        int32_t length = static_cast<int32_t>(list.size());
        benchmark::DoNotOptimize(c.GetWordAlternatives(3, &length, list.data(), 0));
    });
}
BENCHMARK(GetWordAlternatives)->UseRealTime();

// Asks again and again about a translation already made. The benchmark that translates is
// registered last and uses the same sentence as Engine's constructor.
void GetResult(benchmark::State& state) {
    Paired(state, [](tq::Transrv& c) {
        char text[2048];
        int32_t length = sizeof text;
        benchmark::DoNotOptimize(c.GetResult(&length, text));
    });
}
BENCHMARK(GetResult)->UseRealTime();

void GetInfo(benchmark::State& state) {
    Paired(state, [](tq::Transrv& c) {
        static std::vector<uint8_t> record(64000);
        int32_t length = static_cast<int32_t>(record.size());
        benchmark::DoNotOptimize(c.GetInfo(&length, record.data(), nullptr, nullptr));
    });
}
BENCHMARK(GetInfo)->UseRealTime();

void GetEntryNotRegistered(benchmark::State& state) {
    Paired(state, [](tq::Transrv& c) {
        static std::vector<uint8_t> entry(48000);
        int32_t length = static_cast<int32_t>(entry.size());
        benchmark::DoNotOptimize(c.GetEntry("zyxw", &length, entry.data()));
    });
}
BENCHMARK(GetEntryNotRegistered)->UseRealTime();

void ReadDictName(benchmark::State& state) {
    Paired(state, [](tq::Transrv& c) {
        char name[1024];
        // Here the size goes by value and before the buffer, unlike the calls that take a pointer
        // to the length.
        benchmark::DoNotOptimize(c.ReadDictName(TheEngine().dictionary.c_str(), sizeof name, name));
    });
}
BENCHMARK(ReadDictName)->UseRealTime();

void GetVersion(benchmark::State& state) {
    Paired(state, [](tq::Transrv& c) {
        char text[256];
        int32_t length = sizeof text;
        benchmark::DoNotOptimize(c.GetVersion(&length, text));
    });
}
BENCHMARK(GetVersion)->UseRealTime();

void TranslateShortSentence(benchmark::State& state) {
    Paired(state, [](tq::Transrv& c) {
        char text[2048];
        int32_t length = sizeof text;
        // Built anew in each iteration, inside the timed part. An array is small: 32 entries of 6
        // bytes and the count make 194 bytes.
        tq::CorrespondenceArray phrases, results;
        benchmark::DoNotOptimize(
            c.TranslateSimple(0, "This is a pen.", nullptr, &length, text, &phrases, &results, 0));
    });
}
BENCHMARK(TranslateShortSentence)->UseRealTime();

}  // namespace
