// Translation of a 1 MB HTML page with the stand-in English-Japanese engine on a private
// session bus. Every engine call is timed where the driver makes it, so the library's
// own time (parsing, segmenting, lifting tags, conversions, assembling the page) is the
// whole time less the engine's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "parlink2wemble/engine_connection.h"
#include "parlink2wemble/tests/fake_engine.h"
#include "parlink2wemble/server_driver.h"
#include "platform/automation/testing/private_bus.h"
#include "platform/testing/temp_dir.h"
#include "testing/engine_registration.h"
#include "testing/private_settings.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Time spent in engine calls: the round trip over the bus and the server's work.
Clock::duration g_engineTime{};

class TimedConnection : public plk::DispatchConnection {
  public:
    explicit TimedConnection(std::unique_ptr<plk::DispatchConnection> inner) : inner_(std::move(inner)) {}
    int32_t Invoke(int32_t dispid, std::vector<platform::automation::DispArg>& args) override {
        auto start = Clock::now();
        struct Add {
            Clock::time_point start;
            ~Add() { g_engineTime += Clock::now() - start; }
        } add{start};
        return inner_->Invoke(dispid, args);
    }

  private:
    std::unique_ptr<plk::DispatchConnection> inner_;
};

class TimedConnector : public plk::EngineConnector {
  public:
    TimedConnector() : inner_(plk::MakeBusConnector()) {}
    bool HasClassId(const std::string& progId) override { return inner_->HasClassId(progId); }
    std::unique_ptr<plk::DispatchConnection> GetActiveObject(const std::string& progId) override {
        return Wrap(inner_->GetActiveObject(progId));
    }
    std::unique_ptr<plk::DispatchConnection> CreateDispatch(const std::string& progId) override {
        return Wrap(inner_->CreateDispatch(progId));
    }
    bool StartServerProgram(const std::string& program, const std::string& progId) override {
        return inner_->StartServerProgram(program, progId);
    }

  private:
    static std::unique_ptr<plk::DispatchConnection> Wrap(std::unique_ptr<plk::DispatchConnection> c) {
        return c ? std::make_unique<TimedConnection>(std::move(c)) : nullptr;
    }
    std::unique_ptr<plk::EngineConnector> inner_;
};

// The test page's body repeated to at least 1 MB: tables, lists, inline markup, entities.
std::string MegabytePage() {
    std::ifstream in(tq_testing::SourceDir() / "parlink2wemble/tests/data/page.html", std::ios::binary);
    std::string page((std::istreambuf_iterator<char>(in)), {});
    size_t bodyStart = page.find("<h1");
    size_t bodyEnd = page.find("</body>");
    std::string body = page.substr(bodyStart, bodyEnd - bodyStart);
    std::string out = page.substr(0, bodyStart);
    while (out.size() < (1u << 20)) out += body;
    return out + page.substr(bodyEnd);
}

void BM_TranslateMegabytePage(benchmark::State& state) {
    tq_testing::PrivateSettings settings;
    // The system dictionary of the stand-in: Debian's edict when installed.
    std::string edict = fs::exists("/usr/share/edict/edict")
                            ? "/usr/share/edict/edict"
                            : (tq_testing::SourceDir() / "engines/server/tests/data/edict_fixture.euc").string();
    tq_testing::ScopedEnv dictionary("ORVANTA_EDICT", edict);
    {
        tq_testing::PrivateBus bus;
        auto root = tq_testing::BinaryDir();
        tq_testing::PrivateSettings::RegisterEngineServers();
        const std::string data = (root / "bin").string() + "/";
        plk::Transvr driver(data.c_str(), std::make_unique<TimedConnector>());
        if (driver.Init("ja", data + "Parlink2Wemble.xml") != S_OK || driver.Start("tq6ej") != S_OK) {
            state.SkipWithError("no engine");
            return;
        }
        const std::string page = MegabytePage();
        std::string out;
        // The server reads its dictionary while it starts: wait for that outside the timing.
        driver.TranslatePage("<p>This is a pen.", false, out);
        double ours = 0, engine = 0;
        for (auto _ : state) {
            g_engineTime = {};
            auto start = Clock::now();
            if (driver.TranslatePage(page, false, out) != S_OK) state.SkipWithError("translation failed");
            auto total = Clock::now() - start;
            engine += std::chrono::duration<double, std::milli>(g_engineTime).count();
            ours += std::chrono::duration<double, std::milli>(total - g_engineTime).count();
            benchmark::DoNotOptimize(out.data());
        }
        const double megabytes = static_cast<double>(page.size()) / (1 << 20);
        state.counters["ours_ms_per_MB"] = ours / state.iterations() / megabytes;
        state.counters["engine_ms_per_MB"] = engine / state.iterations() / megabytes;
        state.SetBytesProcessed(static_cast<int64_t>(page.size()) * state.iterations());
    }
}
BENCHMARK(BM_TranslateMegabytePage)->Unit(benchmark::kMillisecond)->Iterations(3);

// A page over the scripted engine, the library's own time alone; the engine carries tags.
void TranslateLibraryOnly(benchmark::State& state, const std::string& page) {
    tq_testing::PrivateSettings settings;
    const fs::path& root = settings.dir.path();
    fs::create_directories(root / "ej/bin");
    std::ofstream(root / "ej/bin/tqej6.srv") << "x";
    tq_testing::RegisterEngineServers(root);
    plk_testing::FakeEngine engine;
    const std::string data = (tq_testing::BinaryDir() / "bin").string() + "/";
    plk::Transvr driver(data.c_str(), engine.Connector());
    if (driver.Init("ja", data + "Parlink2Wemble.xml") != S_OK || driver.Start("tq6ej") != S_OK) {
        state.SkipWithError("no engine");
        return;
    }
    std::string out;
    for (auto _ : state) {
        engine.calls.clear();
        if (driver.TranslatePage(page, false, out) != S_OK) state.SkipWithError("translation failed");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(page.size()) * state.iterations());
}

// The same page with an in-process scripted engine: the library's own time alone, without
// a bus or a server, for following it from change to change.
void BM_TranslateMegabytePageLibraryOnly(benchmark::State& state) { TranslateLibraryOnly(state, MegabytePage()); }
BENCHMARK(BM_TranslateMegabytePageLibraryOnly)->Unit(benchmark::kMillisecond)->Iterations(3);

// One sentence without a full stop as long as the page (size in KB): the time must grow
// with the length, not with its square.
void BM_PageOfOneLongSentence(benchmark::State& state) {
    std::string page = "<html><body><p>";
    while (page.size() < (static_cast<size_t>(state.range(0)) << 10)) page += "word, ";
    TranslateLibraryOnly(state, page + "</p></body></html>");
}
BENCHMARK(BM_PageOfOneLongSentence)->Arg(600)->Arg(1200)->Arg(2400)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// One sentence of many bold words (thousands of tags): lifting, normalising and putting
// the tags back must grow with their number, not with its square.
void BM_SentenceOfManyTags(benchmark::State& state) {
    std::string page = "<html><body><p>";
    for (int64_t i = 0; i < state.range(0); ++i) page += "<b>w</b> ";
    TranslateLibraryOnly(state, page + "end.</p></body></html>");
    state.counters["tags"] = static_cast<double>(state.range(0) * 2);
}
BENCHMARK(BM_SentenceOfManyTags)->Arg(12500)->Arg(25000)->Arg(50000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
