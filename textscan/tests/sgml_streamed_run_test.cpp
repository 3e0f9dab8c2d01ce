// The runs that read the main document from its file in pieces (kBuildStreamed,
// kCheckOnly) against the run that keeps it (kBuild): over generated pages several times
// the size of the scanners' stream buffer, with tokens, comments, prologs and errors
// across its boundaries, the same messages, callbacks, error file, tree and ranges.
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/testing/temp_dir.h"
#include "textscan/sgml_reader.h"
#include "textscan/tests/sgml_test_support.h"

namespace textscan {
namespace {

using textscan::testing::CaptureSink;
using textscan::testing::DumpTree;

// Holds what one run leaves behind, copied into owned values, because the reader and sink that
// produced it are destroyed when RunPage returns.
struct Outcome {
    int result = 0;
    std::vector<int> codes;
    // One line per message, prefixed W: or E: by CaptureSink, so a change of order or severity
    // shows up as well as a change of text.
    std::string messages;
    std::string errorFile;
    std::string tree;
    std::vector<std::pair<int32_t, std::string>> ranges;
    int32_t instanceOffset = 0;
};

class SgmlStreamedRunTest : public ::testing::Test {
protected:
    // Writes the page to disk, runs a fresh reader over it in the given mode and collects the
    // results. Each call reuses the same file names in dir_, so an Outcome must not refer back to
    // those files.
    Outcome RunPage(const std::string& page, uint8_t mode) {
        const std::string dtdDir = (tq_testing::BinaryDir() / "dtd").string();
        const std::string pagePath = (dir_ / "page.html").string();
        const std::string errorPath = (dir_ / "errors.txt").string();
        const std::string dtd = dtdDir + "/html.dtd";
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before the reader opens it. Binary mode keeps the "\r\n" pieces as generated.
        std::ofstream(pagePath, std::ios::binary) << page;
        CaptureSink sink;
        SgmlReader reader(&sink);
        reader.LoadTagLists((dtdDir + "/html_translate.lst").c_str(), (dtdDir + "/html_ignore.lst").c_str());
        SgmlSource source;
        // SgmlSource is given plain pointers here, so the strings behind them are named locals
        // that outlive the run.
        source.mainPath = pagePath.c_str();
        source.declPaths[0] = dtd.c_str();
        source.errorPath = errorPath.c_str();
        Outcome out;
        out.result = reader.Run(source, [&out](int code) { out.codes.push_back(code); }, mode);
        out.messages = sink.All();
        std::ifstream in(errorPath, std::ios::binary);
        out.errorFile.assign(std::istreambuf_iterator<char>(in), {});
        out.instanceOffset = reader.instanceOffset();
        // Without a tree the string stays empty, which is what the check-only comparison looks
        // for.
        if (reader.hasTree()) out.tree = DumpTree(reader.instance());
        // The marked ranges are fetched by reading the page again through its path, so the file
        // must still hold the page that was run.
        reader.ReadMarkedRanges(pagePath.c_str(), [&out](int32_t offset, const char* text, int32_t length) {
            // The text handed to the callback has to be terminated exactly at its stated length.
            EXPECT_EQ(text[length], '\0');
            out.ranges.emplace_back(offset, std::string(text, static_cast<size_t>(length)));
        });
        return out;
    }

    // Takes the kBuild run as the reference and compares the other two modes with it field by
    // field. With hasText false the reference may lack a tree or ranges, but the modes must still
    // agree.
    void ExpectSameAsKept(const std::string& page, const char* what, bool hasText = true) {
        SCOPED_TRACE(what);
        const Outcome kept = RunPage(page, SgmlReader::kBuild);
        if (hasText) {
            // Guards against an empty comparison: two runs that both produced nothing would
            // otherwise count as equal. A failed ASSERT leaves only this helper, so the test goes
            // on with its next page.
            ASSERT_FALSE(kept.tree.empty());
            ASSERT_FALSE(kept.ranges.empty());
        }
        const Outcome built = RunPage(page, SgmlReader::kBuildStreamed);
        EXPECT_EQ(built.result, kept.result);
        EXPECT_EQ(built.codes, kept.codes);
        EXPECT_EQ(built.messages, kept.messages);
        EXPECT_EQ(built.errorFile, kept.errorFile);
        EXPECT_EQ(built.instanceOffset, kept.instanceOffset);
        EXPECT_EQ(built.tree, kept.tree);
        EXPECT_EQ(built.ranges, kept.ranges);
        // Checking alone: every message and callback, nothing kept.
        const Outcome checked = RunPage(page, SgmlReader::kCheckOnly);
        EXPECT_EQ(checked.result, kept.result);
        EXPECT_EQ(checked.codes, kept.codes);
        EXPECT_EQ(checked.messages, kept.messages);
        EXPECT_EQ(checked.errorFile, kept.errorFile);
        EXPECT_EQ(checked.instanceOffset, kept.instanceOffset);
        EXPECT_EQ(checked.tree, "");
        EXPECT_TRUE(checked.ranges.empty());
    }

