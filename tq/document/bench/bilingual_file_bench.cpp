// Saving and reading a full document (9,999 sentences, the document's limit) as a
// bilingual file: texts on both sides with attribute words, a phrase mark per side
// and an analysis record per sentence.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>
#include <string>

#include "platform/testing/recording_message_ui.h"
#include "platform/testing/temp_dir.h"
#include "tq/document/attribute_palette.h"
#include "tq/document/bilingual_document.h"
#include "tq/document/bilingual_file.h"

namespace {

constexpr int32_t kSentences = 9999;

// A document and its palette on a folder of their own. dir is declared before doc, so it is
// destroyed after it, and the document can close its work files while the folder object still
// exists.
struct FullDocument {
    tq_testing::TempDir dir;
    tq::BilingualDocument doc;
    tq::AttributePalette palette;

    explicit FullDocument(bool fill, int32_t number) {
        // The direction is set while the document has no edit buffer yet, so there is nothing to
        // flush under the old direction.
        doc.SetTranslationDirection(tq::kDirectionJE);
        doc.Open(nullptr, 1, "/opt/tq", dir.path().c_str(), number);
        palette.Init(&doc);
        if (!fill) return;
        // "日本語の文章を翻訳します。" and its translation.
        const std::string japanese =
            "\x93\xFA\x96\x7B\x8C\xEA\x82\xCC\x95\xB6\x8F\xCD\x82\xF0\x96\x7C\x96\xF3\x82\xB5\x82"
            "\xDC\x82\xB7\x81\x42";
        const std::string english = "We translate the Japanese sentence into English text.";
        const std::string record(200, 'r');
        const int16_t mark[] = {1, 2, 0, 5, -1, -1};
        for (int32_t i = 0; i < kSentences; ++i) {
            doc.InsertSentence(i, japanese.c_str(), english.c_str(), "", 0, 0, 0, japanese.c_str(),
                               1);
            // InsertSentence takes the index i while the record and the marks take i + 1: the
            // sentence inserted with 0 is addressed as 1 afterwards.
            doc.StoreAnalysisRecord(i + 1, 0, static_cast<int32_t>(record.size()), record.data(),
                                    nullptr, nullptr, 0, 1);
            doc.SetAlignment(i + 1, tq::kKindJapanese, 0, mark, 0);
            doc.SetAlignment(i + 1, tq::kKindEnglish, 0, mark, 0);
        }
        // The last sentence touched may still be held in the edit buffer; the flush brings it into
        // the tables before a benchmark starts.
        doc.FlushEditBuffer(1);
    }
};

void BM_SaveBilingualFile(benchmark::State& state) {
    tq_testing::ScopedRecordingMessageUi messages;
    FullDocument source(true, 1);
    tq::BilingualFile file(&source.doc, &source.palette, nullptr, nullptr);
    const std::string path = (source.dir.path() / "bench.JDR").string();
    // Filling the document happens before the loop and is not timed. The same path is written in
    // each iteration, so the size read afterwards is that of one file.
    for (auto _ : state) {
        if (file.WriteBilingualFile(path, 1, -1) != 0) state.SkipWithError("write failed");
    }
    state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(path));
    // An iteration-invariant rate multiplies the value by the iterations before dividing by the
    // time: 10 iterations in 2 seconds give 9,999 * 10 / 2 = 49,995 sentences a second.
    state.counters["sentences/s"] =
        benchmark::Counter(kSentences, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_SaveBilingualFile)->Unit(benchmark::kMillisecond);

void BM_ReadBilingualFile(benchmark::State& state) {
    tq_testing::ScopedRecordingMessageUi messages;
    FullDocument source(true, 1);
    const std::string path = (source.dir.path() / "bench.JDR").string();
    tq::BilingualFile(&source.doc, &source.palette, nullptr, nullptr)
        .WriteBilingualFile(path, 1, -1);
    // The target starts empty and has its own folder and document number, so its work files stay
    // apart from those of the source.
    FullDocument target(false, 2);
    tq::BilingualFile file(&target.doc, &target.palette, nullptr, nullptr);
    for (auto _ : state) {
        // The reader answers with the number of sentences, so a file read in part counts as a
        // failure too. The target is not emptied between iterations; from the second one on, the
        // read meets a document that was filled before.
        if (file.ReadBilingualFile(path) != kSentences) state.SkipWithError("read failed");
    }
    state.counters["sentences/s"] =
        benchmark::Counter(kSentences, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ReadBilingualFile)->Unit(benchmark::kMillisecond);

// The references for both: the same file's bytes read the way `cat` reads them (128 KiB
// blocks), and written and synced the way `dd conv=fsync` does.
void BM_CatBilingualFileBytes(benchmark::State& state) {
    tq_testing::ScopedRecordingMessageUi messages;
    FullDocument source(true, 1);
    const std::string path = (source.dir.path() / "bench.JDR").string();
    tq::BilingualFile(&source.doc, &source.palette, nullptr, nullptr)
        .WriteBilingualFile(path, 1, -1);
    // bench/run.sh times `cat` and `dd` as whole processes on a copy of these bytes.
    if (const char* keep = std::getenv("TQ_BENCH_KEEP_JDR"))
        std::filesystem::copy_file(path, keep, std::filesystem::copy_options::overwrite_existing);
    // The block is allocated once outside the loop, so the timing covers opening, reading and
    // closing but no allocation.
    std::vector<char> block(128 << 10);
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_RDONLY);
        size_t total = 0;
        // A result of 0 ends the loop at the end of the file, a negative one on an error.
        for (ssize_t n; (n = ::read(fd, block.data(), block.size())) > 0;) total += static_cast<size_t>(n);
        ::close(fd);
        // Keeps the compiler from dropping the sum, which nothing else uses.
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_CatBilingualFileBytes)->Unit(benchmark::kMillisecond);

void BM_DdSyncBilingualFileBytes(benchmark::State& state) {
    tq_testing::ScopedRecordingMessageUi messages;
    FullDocument source(true, 1);
    const std::string path = (source.dir.path() / "bench.JDR").string();
    tq::BilingualFile(&source.doc, &source.palette, nullptr, nullptr)
        .WriteBilingualFile(path, 1, -1);
    // The whole file is taken into memory first, so the timed loop writes without reading from
    // disk.
    std::vector<char> bytes(std::filesystem::file_size(path));
    const int in = ::open(path.c_str(), O_RDONLY);
    const bool whole = ::read(in, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    ::close(in);
    if (!whole) state.SkipWithError("short read");
    const std::string copy = (source.dir.path() / "copy.JDR").string();
    for (auto _ : state) {
        // O_TRUNC empties the copy left by the iteration before, so each round writes the full
        // length again.
        const int fd = ::open(copy.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        for (size_t at = 0; at < bytes.size();) {
            // write may take fewer bytes than it is offered, so `at` advances by the count it
            // returns; one call offers at most 512 KiB.
            const ssize_t n = ::write(fd, bytes.data() + at, std::min<size_t>(bytes.size() - at, 512 << 10));
            if (n <= 0) break;
            at += static_cast<size_t>(n);
        }
        ::fsync(fd);
        ::close(fd);
    }
}
BENCHMARK(BM_DdSyncBilingualFileBytes)->Unit(benchmark::kMillisecond);

}  // namespace
