// Throughput of the sentence segmenters against ICU's sentence break iterator on the
// same generated text (about 10 MB), English and Japanese. Prints both figures and
// their ratio after the run.
#include <benchmark/benchmark.h>
#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "textscan/abbreviation_lists.h"
#include "textscan/sentence_segmenters.h"
#include "testing/prose_files.h"

namespace {

// Times the sentence segmenters and bare scanners against ICU in three ways: each side alone, both
// in alternating pairs, and on very long single tokens or sentences that would show more than
// linear time. The texts come from two lazily built corpora that keep each text both as bytes for
// our side and as UTF-16 for ICU, so no conversion falls inside a timed loop. RunPaired stores its
// throughputs and their ratio as counters. RatioReporter collects those by benchmark function name
// and prints a summary once all runs are over, so counter and function names tie the two together.
constexpr size_t kTextBytes = 10 * 1024 * 1024;

const std::vector<std::string>& EnglishSentences() {
    static const std::vector<std::string> sentences = {
        "The committee met on Jan. 5 to discuss the budget for the coming year.",
        "Dr. Smith said that the results were better than expected.",
        "See Fig. 3 and No. 12 for the details of the measurement.",
        "It costs $1,250.75, which is about 3.5 percent more than last year.",
        "We will meet at 10:30 in room 4.b, e.g. the large one on the left.",
        "\"Stop!\" she cried, but nobody listened to her.",
        "Why would anyone want to do that?",
        "The U.S. delegation arrived late; the talks began without them.",
        "Mr. Jones (the treasurer) presented a well-known report.",
        "Prices rose sharply in the first quarter and fell in the second.",
        "Open the file config.txt and change the value of max_size.",
        "This is, however, only part of the story...",
        "Read the manual before you start the machine.",
        "They visited Paris, Rome and Berlin in three weeks.",
    };
    return sentences;
}

// Paragraphs of varied sentences wrapped at about 72 columns, with blank lines, list
// items and headings between them.
std::string MakeEnglishText(size_t bytes) {
    // The fixed seed and plain % on the generator's output, instead of a standard distribution
    // whose results vary between libraries, give the same text on every run and platform.
    std::mt19937 random(42);
    const auto& sentences = EnglishSentences();
    std::string text;
    // The size is tested only before a paragraph, so the last one may run past the target. The
    // extra 1024 bytes hold the longest paragraph (heading, list and eight sentences), so the
    // string does not reallocate.
    text.reserve(bytes + 1024);
    int paragraph = 0;
    while (text.size() < bytes) {
        // Paragraph 0 gets "SECTION 1" and paragraph 7 gets "SECTION 2". Paragraphs divisible by
        // both 7 and 5, such as 0 and 35, get a heading and then a list.
        if (paragraph % 7 == 0) text += "SECTION " + std::to_string(paragraph / 7 + 1) + "\n\n";
        if (paragraph % 5 == 0) {
            text += std::to_string(paragraph % 9 + 1) + ". A list item about the topic\n";
            text += "- Another item in the list\n\n";
        }
        // The column carries on from one sentence to the next within a paragraph, so sentences
        // often end in the middle of a line and line breaks fall inside sentences.
        size_t column = 0;
        int count = 3 + static_cast<int>(random() % 6);
        for (int i = 0; i < count; ++i) {
            const std::string& sentence = sentences[random() % sentences.size()];
            size_t start = 0;
            while (start < sentence.size()) {
                size_t end = sentence.find(' ', start);
                if (end == std::string::npos) end = sentence.size();
                std::string word = sentence.substr(start, end - start);
                // The joining blank is not part of this test: at column 70 a two-letter word still
                // fits and the line ends at 73, while a three-letter word moves to the next line.
                if (column + word.size() > 72) {
                    text += '\n';
                    column = 0;
                } else if (column > 0) {
                    text += ' ';
                    ++column;
                }
                text += word;
                column += word.size();
                // Skips the blank. After the last word, end is the sentence's size, so start lands
                // one past it and the loop stops.
                start = end + 1;
            }
        }
        text += "\n\n";
        ++paragraph;
    }
    return text;
}

// Takes the target in Shift-JIS bytes but returns UTF-8, so the loop keeps an estimate of the
// converted size instead of testing text.size().
std::string MakeJapaneseTextUtf8(size_t sjisBytes) {
    static const std::vector<std::string> sentences = {
        "今日は朝から雨が降っていたので、私たちは家で本を読みました。",
        "会議は午前１０時に始まり、予算について長い議論が続いた。",
        "「本当にそう思いますか？」と彼は静かに尋ねた。",
        "新しい製品は価格が１，２５０円で、来月から販売される予定です。",
        "詳しくは図３と表１２を参照してください。",
        "彼女はパリ、ローマ、ベルリンを三週間で訪れた！",
        "この方法には利点もあるが、欠点も少なくない。",
        "プログラムを起動する前に、設定ファイルを確認すること。",
    };
    std::mt19937 random(7);
    std::string text;
    size_t approx = 0;
    int paragraph = 0;
    while (approx < sjisBytes) {
        if (paragraph % 6 == 0) {
            text += "・項目の説明です\n";
            // Eight two-byte characters and the line feed: 8 * 2 + 1 = 17 bytes in Shift-JIS.
            approx += 17;
        }
        int count = 2 + static_cast<int>(random() % 5);
        for (int i = 0; i < count; ++i) {
            const std::string& s = sentences[random() % sentences.size()];
            text += s;
            // These characters take three bytes in UTF-8 and two in Shift-JIS, so a sentence of 30
            // characters has 90 bytes here and counts as 60.
            approx += s.size() * 2 / 3;
            // Breaks the line after every second sentence. These line feeds are not added to
            // approx, so the real size ends slightly above the estimate.
            if (i % 2 == 1) text += '\n';
        }
        text += "\n\n";
        approx += 2;
        ++paragraph;
    }
    return text;
}

// The shipped lists, when the benchmark runs from the build tree.
void LoadLists(textscan::AbbreviationLists& lists) {
    std::string data = std::string(TQ_BENCH_DATA_DIR) + "/";
    // The joined path strings are temporaries that live until the end of this statement, so the
    // pointers are valid only during the call.
    lists.LoadOnce((data + textscan::kNonEndAbbrevFile).c_str(),
                   (data + textscan::kGeneralAbbrevFile).c_str());
}

// One text per language in the two forms the contenders read, plus the abbreviation lists that the
// English segmenter and scanner are built with.
struct Corpus {
    std::string english;
    icu::UnicodeString englishUtf16;
    std::string japaneseSjis;
    icu::UnicodeString japaneseUtf16;
    textscan::AbbreviationLists lists;
};

// Built on the first call, which each benchmark makes before its timing loop, so generating and
// converting the texts is not measured. The object is never deleted: references to its texts and
// lists stay valid until the process ends.
const Corpus& GetCorpus() {
    static const Corpus* corpus = [] {
        auto* c = new Corpus;
        c->english = MakeEnglishText(kTextBytes);
        c->englishUtf16 = icu::UnicodeString::fromUTF8(c->english);
        // Both Japanese forms are made from this one string, so the two sides work on the same
        // characters.
        std::string japanese = MakeJapaneseTextUtf8(kTextBytes);
        c->japaneseSjis = platform::Utf8ToSjis(japanese);
        c->japaneseUtf16 = icu::UnicodeString::fromUTF8(japanese);
        LoadLists(c->lists);
        return c;
    }();
    return *corpus;
}

// Measures a complete Segment pass per iteration. The caller builds the segmenter, so its
// construction is not timed here, unlike in RunLongSentence.
template <class Segmenter>
void RunOurs(benchmark::State& state, Segmenter& segmenter, const std::string& text) {
    size_t sentences = 0;
    for (auto _ : state) {
        // One segmenter serves all iterations, so the lists of the previous pass are cleared
        // first; that cost is part of the measured time.
        segmenter.ClearLists();
        // The length is passed as 32 bits, so a text must stay below 4 GB.
        segmenter.Segment(text.data(), static_cast<uint32_t>(text.size()), true);
        sentences = static_cast<size_t>(segmenter.SegmentCount());
        benchmark::DoNotOptimize(sentences);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.counters["sentences"] = static_cast<double>(sentences);
}

// inputBytes is the size of the byte text our side reads, not of the UTF-16 text. Ten megabytes of
// ASCII take twenty as UTF-16, and counting those would double ICU's throughput.
void RunIcu(benchmark::State& state, const icu::Locale& locale, const icu::UnicodeString& text,
            size_t inputBytes) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> it(icu::BreakIterator::createSentenceInstance(locale, status));
    // Must come before any use of the iterator, which is not usable when creation fails. Leaving
    // before the loop after SkipWithError reports this benchmark as failed and lets the others
    // run.
    if (U_FAILURE(status)) {
        state.SkipWithError("ICU sentence iterator unavailable");
        return;
    }
    size_t sentences = 0;
    for (auto _ : state) {
        it->setText(text);
        sentences = 0;
        // first() returns the boundary at offset 0, so the count is of boundaries: a text of two
        // sentences gives three.
        for (int32_t p = it->first(); p != icu::BreakIterator::DONE; p = it->next()) ++sentences;
        benchmark::DoNotOptimize(sentences);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * inputBytes));
    state.counters["sentences"] = static_cast<double>(sentences);
}

