// Speed of the document storage on a full document of 9,999 sentences: building it,
// editing scattered sentences, and searching it from the start. Besides: breaking one
// sentence of 32 to 512 KB into pieces of 1,024 characters, a piece at a time against
// all at once (the time must grow with the length, not its square), and replacing a
// large text of a pool by another (the peak resident size must stay near the larger).
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>

#include "platform/testing/temp_dir.h"
#include "tq/document/bilingual_document.h"
#include "tq/document/text_pool.h"

namespace tq {
namespace {

constexpr int kSentences = 9999;

std::string SentenceText(int i) {
    return "Sentence number " + std::to_string(i) + " tells a short story about the document.";
}

// The text of a sentence carries the index i, not its number: sentence 1 reads "number 0" and
// sentence 9,999 reads "number 9998". The searches below rely on this shift.
void Fill(BilingualDocument& doc) {
    for (int i = 0; i < kSentences; ++i) {
        std::string text = SentenceText(i);
        doc.InsertSentence(i, "", text.c_str(), "\x8A\xBF\x8E\x9A", 0, 0, 0, text.c_str(), 1);
    }
}

// dir is declared first and so destroyed last, after the document that keeps its work files in
// that folder.
struct OpenDocument {
    tq_testing::TempDir dir;
    BilingualDocument doc;
    OpenDocument() { doc.Open(nullptr, 0, "/opt/tq", dir.path().c_str(), 1); }
};

void BM_InsertFullDocument(benchmark::State& state) {
    for (auto _ : state) {
        // Opening and destroying the document fall inside the timed loop, so their cost is part of
        // the result.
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
        // Offset 9 lies just behind "Sentence ", and the four characters inserted are deleted
        // again, so the texts keep their length however many iterations run. The stride visits
        // sentences 1, 3572, 7143, 715 and so on. The delete finds the sentence already in the
        // edit buffer; the flush and load come with the next insert.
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
        // Nothing is taken out again here: after 9,999 iterations the walk starts over at sentence
        // 1, and its text grows by one more character.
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
    // The texts have "number" in small letters, so a hit needs a search that ignores case. The
    // index 9998 stands in the last sentence alone, which makes the search cross the whole
    // document.
    std::string pattern = "NUMBER " + std::to_string(kSentences - 1) + " ";
    for (auto _ : state) {
        // FindText takes position and offset by address, so both are set anew to start each search
        // from the same place.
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
        // Flags of 0 leave out kFindForward, so the search runs from the last sentence back to
        // sentence 1, whose text holds "number 0 ".
        int32_t found = open.doc.FindText(&position, &offset, kKindEnglish, 1, "number 0 ", 0);
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * kSentences);
}
BENCHMARK(BM_FindBackwardToFirstSentence)->Unit(benchmark::kMillisecond);

void BM_RegexFindToLastSentence(benchmark::State& state) {
    OpenDocument open;
    Fill(open.doc);
    // The parentheses form a regex group around the index, so the pattern matches the same
    // sentence as the plain search does.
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


// A sentence of `bytes` without a full stop, as the translation run meets it.
std::string LongSentence(size_t bytes) {
    // The loop adds phrases of 54 characters until the wanted length is reached, so the text can
    // pass it by up to 53 characters, and then by the 16 of the closing words.
    std::string text;
    while (text.size() < bytes) text += "the river runs high in spring and low in late summer, ";
    return text + "and that is all.";
}

void BM_BreakLongSentence(benchmark::State& state) {
    const size_t bytes = static_cast<size_t>(state.range(0)) * 1024;
    const bool atOnce = state.range(1) != 0;
    const std::string text = LongSentence(bytes);
    constexpr int32_t kLimit = 1024;
    constexpr int16_t kEntryChars = 3;
    int32_t pieces = 0;
    for (auto _ : state) {
        // A break changes the document, so each iteration needs a fresh one; building and
        // destroying it are kept out of the measured time.
        state.PauseTiming();
        auto open = std::make_unique<OpenDocument>();
        open->doc.InsertSentence(0, "", text.c_str(), "", 0, 0, 0, "", 1);
        state.ResumeTiming();
        if (atOnce) {
            // The call's result is taken as the number of pieces added, hence the 1 for the
            // sentence that was there before.
            pieces = 1 + open->doc.BreakSentenceIntoPieces(1, kLimit, kEntryChars, 0, 0);
        } else {
            // Each break leaves the rest of the text at the next position, so the walk ends on the
            // last piece and its position equals the count: with three pieces it goes 1, 2, 3.
            // GetCharCount with type 3 takes an entry position and counts visible characters.
            int32_t position = 1;
            while (open->doc.GetCharCount(position, kKindEnglish, kEntryChars, 0) > kLimit)
                open->doc.BreakSentence(position++, kLimit, 0, 0);
            pieces = position;
        }
        state.PauseTiming();
        open.reset();
        state.ResumeTiming();
    }
    state.counters["pieces"] = pieces;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_BreakLongSentence)
    ->ArgsProduct({{32, 128, 512}, {0, 1}})
    ->ArgNames({"kb", "at_once"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

size_t ResidentBytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    // The kernel gives these fields in kB, as "VmRSS:    1234 kB"; stoull skips the leading blanks
    // and stops before the unit. A field that is not found gives 0.
    while (std::getline(status, line))
        if (line.rfind(prefix, 0) == 0) return std::stoull(line.substr(prefix.size())) * 1024;
    return 0;
}

void BM_ReplaceLargeText(benchmark::State& state) {
    // The argument is in MiB: 64 << 20 is 67,108,864 bytes.
    const int32_t bytes = static_cast<int32_t>(state.range(0)) << 20;
    const std::string next(static_cast<size_t>(bytes), 'n');
    double peakMb = 0;
    for (auto _ : state) {
        TextPool pool;
        pool.Create(1, 10, 32000);
        const std::string old(static_cast<size_t>(bytes), 'o');
        pool.Insert(0, old.data(), bytes);
        std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts again from here
        // The pool's old text and both strings are resident by now, so they belong to the base
        // value. What the peak adds comes from Replace: about 64 MB if old and new pool text were
        // held side by side, far less if not.
        const size_t before = ResidentBytes("VmRSS");
        pool.Replace(1, next.data(), bytes);
        peakMb = static_cast<double>(ResidentBytes("VmHWM") - before) / (1 << 20);
        benchmark::DoNotOptimize(pool.Get(1));
    }
    state.counters["text_mb"] = state.range(0);
    state.counters["peak_rss_above_mb"] = peakMb;
}
BENCHMARK(BM_ReplaceLargeText)->Arg(64)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace tq
