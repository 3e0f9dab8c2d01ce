// Parsing and writing of dictionary entries: 100,000 generated entries of nouns, verbs
// and adjectives, as source text and as entry lines, and through the entry image.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tq/dictionary/entry_image.h"
#include "tq/dictionary/entry_source_writer.h"
#include "tq/dictionary/entry_syntax.h"
#include "tq/dictionary/source_parser.h"

namespace {

constexpr int kEntries = 100000;

// A headword of three hiragana that numbers the entry, and its ending.
std::string Stem(int n) {
    std::string s;
    for (int i = 0; i < 3; ++i) {
        const int kana = 0x82A0 + (n % 40) * 2;
        s += static_cast<char>(kana >> 8);
        s += static_cast<char>(kana & 0xFF);
        n /= 40;
    }
    return s;
}

const std::string kKu = "\x82\xAD";        // く
const std::string kI = "\x82\xA2";         // い
const std::string kGa = "\x82\xAA";        // が
const std::string kWo = "\x82\xF0";        // を

// Source text: every third entry a verb with two cases, an adjective, or a noun.
std::string SourceText() {
    std::string text;
    for (int n = 0; n < kEntries; ++n) {
        const std::string word = "w" + std::to_string(n);
        switch (n % 3) {
            case 0:
                text += "*" + Stem(n) + kKu + "/V/K5/\n+ 1/HUM/" + kGa + " 2/" + kWo + "\n= " + word +
                        "/V/IT=" + word + "s," + word + "ed," + word + "ed," + word + "ing/ 2\n";
                break;
            case 1: text += "*" + Stem(n) + kI + "/A/A1/\n= " + word + "/PRED/\n"; break;
            default: text += "*" + Stem(n) + "/N/ANI/\n= " + word + "/IT=" + word + "s/PL/\n= other/N/\n"; break;
        }
    }
    return text;
}

// The same entries as entry lines (headword, pattern and translation lines).
std::vector<std::vector<std::string>> EntryLines() {
    std::vector<std::vector<std::string>> entries;
    entries.reserve(kEntries);
    for (int n = 0; n < kEntries; ++n) {
        const std::string word = "w" + std::to_string(n);
        switch (n % 3) {
            case 0:
                entries.push_back({"*" + Stem(n) + kKu + "/V/K5/", "+ 1/HUM/" + kGa + " 2/" + kWo,
                                   "= 1 " + word + "/V/IT=" + word + "s," + word + "ed," + word + "ed," + word +
                                       "ing 2"});
                break;
            case 1: entries.push_back({"*" + Stem(n) + kI + "/A/A1/", "+", "= " + word + "/PRED"}); break;
            default: entries.push_back({"*" + Stem(n) + "/N/ANI/", "+", "= " + word + "/IT=" + word + "s/PL"}); break;
        }
    }
    return entries;
}

// Source text in, every entry written back as source lines.
void BM_SourceParseAndWrite100k(benchmark::State& state) {
    std::string text = SourceText();
    auto record = tq::DictEntryCreate();
    std::string out;
    for (auto _ : state) {
        std::FILE* file = fmemopen(text.data(), text.size(), "rb");
        tq::TransferCounts counts;
        size_t bytes = 0;
        tq::EntrySourceParse("bench.src", file, nullptr, nullptr, *record,
                             [&](tq::DictEntryRecord& r, tq::StoredEntryLookup*, const tq::TransferCounts&, int) {
                                 tq::FormatEntrySource(r, out, 65536);
                                 bytes += out.size();
                                 return 0;
                             },
                             &counts);
        std::fclose(file);
        if (counts.entries != kEntries || counts.errors) state.SkipWithError("entries lost");
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kEntries);
}
BENCHMARK(BM_SourceParseAndWrite100k)->Unit(benchmark::kMillisecond);

// Entry lines in, the canonical lines out, as the registration cursor does it.
void BM_EntryLinesParseAndWrite100k(benchmark::State& state) {
    const auto entries = EntryLines();
    auto record = tq::DictEntryCreate();
    std::string line;
    for (auto _ : state) {
        size_t bytes = 0;
        for (const auto& e : entries) {
            tq::DictEntryClear(*record);
            tq::DictEntryParseLine(*record, e[0].c_str(), 0);
            tq::DictEntryBumpBlockCount(*record);
            tq::DictEntryParseLine(*record, e[1].c_str(), record->blocks[0].pos);
            tq::DictEntryAddPattern(*record, 0, 99);
            tq::DictEntryParseLine(*record, e[2].c_str(), 0);
            if (tq::DictEntryAddTranslation(*record, 0, 0, 99) < 0) state.SkipWithError(e[2].c_str());
            tq::DictEntryGetPatternText(*record, 0, 0, line);
            bytes += line.size();
            tq::DictEntryGetTranslationText(*record, 0, 0, 0, line);
            bytes += line.size();
        }
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kEntries);
}
BENCHMARK(BM_EntryLinesParseAndWrite100k)->Unit(benchmark::kMillisecond);

// One entry saved to an image and loaded back (with the load's full check).
void BM_EntryImageSaveAndLoad(benchmark::State& state) {
    const auto entries = EntryLines();
    auto record = tq::DictEntryCreate();
    tq::DictEntryParseLine(*record, entries[0][0].c_str(), 0);
    tq::DictEntryBumpBlockCount(*record);
    tq::DictEntryParseLine(*record, entries[0][1].c_str(), record->blocks[0].pos);
    tq::DictEntryAddPattern(*record, 0, 99);
    tq::DictEntryParseLine(*record, entries[0][2].c_str(), 0);
    tq::DictEntryAddTranslation(*record, 0, 0, 99);
    auto loaded = tq::DictEntryCreate();
    for (auto _ : state) {
        const auto image = tq::DictEntrySaveImage(*record);
        if (tq::DictEntryLoadImage(*loaded, image) != 0) state.SkipWithError("refused");
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_EntryImageSaveAndLoad);

}  // namespace