void BM_EnglishScanner(benchmark::State& state) {
    const Corpus& c = GetCorpus();
    textscan::CEnglishSegmenter segmenter(c.lists, textscan::ScannerVariant::kCurrent);
    RunOurs(state, segmenter, c.english);
}

void BM_EnglishIcu(benchmark::State& state) {
    const Corpus& c = GetCorpus();
    RunIcu(state, icu::Locale::getUS(), c.englishUtf16, c.english.size());
}

void BM_JapaneseScanner(benchmark::State& state) {
    const Corpus& c = GetCorpus();
    textscan::CJapaneseSegmenter segmenter;
    RunOurs(state, segmenter, c.japaneseSjis);
}

void BM_JapaneseIcu(benchmark::State& state) {
    const Corpus& c = GetCorpus();
    RunIcu(state, icu::Locale::getJapan(), c.japaneseUtf16, c.japaneseSjis.size());
}

// The scanner alone: tokens in batches across sentences, as the reader takes them,
// without segments; the boundaries, as ICU's iterator gives them.
template <class Scanner>
auto Boundaries(Scanner& scanner, const std::string& text) {
    // The closure holds references, so the scanner and the text must outlive it. The callers keep
    // both in their own scope or in the corpus.
    return [&scanner, &text] {
        size_t tokens = 0;
        textscan::ScanBatch batch;
        // A new input and batch for each call make every pass start at the beginning of the text.
        textscan::ScanInput input{0, text.data(), static_cast<uint32_t>(text.size())};
        do {
            // The same batch is refilled, so its count is reset before each call and tokens adds
            // up only what that call delivered.
            batch.count = 0;
            // Goes on past the tokens at which ScanTokens would end a batch, noting them as cuts,
            // and comes back for a full batch or a region marker.
            scanner.ScanSentences(&input, nullptr, batch);
            tokens += batch.count;
        } while (!batch.ended);
        benchmark::DoNotOptimize(tokens);
    };
}

