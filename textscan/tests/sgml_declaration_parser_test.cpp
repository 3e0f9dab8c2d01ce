/*
 * Parses small DTD texts and checks the element and entity tables they fill, the messages they
 * cause and the place where parsing stops. The fixture writes a text to a temporary file, runs one
 * parser over it and resets the parser's scanner afterwards. Tables, message sink and error count
 * last for the whole test, so a second parse in a test adds to the first. A result of 1 goes with
 * a syntax error that ended the parse, while 0 does not mean that no error was reported.
 */
#include "textscan/sgml_declaration_parser.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/testing/temp_dir.h"
#include "textscan/tests/sgml_test_support.h"

namespace textscan {
namespace {

using textscan::testing::CaptureSink;

class DeclarationParserTest : public ::testing::Test {
protected:
    DeclarationParserTest() : report_(&sink_), parser_(tables_, report_, access_) {
        report_.active = true;
        // Shows up as the file name in messages, as in "E:dtd(2行目)", whatever name the temporary
        // file has.
        report_.messageFileName = "dtd";
    }

    // Parses text as a file; answers the parser's result.
    int Parse(const std::string& text, const std::string& name = "in.dtd") {
        std::filesystem::path path = dir_ / name;
        // Binary mode keeps the bytes as given, which the checks on offsets and on escape
        // sequences rely on.
        std::ofstream(path, std::ios::binary) << text;
        std::FILE* f = std::fopen(path.c_str(), "rb");
        EXPECT_NE(f, nullptr);
        parser_.SetInput(f);
        int result = parser_.ParseDeclarations();
        // The reset is done while the file is still open; the file itself stays the fixture's to
        // close.
        parser_.ResetDeclarationScanner();
        std::fclose(f);
        return result;
    }

    // Members are built in the order of declaration: the report needs the sink, and the parser
    // needs tables, report and access, so the parser has to stay last.
    tq_testing::TempDir dir_;
    CaptureSink sink_;
    SgmlTables tables_;
    SgmlReport report_;
    SgmlFileAccess access_;
    DeclarationParser parser_;
};

TEST(LookupKeywordTest, KindsAndModes) {
    struct Case {
        char mode;
        const char* text;
        char kind;
        int expected;
    } cases[] = {
        {0, "<!ELEMENT", '!', 346}, {0, "<!ENTITY", '!', 347},  {0, "#PCDATA", '#', 338},
        {0, "#EMPTY", '#', 333},    {'n', "EMPTY", 'u', 293},   {'n', "CDATA", 'u', 292},
        {'n', "FOO", 'u', 258},     {0, "<!FOO", '!', 371},     {0, "#CDATA", '#', 371},
        {0, "<!", '!', 371},        {'n', "", 'u', 371},         {'n', "USEMAP", 'u', 258},
    };
    for (const auto& c : cases) {
        // In mode 'n' an unlisted word such as FOO gives 258, but an empty one gives 371 like
        // unknown words outside that mode. CDATA is known as a bare word and unknown with '#'.
        EXPECT_EQ(LookupKeyword(c.mode, c.text, c.kind), c.expected) << c.text;
    }
}

TEST_F(DeclarationParserTest, ElementsEntitiesAndMinimisation) {
    const char* dtd =
        "<!-- a comment -->\n"
        "<!ENTITY % inline \"#PCDATA|EM\" -- parameter entity -->\n"
        "<!ENTITY amp CDATA \"&#38;\">\n"
        "<!ENTITY ext SYSTEM>\n"
        "<!ELEMENT DOC - - (HEAD?, P+)>\n"
        "<!ELEMENT HEAD O O (TITLE) +(META)>\n"
        "<!ELEMENT (P|DIV) - O (%inline;)*>\n"
        "<!ELEMENT EM - - (%inline;)* -(EM)>\n"
        "<!ELEMENT BR - O EMPTY>\n"
        "<!ELEMENT O - - CDATA>\n"
        "<!ATTLIST P align (left|right) #IMPLIED id ID #REQUIRED>\n";
    EXPECT_EQ(Parse(dtd), 0) << sink_.All();
    EXPECT_TRUE(sink_.lines.empty()) << sink_.All();

    // Found although declared as DOC, so the lookup does not depend on case.
    ElementDecl* doc = tables_.FindElement("doc");
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->startOmit, '-');
    EXPECT_EQ(doc->modelNames.sequenceStart, 1);
    EXPECT_TRUE(doc->modelNames.Has("P"));

