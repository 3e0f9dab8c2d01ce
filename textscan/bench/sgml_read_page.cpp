// Reads one page with the SGML reader as the client library does (the run, then the marked ranges),
// for timing the reader as a whole process beside a reference SGML parser; and writes the
// pages the comparison uses.
//
//   sgml_read_page read PAGE DTD              the run; prints elements, ranges, peak memory
//   sgml_read_page check PAGE DTD             a run that keeps neither the page nor the tree
//                                             (as `onsgmls -s`); prints messages, peak memory
//   sgml_read_page page KB OUT                an HTML 4.01 page of about KB kilobytes with
//                                             omitted end tags and table bodies
//   sgml_read_page long KIND MB OUT           a page whose one text run, comment or
//                                             attribute value (KIND text|comment|attribute)
//                                             is MB megabytes long, without a line break
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "textscan/sgml_reader.h"

namespace {

class QuietSink : public textscan::MessageSink {
public:
    void Show(textscan::MessageSeverity, std::string_view) override { ++messages; }
    int messages = 0;
};

const char* kDoctype =
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\" \"http://www.w3.org/TR/html4/strict.dtd\">\n";

int CountElements(const textscan::InstanceBuilder& builder) {
    int n = 0;
    textscan::InstanceTree::Cursor cursor(builder.tree());
    textscan::InstanceTree::Step step;
    while (cursor.Next(step)) n += step.type == textscan::InstanceTree::Step::kOpen;
    return n;
}

int Read(const char* page, const char* dtd) {
    QuietSink sink;
    textscan::SgmlReader reader(&sink);
    auto start = std::chrono::steady_clock::now();
    textscan::SgmlSource source;
    source.mainPath = page;
    source.declPaths[0] = dtd;
    // As the client library reads a page: the tree alone is kept, the ranges are read
    // back from the file.
    if (reader.Run(source, nullptr, textscan::SgmlReader::kBuildStreamed) != 0) {
        std::fprintf(stderr, "cannot read %s\n", page);
        return 1;
    }
    size_t ranges = 0;
    size_t bytes = 0;
    reader.ReadMarkedRanges(page, [&](int32_t, const char*, int32_t length) {
        ++ranges;
        bytes += static_cast<size_t>(length);
    });
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("elements %d ranges %zu text %zu bytes, %.3f s, peak %ld KB\n", CountElements(reader.instance()),
                ranges, bytes, seconds, usage.ru_maxrss);
    return 0;
}

int Check(const char* page, const char* dtd) {
    QuietSink sink;
    textscan::SgmlReader reader(&sink);
    auto start = std::chrono::steady_clock::now();
    textscan::SgmlSource source;
    source.mainPath = page;
    source.declPaths[0] = dtd;
    int reports = 0;
    if (reader.Run(source, [&](int) { ++reports; }, textscan::SgmlReader::kCheckOnly) != 0) {
        std::fprintf(stderr, "cannot read %s\n", page);
        return 1;
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("messages %d reports %d, %.3f s, peak %ld KB\n", sink.messages, reports, seconds,
                usage.ru_maxrss);
    return 0;
}

int WritePage(long kilobytes, const char* out) {
    std::string page = kDoctype;
    page += "<title>A long page</title>\n<h1>Report</h1>\n";
    for (long i = 0; page.size() < static_cast<size_t>(kilobytes) * 1024; ++i) {
        std::string n = std::to_string(i);
        page += "<h2>Section " + n + "</h2>\n<p>The committee met on the " + n +
                "th day and discussed <em>the budget</em> for the coming year.\n"
                "<p>Results were better than expected; see <a href=\"t" + n +
                ".html\">table " + n + "</a> &amp; the notes below.\n"
                "<ul>\n<li>First point of the list\n<li>Second point, with <b>bold</b> words\n"
                "</ul>\n<table summary=\"figures\">\n<tr><th>Item<th>Value\n<tr><td>Apples<td>"
                + n + "\n<tr><td>Pears<td>12\n</table>\n"
                "<dl><dt>Term<dd>Its definition, in a sentence of ordinary length.</dl>\n";
    }
    std::ofstream(out, std::ios::binary) << page;
    return 0;
}

int WriteLong(const std::string& kind, long megabytes, const char* out) {
    std::string body(static_cast<size_t>(megabytes) * 1024 * 1024, 'x');
    for (size_t i = 7; i < body.size(); i += 8) body[i] = ' ';
    std::string page = kDoctype;
    page += "<title>Long</title>\n<p>";
    if (kind == "text") {
        page += body;
    } else if (kind == "comment") {
        page += "<!-- " + body + " -->";
    } else if (kind == "attribute") {
        page += "<a title=\"" + body + "\">x</a>";
    } else {
        std::fprintf(stderr, "kind: text, comment or attribute\n");
        return 2;
    }
    page += "\n<p>end\n";
    std::ofstream(out, std::ios::binary) << page;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "read" && argc == 4) return Read(argv[2], argv[3]);
    if (mode == "check" && argc == 4) return Check(argv[2], argv[3]);
    if (mode == "page" && argc == 4) return WritePage(std::atol(argv[2]), argv[3]);
    if (mode == "long" && argc == 5) return WriteLong(argv[2], std::atol(argv[3]), argv[4]);
    std::fprintf(stderr,
                 "usage: %s read|check PAGE DTD | page KB OUT | long text|comment|attribute MB OUT\n",
                 argv[0]);
    return 2;
}
