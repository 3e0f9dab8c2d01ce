// Decoding an English-to-Japanese analysis record, as the document does for every
// translated sentence: a record of one unit whose nodes are words under phrases, from a
// few nodes to the most a tree holds. The time per node must stay flat as the node count
// grows.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/le_bytes.h"
#include "tq/core/analysis_record.h"

namespace {

// One unit of `count` nodes: every fourth node a phrase at the top, the three after it
// its words, each word with a translation item.
std::vector<uint8_t> PhraseRecord(int count) {
    platform::ByteWriter w;
    w.U8(0);
    w.U8(1);
    w.I16(static_cast<int16_t>(count));
    w.I16(static_cast<int16_t>(count));
    w.I16(0);
    w.I16(0);
    w.I16(0);
    w.Zeros(2);
    w.I16(static_cast<int16_t>(count));
    w.Zeros(16);
    w.I16(0);
    w.I16(static_cast<int16_t>(count * 2));
    w.U8(0);
    w.U8(0xFF);  // no enclosing unit
    w.U8(0);
    w.U8(0);
    w.I16(0);
    w.I16(0);
    w.I16(0);
    w.I16(0);
    w.Zeros(4);
    int phrase = -1;
    for (int n = 0; n < count; ++n) {
        const bool top = n % 4 == 0;
        if (top) phrase = n;
        w.I16(static_cast<int16_t>(n * 2));
        w.I16(top ? 8 : 2);
        w.Zeros(4);
        w.I16(static_cast<int16_t>(n % 12));
        w.U8(1);
        w.Zeros(13);
        w.I16(static_cast<int16_t>(top ? -1 : phrase));
        w.Zeros(2);
        w.I16(static_cast<int16_t>(top ? -1 : n));
        w.Zeros(6);
    }
    for (int i = 0; i < count; ++i) {
        w.I16(static_cast<int16_t>(i * 2));
        w.I16(2);
        w.Zeros(4);
    }
    w.String(std::string(static_cast<size_t>(count * 2), 'e'));
    w.U8(0);
    w.String(std::string(static_cast<size_t>(count * 2), 'j'));
    w.U8(0);
    return w.Take();
}

void BM_DecodeTreeRecord(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const std::vector<uint8_t> record = PhraseRecord(count);
    tq::AnalysisTreeView view;
    if (tq::DecodeTranResNodes(record, view) != 0) {
        state.SkipWithError("the record does not decode");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(tq::DecodeTranResNodes(record, view));
    }
    state.counters["nodes"] = static_cast<double>(view.nodes.size());
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * count);
}
BENCHMARK(BM_DecodeTreeRecord)->Arg(16)->Arg(64)->Arg(144);

}  // namespace
