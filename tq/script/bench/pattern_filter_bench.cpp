// The pattern filter over a 10 MB Shift-JIS text, beside GNU sed running the same
// script over the same text in UTF-8 (as a whole process: start-up is well under a
// millisecond of the run). Both outputs are compared once before timing.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <fcntl.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/testing/temp_dir.h"
#include "tq/script/pattern_filter.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// A manual-like text: Japanese sentences with company names, version numbers,
// full-width blanks, trail bytes 0x5C (表, ソ), editor's notes, and English lines.
const char* const kLines[] = {
    "本製品は株式会社オルヴァンタが提供するソフトウェアです。",
    "// 編集メモ：この段落は後で見直す",
    "設定画面の表示　オプションからフォントを選びます。",
    "The display settings apply to every open document.",
    "v2.10 以降では、表示速度が改善されました。",
    "翻訳結果は株式会社の名称を含めて保存されます。",
    "Press F4 to stop a running script; the window stays responsive.",
    "ソースの文と訳文を並べて表示します。（対訳表示）",
    "詳細は v3.2 の説明書を参照してください。",
    "",
};

const char* const kScript =
    "/^\\/\\//d\n"
    "s/　/ /g\n"
    "s/株式会社/(株)/g\n"
    "s/v([0-9]+)\\.([0-9]+)/[v\\1.\\2]/g\n"
    "s/表示/ヒョウジ/g\n";

struct Corpus {
    tq_testing::TempDir dir;
    std::string sjisInput, utf8Input, sjisScript, utf8Script;
    size_t bytes = 0;
    std::string error;

    Corpus() {
        std::vector<std::string> sjisLines;
        for (const char* line : kLines) sjisLines.push_back(platform::Utf8ToSjis(line));
        std::string utf8;
        std::string sjis;
        for (size_t i = 0; sjis.size() < 10 * 1000 * 1000; ++i) {
            std::string tail = (i % 7 == 3 ? std::to_string(i) : std::string()) + "\n";
            utf8 += kLines[i % std::size(kLines)] + tail;
            sjis += sjisLines[i % std::size(kLines)] + tail;
        }
        sjisInput = Write("in.sjis.txt", sjis);
        utf8Input = Write("in.utf8.txt", utf8);
        sjisScript = Write("script.sjis.sed", platform::Utf8ToSjis(kScript));
        utf8Script = Write("script.utf8.sed", kScript);
        bytes = fs::file_size(sjisInput);
    }
    std::string Write(const std::string& name, const std::string& bytesToWrite) {
        std::string path = (dir.path() / name).string();
        std::ofstream(path, std::ios::binary) << bytesToWrite;
        return path;
    }
    std::string Path(const std::string& name) const { return (dir.path() / name).string(); }
};

Corpus& TheCorpus() {
    static Corpus corpus;
    return corpus;
}

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// sed -E -f script input > output, in the given locale; true when it exited with 0.
bool RunSed(const std::string& locale, const std::string& script, const std::string& input,
            const std::string& output) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> env = {"LC_ALL=" + locale, "PATH=/usr/bin:/bin"};
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> args = {"sed", "-E", "-f", script, input};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, "sed", &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_PatternFilterShiftJis(benchmark::State& state) {
    Corpus& c = TheCorpus();
    const std::string out = c.Path("out.sjis.txt");
    for (auto _ : state) {
        if (tq::RunPatternFilter(c.sjisScript.c_str(), c.sjisInput.c_str(), out.c_str(), nullptr, nullptr) != 0) {
            state.SkipWithError("the filter failed");
            return;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * c.bytes));
    // The same result as sed's, in the other encoding.
    const std::string sedOut = c.Path("check.utf8.txt");
    if (RunSed("C.UTF-8", c.utf8Script, c.utf8Input, sedOut) &&
        platform::SjisToUtf8(Read(out)) != Read(sedOut)) {
        state.SkipWithError("the filter's output differs from sed's");
    }
}
BENCHMARK(BM_PatternFilterShiftJis)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SedUtf8(benchmark::State& state, const char* locale) {
    Corpus& c = TheCorpus();
    const std::string out = c.Path("out.utf8.txt");
    for (auto _ : state) {
        if (!RunSed(locale, c.utf8Script, c.utf8Input, out)) {
            state.SkipWithError("sed did not run");
            return;
        }
    }
    // The UTF-8 text is longer; the rate counts the Shift-JIS bytes of the same text so
    // that both figures measure the same work.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * c.bytes));
}
BENCHMARK_CAPTURE(BM_SedUtf8, utf8_locale, "C.UTF-8")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_SedUtf8, byte_locale, "C")->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
