// Look-up in a full dictionary-name pool: the walk over 990 names that every id of
// the engine string and every document load may cost.
#include <benchmark/benchmark.h>

#include <string>

#include "tq/dictionary_ui/name_pool.h"

namespace {

void FillPool(tq::NamePool& pool) {
    pool.Reset();
    for (int i = 0; i < 990; ++i)
        pool.Add(("/home/user/Orvanta/tova1/ej/dictionary" + std::to_string(i)).c_str());
}

void BM_NamePoolAddLastOfFull(benchmark::State& state) {
    tq::NamePool pool;
    FillPool(pool);
    const std::string last = "/HOME/USER/ORVANTA/TOVA1/EJ/DICTIONARY989";
    for (auto _ : state) benchmark::DoNotOptimize(pool.Add(last.c_str()));
}
BENCHMARK(BM_NamePoolAddLastOfFull);

void BM_NamePoolSaveAndLoad(benchmark::State& state) {
    tq::NamePool pool;
    FillPool(pool);
    std::string blob(static_cast<size_t>(pool.Save(nullptr, 0)), '\0');
    for (auto _ : state) {
        pool.Save(reinterpret_cast<uint8_t*>(blob.data()), static_cast<int32_t>(blob.size()));
        benchmark::DoNotOptimize(pool.Load(reinterpret_cast<const uint8_t*>(blob.data()),
                                           static_cast<int32_t>(blob.size())));
    }
}
BENCHMARK(BM_NamePoolSaveAndLoad);

}  // namespace