    ElementDecl* head = tables_.FindElement("HEAD");
    ASSERT_NE(head, nullptr);
    // The declaration has a capital O; the table keeps the lower-case letter.
    EXPECT_EQ(head->startOmit, 'o');
    EXPECT_EQ(head->endOmit, 'o');
    EXPECT_TRUE(head->inclusions.Has("meta"));

    // One declaration with a name group sets up both elements, and the text of %inline; is read as
    // part of the model, so its two names appear there.
    for (const char* n : {"P", "DIV"}) {
        ElementDecl* d = tables_.FindElement(n);
        ASSERT_NE(d, nullptr) << n;
        EXPECT_EQ(d->endOmit, 'o');
        EXPECT_TRUE(d->modelNames.Has("#PCDATA"));
        EXPECT_TRUE(d->modelNames.Has("EM"));
        ASSERT_NE(d->model, nullptr);
        EXPECT_EQ(d->model->kind, ModelNode::kGroup);
        EXPECT_EQ(d->model->occurrence, '*');
    }
    EXPECT_TRUE(tables_.FindElement("EM")->exclusions.Has("EM"));
    EXPECT_EQ(tables_.FindElement("BR")->declaredContent, ElementDecl::kEmpty);
    // An element may itself be called O; the name is not mistaken for a minimisation letter.
    EXPECT_EQ(tables_.FindElement("O")->declaredContent, ElementDecl::kCdata);

