/*
 * Runs the whole reader on HTML pages against the DTD and tag lists from the build tree. The
 * fixture loads the lists first, then Run writes a page to a temporary folder and parses it with
 * that DTD. The tests look at what the reader holds afterwards: declarations, instance tree,
 * marked text ranges and the error file.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/codepage.h"
#include "platform/testing/temp_dir.h"
#include "textscan/sgml_reader.h"
#include "textscan/tests/sgml_test_support.h"

namespace textscan {
namespace {

using textscan::testing::CaptureSink;
using textscan::testing::DumpTree;

// The shipped HTML DTD and lists, as the build tree holds them.
class HtmlDtdTest : public ::testing::Test {
protected:
    HtmlDtdTest() : reader_(&sink_) {
        dtdDir_ = (tq_testing::BinaryDir() / "dtd").string();
        reader_.LoadTagLists((dtdDir_ + "/html_translate.lst").c_str(),
                             (dtdDir_ + "/html_ignore.lst").c_str());
    }
    int Run(const std::string& page) {
        page_ = (dir_ / "page.html").string();
        // Binary mode keeps the line ends as given, so offsets in the file equal positions in the
        // page string.
        std::ofstream(page_, std::ios::binary) << page;
        errors_ = (dir_ / "errors.txt").string();
        // SgmlSource takes plain character pointers, so this string has to live until the reader's
        // Run returns.
        std::string dtd = dtdDir_ + "/html.dtd";
        SgmlSource source;
        source.mainPath = page_.c_str();
        source.declPaths[0] = dtd.c_str();
        source.errorPath = errors_.c_str();
        return reader_.Run(source, [this](int code) { codes_.push_back(code); });
    }
    std::string Errors() {
        std::ifstream in(errors_, std::ios::binary);
        return platform::SjisToUtf8Lossy(std::string(std::istreambuf_iterator<char>(in), {}));
    }

    tq_testing::TempDir dir_;
    // Declared before reader_, which is given its address: the sink is built first and destroyed
    // last.
    CaptureSink sink_;
    SgmlReader reader_;
    std::string dtdDir_;
    std::string page_;
    std::string errors_;
    std::vector<int> codes_;
};

TEST_F(HtmlDtdTest, DtdDeclaresHtmlElements) {
    ASSERT_EQ(Run("<html></html>"), 0);
    EXPECT_EQ(Errors(), "");
    SgmlTables& t = reader_.tables();
    for (const char* n : {"HTML", "HEAD", "BODY", "P", "TABLE", "TD", "A", "BR", "H3", "STRIKE", "ACRONYM"}) {
        EXPECT_NE(t.FindElement(n), nullptr) << n;
    }
    EXPECT_EQ(t.FindElement("FRAMESET"), nullptr);  // in an ignored marked section
    EXPECT_EQ(t.FindElement("html")->startOmit, 'o');
    EXPECT_EQ(t.FindElement("p")->endOmit, 'o');
    EXPECT_EQ(t.FindElement("br")->declaredContent, ElementDecl::kEmpty);
    EXPECT_TRUE(t.FindElement("body")->inclusions.Has("INS"));
    EXPECT_TRUE(t.FindElement("a")->exclusions.Has("A"));
    EXPECT_TRUE(t.FindElement("pre")->exclusions.Has("IMG"));
    EXPECT_EQ(t.FindElement("p")->flags, ElementDecl::kInFirstList);
    EXPECT_EQ(t.FindElement("script")->flags, ElementDecl::kInSecondList);
}

TEST_F(HtmlDtdTest, PageParsesWithExpectedTree) {
    std::string page =
        "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n"
        "<html>\n<head>\n<title>Sample</title>\n"
        "<script type=\"text/javascript\">var a = 1;</script>\n"
        "</head>\n<body bgcolor=white>\n"
        "<h1>Heading</h1>\n"
        "<p>First <b>bold</b> text.<br>\n"
        "<p>Second &amp; last.\n"
        "<ul><li>one<li>two</ul>\n"
        "<table><tr><td>cell<td>next</table>\n"
        "<table><caption>c</caption><thead><tr><th>h</thead><tr><td>d</table>\n"
        "</body>\n</html>\n";
    ASSERT_EQ(Run(page), 0);
    EXPECT_EQ(Errors(), "");
    EXPECT_TRUE(codes_.empty());
    EXPECT_STREQ(reader_.tables().doctypeName(), "HTML");
    EXPECT_EQ(reader_.instanceOffset(), static_cast<int32_t>(page.find("<html>")));
    // A star marks a start that was inferred, a tilde an end that was inferred, and # gives the
    // length of a data run. The space after the closing b tag is not counted, so " text." gives 5.
    // The reference counts as written: 7 + 5 + 6 + 1 for the line break make 19.
    EXPECT_EQ(DumpTree(reader_.instance()),
              "HTML*(HEAD(TITLE(#6) SCRIPT(#10)) BODY(H1(#7) P(#6 B(#4) #5 BR()~)~ P(#19)~ "
              "UL(LI(#3)~ LI(#3)~) TABLE(TBODY*(TR(TD(#4)~ TD(#4)~)~)~) "
              "TABLE(CAPTION(#1) THEAD(TR(TH(#1)~)~) TBODY*(TR(TD(#1)~)~)~)))");

    std::vector<std::string> texts;
    reader_.ReadMarkedRanges(page_.c_str(), [&texts](int32_t, const char* text, int32_t length) {
        texts.emplace_back(text, length);
    });
    // The script's text is missing because SCRIPT is in the second list. Neighbouring ranges come
    // out as one, and they hold the page's own bytes, including the spaces that the tree leaves
    // out.
    std::vector<std::string> expected = {
        "<title>Sample</title>\n",
        // Inline elements are listed as elements: their tags join the text around them.
        "<h1>Heading</h1>\n<p>First <b>bold</b> text.<br>\n<p>Second &amp; last.\n",
        "<li>one<li>two",
        "<td>cell<td>next",
        "<caption>c</caption>",
        "<th>h",
        "<td>d",
    };
    EXPECT_EQ(texts, expected);
}

}  // namespace
}  // namespace textscan
