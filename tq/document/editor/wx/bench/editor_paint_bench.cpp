// Painting the editor on the wx surface (run it on a display, e.g. under xvfb-run):
// a full page at the start, the middle and the end of a 9,999-sentence document, the
// middle page of smaller documents (the time must not grow with the document), and
// scrolling page by page through all of it, in the sentence table and in running text.
// Each page goes to the screen: it is painted into the window's backing bitmap and the
// window is refreshed and updated.
#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/sizer.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "platform/codepage.h"
#include "platform/testing/temp_dir.h"
#include "platform/wx/input_method.h"
#include "tq/document/bilingual_document.h"
#include "tq/document/editor/layout_strategy1.h"
#include "tq/document/editor/layout_strategy2.h"
#include "tq/document/editor/nedit2.h"
#include "tq/document/editor/wx/nedit2_window.h"

namespace tq {
namespace {

// A Japanese/English document of `sentences` sentences in paragraphs of five, a
// line-break entry after each paragraph, shown in a 1000 x 800 window.
class BenchEditor {
  public:
    explicit BenchEditor(int sentences) {
        frame_ = new wxFrame(nullptr, wxID_ANY, "bench", wxPoint(0, 0), wxSize(1000, 800));
        window_ = new NEdit2Window(frame_, wxID_ANY, std::make_unique<NEdit2>());
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(window_, 1, wxEXPAND);
        frame_->SetSizer(sizer);
        frame_->Show();
        frame_->Layout();
        doc_.SetTranslationDirection(kDirectionJE);
        doc_.Open(&window_->editor(), 0, "/opt/tq", dir_.path().c_str(), 1);
        for (int i = 1; i <= sentences; ++i) {
            std::string n = std::to_string(i);
            std::string japanese = platform::Utf8ToSjis(
                "これは第" + n + "の文で、翻訳の速さを測るために少し長く書いてあります。");
            std::string english =
                "This is sentence number " + n +
                ", written a little longer to measure how fast the editor paints.";
            doc_.InsertSentence(doc_.GetEntryCount(), japanese.c_str(), english.c_str(), "", 0, 0,
                                0, japanese.c_str(), 1);
            if (i % 5 == 0)
                doc_.InsertSentence(doc_.GetEntryCount(), "\n", "\n", "\n", kFlagNotTarget, 0, 0,
                                    "", 1);
        }
        window_->CreateEditor(0, &doc_, 4, nullptr, nullptr, 0);
        wxTheApp->Yield(true);
    }
    ~BenchEditor() { delete frame_; }

    NEdit2& editor() { return window_->editor(); }
    void Layout(int16_t variant) {
        if (editor().Variant() != variant) editor().SetLayoutMode(variant);
    }
    // Paints the page as it stands and puts it on the screen.
    void Paint() {
        editor().Redraw(1, 1, -1, kColumnAll, 1);
        Show();
    }
    void Show() {
        window_->Refresh(false);
        window_->Update();
    }
    int32_t Count() {
        return editor().Variant() == kLayoutSentenceTable ? doc_.GetSentenceCount()
                                                          : doc_.GetEntryCount();
    }
    // An identity of the first page line.
    int64_t Top() {
        if (editor().Variant() == kLayoutSentenceTable) {
            const auto& line = editor().sentenceTable()->lines()[1];
            return static_cast<int64_t>(line.sentence) * 1000 + line.line;
        }
        const auto& line = editor().runningText()->lines()[1];
        return (static_cast<int64_t>(line.entry) * 100000 + line.offset) * 1000 + line.line;
    }

  private:
    tq_testing::TempDir dir_;
    BilingualDocument doc_;
    wxFrame* frame_ = nullptr;
    NEdit2Window* window_ = nullptr;
};

std::map<int, std::unique_ptr<BenchEditor>>& Editors() {
    static std::map<int, std::unique_ptr<BenchEditor>> editors;
    return editors;
}

BenchEditor& EditorOf(int sentences) {
    auto& editor = Editors()[sentences];
    if (!editor) editor = std::make_unique<BenchEditor>(sentences);
    return *editor;
}

constexpr int kSentences = 9999;

void ScrollToPlace(BenchEditor& bench, int place) {
    int32_t count = bench.Count();
    if (place == 0) {
        bench.editor().ScrollTo(1);
    } else if (place == 1) {
        bench.editor().ScrollTo(count / 2);
    } else {
        bench.editor().ScrollTo(-1);
    }
}

// Arguments: layout (0 sentence table, 1 running text), place (0 start, 1 middle,
// 2 end).
void BM_PaintPage(benchmark::State& state) {
    BenchEditor& bench = EditorOf(kSentences);
    bench.Layout(static_cast<int16_t>(state.range(0)));
    ScrollToPlace(bench, static_cast<int>(state.range(1)));
    for (auto _ : state) bench.Paint();
}
BENCHMARK(BM_PaintPage)
    ->ArgsProduct({{0, 1}, {0, 1, 2}})
    ->ArgNames({"layout", "place"})
    ->Unit(benchmark::kMillisecond);

// Arguments: layout, sentences in the document; the middle page.
void BM_PaintMiddlePageBySize(benchmark::State& state) {
    BenchEditor& bench = EditorOf(static_cast<int>(state.range(1)));
    bench.Layout(static_cast<int16_t>(state.range(0)));
    ScrollToPlace(bench, 1);
    for (auto _ : state) bench.Paint();
}
BENCHMARK(BM_PaintMiddlePageBySize)
    ->ArgsProduct({{0, 1}, {100, 1000, kSentences}})
    ->ArgNames({"layout", "sentences"})
    ->Unit(benchmark::kMillisecond);

// Page by page from the top to the bottom of the document; the time per page is the
// time over the number of pages.
void BM_ScrollThroughDocument(benchmark::State& state) {
    BenchEditor& bench = EditorOf(kSentences);
    bench.Layout(static_cast<int16_t>(state.range(0)));
    int64_t pages = 0;
    for (auto _ : state) {
        bench.editor().ScrollTo(1);
        bench.Show();
        for (int64_t top = bench.Top();;) {
            bench.editor().ScrollPages(1);
            bench.Show();
            ++pages;
            int64_t next = bench.Top();
            if (next == top) break;
            top = next;
        }
    }
    state.counters["pages"] =
        benchmark::Counter(static_cast<double>(pages) / static_cast<double>(state.iterations()));
    state.counters["per_page"] = benchmark::Counter(
        static_cast<double>(pages), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ScrollThroughDocument)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("layout")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

}  // namespace
}  // namespace tq

int main(int argc, char** argv) {
    int wxArgc = 1;
    static char name[] = "tq_document_editor_bench";
    static char* wxArgv[] = {name, nullptr};
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(wxArgc, wxArgv)) {
        std::fprintf(stderr, "wxWidgets could not start: run this on a display (xvfb-run)\n");
        return 1;
    }
    platform::AvoidFallbackXim();
    wxTheApp->CallOnInit();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    tq::Editors().clear();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}