template <class Scanner>
void RunScannerOnly(benchmark::State& state, Scanner& scanner, const std::string& text) {
    auto scan = Boundaries(scanner, text);
    for (auto _ : state) scan();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_EnglishScanOnly(benchmark::State& state) {
    const Corpus& c = GetCorpus();
    // The scanner is given a pointer to the lists, which the corpus keeps alive for the whole
    // process.
    textscan::EnglishScanner scanner(&c.lists, textscan::ScannerVariant::kCurrent);
    RunScannerOnly(state, scanner, c.english);
}

void BM_JapaneseScanOnly(benchmark::State& state) {
    const Corpus& c = GetCorpus();
    textscan::JapaneseScanner scanner;
    RunScannerOnly(state, scanner, c.japaneseSjis);
}

// Ours and ICU's boundaries over the same text in alternating turns within one loop, so
// that a shared machine's drift in speed touches both sides alike: the medians of both
// and the median of the pairs' ratios.
template <class Ours>
void RunPaired(benchmark::State& state, Ours runOurs, const std::string& text,
               const icu::Locale& locale, const icu::UnicodeString& utf16) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> it(icu::BreakIterator::createSentenceInstance(locale, status));
    if (U_FAILURE(status)) {
        state.SkipWithError("ICU sentence iterator unavailable");
        return;
    }
    using Clock = std::chrono::steady_clock;
    // Entry i of both vectors comes from the same loop iteration; the ratios below rely on that.
    // The vector named icu does not hide the namespace in icu::BreakIterator, because a name
    // before :: is looked up among namespaces and types only.
    std::vector<double> ours, icu;
    auto timeOurs = [&] {
        auto t0 = Clock::now();
        runOurs();
        // The clock is read before push_back runs, so growth of the vector stays out of the
        // measurement.
        ours.push_back(std::chrono::duration<double>(Clock::now() - t0).count());
    };
    auto timeIcu = [&] {
        auto t0 = Clock::now();
        // Inside the timed span, so that resetting ICU to the text counts for it as clearing the
        // lists counts for the segmenter.
        it->setText(utf16);
        size_t n = 0;
        for (int32_t p = it->first(); p != icu::BreakIterator::DONE; p = it->next()) ++n;
        benchmark::DoNotOptimize(n);
        icu.push_back(std::chrono::duration<double>(Clock::now() - t0).count());
    };
    for (auto _ : state) {
        // ours.size() is the number of finished pairs: pair 0 runs ours first, pair 1 runs ICU
        // first, and so on. Whatever advantage going first or second brings is shared evenly.
        if (ours.size() % 2 == 0) {
            timeOurs();
            timeIcu();
        } else {
            timeIcu();
            timeOurs();
        }
    }
    // The median of the pairs' ratios: a pair runs within a fraction of a second, so a
    // change in the machine's load between pairs does not enter the ratio.
    std::vector<double> ratios;
    // ICU's time over ours equals our throughput over ICU's: 0.30 s against 0.10 s gives 3,
    // meaning ours is three times as fast.
    for (size_t i = 0; i < ours.size(); ++i) ratios.push_back(icu[i] / ours[i]);
    // Takes a copy, so sorting leaves the recorded order alone. With an even count it returns the
    // upper of the two middle values: 3 for {1, 2, 3, 4}.
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    double bytes = static_cast<double>(text.size());
    // Decimal megabytes per second: 10,485,760 bytes in 0.05 s give 209.7. Both sides are divided
    // into the same byte count.
    state.counters["ours_MBps"] = bytes / median(ours) / 1e6;
    state.counters["icu_MBps"] = bytes / median(icu) / 1e6;
    // RatioReporter picks its runs by the presence of this counter and then reads the other two,
    // so all three must be set together and renamed in both places.
    state.counters["ratio"] = median(ratios);
}

