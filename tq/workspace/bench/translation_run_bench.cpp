// The whole-document run in the real main window against the stand-in engine servers,
// beside the same sentences sent straight to the engine the way the run sends them
// (translate, wait for the completion notice, fetch the outcome and the analysis). The
// difference per sentence is the workspace's own cost: the posted-command chain, the
// document, the editor's redraws. The longest gap between two ticks of a 10 ms timer
// during the run shows how long the window ever waited to repaint. Needs a display
// (xvfb-run).
//
// LongSentence translates one sentence without a full stop of 32 to 512 KB, which the
// run breaks into pieces of at most 1,024 characters as it goes, in a document of each
// kind (the second argument): 0 plain text, 1 an SGML page (HTML DTD) whose tags the
// run marks on each rest, a tag every 2.5 KB or so, 2 plain text with 30 phrase marks
// in the first 32 KB. It reports the time, the engine alone on the same pieces
// afterwards (engine_alone_ms), the peak of the heap in use (malloc's count over all
// arenas) and the peak resident size above the opened document; all must grow with the
// sentence's length, not with its square.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <time.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/timer.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "platform/automation/automation_bus.h"
#include "tq/core/analysis_record.h"
#include "tq/workspace/tests_gui/main_window_harness.h"
#include "tq/workspace/base/workspace_ids.h"
#include "tq/workspace/run/translation_run.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kSentences = 1000;

// Runs wx until `done` or ten minutes.
void Pump(const std::function<bool()>& done) {
    const auto deadline = Clock::now() + std::chrono::minutes(10);
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    while (!done() && Clock::now() < deadline) {
        loop->DispatchTimeout(10);
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
    }
}

// The CPU time of the calling thread (the window's) in milliseconds: the wall time swings
// with the machine's load, this much less.
double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// The sample's sentences, repeated to the count, one paragraph of them.
std::vector<std::string> Sentences() {
    std::ifstream in(tq_testing::SourceDir() / "tq/workspace/data/sample-en.txt");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> base;
    std::string current;
    for (char c : text) {
        current += c == '\n' ? ' ' : c;
        if (c == '.') {
            size_t first = current.find_first_not_of(' ');
            if (first != std::string::npos) base.push_back(current.substr(first));
            current.clear();
        }
    }
    std::vector<std::string> out;
    for (int i = 0; i < kSentences; ++i) out.push_back(base[i % base.size()]);
    return out;
}

class GapTimer : public wxTimer {
  public:
    void Notify() override {
        auto now = Clock::now();
        if (last_ != Clock::time_point{}) longest = std::max(longest, now - last_);
        last_ = now;
    }
    Clock::duration longest{};

  private:
    Clock::time_point last_{};
};

// Starts the main window with `text` opened as a text file (with `sgml`, as an SGML
// page through the shipped HTML catalogue) and the caret at its start; false (the
// benchmark skipped) when the window does not come up.
bool OpenInMainWindow(benchmark::State& state, tq_testing::MainWindowHarness& window,
                      const std::string& text, bool sgml = false) {
    if (std::string failed = window.Start(); !failed.empty()) {
        state.SkipWithError(failed.c_str());
        return false;
    }
    const std::string path = (window.dir / (sgml ? "page.html" : "text.txt")).string();
    std::ofstream(path, std::ios::binary) << text;
    if (sgml) {
        const std::string catalogue = (tq_testing::BinaryDir() / "dtd/html.cat").string();
        if (window.view().pane()->LoadMarkup512(path.c_str(), catalogue.c_str()) <= 0) {
            state.SkipWithError("the page did not load");
            return false;
        }
    } else {
        window.view().OpenFileOfKind(path.c_str(), 0);
    }
    window.view().pane()->PutCaret(1, 0, 1);
    return true;
}

void RunInMainWindow(benchmark::State& state) {
    const std::vector<std::string> sentences = Sentences();
    std::string text;
    for (const std::string& s : sentences) text += s + " ";
    for (auto _ : state) {
        state.PauseTiming();
        tq_testing::MainWindowHarness window;
        if (!OpenInMainWindow(state, window, text + "\n")) return;
        GapTimer gaps;
        gaps.Start(10);
        state.ResumeTiming();
        const double cpuStart = ThreadCpuMs();
        window.frame_->DispatchCommand(tq::kCmdTranslate);
        Pump([&] { return window.view().busyWord() == 0; });
        state.PauseTiming();
        state.counters["window_cpu_ms"] = ThreadCpuMs() - cpuStart;
        gaps.Stop();
        state.counters["sentences"] = window.doc().GetSentenceCount();
        state.counters["longest_gap_ms"] =
            std::chrono::duration<double, std::milli>(gaps.longest).count();
        window.Stop();
        state.ResumeTiming();
    }
}
BENCHMARK(RunInMainWindow)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

size_t HeapInUse() {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

// A field of /proc/self/status in bytes (VmRSS, VmHWM).
size_t ProcessMemory(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field + ":", 0) == 0) return std::stoull(line.substr(field.size() + 1)) * 1024;
    }
    return 0;
}

// The process's peak resident size starts again from its present size.
void ResetPeakResidentSize() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

