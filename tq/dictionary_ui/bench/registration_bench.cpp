// Words registered one after another through the registration commands, as the dialog
// runs them, against the stand-in servers of the build tree on a private session bus.
// Goal: under 5 ms a word (the time per iteration is one word). The commands call the
// engines as tq does (straight to the server where it offers its private address); the
// reference makes the bare call over the same connection, and over the bus daemon.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/automation/testing/private_bus.h"
#include "platform/codepage.h"
#include "testing/private_settings.h"
#include "tq/core/transrv.h"
#include "tq/dictionary/attribute_vocabulary.h"
#include "tq/dictionary/dict_entry_record.h"
#include "tq/dictionary/entry_image.h"
#include "tq/dictionary_ui/dic_reg_commands.h"

namespace {

struct Engines {
    tq_testing::PrivateSettings settings;
    std::unique_ptr<tq_testing::PrivateBus> bus;
    std::unique_ptr<tq::Transrv> ej, je;

    Engines() {
        bus = std::make_unique<tq_testing::PrivateBus>();
        tq_testing::PrivateSettings::RegisterEngineServers();
        ej = Connect(1, "words");
        je = Connect(0, "wordsj");
    }
    // `overBus`: the client leaves the server's private address and calls through the
    // bus daemon.
    std::unique_ptr<tq::Transrv> Connect(int direction, const char* name, bool overBus = false) {
        auto client = std::make_unique<tq::Transrv>(direction);
        if (overBus) {
            platform::automation::DispatchDriver& driver = *client->GetDriver();
            driver.UseDirectConnection(false);
            const std::string progId = driver.progId();
            if (!driver.AttachRunning(progId) || driver.CallsDirectly()) return nullptr;
        }
        const std::string home = (settings.dir / "home").string() + "/";
        client->Init(home.c_str(), 60000);
        const std::string dictionary = (settings.dir / name).string();
        client->WriteDictName(dictionary.c_str(), name);
        client->SetDictName(("\tS01\tW0A" + dictionary).c_str(), 0);
        return client;
    }
    ~Engines() {
        je.reset();
        ej.reset();
        bus.reset();
    }
};

Engines& TheEngines() {
    static Engines engines;
    return engines;
}

// An English word: looked up, its line added, the list written when the next comes.
void BM_RegisterEnglishWords(benchmark::State& state) {
    Engines& e = TheEngines();
    tq::DicRegModel model;
    model.direction = 0;
    tq::DicRegCommands commands(model, e.ej.get(), e.je.get());
    const std::string translation = platform::Utf8ToSjis("訳語");
    int n = 0;
    for (auto _ : state) {
        const std::string word = "word" + std::to_string(n++);
        model.headword = word;
        commands.LookUp();
        model.content = word + " (n) :" + translation;
        if (commands.RegisterTranslation(1) != 1) state.SkipWithError("not registered");
    }
    commands.CommitPending();
}
BENCHMARK(BM_RegisterEnglishWords)->Iterations(1000)->Unit(benchmark::kMillisecond);

// A Japanese word: looked up, its entry built and written through the engine.
void BM_RegisterJapaneseWords(benchmark::State& state) {
    Engines& e = TheEngines();
    tq::DicRegModel model;
    model.direction = 1;
    tq::DicRegCommands commands(model, e.ej.get(), e.je.get());
    const std::string base = platform::Utf8ToSjis("語");
    int n = 0;
    for (auto _ : state) {
        model.headword = base + std::to_string(n++);
        commands.LookUp();
        model.posCode = tq::attr::kN;
        model.subCode = 0;
        model.translation = "word";
        model.patternLine = "+";
        model.translationLine = "= word/N";
        if (commands.RegisterTranslation(1) != 1) state.SkipWithError("not registered");
    }
}
BENCHMARK(BM_RegisterJapaneseWords)->Iterations(1000)->Unit(benchmark::kMillisecond);

// The seed's Japanese entry image under another headword.
std::vector<uint8_t> ImageUnder(const tq::DictEntryRecord& seed, const std::string& word) {
    tq::DictEntryRecord record = seed;
    const int16_t was = record.headword;
    const int16_t id = static_cast<int16_t>(tq::DictEntryAddText(record, word.c_str()));
    for (tq::PosBlock& block : record.blocks)
        if (block.headword == was) block.headword = id;
    record.headword = id;
    tq::DictEntryFreeText(record, was);
    return tq::DictEntrySaveImage(record);
}

// The reference of both: the engine's bare RegisterEntry on a client of its own of the
// same dictionary, storing the bytes the commands stored for a first word under a new
// headword each time. First arg 0: English, 1: Japanese, as above; second arg 0: straight
// to the server as the commands call it, 1: through the bus daemon. An English line names its own headword, and the engine files it
// under that one: each line's seed is replaced by the new word, or every call would only
// rewrite the seed's own line instead of adding a word as the commands do.
void BM_RegisterEntryBare(benchmark::State& state) {
    Engines& e = TheEngines();
    const bool english = state.range(0) == 0;
    const bool overBus = state.range(1) == 1;
    tq::DicRegModel model;
    model.direction = english ? 0 : 1;
    tq::DicRegCommands commands(model, e.ej.get(), e.je.get());
    const std::string prefix = english ? std::string("bare") : platform::Utf8ToSjis("素");
    const std::string seed = prefix + "seed";
    model.headword = seed;
    commands.LookUp();
    if (english) {
        model.content = seed + " (n) :" + platform::Utf8ToSjis("訳語");
    } else {
        model.posCode = tq::attr::kN;
        model.subCode = 0;
        model.translation = "word";
        model.patternLine = "+";
        model.translationLine = "= word/N";
    }
    if (commands.RegisterTranslation(1) != 1) state.SkipWithError("not registered");
    commands.CommitPending();
    // The engine that holds the seed is the one the commands write to.
    std::vector<uint8_t> entry(1 << 16);
    std::unique_ptr<tq::Transrv> engine;
    for (auto [direction, name] : {std::pair{1, "words"}, std::pair{0, "wordsj"}}) {
        std::unique_ptr<tq::Transrv> candidate = e.Connect(direction, name, overBus);
        if (!candidate || candidate->GetDriver()->CallsDirectly() == overBus) {
            state.SkipWithError(overBus ? "no client over the bus daemon" : "no direct client");
            return;
        }
        int32_t length = static_cast<int32_t>(entry.size());
        if (candidate->GetEntry(seed.c_str(), &length, entry.data()) >= 0 && length > 0) {
            entry.resize(static_cast<size_t>(length));
            engine = std::move(candidate);
            break;
        }
    }
    if (!engine) {
        state.SkipWithError("the seed word is in neither engine");
        return;
    }
    const std::string seedText(entry.begin(), entry.end());
    std::string text;
    std::vector<uint8_t> image;
    auto record = tq::DictEntryCreate();
    if (!english && tq::DictEntryLoadImage(*record, entry) != 0) {
        state.SkipWithError("the seed's image does not load");
        return;
    }
    int n = 0;
    for (auto _ : state) {
        const std::string word = prefix + std::to_string(n++);
        const uint8_t* bytes = entry.data();
        size_t size = entry.size();
        if (english) {
            text.clear();
            for (size_t at = 0; at < seedText.size();) {
                size_t end = seedText.find('\n', at);
                end = end == std::string::npos ? seedText.size() : end + 1;
                if (seedText.compare(at, seed.size(), seed) == 0) {
                    text += word;
                    text.append(seedText, at + seed.size(), end - at - seed.size());
                } else {
                    text.append(seedText, at, end - at);
                }
                at = end;
            }
            bytes = reinterpret_cast<const uint8_t*>(text.data());
            size = text.size();
        } else {
            // The image names its headword too; making the word's own is no part of the call.
            state.PauseTiming();
            image = ImageUnder(*record, word);
            state.ResumeTiming();
            bytes = image.data();
            size = image.size();
        }
        int32_t status = 0;
        if (engine->RegisterEntry(word.c_str(), bytes, static_cast<int32_t>(size), &status) < 0)
            state.SkipWithError("RegisterEntry failed");
    }
    // The last word must be there under its own headword: a reference that adds nothing
    // would measure less than a registration.
    const std::string last = prefix + std::to_string(n - 1);
    std::vector<uint8_t> check(1 << 16);
    int32_t length = static_cast<int32_t>(check.size());
    if (n > 0 && (engine->GetEntry(last.c_str(), &length, check.data()) < 0 || length <= 0))
        state.SkipWithError("the reference did not register its words");
}
BENCHMARK(BM_RegisterEntryBare)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Iterations(1000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