// The whole segmenter: segments and their lists.
template <class Segmenter>
auto Segments(Segmenter& segmenter, const std::string& text) {
    // Holds references as the closure of Boundaries does, and clears the lists first because every
    // turn reuses the segmenter.
    return [&segmenter, &text] {
        segmenter.ClearLists();
        segmenter.Segment(text.data(), static_cast<uint32_t>(text.size()), true);
        benchmark::DoNotOptimize(segmenter.SegmentCount());
    };
}

// RatioReporter::Finalize looks this function up by its name as a string, and BM_JapanesePaired
// likewise; a renamed function would silently drop out of the summary.
void BM_EnglishPaired(benchmark::State& state) {
    const Corpus& c = GetCorpus();
    textscan::CEnglishSegmenter segmenter(c.lists, textscan::ScannerVariant::kCurrent);
    RunPaired(state, Segments(segmenter, c.english), c.english, icu::Locale::getUS(), c.englishUtf16);
}

void BM_JapanesePaired(benchmark::State& state) {
    const Corpus& c = GetCorpus();
    textscan::CJapaneseSegmenter segmenter;
    RunPaired(state, Segments(segmenter, c.japaneseSjis), c.japaneseSjis, icu::Locale::getJapan(),
              c.japaneseUtf16);
}

// Prose written by people instead of generated text: the files named in
// $TQ_BENCH_PROSE_EN and $TQ_BENCH_PROSE_JA (UTF-8, separated by ':'; bench/run.sh names
// manuals and tutorials of Debian packages), each language's files one after another,
// repeated to 4 MB. Characters Shift-JIS lacks become "?" on both sides.
struct ProseCorpus {
    std::string english;
    icu::UnicodeString englishUtf16;
    std::string japaneseSjis;
    icu::UnicodeString japaneseUtf16;
    textscan::AbbreviationLists lists;
};

std::string ReadProse(const char* variable) {
    std::string text = tq_testing::ReadProseFiles(variable);
    // Without this return, an empty text would never reach the target size and the loop below
    // would not end.
    if (text.empty()) return text;
    constexpr size_t kProseBytes = 4 * 1024 * 1024;
    // Repeating a copy of the original adds whole passes: 1.5 MB of prose becomes three copies,
    // 4.5 MB. Prose already over 4 MB is used once and not cut.
    const std::string once = text;
    while (text.size() < kProseBytes) text += once;
    return text;
}