// The window's English-to-Japanese engine driven the way the run drives it (translate,
// wait for the completion notice, fetch the outcome and the analysis), with the
// notices coming to a window of the benchmark's own.
class EngineOfOwn {
  public:
    explicit EngineOfOwn(tq_testing::MainWindowHarness& window) : ej_(*window.ej_) {
        notices_.Bind(tq::EVT_POSTED_COMMAND, [this](wxCommandEvent&) { ++done_; },
                      tq::kCmdTranslateStepDone);
        handle_ = tq::PostedCommandRouter::Register(&notices_);
        ej_.SetClientWindow(handle_);
        ej_.Lock();
    }
    ~EngineOfOwn() { Release(); }
    void Release() {
        if (handle_ == 0) return;
        ej_.Unlock();
        tq::PostedCommandRouter::Unregister(handle_);
        handle_ = 0;
    }
    // One Shift-JIS sentence.
    void Translate(const std::string& source) {
        tq::CorrespondenceArray phrases{}, results{};
        int32_t length = static_cast<int32_t>(buffer_.size());
        const int before = done_;
        ej_.TranslateSimple(0, source.c_str(), nullptr, &length, buffer_.data(), &phrases, &results,
                            tq::kCmdTranslateStepDone);
        Pump([&] { return done_ > before; });
        length = static_cast<int32_t>(buffer_.size());
        ej_.GetResult(&length, buffer_.data());
        int32_t recordLength = static_cast<int32_t>(record_.size());
        tq::CorrespondenceArray first{}, second{};
        ej_.GetInfo(&recordLength, record_.data(), &first, &second);
    }

  private:
    tq::Transrv& ej_;
    wxEvtHandler notices_;
    int done_ = 0;
    int32_t handle_ = 0;
    std::vector<char> buffer_ = std::vector<char>(16384);
    std::vector<uint8_t> record_ = std::vector<uint8_t>(64000);
};

enum LongSentenceKind { kPlainText = 0, kSgmlPage = 1, kMarkedText = 2 };

void LongSentence(benchmark::State& state) {
    const size_t bytes = static_cast<size_t>(state.range(0)) * 1024;
    const auto kind = static_cast<LongSentenceKind>(state.range(1));
    const std::string clause = "the river runs high in spring and low in late summer, ";
    std::string text;
    while (text.size() < bytes) {
        // A sentence holds at most 32 marks: a tagged word every 48 clauses.
        text += kind == kSgmlPage && text.size() % (48 * clause.size()) == 0
                    ? "the <b>river</b> runs high in spring and low in late summer, "
                    : clause;
    }
    text += "and that is all.\n";
    if (kind == kSgmlPage) {
        text = "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">\n<html><head><title>t</title></head>"
               "<body>\n<p>" + text + "</body></html>\n";
    }
    for (auto _ : state) {
        state.PauseTiming();
        tq_testing::MainWindowHarness window;
        if (!OpenInMainWindow(state, window, text, kind == kSgmlPage)) return;
        if (kind == kMarkedText) {
            for (int16_t first = 100; first < 30000; first = static_cast<int16_t>(first + 1000))
                window.doc().AddMark(1, first, static_cast<int16_t>(first + 20), 0, 1 + first % 3, 0);
        }
        const size_t before = HeapInUse();
        size_t peak = before;
        ResetPeakResidentSize();
        const size_t residentBefore = ProcessMemory("VmRSS");
        state.ResumeTiming();
        window.frame_->DispatchCommand(tq::kCmdTranslate);
        Pump([&] {
            peak = std::max(peak, HeapInUse());
            return window.view().busyWord() == 0;
        });
        state.PauseTiming();
        state.counters["pieces"] = window.doc().GetSentenceCount();
        state.counters["peak_heap_mb"] = static_cast<double>(peak - before) / (1 << 20);
        state.counters["peak_heap_per_source_byte"] = static_cast<double>(peak - before) / bytes;
        state.counters["peak_rss_mb"] =
            static_cast<double>(ProcessMemory("VmHWM") - residentBefore) / (1 << 20);
        // The reference: the engine alone on the very pieces the run sent it, in turn
        // after the run in the same window: every entry the run translates (not the
        // line breaks between pieces, nor markup between sentences).
        std::vector<std::string> pieces;
        std::vector<char> piece(tq::kSourceCopyBytes);
        for (int32_t i = 1; i <= window.doc().GetEntryCount(); ++i) {
            if (window.doc().GetSentenceFlags(i, 0) & (tq::kFlagLocked | tq::kFlagNotTarget)) continue;
            piece[0] = 0;
            window.doc().GetPlainText(i, tq::kKindEnglish, piece.data(), tq::kSourceCopyBytes, 0);
            if (std::string(piece.data()).find_first_not_of(" \t") != std::string::npos)
                pieces.emplace_back(piece.data());
        }
        state.counters["engine_pieces"] = static_cast<double>(pieces.size());
        EngineOfOwn engine(window);
        const auto aloneStart = Clock::now();
        for (const std::string& p : pieces) engine.Translate(p);
        state.counters["engine_alone_ms"] =
            std::chrono::duration<double, std::milli>(Clock::now() - aloneStart).count();
        engine.Release();
        window.Stop();
        state.ResumeTiming();
    }
}
BENCHMARK(LongSentence)
    ->ArgsProduct({{32, 128, 512}, {kPlainText, kSgmlPage, kMarkedText}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

void EngineAlone(benchmark::State& state) {
    const std::vector<std::string> sentences = Sentences();
    for (auto _ : state) {
        state.PauseTiming();
        tq_testing::MainWindowHarness window;
        if (std::string failed = window.Start(); !failed.empty()) {
            state.SkipWithError(failed.c_str());
            return;
        }
        EngineOfOwn engine(window);
        state.ResumeTiming();
        const double cpuStart = ThreadCpuMs();
        for (const std::string& sentence : sentences) engine.Translate(platform::Utf8ToSjis(sentence));
        state.PauseTiming();
        state.counters["window_cpu_ms"] = ThreadCpuMs() - cpuStart;
        engine.Release();
        window.Stop();
        state.ResumeTiming();
    }
}
BENCHMARK(EngineAlone)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
