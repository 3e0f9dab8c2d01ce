// Cost of one sentence in the stand-in: word-by-word translation, writing the analysis
// record, and decoding it again as the client does.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "engines/server/analysis_record_writer.h"
#include "engines/server/edict_dictionary.h"
#include "engines/server/user_dictionaries.h"
#include "engines/server/word_translator.h"
#include "tq/core/analysis_record.h"

namespace {

const engines::EdictDictionary& Dictionary() {
    static engines::EdictDictionary d = [] {
        engines::EdictDictionary dictionary;
        const char* source = std::getenv("TQ_SOURCE_DIR");
        dictionary.Load(std::string(source ? source : TQ_BENCH_SOURCE_DIR) +
                        "/engines/server/tests/data/edict_fixture.euc");
        return dictionary;
    }();
    return d;
}

void TranslateSentence(benchmark::State& state) {
    engines::WordTranslator ej(Dictionary(), true);
    engines::Translation t;
    for (auto _ : state) {
        ej.Translate("This big red cat is reading a book of the dog.", {}, t);
        benchmark::DoNotOptimize(t.text.data());
    }
}
BENCHMARK(TranslateSentence);

void WriteAndDecodeTreeRecord(benchmark::State& state) {
    engines::WordTranslator ej(Dictionary(), true);
    engines::Translation t;
    std::string words;
    for (int i = 0; i < state.range(0); ++i) words += "cat ";
    ej.Translate(words, {}, t);
    std::vector<uint8_t> tree;
    for (auto _ : state) {
        auto record = engines::WriteTreeRecord(t);
        benchmark::DoNotOptimize(tq::DecodeTranResNodes(record, tree));
    }
}
BENCHMARK(WriteAndDecodeTreeRecord)->Arg(8)->Arg(127);

// The longest sentence a client sends (2,047 bytes), with a user dictionary listed: every
// word is looked up there first (Japanese: every headword length at every position).
void TranslateWithUserDictionary(benchmark::State& state) {
    const bool ej = state.range(0) != 0;
    const char* source = std::getenv("TQ_SOURCE_DIR");
    const std::string root = source ? source : TQ_BENCH_SOURCE_DIR;
    const auto folder = std::filesystem::temp_directory_path() / ("tqbench-user-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    {
        engines::UserDictionaries user(ej, root + "/tq/dictionary/data");
        const auto file = folder / (ej ? "mine.udc" : "mine.jdc");
        user.WriteName(file, "bench");
        auto ref = user.Acquire(folder / "mine", true);
        if (ej) {
            const std::string lines = "zorp (n,0) :\x93\xe4\r\n";
            user.Register(ref, "zorp", std::vector<uint8_t>(lines.begin(), lines.end()));
        }
        auto words = user.Words({ref});
        engines::WordTranslator translator(Dictionary(), ej);
        // "the zorp reads a book " or a Japanese sentence of the same kind, to 2,047 bytes.
        const std::string unit = ej ? "the zorp reads a book " : "\x8e\x84\x82\xcd\x96\x7b\x82\xf0\x93\xc7\x82\xde\x81\x42";
        std::string sentence;
        while (sentence.size() + unit.size() <= 2047) sentence += unit;
        engines::Translation t;
        for (auto _ : state) {
            translator.Translate(sentence, {}, t, nullptr, words.get());
            benchmark::DoNotOptimize(t.text.data());
        }
        state.counters["bytes"] = static_cast<double>(sentence.size());
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(TranslateWithUserDictionary)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The longest piece a client sends (1,024 characters of English prose) chosen word by
// word from Debian's EDICT, which the servers read: the table, the letter case, the part
// of speech and the ranking of every candidate entry.
void TranslateLongPieceWithEdict(benchmark::State& state) {
    static const engines::EdictDictionary* edict = [] {
        auto* d = new engines::EdictDictionary;
        if (!d->Load("/usr/share/edict/edict")) {
            delete d;
            return static_cast<engines::EdictDictionary*>(nullptr);
        }
        return d;
    }();
    if (!edict) {
        state.SkipWithError("no /usr/share/edict/edict");
        return;
    }
    const std::string unit =
        "When the sun goes down, the ferryman ties his boat to the post and walks home; he eats a simple dinner. ";
    std::string sentence;
    while (sentence.size() + unit.size() <= 1024) sentence += unit;
    engines::WordTranslator ej(*edict, true);
    engines::Translation t;
    for (auto _ : state) {
        ej.Translate(sentence, {}, t);
        benchmark::DoNotOptimize(t.text.data());
    }
    state.counters["words"] = static_cast<double>(std::count(sentence.begin(), sentence.end(), ' '));
}
BENCHMARK(TranslateLongPieceWithEdict)->Unit(benchmark::kMillisecond);

}  // namespace