// Separate from GetCorpus, so the prose files are read only when a prose benchmark runs. The first
// such call loads both languages, before its timing loop.
const ProseCorpus& GetProse() {
    static const ProseCorpus* corpus = [] {
        auto* c = new ProseCorpus;
        // English goes through Shift-JIS as well, since prose may hold characters that the
        // encoding lacks.
        c->english = platform::Utf8ToSjisReplacing(ReadProse("TQ_BENCH_PROSE_EN"));
        // Converted back from the Shift-JIS text, not taken from the files, so that ICU sees the
        // same "?" replacements as our side.
        c->englishUtf16 = icu::UnicodeString::fromUTF8(platform::SjisToUtf8Lossy(c->english));
        c->japaneseSjis = platform::Utf8ToSjisReplacing(ReadProse("TQ_BENCH_PROSE_JA"));
        c->japaneseUtf16 = icu::UnicodeString::fromUTF8(platform::SjisToUtf8Lossy(c->japaneseSjis));
        LoadLists(c->lists);
        return c;
    }();
    return *corpus;
}

void BM_EnglishProsePaired(benchmark::State& state) {
    const ProseCorpus& p = GetProse();
    // SkipWithError returns void, so it can be returned directly; the run is then listed with this
    // message instead of a time.
    if (p.english.empty()) return state.SkipWithError("no prose: set TQ_BENCH_PROSE_EN");
    textscan::CEnglishSegmenter segmenter(p.lists, textscan::ScannerVariant::kCurrent);
    RunPaired(state, Segments(segmenter, p.english), p.english, icu::Locale::getUS(), p.englishUtf16);
}

void BM_JapaneseProsePaired(benchmark::State& state) {
    const ProseCorpus& p = GetProse();
    if (p.japaneseSjis.empty()) return state.SkipWithError("no prose: set TQ_BENCH_PROSE_JA");
    textscan::CJapaneseSegmenter segmenter;
    RunPaired(state, Segments(segmenter, p.japaneseSjis), p.japaneseSjis, icu::Locale::getJapan(),
              p.japaneseUtf16);
}

// Pairs the bare scanner with ICU. Its figures appear as counters in the console lines, while the
// closing summary prints only the two segmenter pairs.
void BM_EnglishScanPaired(benchmark::State& state) {
    const Corpus& c = GetCorpus();
    textscan::EnglishScanner scanner(&c.lists, textscan::ScannerVariant::kCurrent);
    RunPaired(state, Boundaries(scanner, c.english), c.english, icu::Locale::getUS(), c.englishUtf16);
}

void BM_JapaneseScanPaired(benchmark::State& state) {
    const Corpus& c = GetCorpus();
    textscan::JapaneseScanner scanner;
    RunPaired(state, Boundaries(scanner, c.japaneseSjis), c.japaneseSjis, icu::Locale::getJapan(),
              c.japaneseUtf16);
}

// One token as long as the whole text (a word without a blank, a run of kana): the time
// must grow with the length, not with its square.
void BM_LongEnglishWord(benchmark::State& state) {
    // The argument is in megabytes: 16 << 20 makes 16,777,216 letters.
    std::string text(static_cast<size_t>(state.range(0)) << 20, 'a');
    // Left empty, as no list is loaded here. Declared before the segmenter so that it is destroyed
    // after it.
    textscan::AbbreviationLists lists;
    textscan::CEnglishSegmenter segmenter(lists, textscan::ScannerVariant::kCurrent);
    RunOurs(state, segmenter, text);
}

void BM_LongJapaneseRun(benchmark::State& state) {
    std::string text;
    // Each step adds a two-byte character, so shifting by 19 instead of 20 again gives megabytes:
    // 16 << 19 characters are 16 MB.
    for (size_t i = 0; i < (static_cast<size_t>(state.range(0)) << 19); ++i) text += "\x82\xa0";
    textscan::CJapaneseSegmenter segmenter;
    RunOurs(state, segmenter, text);
}

