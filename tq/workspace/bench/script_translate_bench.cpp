// A script's translate(i, i) in the real main window against the stand-in engine
// servers, per call, in turns with the client library's PLK_Translate of the same
// sentence on the same servers in the same program (the library loaded as a caller
// loads it). The difference is what one script call costs around the engine: the
// script, the view's run, the mode share, the waits. Needs a display (xvfb-run).
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <chrono>
#include <fstream>
#include <string>

#include "parlink2wemble/parlink2wemble.h"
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

// A PLK client of the stand-in English-Japanese engine.
class PlkClient {
  public:
    explicit PlkClient(Library& plk) : plk_(plk) {
        if (!plk_.Complete()) return;
        if (plk_.create("ja", &client_) != S_OK || plk_.setEngine(client_, "tq6ej", 0) != S_OK)
            return;
        sentence_ = plk_.allocString(
            std::u16string(kSentence, kSentence + std::char_traits<char>::length(kSentence))
                .c_str());
    }
    ~PlkClient() {
        if (sentence_) plk_.freeString(sentence_);
        if (client_) plk_.destroy(client_);
    }
    bool Ready() const { return sentence_ != nullptr; }
    // The window's run fetches the correspondences of every sentence: so does the call.
    bool Translate() {
        int32_t count = 0;
        PLK_Sentence* sentences = nullptr;
        const HRESULT hr =
            plk_.translate(client_, 0, sentence_, PLK_TRANSLATE_EQUIVS, &count, &sentences);
        if (sentences) plk_.freeSentences(static_cast<uint32_t>(count), sentences);
        return hr == S_OK && count == 1;
    }

  private:
    Library& plk_;
    PLK_CLIENT client_ = nullptr;
    BSTR sentence_ = nullptr;
};

// Per iteration, the script over every sentence and then as many PLK_Translate calls,
// each timed; the manual time is the script's per call. Counters: both per call (ms)
// and their ratio over the whole run.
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
        return window.view().scriptManager()->RunScript("bench.usc", window.view().scriptView(),
                                                        nullptr, nullptr, nullptr, 1);
    };
    Library plk;
    PlkClient client(plk);
    // The servers read their dictionaries at the first translation.
    if (window.doc().GetSentenceCount() != sentences || run() < 0) {
        state.SkipWithError("the script's translations failed");
        return;
    }
    if (!client.Ready() || !client.Translate()) {
        state.SkipWithError("no client library or engine");
        return;
    }
    double scriptSeconds = 0, plkSeconds = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        const int16_t result = run();
        const double script = std::chrono::duration<double>(Clock::now() - start).count();
        start = Clock::now();
        bool translated = true;
        for (int i = 0; i < sentences && translated; ++i) translated = client.Translate();
        plkSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        if (result < 0 || !translated) {
            state.SkipWithError("translation failed");
            break;
        }
        scriptSeconds += script;
        state.SetIterationTime(script / sentences);
    }
    const double calls = static_cast<double>(state.iterations()) * sentences;
    state.counters["script_ms"] = scriptSeconds * 1000 / calls;
    state.counters["plk_ms"] = plkSeconds * 1000 / calls;
    state.counters["ratio"] = plkSeconds > 0 ? scriptSeconds / plkSeconds : 0;
    window.Stop();
}
BENCHMARK(ScriptTranslate)->Arg(40)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

}  // namespace
