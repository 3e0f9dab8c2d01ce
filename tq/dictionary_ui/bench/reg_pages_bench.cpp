// Reading a registered line into the registration pages of English headwords, as the
// dialog does when it shows one: a line of colons, the worst a page's searches meet.
// Goal: the time grows with the line's length, not its square (256 KB takes about four
// times as long as 64 KB).
#include <benchmark/benchmark.h>

#include <string>

#include "tq/dictionary_ui/dic_reg_commands.h"
#include "tq/dictionary_ui/dic_reg_pages.h"

namespace {

void BM_ReadLineOfColonsIntoEveryPage(benchmark::State& state) {
    tq::DicRegModel model;
    model.direction = 0;
    model.headword = "take";
    tq::DicRegPages pages(model);
    // No irregular-form files: the forms come from the rules.
    pages.SetInflectionSources("/nonexistent/", nullptr);
    pages.SetUp();
    const std::string line = "take(n,*):" + std::string(static_cast<size_t>(state.range(0)), ':');
    for (auto _ : state) {
        for (int position = 1; position <= pages.PageCount(); ++position) {
            model.currentPos = position;
            model.content = line;
            benchmark::DoNotOptimize(pages.LoadEntry());
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * pages.PageCount() *
                            static_cast<int64_t>(line.size()));
}
BENCHMARK(BM_ReadLineOfColonsIntoEveryPage)->Arg(64 << 10)->Arg(256 << 10)->Unit(benchmark::kMillisecond);

}  // namespace