    tq_testing::TempDir dir_;
};

// A page of random pieces, valid and not, up to `bytes` long.
std::string RandomPage(std::mt19937& random, size_t bytes, const std::string& prolog) {
    // Some pieces are deliberately incomplete, such as "<p", " >" and "<<", so what they mean
    // depends on the piece drawn after them.
    static const std::vector<std::string> pieces = {
        "<p>Some text of a paragraph.\n", "<h2>Heading</h2>\n", "<em>stress</em> ", "<b>bold",
        "</b>", "<a href=\"x.html\" title=\"a link\">link</a>", "&amp; ", "&#65;", "&unknown; ",
        "<ul><li>one<li>two</ul>\n", "<table><tr><td>cell<td>next</table>\n", "</p>", "</div>",
        "<div class=x>", "<br>", "<img src=a.png alt=\"pic\">", "<!-- a comment -->",
        "<script type=\"text/javascript\">if (a < b) { c(); }</script>\n", "<pre>  code\n</pre>",
        "<unknown>tag</unknown>", "</em>", "<p", " >", "<?pi stuff>", "text without tags ",
        "\n", "\r\n", "<![ IGNORE [ <p>hidden ]]>", "<style>p { x: y }</style>", "<<", "& ",
        "<blockquote><p>quoted</blockquote>\n", "<dl><dt>t<dd>d</dl>", "\xe3\x81\x82 ",
    };
    std::string page = prolog + "<html><head><title>Page</title></head><body>\n";
    std::uniform_int_distribution<size_t> pick(0, pieces.size() - 1);
    // The size is tested before each append, so the last piece may carry the page past `bytes`, by
    // more than 70 KiB if it is a long one. The prolog counts towards the size.
    while (page.size() < bytes) {
        uint32_t roll = random() % 100;
        // One draw in a hundred gives a long piece. Two of them already add at least 2 * 71680 =
        // 143360 bytes, so they make up much of a page.
        if (roll == 0) {
            // A token longer than the stream buffer: a comment, an attribute, a text run.
            std::string filler(70 * 1024 + random() % 4096, 'x');
            // Blanks at 5, 14, 23 and so on cut the filler into words of eight letters. It holds
            // no quote, dash or angle bracket that could end the surrounding token early.
            for (size_t i = 5; i < filler.size(); i += 9) filler[i] = ' ';
            switch (random() % 3) {
            case 0: page += "<!-- " + filler + " -->"; break;
            case 1: page += "<a title=\"" + filler + "\">t</a>"; break;
            default: page += "<p>" + filler + "\n"; break;
            }
        } else {
            page += pieces[pick(random)];
        }
    }
    return page + "</body></html>\n";
}

TEST_F(SgmlStreamedRunTest, StreamedRunsAnswerAsTheKeptRun) {
    const std::string doctype =
        "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">\n";
    // A prolog longer than the stream buffer: the instance begins after a refill.
    const std::string longProlog = "<!-- " + std::string(90 * 1024, 'c') + " -->\n" + doctype;
    // The fixed seed makes a failure repeatable. The generator is passed on by reference, so one
    // more or one fewer draw changes every later page.
    std::mt19937 random(11);
    for (int i = 0; i < 6; ++i) {
        // Sizes run from 153600 to 353599 bytes. Pages 2 and 5 get the long prolog, whose 90 KiB
        // leave at least some 60 KB for the body.
        const std::string page = RandomPage(random, 150 * 1024 + random() % 200000, i % 3 == 2 ? longProlog : doctype);
        ExpectSameAsKept(page, ("page " + std::to_string(i)).c_str());
    }
    ExpectSameAsKept("<p>no prolog at all\n", "no prolog", false);
    // The input ends in an unclosed start tag, so the scanner meets the end of the file in the
    // middle of a token.
    ExpectSameAsKept(doctype + "<p>a page that ends inside a tag <b", "cut tag", false);
}

TEST_F(SgmlStreamedRunTest, MissingPageFailsInEveryMode) {
    for (uint8_t mode : {SgmlReader::kBuild, SgmlReader::kBuildStreamed, SgmlReader::kCheckOnly}) {
        CaptureSink sink;
        SgmlReader reader(&sink);
        SgmlSource source;
        const std::string missing = (dir_ / "missing.html").string();
        source.mainPath = missing.c_str();
        // The mode is widened to int because a uint8_t would be printed as a character.
        EXPECT_EQ(reader.Run(source, nullptr, mode), -1) << int{mode};
        EXPECT_FALSE(reader.hasTree());
    }
}

}  // namespace
}  // namespace textscan