// One sentence without a full stop, as long as a page (size in KB): the reader keeps its
// tokens batch by batch, and the time must grow with the length, not with its square. A
// fresh segmenter each time, as a page translation makes one.
template <class MakeSegmenter>
void RunLongSentence(benchmark::State& state, const std::string& text, MakeSegmenter make) {
    for (auto _ : state) {
        auto segmenter = make();
        segmenter->Segment(text.data(), static_cast<uint32_t>(text.size()), true);
        benchmark::DoNotOptimize(segmenter->SegmentCount());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_LongEnglishSentence(benchmark::State& state) {
    // Filled with six-byte pieces: 600 KB, or 614,400 bytes, take 102,400 of them.
    std::string text;
    while (text.size() < (static_cast<size_t>(state.range(0)) << 10)) text += "word, ";
    textscan::AbbreviationLists lists;
    RunLongSentence(state, text, [&lists] {
        return std::make_unique<textscan::CEnglishSegmenter>(lists, textscan::ScannerVariant::kCurrent);
    });
}

void BM_LongJapaneseSentence(benchmark::State& state) {
    // Converted once, outside the loop. The two characters take four bytes in Shift-JIS, so 600 KB
    // hold 153,600 copies.
    const std::string piece = platform::Utf8ToSjis("語、");
    std::string text;
    while (text.size() < (static_cast<size_t>(state.range(0)) << 10)) text += piece;
    RunLongSentence(state, text, [] { return std::make_unique<textscan::CJapaneseSegmenter>(); });
}

// The sizes double from step to step: linear work doubles its time, quadratic work would quadruple
// it.
BENCHMARK(BM_LongEnglishSentence)->Arg(600)->Arg(1200)->Arg(2400)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_LongJapaneseSentence)->Arg(600)->Arg(1200)->Arg(2400)->Unit(benchmark::kMillisecond)->MinTime(2.0);
// Here the sizes grow fourfold: linear work takes about four times as long per step, quadratic
// work sixteen times.
BENCHMARK(BM_LongEnglishWord)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LongJapaneseRun)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EnglishScanner)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_EnglishScanOnly)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_JapaneseScanOnly)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_EnglishIcu)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_JapaneseScanner)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_JapaneseIcu)->Unit(benchmark::kMillisecond)->MinTime(2.0);
// One iteration covers a turn of each side, so the minimum time of four seconds is shared by both.
BENCHMARK(BM_EnglishPaired)->Unit(benchmark::kMillisecond)->MinTime(4.0);
BENCHMARK(BM_JapanesePaired)->Unit(benchmark::kMillisecond)->MinTime(4.0);
BENCHMARK(BM_EnglishScanPaired)->Unit(benchmark::kMillisecond)->MinTime(4.0);
BENCHMARK(BM_JapaneseScanPaired)->Unit(benchmark::kMillisecond)->MinTime(4.0);
BENCHMARK(BM_EnglishProsePaired)->Unit(benchmark::kMillisecond)->MinTime(4.0);
BENCHMARK(BM_JapaneseProsePaired)->Unit(benchmark::kMillisecond)->MinTime(4.0);

// Console output as usual, plus per language our throughput, ICU's and the ratio, from
// the paired runs: with --benchmark_repetitions, the medians over the repetitions.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // Leaves out the library's own aggregate rows, which would count the repetitions
            // twice, and runs without a ratio, such as those skipped with an error.
            if (run.run_type != Run::RT_Iteration || !run.counters.count("ratio")) continue;
            // function_name lacks the suffixes of the full run name, such as the minimum time, so
            // it matches the plain names in Finalize. Each repetition adds one entry.
            paired_[run.run_name.function_name].push_back(run.counters);
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        PrintRatio("English", "BM_EnglishPaired");
        PrintRatio("Japanese", "BM_JapanesePaired");
    }

private:
    void PrintRatio(const char* language, const std::string& name) {
        auto found = paired_.find(name);
        // Nothing was recorded if the benchmark was filtered out or skipped, and then no line is
        // printed.
        if (found == paired_.end()) return;
        auto median = [&](const char* counter) {
            std::vector<double> values;
            for (const auto& counters : found->second) values.push_back(counters.at(counter).value);
            std::sort(values.begin(), values.end());
            // Never indexes an empty vector: a key enters paired_ only together with its first set
            // of counters.
            return values[values.size() / 2];
        };
        // Each figure is a median of its own, so the printed ratio need not equal the quotient of
        // the two throughputs.
        std::printf("%s (boundaries only, median of paired turns, %zu run(s)): scanner %.1f MB/s, "
                    "ICU %.1f MB/s, ratio %.2f\n",
                    language, found->second.size(), median("ours_MBps"), median("icu_MBps"),
                    median("ratio"));
    }
    std::map<std::string, std::vector<benchmark::UserCounters>> paired_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Passing this reporter to the run is what adds the summary, and the reason for a hand-written
    // main instead of the library's macro.
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
