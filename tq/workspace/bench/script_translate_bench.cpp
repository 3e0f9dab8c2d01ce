// A script's translate(i, i) in the real main window against the stand-in engine
// servers, per call, beside the client library's PLK_Translate of the same sentence
// on the same servers (the library loaded as a caller loads it). The difference is what
// one script call costs around the engine: the script, the view's run, the mode share,
// the waits. Needs a display (xvfb-run).
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <wx/app.h>
#include <wx/evtloop.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "parlink2wemble/parlink2wemble.h"
#include "platform/automation/testing/private_bus.h"
#include "platform/wx/wx_locale.h"
#include "testing/private_settings.h"
#include "tq/script/script_manager.h"
#include "tq/workspace/tests_gui/main_window_harness.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr const char* kSentence = "The river runs to the sea.";

// The script: translate(i, i) over every sentence; exit0 at the first that fails.
std::string TranslateScript(int sentences) {
    return "<SCRIPT LANGUAGE=\"UlmaScript\" NAME=\"bench\" TYPE=\"E\" VERS=\"1\">\n"
           "$i = 1\n"
           "while ($i <= " +
           std::to_string(sentences) +
           ") {\n"
           "    if (translate($i, $i) == 0) {\n        exit0\n    }\n"
           "    $i = $i + 1\n"
           "}\n";
}

void ScriptTranslate(benchmark::State& state) {
    const int sentences = static_cast<int>(state.range(0));
    tq_testing::MainWindowHarness window;
    if (std::string failed = window.Start(); !failed.empty()) {
        state.SkipWithError(failed.c_str());
        return;
    }
    std::string text;
    for (int i = 0; i < sentences; ++i) text += std::string(kSentence) + " ";
    const std::string path = (window.dir / "text.txt").string();
    std::ofstream(path, std::ios::binary) << text << "\n";
    window.view().OpenFileOfKind(path.c_str(), 0);
    std::ofstream(window.dir / "install/script/bench.usc", std::ios::binary)
        << TranslateScript(sentences);
    auto run = [&] {
        return tq::RunScript("bench.usc", window.view().scriptView(), nullptr, nullptr, nullptr, 1);
    };
    // The servers read their dictionaries at the first translation.
    if (window.doc().GetSentenceCount() != sentences || run() < 0) {
        state.SkipWithError("the script's translations failed");
        return;
    }
    for (auto _ : state) {
        const auto start = Clock::now();
        const int16_t result = run();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (result < 0) {
            state.SkipWithError("the script's translations failed");
            break;
        }
        state.SetIterationTime(seconds / sentences);
    }
    window.Stop();
}
BENCHMARK(ScriptTranslate)->Arg(40)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

// The client library's exports, bound from the library file as a C caller binds them.
struct Library {
    void* handle = nullptr;
    decltype(&PLK_CreateClient) create = nullptr;
    decltype(&PLK_SetEngine) setEngine = nullptr;
    decltype(&PLK_Translate) translate = nullptr;
    decltype(&PLK_FreeSentences) freeSentences = nullptr;
    decltype(&PLK_DestroyClient) destroy = nullptr;
    decltype(&SysAllocString) allocString = nullptr;
    decltype(&SysFreeString) freeString = nullptr;

    Library() {
        handle = dlopen((tq_testing::BinaryDir() / "bin/libParlink2Wemble.so").c_str(),
                        RTLD_NOW | RTLD_LOCAL);
        if (!handle) return;
        Bind(create, "PLK_CreateClient");
        Bind(setEngine, "PLK_SetEngine");
        Bind(translate, "PLK_Translate");
        Bind(freeSentences, "PLK_FreeSentences");
        Bind(destroy, "PLK_DestroyClient");
        Bind(allocString, "SysAllocString");
        Bind(freeString, "SysFreeString");
    }
    ~Library() {
        if (handle) dlclose(handle);
    }
    template <typename F>
    void Bind(F& f, const char* name) {
        f = reinterpret_cast<F>(dlsym(handle, name));
    }
    bool Complete() const {
        return create && setEngine && translate && freeSentences && destroy && allocString &&
               freeString;
    }
};

void PlkTranslate(benchmark::State& state) {
    tq_testing::PrivateSettings settings;
    tq_testing::PrivateBus bus;
    if (!tq_testing::PrivateSettings::RegisterEngineServers()) {
        state.SkipWithError("engine registration");
        return;
    }
    Library plk;
    if (!plk.Complete()) {
        state.SkipWithError("no client library");
        return;
    }
    PLK_CLIENT client = nullptr;
    if (plk.create("ja", &client) != S_OK || plk.setEngine(client, "tq6ej", 0) != S_OK) {
        state.SkipWithError("no engine");
        if (client) plk.destroy(client);
        return;
    }
    BSTR sentence = plk.allocString(
        std::u16string(kSentence, kSentence + std::char_traits<char>::length(kSentence)).c_str());
    // The window's run fetches the correspondences of every sentence: so does the call.
    auto translate = [&] {
        int32_t count = 0;
        PLK_Sentence* sentences = nullptr;
        const HRESULT hr =
            plk.translate(client, 0, sentence, PLK_TRANSLATE_EQUIVS, &count, &sentences);
        if (sentences) plk.freeSentences(static_cast<uint32_t>(count), sentences);
        return hr == S_OK && count == 1;
    };
    // The server reads its dictionary at the first translation.
    if (!translate()) state.SkipWithError("translation failed");
    for (auto _ : state) {
        if (!translate()) {
            state.SkipWithError("translation failed");
            break;
        }
    }
    plk.freeString(sentence);
    plk.destroy(client);
}
BENCHMARK(PlkTranslate)->Unit(benchmark::kMillisecond)->Iterations(120)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    int wxArgc = 1;
    char* wxArgv[] = {argv[0], nullptr};
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(wxArgc, wxArgv)) {
        std::fprintf(stderr, "no display: run under xvfb-run\n");
        return 1;
    }
    wxTheApp->CallOnInit();
    platform::InitLocaleFromEnvironment();
    wxEventLoop loop;
    wxEventLoopActivator active(&loop);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}
