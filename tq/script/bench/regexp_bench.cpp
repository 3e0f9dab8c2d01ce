// Matching a group repeated over a whole line, at three lengths up to the longest line
// the pattern filter reads: time and memory grow with the line, never faster. And how
// long an exponential expression runs before it gives up.
#include <benchmark/benchmark.h>

#include <string>

#include "tq/script/regex/regexp.h"

namespace {

struct Compiled {
    alignas(tq::RegProgram) unsigned char buffer[2049];
    tq::RegProgram* program;
    explicit Compiled(const char* pattern) : program(tq::RegCompile(pattern, buffer, 2048)) {}
};

std::string Repeated(const char* unit, int64_t count) {
    std::string s;
    for (int64_t i = 0; i < count; ++i) s += unit;
    return s;
}

void BM_GroupOverASingleByteLine(benchmark::State& state) {
    Compiled re("(a)*$");
    const std::string line(static_cast<size_t>(state.range(0)), 'a');
    for (auto _ : state) {
        if (tq::RegExecute(re.program, line.c_str()) != 1) state.SkipWithError(tq::RegLastError());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_GroupOverASingleByteLine)->Arg(10000)->Arg(40000)->Arg(102399)->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

void BM_GroupOverADoubleByteLine(benchmark::State& state) {
    Compiled re("(.)*$");
    const std::string line = Repeated("\x8A\xBF", state.range(0) / 2);  // 漢
    for (auto _ : state) {
        if (tq::RegExecute(re.program, line.c_str()) != 1) state.SkipWithError(tq::RegLastError());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_GroupOverADoubleByteLine)->Arg(10000)->Arg(40000)->Arg(102398)->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

// (あ+)+い over 1 KB of あ: the whole step budget, then the error.
void BM_RunawayExpressionGivesUp(benchmark::State& state) {
    Compiled re("(\x82\xA0+)+\x82\xA2");
    const std::string line = Repeated("\x82\xA0", 512);
    for (auto _ : state) {
        if (tq::RegExecute(re.program, line.c_str()) != 0 ||
            tq::RegLastExecuteStatus() != tq::RegExecuteStatus::kFailed) {
            state.SkipWithError("the expression did not give up");
        }
    }
}
BENCHMARK(BM_RunawayExpressionGivesUp)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