    int32_t type = 0;
    EXPECT_STREQ(tables_.LookupEntity("%inline;", &type), "#PCDATA|EM");
    EXPECT_EQ(tables_.LookupEntity("%amp;", &type), nullptr);  // general, not looked up
}

TEST_F(DeclarationParserTest, MarkedSectionsFollowParameterEntityKeywords) {
    const char* dtd =
        "<!ENTITY % on \"INCLUDE\">\n"
        "<!ENTITY % off \"IGNORE\">\n"
        "<![ %on; [ <!ELEMENT A - - (#PCDATA)> ]]>\n"
        "<![ %off; [ <!ELEMENT B - - (#PCDATA)> <![ INCLUDE [ <!ELEMENT C - - EMPTY> ]]> ]]>\n"
        "<!ELEMENT D - - EMPTY>\n";
    EXPECT_EQ(Parse(dtd), 0) << sink_.All();
    EXPECT_NE(tables_.FindElement("A"), nullptr);
    EXPECT_EQ(tables_.FindElement("B"), nullptr);
    // INCLUDE inside an ignored section does not bring its content back. The inner end mark must
    // be paired with the inner section, or the text after it would be read as declarations again.
    EXPECT_EQ(tables_.FindElement("C"), nullptr);
    EXPECT_NE(tables_.FindElement("D"), nullptr);
}

TEST_F(DeclarationParserTest, LowerCaseKeywordIsSyntaxError) {
    EXPECT_EQ(Parse("<!ELEMENT A - - EMPTY>\n<!ELEMENT B - - empty>\n<!ELEMENT C - - EMPTY>\n"), 1);
    EXPECT_NE(tables_.FindElement("A"), nullptr);
    EXPECT_EQ(tables_.FindElement("C"), nullptr);
    EXPECT_EQ(report_.errorCount, 1);
    ASSERT_EQ(sink_.lines.size(), 1u);
    EXPECT_EQ(sink_.lines[0], "E:dtd(2行目): 'エラー文字 = empty': parse error\r\n");
}

TEST_F(DeclarationParserTest, LowerCaseDeclarationButLowerCasePcdataIsInvalid) {
    EXPECT_EQ(Parse("<!element a - o (#PCDATA)>\n"), 0) << sink_.All();
    EXPECT_NE(tables_.FindElement("A"), nullptr);
    // The declaration keyword and the minimisation letter may be in lower case, but "#pcdata" may
    // not.
    EXPECT_EQ(Parse("<!element b - o (#pcdata)>\n"), 1);
    EXPECT_EQ(tables_.FindElement("B"), nullptr);
}

TEST_F(DeclarationParserTest, ErrorInAttributeListIsReportedOnceAndParsingGoesOn) {
    EXPECT_EQ(Parse("<!ATTLIST A x #BOGUS y z>\n<!ELEMENT A - - EMPTY>\n"), 0);
    // The words left over after #BOGUS add no errors of their own.
    EXPECT_EQ(report_.errorCount, 1) << sink_.All();
    EXPECT_NE(tables_.FindElement("A"), nullptr);
}

TEST_F(DeclarationParserTest, LiteralAcrossLinesLosesLineFeed) {
    EXPECT_EQ(Parse("<!ENTITY % e \"ab\ncd\">\n"), 0);
    int32_t type = 0;
    EXPECT_STREQ(tables_.LookupEntity("%e;", &type), "abcd");
}

TEST_F(DeclarationParserTest, PercentSignInLiteralIsText) {
    EXPECT_EQ(Parse("<!ENTITY % w \"100%\">\n<!ATTLIST TD width CDATA \"50%\">\n"
                    "<!ENTITY % r \"a %w; b %;\">\n<!ELEMENT A - - EMPTY>\n"),
              0)
        << sink_.All();
    int32_t type = 0;
    EXPECT_STREQ(tables_.LookupEntity("%w;", &type), "100%");
    // "%w;" is replaced together with its semicolon, while "%;" names nothing and stays as text.
    EXPECT_STREQ(tables_.LookupEntity("%r;", &type), "a 100% b %;");
    EXPECT_NE(tables_.FindElement("A"), nullptr);
}

TEST_F(DeclarationParserTest, SelfReferringEntityStopsAtSixteenLevels) {
    // The literal keeps the reference to itself, so using e opens e again, level after level,
    // until the limit ends the parse.
    EXPECT_EQ(Parse("<!ENTITY % e \"%e;\">\n<!ELEMENT %e; - - EMPTY>\n"), 1);
    EXPECT_NE(sink_.All().find("実体参照解析スタックオーバーフロー"), std::string::npos) << sink_.All();
}

TEST_F(DeclarationParserTest, ErrorInsideEntityTextEndsThePassCleanly) {
    // The parse stops while two entities are open; the reset frees their inputs.
    std::string dtd = "<!ENTITY % inner \"x y\">\n<!ENTITY % outer \"%inner;\">\n"
                      "<!ELEMENT %outer; - - EMPTY>\n";
    EXPECT_EQ(Parse(dtd), 1);
    EXPECT_EQ(report_.errorCount, 1);
    // A good result here shows that nothing of the failed pass is still waiting to be read.
    EXPECT_EQ(Parse("<!ELEMENT A - - EMPTY>\n"), 0);
    EXPECT_NE(tables_.FindElement("A"), nullptr);
}

TEST_F(DeclarationParserTest, ExponentialEntityExpansionIsCut) {
    // Three self-references per level would make 3^16 expansions.
    EXPECT_EQ(Parse("<!ENTITY % a \"%a; %a; %a;\">\n<!ATTLIST X %a;>\n<!ELEMENT B - - EMPTY>\n"), 0);
    // At most one message per attempted expansion, then one for the cut.
    EXPECT_LE(report_.errorCount, 10001);
    // The cut ends the expansion, not the parse: the declaration after the list is still read.
    EXPECT_NE(tables_.FindElement("B"), nullptr);
}

TEST_F(DeclarationParserTest, DoublingLiteralsStopGrowing) {
    std::string dtd = "<!ENTITY % e0 \"" + std::string(1000, 'x') + "\">\n";
    for (int i = 1; i <= 30; ++i) {
        dtd += "<!ENTITY % e" + std::to_string(i) + " \"%e" + std::to_string(i - 1) + ";%e" +
               std::to_string(i - 1) + ";\">\n";
    }
    EXPECT_EQ(Parse(dtd), 0);
    int32_t type = 0;
    const char* last = tables_.LookupEntity("%e30;", &type);
    ASSERT_NE(last, nullptr);
    // Unlimited, e30 would have 1000 × 2^30 characters. With 1000 × 2^10 = 1,024,000, e10 still
    // fits under the limit of 1,048,576, and e11 would pass it.
    EXPECT_LE(std::string(last).size(), 1024u * 1024u + 16u);
}

TEST_F(DeclarationParserTest, ReferenceCutByEndOfEntityText) {
    // The entity's text ends inside a reference being read; scanning goes on in the
    // declaration that used it.
    EXPECT_EQ(Parse("<!ENTITY % e \"%((\">\n<!ELEMENT A %e; x - - EMPTY>\n<!ELEMENT B - - EMPTY>\n"), 1);
    EXPECT_EQ(report_.errorCount, 1);
}

TEST_F(DeclarationParserTest, LongOpenerIsInvalid) {
    // An INVALID token after declarations ends the parse where it stands.
    std::string dtd = "<!ELEMENT A - - EMPTY>\n<!" + std::string(30, 'E') + " x>";
    EXPECT_EQ(Parse(dtd), 0);
    // Searching from the end is needed, as the first "<!E" is that of the valid declaration at 0.
    EXPECT_EQ(parser_.instanceOffset(), static_cast<int32_t>(dtd.rfind("<!E")));
    EXPECT_EQ(report_.errorCount, 0);
}

TEST_F(DeclarationParserTest, PrologStopsAtInstanceAndRecordsDoctype) {
    std::string doc =
        "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">\n"
        "<HTML><BODY>x</BODY></HTML>\n";
    EXPECT_EQ(Parse(doc, "doc.html"), 0) << sink_.All();
    EXPECT_STREQ(tables_.doctypeName(), "HTML");
    // A public identifier without a file name does not count as an external identifier here.
    EXPECT_FALSE(tables_.hasDocExternalId());
    EXPECT_EQ(parser_.instanceOffset(), static_cast<int32_t>(doc.find("<HTML>")));
}

TEST_F(DeclarationParserTest, XmlDeclarationStartsTheInstance) {
    EXPECT_EQ(Parse("<?xml version=\"1.0\"?>\n<!DOCTYPE X>\n<X/>", "doc.xml"), 0);
    EXPECT_EQ(parser_.instanceOffset(), 0);
    // The instance starts at offset 0, so the DOCTYPE on the second line is not read as part of
    // the prolog.
    EXPECT_STREQ(tables_.doctypeName(), "");
}

TEST_F(DeclarationParserTest, JisInputEndsThePass) {
    // The escape sequence switches to two-byte JIS characters; one error is reported there and B
    // is not reached, yet the result is 0.
    EXPECT_EQ(Parse("<!ELEMENT A - - EMPTY>\x1b$B\x30\x21\x1b(B<!ELEMENT B - - EMPTY>"), 0);
    EXPECT_NE(tables_.FindElement("A"), nullptr);
    EXPECT_EQ(tables_.FindElement("B"), nullptr);
    EXPECT_EQ(report_.errorCount, 1);
}

TEST_F(DeclarationParserTest, ExternalEntitiesOpenOnlyRegularFiles) {
    // Both folders allowed: the device is refused for what it is.
    access_.allowedFolders = {dir_.path().string(), "/dev"};
    std::ofstream(dir_ / "part.ent") << "<!ELEMENT FROMFILE - - EMPTY>\n";
    // A reference between declarations puts the file's text in its place, so FROMFILE is declared
    // by part.ent. Reading /dev/zero would never come to an end.
    std::string dtd = "<!ENTITY % part SYSTEM \"" + (dir_ / "part.ent").string() + "\">\n%part;\n" +
                      "<!ENTITY % dev SYSTEM \"/dev/zero\">\n%dev;\n";
    EXPECT_EQ(Parse(dtd), 0);  // the unexpanded reference stays a reference
    EXPECT_NE(tables_.FindElement("FROMFILE"), nullptr);
    EXPECT_NE(sink_.All().find("ファイルオープンエラー(/dev/zero)"), std::string::npos) << sink_.All();
}

}  // namespace
}  // namespace textscan
