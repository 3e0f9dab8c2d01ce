// The instance scanner's own path for its commonest tokens (runs of data and line ends,
// tag openers, names, blanks, "=", literals and closers) against its automaton alone: every token
// (code, item, text, line) the same, over random pages scanned in place and read from a
// stream in pieces, with runs longer than a sixteen-byte step, tokens across the stream
// buffer's end, tabs, NUL, control and non-ASCII bytes in runs, broken tags and
// literals of every length around the longest a value may be.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "textscan/detail/sgml_instance_state.h"

namespace textscan {
namespace {

struct Seen {
    int code = 0;
    int32_t offset = 0, length = 0, kind = 0;
    std::string name, text;
    int32_t line = 0;
    bool valid = false;

    bool operator==(const Seen&) const = default;
};

std::string Describe(const Seen& s) {
    return std::to_string(s.code) + " @" + std::to_string(s.offset) + "+" + std::to_string(s.length) +
           " '" + s.text + "' line " + std::to_string(s.line);
}

// Every token of the page, scanned in place (streamed false) or from a stream.
std::vector<Seen> Scan(const std::string& page, bool streamed, bool quickTokens) {
    SgmlTables tables;
    SgmlReport report;
    InstanceBuilder builder(tables, report);
    InstScanState st(tables, report, builder);
    st.quickTokens = quickTokens;
    std::vector<char> memory(page.begin(), page.end());
    memory.resize(page.size() + 2, '\0');
    std::FILE* file = nullptr;
    if (streamed) {
        file = std::tmpfile();
        std::fwrite(page.data(), 1, page.size(), file);
        std::rewind(file);
        st.input = file;
        st.streamed = true;
    } else {
        st.memory = memory.data();
        st.memoryLength = page.size();
    }
    std::vector<Seen> seen;
    for (;;) {
        ItemValue value;
        int code = NextInstanceToken(&value, st);
        seen.push_back(Seen{code, value.offset, value.length, value.kind, value.name ? value.name : "",
                            std::string(st.lastToken), report.lineNumber, value.valid});
        if (code == kTokEnd) break;
    }
    DestroyInstanceScanner(st);
    if (file) std::fclose(file);
    if (!streamed) EXPECT_EQ(std::string(memory.data(), page.size()), page) << "the text is left as it was";
    return seen;
}

std::string RandomPage(std::mt19937& random, size_t bytes) {
    static const std::vector<std::string> pieces = {
        "<p>", "</p>", "<b>", "</b>", "<a href=\"x.html\">", "&amp;", "&#65;", "& ", "&", "<", "]",
        "]]>", "\n", "\r\n", "\r", "\t", "<!-- c -->", "<?pi>", "\x1B$B", "\x1B", "<br/>", "a < b",
        std::string("nul\0byte", 8), "\x01\x7F", "\x82\xA0\x82\xA2", "\xe3\x81\x82", "x", "  ",
        "<h2 class=a>", "</h2\t>", "<_x:y.z-1>", "< p>", "</ p>", "<p\n\r\n>", "<p/", "</>", "<>",
        "<p \"v\" 'w' #x 1.5 -->", "<p\x1B$B>", "</p>\r\n\r\n", "<A HREF=\"u\"\n TITLE='t'>", "<p<b>",
        "<!-- -- -->", "<!>", "<![ INCLUDE [", "&name;", "&#x;", "&(p;)", "</em\x82>", "<e\xe3\x81\x82>",
        "<a b=\"\">", "<a b=''>", "<a b=\"x'y\" c='x\"y'>", "<a b=\"line\nbreak\">", "<a b=\"open", "<a b=\"\r\n\r\n",
        "<a b=\"\x1B$B\">", "<a b=\"\x1B(J\">", "<a b=\"\x1B\">", std::string("<a b=\"n\0l\">", 10), "<a = = b>",
        "<a b=\"" + std::string(1023, 'v') + "\">", "<a b='" + std::string(1024, 'v') + "'>",
        "<a b=\"" + std::string(1100, 'v') + "\">",
    };
    std::uniform_int_distribution<size_t> pick(0, pieces.size() - 1);
    std::string page;
    while (page.size() < bytes) {
        if (random() % 4 == 0) {
            // A run of plain text of any length, up to a few steps of sixteen bytes.
            size_t n = 1 + random() % (random() % 8 == 0 ? 400 : 40);
            for (size_t i = 0; i < n; ++i) page += static_cast<char>(' ' + random() % 95);
        } else {
            page += pieces[pick(random)];
        }
    }
    return page;
}

TEST(SgmlInstanceScannerTest, QuickTokensAnswerAsTheAutomaton) {
    std::mt19937 random(5);
    std::vector<std::string> pages;
    for (int i = 0; i < 20; ++i) pages.push_back(RandomPage(random, 200 + random() % 3000));
    // Pages longer than the stream buffer, one a single run across its end.
    pages.push_back(RandomPage(random, 3 * kStreamBufferBytes));
    pages.push_back("<p>" + std::string(2 * kStreamBufferBytes, 'w') + "<b>end");
    pages.push_back(std::string(kStreamBufferBytes - 5, 'v') + "\tword\nnext");
    pages.push_back("text at the very end");
    pages.push_back(std::string(kStreamBufferBytes - 3, '\n') + "<tag name=value>");
    pages.push_back(std::string(kStreamBufferBytes - 4, 'x') + "<tagname>");
    pages.push_back("<p>" + std::string(kStreamBufferBytes - 6, 'x') + "</p>\n");
    pages.push_back("<p" + std::string(kStreamBufferBytes, ' ') + ">");
    pages.push_back("<p>ends in a tag <b");
    pages.push_back("<a title=\"" + std::string(kStreamBufferBytes - 10, 'q') + "\">");
    pages.push_back("<a t=\"v\"");
    for (size_t i = 0; i < pages.size(); ++i) {
        for (bool streamed : {false, true}) {
            SCOPED_TRACE("page " + std::to_string(i) + (streamed ? " streamed" : " in place"));
            const std::vector<Seen> automaton = Scan(pages[i], streamed, false);
            const std::vector<Seen> runs = Scan(pages[i], streamed, true);
            ASSERT_EQ(runs.size(), automaton.size());
            for (size_t t = 0; t < runs.size(); ++t) {
                ASSERT_EQ(runs[t], automaton[t]) << "token " << t << ": " << Describe(runs[t]) << " against "
                                                 << Describe(automaton[t]);
            }
        }
    }
}

}  // namespace
}  // namespace textscan
