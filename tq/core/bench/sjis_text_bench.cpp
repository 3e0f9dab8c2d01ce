// Throughput of the byte loops that every import and check runs over whole files.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "tq/core/sjis_chars.h"

namespace {

// A mixed Shift-JIS text: ASCII, double-byte, half-width katakana with marks, CR LF.
std::string MixedText(size_t size) {
    // 29 bytes. The text is this piece repeated, so double-byte and half-width characters turn up
    // throughout it.
    const std::string piece = "The engine \x96\x7C\x96\xF3 \xB6\xDE\xCA\xDF\xB1 text.\r\n";
    std::string text;
    while (text.size() < size) text += piece;
    // Cuts the last piece to give the exact size. For 32,767 bytes, 1,130 pieces make 32,770 and
    // the cut drops ".\r\n"; another size could end between the two bytes of a double-byte
    // character.
    text.resize(size);
    return text;
}

void BM_NormalizeLineBreaks(benchmark::State& state) {
    const std::string text = MixedText(static_cast<size_t>(state.range(0)));
    // Allocated outside the loop, so the allocation is not timed; twice the input leaves room for
    // two output bytes per input byte.
    std::vector<char> out(text.size() * 2);
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            tq::NormalizeLineBreaks(out.data(), text.data(), static_cast<int>(text.size()), false));
    }
    // Bytes handled over the whole run, from which the library reports bytes per second.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_NormalizeLineBreaks)->Arg(32767);

void BM_HalfToFullKanaString(benchmark::State& state) {
    const std::string text = MixedText(static_cast<size_t>(state.range(0)));
    // One byte more than twice the text: 65,535 for the 32,767 used below.
    std::vector<char> out(text.size() * 2 + 1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            tq::HalfToFullKanaString(out.data(), text.data(), static_cast<int>(text.size())));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_HalfToFullKanaString)->Arg(32767);

void BM_CheckFullWidthText(benchmark::State& state) {
    const std::string text = MixedText(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            tq::CheckFullWidthText(text.data(), static_cast<int>(text.size())));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_CheckFullWidthText)->Arg(32767);

}  // namespace
