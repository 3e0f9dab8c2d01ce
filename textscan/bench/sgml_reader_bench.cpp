// Reading HTML pages with the shipped HTML DTD: time per page of a given size, and the
// scratch memory kept after a page is released (it must not grow from page to page).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "textscan/sgml_reader.h"
#include "textscan/tag_list.h"

namespace {

// Times the SGML reader on small generated HTML pages and the tag converter on one huge attribute
// value, writing the input files to a temporary directory before the timing loops. A single reader
// handles page after page, and the scratch blocks left after each release are counted, so memory
// kept from page to page shows in the blocks_kept counter. The message sink discards messages,
// which keeps console output out of the times.
class QuietSink : public textscan::MessageSink {
public:
    void Show(textscan::MessageSeverity, std::string_view) override {}
};

std::string WritePage(const std::filesystem::path& dir, int paragraphs) {
    std::string page = "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">\n<html><head><title>Bench</title></head><body>\n";
    // The p, li, tr and td end tags are left out, as HTML permits, so the reader has to work out
    // where these elements end.
    for (int i = 0; i < paragraphs; ++i) {
        page += "<p>Paragraph " + std::to_string(i) +
                " has <b>bold</b> and <a href=\"x.html\">linked</a> words.\n"
                "<ul><li>one<li>two</ul><table><tr><td>cell<td>cell</table>\n";
    }
    page += "</body></html>\n";
    // The paragraph count is part of the name, so the pages of the two arguments do not overwrite
    // each other.
    std::string path = (dir / ("page" + std::to_string(paragraphs) + ".html")).string();
    // The temporary stream closes at the end of the statement, so the file is complete before its
    // path is returned.
    std::ofstream(path, std::ios::binary) << page;
    return path;
}

void BM_ReadHtmlPage(benchmark::State& state) {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "tq_sgml_bench";
    std::filesystem::create_directories(dir);
    std::string page = WritePage(dir, static_cast<int>(state.range(0)));
    std::string dtdDir = TQ_SGML_DTD_DIR;
    std::string dtd = dtdDir + "/html.dtd";
    std::string translate = dtdDir + "/html_translate.lst";
    std::string ignore = dtdDir + "/html_ignore.lst";
    QuietSink sink;
    textscan::SgmlReader reader(&sink);
    size_t bytes = 0;
    int blocksAfterRelease = 0;
    for (auto _ : state) {
        reader.LoadTagLists(translate.c_str(), ignore.c_str());
        textscan::SgmlSource source;
        // The source takes plain pointers, so page and dtd must outlive the run.
        source.mainPath = page.c_str();
        source.declPaths[0] = dtd.c_str();
        reader.Run(source, nullptr);
        reader.ReadMarkedRanges(page.c_str(), [&bytes](int32_t, const char*, int32_t length) {
            bytes += static_cast<size_t>(length);
        });
        // Both releases come before the count, which is meant to show only what survives them.
        reader.ReleaseTree();
        reader.ReleaseRunData();
        // Reset on every pass, so the counter reports the state after the last page, not a sum
        // over all.
        blocksAfterRelease = 0;
        for (int pool = 0; pool < textscan::ScratchPools::kPoolCount; ++pool) {
            blocksAfterRelease += reader.tables().pools().BlockCount(pool);
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(std::filesystem::file_size(page)) * state.iterations());
    state.counters["blocks_kept"] = blocksAfterRelease;
    benchmark::DoNotOptimize(bytes);
}
BENCHMARK(BM_ReadHtmlPage)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond);

// The tag converter over a page whose one tag has an unquoted attribute value of the given
// megabytes: the time must grow with the length, not with its square.
void BM_ConvertLongUnquotedValue(benchmark::State& state) {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "tq_sgml_bench";
    std::filesystem::create_directories(dir);
    std::string input = (dir / "long_value.html").string();
    std::string table = (dir / "htmlrmv.tbl").string();
    std::string output = (dir / "long_value_out.html").string();
    // Written once, outside the timing; the argument is in megabytes.
    std::ofstream(input, std::ios::binary)
        << "<font title=" << std::string(static_cast<size_t>(state.range(0)) << 20, 'x') << ">t</font>";
    // Lists the one tag that occurs in the input.
    std::ofstream(table, std::ios::binary) << "FONT\n";
    QuietSink sink;
    for (auto _ : state) {
        textscan::TagList list;
        benchmark::DoNotOptimize(list.ConvertTagsByTable(output.c_str(), table.c_str(), input.c_str(), &sink));
    }
    state.SetBytesProcessed(static_cast<int64_t>(std::filesystem::file_size(input)) * state.iterations());
}
// Sizes grow fourfold, so linear work takes about four times as long at each step and quadratic
// work sixteen times.
BENCHMARK(BM_ConvertLongUnquotedValue)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

}  // namespace
