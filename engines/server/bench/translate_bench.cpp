// Cost of one sentence in the stand-in: word-by-word translation, writing the analysis
// record, and decoding it again as the client does.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "engines/server/analysis_record_writer.h"
#include "engines/server/edict_dictionary.h"
#include "engines/server/word_translator.h"
#include "tq/core/analysis_record.h"

namespace {

const engines::EdictDictionary& Dictionary() {
    static engines::EdictDictionary d = [] {
        engines::EdictDictionary dictionary;
        const char* source = std::getenv("TQ_SOURCE_DIR");
        dictionary.Load(std::string(source ? source : TQ_BENCH_SOURCE_DIR) + "/engines/server/tests/data/edict_fixture.euc");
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

}  // namespace
