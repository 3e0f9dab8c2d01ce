// 1,000 English sentences through the grammar-correction library, beside Hunspell's
// own spelling check of the same words.
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <cctype>
#include <cstring>
#include <hunspell/hunspell.hxx>
#include <memory>
#include <string>
#include <vector>

#include "engines/grammar/gcs_binding.h"

namespace {

std::vector<std::string> Sentences() {
    static const char* const kBase[] = {
        "The translator checks the English text before it is sent.",
        "We translate documents from English into Japanese every week.",
        "Please send me the report by Friday afternoon.",
        "The results were better than we expected.",
        "She has a apple in her bag.",
        "He go to the office by train.",
        "The the meeting starts at ten.",
        "Because the server was down.",
        "Our customers recieve the manuals in two languages.",
        "I finished the draft I sent it to the editor.",
        "It rains a lot in June and July.",
        "The new version of the dictionary contains many technical terms.",
        "Could you check whether the figures in the table are correct?",
        "An user reported that the program stopped responding.",
        "The engine translates each sentence separately.",
        "They have finished the translation of the contract.",
    };
    std::vector<std::string> sentences;
    for (int i = 0; sentences.size() < 1000; ++i)
        sentences.push_back(kBase[i % (sizeof kBase / sizeof kBase[0])]);
    return sentences;
}

struct Library {
    Library() {
        handle = dlopen(TQ_INSTALL_ROOT "/bin/GCDLLWNT.so", RTLD_NOW | RTLD_LOCAL);
        ok = gcs::BindGcsFunctions(handle, &f);
        std::memset(&user, 0, sizeof user);
        user.signature = kGcsUserSignature;
        block.profilePath = profile.data();
        block.mainDatabasePaths[0] = database.data();
        block.strictness = 1;
        ok = ok && f.Ginit(GINIT_START, &block, &user) == GINIT_OK;
    }
    ~Library() {
        int32_t scratch[12] = {};
        if (ok) f.Gterm(1, 0, scratch, &user);
    }
    void* handle = nullptr;
    bool ok = false;
    gcs::GcsFunctions f;
    GcsUser user;
    GinitBlock block{};
    std::string profile = TQ_INSTALL_ROOT "/sys/genpfjpa.dat";
    std::string database = TQ_INSTALL_ROOT "/sys/gen3mjpa.dat";
};

void CheckAll(benchmark::State& state, int mode) {
    static Library library;
    if (!library.ok) {
        state.SkipWithError("the library did not start");
        return;
    }
    auto sentences = Sentences();
    for (auto _ : state) {
        for (const std::string& s : sentences) {
            int32_t consumed = 0;
            benchmark::DoNotOptimize(library.f.GCS(s.c_str(), static_cast<int32_t>(s.size() + 1),
                                                   mode, 0, &consumed, &library.user));
        }
    }
    state.counters["sentences/s"] = benchmark::Counter(
        static_cast<double>(state.iterations() * sentences.size()), benchmark::Counter::kIsRate);
}

void BM_GcsGrammarAndSpelling(benchmark::State& state) { CheckAll(state, GCS_MODE_GRAMMAR); }
void BM_GcsSpellingOnly(benchmark::State& state) { CheckAll(state, GCS_MODE_SPELLING); }

void BM_HunspellSpellingOnly(benchmark::State& state) {
    Hunspell hunspell("/usr/share/hunspell/en_US.aff", "/usr/share/hunspell/en_US.dic");
    auto sentences = Sentences();
    for (auto _ : state) {
        for (const std::string& s : sentences) {
            size_t i = 0;
            while (i < s.size()) {
                while (i < s.size() && !std::isalpha(static_cast<unsigned char>(s[i]))) ++i;
                size_t j = i;
                while (j < s.size() && (std::isalpha(static_cast<unsigned char>(s[j])) || s[j] == '\'')) ++j;
                if (j > i) benchmark::DoNotOptimize(hunspell.spell(s.substr(i, j - i)));
                i = j;
            }
        }
    }
    state.counters["sentences/s"] = benchmark::Counter(
        static_cast<double>(state.iterations() * sentences.size()), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_GcsGrammarAndSpelling)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GcsSpellingOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HunspellSpellingOnly)->Unit(benchmark::kMillisecond);

}  // namespace
