// Speed of the document storage on a full document of 9,999 sentences: building it,
// editing scattered sentences, and searching it from the start.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/testing/temp_dir.h"
#include "tq/document/bilingual_document.h"

namespace tq {
namespace {

constexpr int kSentences = 9999;

std::string SentenceText(int i) {
    return "Sentence number " + std::to_string(i) + " tells a short story about the document.";
}

void Fill(BilingualDocument& doc) {
    for (int i = 0; i < kSentences; ++i) {
        std::string text = SentenceText(i);
        doc.InsertSentence(i, "", text.c_str(), "\x8A\xBF\x8E\x9A", 0, 0, 0, text.c_str(), 1);
    }
}

struct OpenDocument {
    tq_testing::TempDir dir;
    BilingualDocument doc;
    OpenDocument() { doc.Open(nullptr, 0, "/opt/tq", dir.path().c_str(), 1); }
};

void BM_InsertFullDocument(benchmark::State& state) {
    for (auto _ : state) {
        OpenDocument open;
        Fill(open.doc);
        benchmark::DoNotOptimize(open.doc.GetSentenceCount());
    }
    state.SetItemsProcessed(state.iterations() * kSentences);
}
BENCHMARK(BM_InsertFullDocument)->Unit(benchmark::kMillisecond);

void BM_EditScatteredSentences(benchmark::State& state) {
    OpenDocument open;
    Fill(open.doc);
    int i = 0;
    for (auto _ : state) {
        // A stride through the document moves the pools' gaps every time.
        int32_t sentence = 1 + (i * 3571) % kSentences;
        open.doc.InsertTextAt(sentence, 9, kKindEnglish, "new ", 4, 1, 0);
        open.doc.DeleteRange(sentence, 9, kKindEnglish, 4, 1, 0);
        ++i;
    }
    open.doc.FlushEditBuffer(1);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EditScatteredSentences)->Unit(benchmark::kMicrosecond);

void BM_EditInDocumentOrder(benchmark::State& state) {
    OpenDocument open;
    Fill(open.doc);
    int i = 0;
    for (auto _ : state) {
        int32_t sentence = 1 + i % kSentences;
        open.doc.InsertTextAt(sentence, 0, kKindOutput, "x", 1, 1, 0);
        ++i;
    }
    open.doc.FlushEditBuffer(1);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EditInDocumentOrder)->Unit(benchmark::kMicrosecond);

void BM_FindToLastSentence(benchmark::State& state) {
    OpenDocument open;
    Fill(open.doc);
    std::string pattern = "NUMBER " + std::to_string(kSentences - 1) + " ";
    for (auto _ : state) {
        int32_t position = 1;
        int32_t offset = 0;
        int32_t found =
            open.doc.FindText(&position, &offset, kKindEnglish, 1, pattern.c_str(), kFindForward);
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * kSentences);
}
BENCHMARK(BM_FindToLastSentence)->Unit(benchmark::kMillisecond);

void BM_FindBackwardToFirstSentence(benchmark::State& state) {
    OpenDocument open;
    Fill(open.doc);
    for (auto _ : state) {
        int32_t position = kSentences;
        int32_t offset = 0;
        int32_t found = open.doc.FindText(&position, &offset, kKindEnglish, 1, "number 0 ", 0);
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * kSentences);
}
BENCHMARK(BM_FindBackwardToFirstSentence)->Unit(benchmark::kMillisecond);

void BM_RegexFindToLastSentence(benchmark::State& state) {
    OpenDocument open;
    Fill(open.doc);
    std::string pattern = "number (" + std::to_string(kSentences - 1) + ") ";
    for (auto _ : state) {
        int32_t position = 1;
        int32_t offset = 0;
        int32_t found = open.doc.FindText(&position, &offset, kKindEnglish, 1, pattern.c_str(),
                                          kFindForward | kFindRegex);
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * kSentences);
}
BENCHMARK(BM_RegexFindToLastSentence)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tq
