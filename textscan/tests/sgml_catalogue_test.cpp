// Catalogues of public identifiers, and the W3C HTML DTDs read through the catalogue the
// W3C ships with them (when installed: the project's install script brings them).
#include "textscan/sgml_catalogue.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/codepage.h"
#include "platform/testing/temp_dir.h"
#include "textscan/sgml_reader.h"
#include "textscan/tests/sgml_test_support.h"

namespace textscan {
namespace {

namespace fs = std::filesystem;

TEST(SgmlCatalogueTest, EntriesCommentsAndNamedCatalogues) {
    tq_testing::TempDir dir;
    fs::create_directories(dir / "sub");
    // The temporary stream is closed at the end of the statement, so the catalogue is complete on
    // disk before Load reads it. The text mixes entries to be passed over, a commented-out entry,
    // both kinds of quotes, a catalogue that names itself and a last entry cut off before its file
    // name.
    std::ofstream(dir / "main.cat") << "OVERRIDE YES  SGMLDECL \"sgml.dcl\"\n"
                                       "-- PUBLIC \"-//X//Commented//EN\" \"no.dtd\" --\n"
                                       "Public \"-//X//A//EN\"\t'a.dtd'\n"
                                       "SYSTEM \"http://x/b.dtd\" \"b.dtd\"\n"
                                       "PUBLIC \"-//X//A//EN\" \"second.dtd\"\n"
                                       "PUBLIC \"-//X//Abs//EN\" \"/abs/c.dtd\"\n"
                                       "CATALOG \"sub/next.cat\" CATALOG \"main.cat\"\n"
                                       "PUBLIC \"-//X//Cut//EN\"";
    // This identifier is broken across lines and must match its one-line form. Its relative file
    // name is resolved against the folder of this catalogue, "sub", and not against that of
    // main.cat.
    std::ofstream(dir / "sub" / "next.cat") << "PUBLIC \"-//X//D\n   Spread//EN\" \"d.dtd\"\n"
                                               "PUBLIC \"-//X//A//EN\" \"third.dtd\"\n";
    SgmlCatalogue catalogue;
    ASSERT_TRUE(catalogue.Load((dir / "main.cat").string()));
    struct Case {
        const char* id;
        std::string file;  // empty: not listed
    };
    // The first entry for an identifier wins: "a.dtd" beats "second.dtd" in the same file and
    // "third.dtd" in the named one. White space around an identifier is ignored, but its case
    // counts.
    const Case cases[] = {
        {"-//X//A//EN", (dir / "a.dtd").string()},
        {"  -//X//A//EN\n", (dir / "a.dtd").string()},
        {"-//X//Abs//EN", "/abs/c.dtd"},
        {"-//X//D Spread//EN", (dir / "sub" / "d.dtd").string()},
        {"-//X//Commented//EN", ""},
        {"-//X//Cut//EN", ""},
        {"http://x/b.dtd", ""},
        {"-//x//a//en", ""},
    };
    for (const Case& c : cases) {
        const std::string* file = catalogue.Resolve(c.id);
        EXPECT_EQ(file ? *file : "", c.file) << c.id;
    }
    // Main.cat and next.cat: the reference of main.cat to itself neither loops nor adds a third
    // entry.
    EXPECT_EQ(catalogue.files().size(), 2u);
    EXPECT_FALSE(SgmlCatalogue().Load((dir / "none.cat").string()));
    // Runs of white space, line breaks included, shrink to one blank inside and to nothing at the
    // ends.
    EXPECT_EQ(NormalisePublicId(" a \r\n\t b  "), "a b");
}

// Five of the thirteen HTML DTDs build on another by its public identifier alone; with
// the catalogue every one is read whole, each entity set it names included.
class W3cHtmlDtdTest : public ::testing::TestWithParam<const char*> {};

TEST_P(W3cHtmlDtdTest, ReadsWholeThroughTheCatalogue) {
    const fs::path root = "/usr/share/xml/w3c-sgml-lib/schema/dtd";
    if (!fs::exists(root / "sgml.soc")) GTEST_SKIP() << "the W3C DTDs are not installed";
    tq_testing::TempDir dir;
    const std::string dtd = (root / GetParam()).string();
    const std::string catalogue = (root / "sgml.soc").string();
    const std::string page = (dir / "page.html").string();
    // The page has no document type declaration, so the DTD is the one given through declPaths.
    std::ofstream(page) << "<html><head><title>T</title></head><body><p>One &eacute; two.</body></html>";
    const std::string errors = (dir / "errors.txt").string();
    for (bool withCatalogue : {true, false}) {
        // A new sink and reader for each pass, so elements found with the catalogue cannot turn up
        // in the pass without it.
        testing::CaptureSink sink;
        SgmlReader reader(&sink);
        SgmlSource source;
        // The source holds bare pointers, so the strings behind them are declared outside the loop
        // and outlive the run.
        source.mainPath = page.c_str();
        source.declPaths[0] = dtd.c_str();
        source.errorPath = errors.c_str();
        source.cataloguePath = withCatalogue ? catalogue.c_str() : nullptr;
        ASSERT_EQ(reader.Run(source, nullptr), 0);
        std::ifstream in(errors, std::ios::binary);
        // The log is written in Shift-JIS and has to be converted before it can be searched for
        // the UTF-8 literals below.
        const std::string log = platform::SjisToUtf8Lossy(std::string((std::istreambuf_iterator<char>(in)), {}));
        if (withCatalogue) {
            // Run answers 0 in both passes, so a DTD part that could not be opened shows up in
            // this log and in the tables.
            EXPECT_EQ(log.find("ファイルオープンエラー"), std::string::npos) << log;
            EXPECT_NE(reader.tables().FindElement("P"), nullptr);
            EXPECT_NE(reader.tables().FindElement("BODY"), nullptr);
        } else if (std::string(GetParam()).find("frameset") != std::string::npos ||
                   std::string(GetParam()).find("html-") != std::string::npos) {
            // The name test picks html-1, html-1s, html-s and the two framesets: the five that
            // build on another DTD. BODY is missing there because its declaration is in the DTD
            // that was not found. The other eight have no further check in this pass.
            EXPECT_NE(log.find("ファイルオープンエラー"), std::string::npos) << log;
            EXPECT_EQ(reader.tables().FindElement("BODY"), nullptr);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Dtds, W3cHtmlDtdTest,
                         ::testing::Values("IETF/html.dtd", "IETF/html-1.dtd", "IETF/html-1s.dtd",
                                           "IETF/html-s.dtd", "IETF/html2070.dtd",
                                           "REC-html32-19970114/HTML32.dtd",
                                           "REC-html40-19980424/strict.dtd", "REC-html40-19980424/loose.dtd",
                                           "REC-html40-19980424/frameset.dtd",
                                           "REC-html401-19991224/strict.dtd", "REC-html401-19991224/loose.dtd",
                                           "REC-html401-19991224/frameset.dtd", "ISO-HTML/15445.dtd"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             // Test names may not contain slashes, dots or hyphens, so
                             // "IETF/html-1.dtd" becomes "IETF_html_1_dtd".
                             std::string name;
                             for (const char* c = info.param; *c; ++c) {
                                 // The cast keeps the argument in the range std::isalnum accepts
                                 // where char is signed.
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             }
                             return name;
                         });

}  // namespace
}  // namespace textscan
