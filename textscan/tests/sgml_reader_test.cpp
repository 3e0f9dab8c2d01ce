/*
 * Runs SgmlReader over small documents and DTDs written to a temporary folder and checks what
 * comes out: the element tree as a dump, the text ranges marked for translation, the messages and
 * the callback codes. Most tests go through the fixture's Run, which writes both files and fills
 * main_, errorPath_ and codes_; Ranges and Errors then read those, so they belong after a run.
 * Tests that need several DTDs, other folders or a null callback fill an SgmlSource themselves and
 * set the fixture's paths by hand.
 */
#include "textscan/sgml_reader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/codepage.h"
#include "platform/testing/temp_dir.h"
#include "textscan/sentence_segmenters.h"
#include "textscan/tests/sgml_test_support.h"

namespace textscan {
namespace {

using textscan::testing::CaptureSink;
using textscan::testing::DumpTree;

// The two marks after a name tell whether the start and the end tag may be omitted ("O") or not
// ("-"). BODY lets INS in at any depth, PRE shuts B out although %inline; names it, and SKIP
// stands in no content model, so a test that needs it in place adds a parent of its own.
constexpr const char* kSmallDtd =
    "<!ENTITY % inline \"#PCDATA|EM|B\">\n"
    "<!ELEMENT DOC O O (HEAD, BODY)>\n"
    "<!ELEMENT HEAD O O (TITLE)>\n"
    "<!ELEMENT TITLE - - (#PCDATA)>\n"
    "<!ELEMENT BODY O O (P|PRE)* +(INS)>\n"
    "<!ELEMENT P - O (%inline;)*>\n"
    "<!ELEMENT PRE - - (%inline;)* -(B)>\n"
    "<!ELEMENT (EM|B|INS) - - (%inline;)*>\n"
    "<!ELEMENT SKIP - - (#PCDATA)>\n";

// Keeps the reader, its sink and the temporary files alive together for one test. The same reader
// may be run several times within a test.
class SgmlReaderTest : public ::testing::Test {
protected:
    SgmlReaderTest() : reader_(&sink_) {}

    std::string Write(const std::string& name, const std::string& text) {
        std::string path = (dir_ / name).string();
        // The temporary stream is closed at the end of this statement, so the whole text is on
        // disk before the reader opens the file. A name used again overwrites the earlier file.
        std::ofstream(path, std::ios::binary) << text;
        paths_.push_back(path);
        return path;
    }
    std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Runs over a document and one DTD; collects the callback codes.
    int Run(const std::string& doc, const std::string& dtd, bool errorFile = true) {
        main_ = Write("doc.sgm", doc);
        std::string dtdPath = Write("doc.dtd", dtd);
        errorPath_ = (dir_ / "errors.txt").string();
        SgmlSource source;
        source.mainPath = main_.c_str();
        // The DTD was written last, so back() is its path. The pointer stays good through the run
        // because nothing is added to paths_ meanwhile.
        source.declPaths[0] = paths_.back().c_str();
        source.errorPath = errorFile ? errorPath_.c_str() : nullptr;
        // Codes are appended, not replaced: after two runs codes_ holds those of both unless the
        // test clears it in between.
        return reader_.Run(source, [this](int code) { codes_.push_back(code); });
    }
    std::vector<std::pair<int32_t, std::string>> Ranges() {
        std::vector<std::pair<int32_t, std::string>> out;
        reader_.ReadMarkedRanges(main_.c_str(), [&out](int32_t offset, const char* text, int32_t length) {
            // The callback gets a pointer and a length, so the text is copied with its length and
            // does not depend on a closing NUL.
            out.emplace_back(offset, std::string(text, length));
        });
        return out;
    }
    // The error file is read as Shift-JIS and turned into UTF-8, so that it can be compared with
    // the literals of this source file.
    std::string Errors() { return platform::SjisToUtf8Lossy(Read(errorPath_)); }

    tq_testing::TempDir dir_;
    // Must stand before reader_, which is built with its address: members are constructed in this
    // order and destroyed in the reverse one, so the sink outlives the reader.
    CaptureSink sink_;
    SgmlReader reader_;
    std::vector<std::string> paths_;
    std::vector<int> codes_;
    std::string main_;
    std::string errorPath_;
};

TEST_F(SgmlReaderTest, InfersOmittedTagsAndCollectsListedText) {
    auto translate = std::make_unique<TagList>();
    for (const char* n : {"TITLE", "P", "PRE"}) translate->Add(NameValueRecord(n, nullptr));
    // The names were added as TITLE, P, PRE, which is not their sorted order; the lists of a
    // single name elsewhere skip this step.
    translate->Sort();
    auto ignore = std::make_unique<TagList>();
    ignore->Add(NameValueRecord("SKIP", nullptr));
    reader_.SetTagLists(std::move(translate), std::move(ignore));

    std::string doc =
        "<!DOCTYPE DOC SYSTEM \"doc.dtd\">\n"
        "<title>Hello</title>\n"
        "<p>One <em>two</em>\n"
        "<p>Three <ins>four</ins>\n"
        "<pre>code</pre>\n";
    ASSERT_EQ(Run(doc, kSmallDtd), 0) << Errors();
    EXPECT_EQ(Errors(), "");
    EXPECT_TRUE(codes_.empty());
    EXPECT_EQ(reader_.instanceOffset(), static_cast<int32_t>(doc.find("<title>")));
    EXPECT_EQ(reader_.tables().docExternalId(), "doc.dtd");
    // White space after a tag's ">" belongs to the tag.
    EXPECT_EQ(DumpTree(reader_.instance()),
              "DOC*(HEAD*(TITLE(#5))~ BODY*(P(#4 EM(#3))~ P(#6 INS(#4))~ PRE(#4))~)~");

    // Listed elements give their tags and text; the tags of others are left out, so
    // the text inside them is a range of its own.
    std::vector<std::pair<int32_t, std::string>> expected = {
        {static_cast<int32_t>(doc.find("<title>")), "<title>Hello</title>\n<p>One "},
        {static_cast<int32_t>(doc.find("two")), "two"},
        {static_cast<int32_t>(doc.find("<p>Three")), "<p>Three "},
        {static_cast<int32_t>(doc.find("four")), "four"},
        {static_cast<int32_t>(doc.find("<pre>")), "<pre>code</pre>\n"},
    };
    // The title and the first paragraph join because no bytes left out lie between them: the line
    // end goes with </title>. The line end after </em> goes with that unlisted tag, so "<p>Three "
    // starts a new range.
    EXPECT_EQ(Ranges(), expected);
    // Merging leaves the tree as it was: asked again, the ranges are the same (they once
    // grew into overlapping ranges, handing text out twice).
    EXPECT_EQ(Ranges(), expected);
}

TEST_F(SgmlReaderTest, ProcessingInstructionInsideTextEndsItsRun) {
    // The scanner passes over a processing instruction without an item; the text on
    // either side keeps its own bytes (the run once took in the instruction's first
    // bytes and lost its own end).
    std::string doc = "<!DOCTYPE DOC><p>abc<?pi x>def &amp; ghi</p>";
    ASSERT_EQ(Run(doc, kSmallDtd), 0);
    std::vector<std::pair<int32_t, std::string>> expected = {
        {static_cast<int32_t>(doc.find("abc")), "abc"},
        {static_cast<int32_t>(doc.find("def")), "def &amp; ghi"},
    };
    // Without tag lists no tag is handed out, so the first range starts at "abc" and not at "<p>".
    // The reference stays in the second range as it is written in the file, not replaced by its
    // character.
    EXPECT_EQ(Ranges(), expected);
}

TEST_F(SgmlReaderTest, IgnoredElementsGiveNoRanges) {
    auto translate = std::make_unique<TagList>();
    translate->Add(NameValueRecord("P", nullptr));
    auto ignore = std::make_unique<TagList>();
    ignore->Add(NameValueRecord("SKIP", nullptr));
    reader_.SetTagLists(std::move(translate), std::move(ignore));
    // No element of the small DTD may hold SKIP, so X is added as a parent that takes both P and
    // SKIP.
    std::string dtd = std::string(kSmallDtd) + "<!ELEMENT X - - (P|SKIP)*>\n";
    std::string doc = "<!DOCTYPE X><x><p>a</p><skip>b</skip>c</x>";
    ASSERT_EQ(Run(doc, dtd), 0);
    auto ranges = Ranges();
    ASSERT_EQ(ranges.size(), 2u);
    EXPECT_EQ(ranges[0].second, "<p>a</p>");
    // X is in neither list: its own tags are left out, yet its text still counts, unlike that of
    // the ignored SKIP.
    EXPECT_EQ(ranges[1].second, "c");
}

TEST_F(SgmlReaderTest, StructureWarningsGoToErrorFile) {
    std::string doc =
        "<!DOCTYPE DOC>\n"
        "<title>t</title><p>a</b><unknown>x</unknown>\n";
    // Structure faults do not fail the run: the result is 0 and the messages and the code carry
    // the news.
    ASSERT_EQ(Run(doc, kSmallDtd), 0);
    // The undeclared start tag is refused by each open element in turn.
    EXPECT_EQ(Errors(),
              "warning: DTDで未定義のタグ(unknown)\r\n"
              "warning: DTDで未定義のタグ(unknown)\r\n"
              "warning: 終了タグの構造(B)!\r\n"
              "warning: 開始タグの構造(unknown)!\r\n"
              "warning: 開始タグの構造(unknown)!\r\n"
              "warning: 開始タグの構造(unknown)!\r\n");
    // "/B" is the stray end tag, kept as a leaf inside P. P, BODY and DOC each refuse the unknown
    // element and are closed, which makes three warnings, and it then stands beside DOC as a
    // second root.
    EXPECT_EQ(DumpTree(reader_.instance()), "DOC*(HEAD*(TITLE(#1))~ BODY*(P(#1 /B)~)~)~ unknown(#1)");
    // The code comes once for the whole run, however many structure warnings were written.
    EXPECT_EQ(codes_, std::vector<int>{SgmlReader::kStructureInconsistent});
}

TEST_F(SgmlReaderTest, SyntaxErrorLineNamesFileLineAndToken) {
    std::string dtd = "<!ELEMENT A - - (#PCDATA)>\n<!ELEMENT B - - empty>\n";
    ASSERT_EQ(Run("<!DOCTYPE A>\n<a>x</a>", dtd), 0);
    std::string dtdPath = (dir_ / "doc.dtd").string();
    EXPECT_EQ(Errors(), "error: " + dtdPath + "(2行目): 'エラー文字 = empty': parse error\r\n"
                        "warning: DTDで未定義のタグ(a)\r\nwarning: DTDで未定義のタグ(a)\r\n");
    // The errors dropped every declaration: A is undeclared in the instance.
    EXPECT_EQ(reader_.tables().FindElement("A"), nullptr);
    // The DTD's syntax error is signalled first; the structure code follows because the instance
    // was still read, now with no element declared.
    EXPECT_EQ(codes_, (std::vector<int>{SgmlReader::kErrorsReported, SgmlReader::kStructureInconsistent}));
}

TEST_F(SgmlReaderTest, InstanceSyntaxErrorRecoversAtNextTagEnd) {
    std::string dtd = "<!ELEMENT R - - (A)>\n<!ELEMENT A - - (#PCDATA|B)*>\n<!ELEMENT B - - (#PCDATA)>\n";
    std::string doc = "<!DOCTYPE R>\n<r><a>x<b title='oops\n\nmore'>y</b>z</a></r>";
    ASSERT_EQ(Run(doc, dtd), 0);
    // Lines are counted up to the end of the offending token.
    EXPECT_EQ(Errors(), "error: 文書ファイル(4行目): 'エラー文字 = 'oops\n\n': parse error\r\n");
    // The damaged tag up to the next tag end (that of </b>) became data.
    EXPECT_EQ(DumpTree(reader_.instance()), "R*(A(#29))");
}

TEST_F(SgmlReaderTest, MarkedSectionsCommentsAndReferencesInInstance) {
    std::string dtd = "<!ELEMENT R - - (A)>\n<!ELEMENT A - - (#PCDATA)>\n";
    // "x &amp; y" makes the run of 9 bytes, with the reference counted as its five written
    // characters; "z", "w" and "v" follow as runs of 1 each.
    std::string doc =
        "<!DOCTYPE R>\n<a>x &amp; y<!-- c -->z<![ CDATA [ <b> ]]>w]]>v</a>";
    ASSERT_EQ(Run(doc, dtd), 0) << Errors();
    // Data, reference and data join; the comment, the ignored section and the stray
    // section end split the data.
    EXPECT_EQ(DumpTree(reader_.instance()), "R*(A(#9 #1 #1 #1))~");
}

TEST_F(SgmlReaderTest, MarkedRangesGoToSegmentReaderWithFileOffsets) {
    auto translate = std::make_unique<TagList>();
    translate->Add(NameValueRecord("P", nullptr));
    reader_.SetTagLists(std::move(translate), nullptr);
    std::string dtd = "<!ELEMENT R - - (P)*>\n<!ELEMENT P - O (#PCDATA)>\n";
    std::string doc = "<!DOCTYPE R>\n<r><p>The cat sat. The dog ran.<p>Birds fly.</r>";
    ASSERT_EQ(Run(doc, dtd), 0) << Errors();
    CEnglishSegmenter segmenter(nullptr, nullptr);
    EXPECT_EQ(reader_.ReadMarkedRanges(segmenter, main_.c_str()), 0);
    // The test never sets this option itself: the call has to turn it on, so that the segmenter
    // treats tags as markup.
    EXPECT_NE(segmenter.options & SegmentReader::kMarkupAware, 0u);
    // With no segments at all the loop over the bounds below would pass without checking anything.
    ASSERT_GT(segmenter.SegmentCount(), 0);
    // Every segment lies inside the paragraphs, at its offset in the file.
    int32_t first = static_cast<int32_t>(doc.find("<p>"));
    for (const SegmentRecord& record : segmenter.segments()) {
        EXPECT_GE(static_cast<int32_t>(record.Offset()), first);
        // The end of a segment is exclusive, so the last one, "<p>Birds fly.", may end exactly
        // where "</r>" begins.
        EXPECT_LE(record.Offset() + record.Length(), doc.find("</r>"));
    }
    std::string seen;
    for (const SegmentRecord& record : segmenter.segments()) {
        seen += "[" + doc.substr(record.Offset(), record.Length()) + "]";
    }
    // A tag goes with the sentence it opens, and the blank between two sentences is a segment of
    // its own.
    EXPECT_EQ(seen, "[<p>The cat sat.][ ][The dog ran.][<p>Birds fly.]");
    // An empty path and a file that does not exist both answer -1, where a successful call gave 0.
    EXPECT_EQ(reader_.ReadMarkedRanges(segmenter, ""), -1);
    EXPECT_EQ(reader_.ReadMarkedRanges(segmenter, (dir_ / "missing").c_str()), -1);
}

TEST_F(SgmlReaderTest, SlashClosesStartTagButNotData) {
    std::string dtd = "<!ELEMENT R - - (A|B)*>\n<!ELEMENT A - - (#PCDATA)>\n<!ELEMENT B - O EMPTY>\n";
    // "<b/" is a whole start tag; "/" and "&" followed by a blank in text are data.
    std::string doc = "<!DOCTYPE R>\n<a>x</a><b/<b /><a>1/2 & 3</a>";
    ASSERT_EQ(Run(doc, dtd), 0) << Errors();
    EXPECT_EQ(Errors(), "");
    // Both forms of the B tag give an empty element closed by implication, and "1/2 & 3" stays a
    // single run of 7 bytes.
    EXPECT_EQ(DumpTree(reader_.instance()), "R*(A(#1) B()~ B()~ A(#7))~");
}

TEST_F(SgmlReaderTest, ImpliedElementThatRefusesItsTagDoesNotLoop) {
    // X may be implied for Y, but excludes Y itself: the inference must give up.
    std::string dtd =
        "<!ELEMENT R - - (X, Z)>\n<!ELEMENT X O O (Y)* -(Y)>\n<!ELEMENT (Y|Z) - - (#PCDATA)>\n";
    ASSERT_EQ(Run("<!DOCTYPE Q>\n<r><y>a</y></r>", dtd), 0);
    // Q, the document type's name, has no declaration and stays an empty implied element beside R.
    // Inside R an X is implied for Y, refuses it and is closed empty; Y then goes straight into R
    // instead of implying X again.
    EXPECT_EQ(DumpTree(reader_.instance()), "Q*()~ R(X*()~ Y(#1))");
}

TEST_F(SgmlReaderTest, NameUsedTwiceInModelFollowsItsFirstPlace) {
    // The first "a" of the model is followed by "b", not by the "x" that may be implied
    // around "p": "p" is misplaced in doc, not the start of an implied x.
    std::string dtd =
        "<!ELEMENT doc - - ((a,b),a,x)>\n<!ELEMENT x O O (p)>\n<!ELEMENT (a|b|p) - - (#PCDATA)>\n";
    ASSERT_EQ(Run("<!DOCTYPE doc>\n<doc><a>1</a><p>2</p></doc>", dtd), 0);
    EXPECT_EQ(Errors(), "warning: 開始タグの構造(p)!\r\n");
    // The misplaced p costs a warning but is not lost: it stays in the tree as a direct child of
    // doc.
    EXPECT_EQ(DumpTree(reader_.instance()), "doc*(a(#1) p(#1))");
}

TEST_F(SgmlReaderTest, LessThanBeforeNoNameIsData) {
    std::string dtd = "<!ELEMENT R - - (P)*>\n<!ELEMENT P - O (#PCDATA)>\n";
    std::string doc = "<!DOCTYPE R>\n<r><p>zpipe < foo.txt > out<p>use `<' and </ or <3 'q'<p>z</r>";
    ASSERT_EQ(Run(doc, dtd), 0) << Errors();
    EXPECT_EQ(Errors(), "");
    // "zpipe < foo.txt > out" is 21 bytes and the second paragraph 24, so neither the lone "<" and
    // "</" nor the quotes split a run.
    EXPECT_EQ(DumpTree(reader_.instance()), "R*(P(#21)~ P(#24)~ P(#1)~)");
}

TEST_F(SgmlReaderTest, DoctypeLiteralsWithoutBlankAndDamagedDoctypeKeepTheInstance) {
    std::string dtd = "<!ELEMENT R - - (P)*>\n<!ELEMENT P - O (#PCDATA)>\n";
    ASSERT_EQ(Run("<!DOCTYPE R PUBLIC \"-//X//DTD R//EN\"\"r.dtd\">\n<r><p>x</r>", dtd), 0);
    EXPECT_EQ(Errors(), "");
    // With both a public and a system literal given, the second one is kept as the external
    // identifier.
    EXPECT_EQ(reader_.tables().docExternalId(), "r.dtd");
    EXPECT_EQ(DumpTree(reader_.instance()), "R*(P(#1)~)");

    // Run would otherwise add the second document's codes to those of the first.
    codes_.clear();
    ASSERT_EQ(Run("<!DOCTYPE R PUBLIC \"-//X//DTD R//EN\" junk 12>\n<r><p>x</r>", dtd), 0);
    EXPECT_NE(Errors().find("parse error"), std::string::npos);
    // The damaged declaration must not swallow what follows its \">\": the tree is the same as for
    // the sound document above.
    EXPECT_EQ(DumpTree(reader_.instance()), "R*(P(#1)~)");
}

TEST_F(SgmlReaderTest, UnopenableExternalEntitiesAreNamed) {
    std::string dtd =
        "<!ENTITY % base PUBLIC \"-//X//DTD Base//EN\">\n%base;\n"
        "<!ENTITY % gone SYSTEM \"gone.ent\">\n%gone;\n"
        "<!ELEMENT R - - (#PCDATA)>\n";
    ASSERT_EQ(Run("<!DOCTYPE R>\n<r>x</r>", dtd), 0);
    std::string gone = (dir_ / "gone.ent").string();
    // The first entity has a public identifier only and there is no catalogue, so there is no path
    // to show and the message names the reference. The second shows the full path that was tried.
    EXPECT_EQ(Errors(), "warning: ファイルオープンエラー(%base;)\r\n"
                        "warning: ファイルオープンエラー(" + gone + ")\r\n");
    // An entity that cannot be opened is passed over; the declarations after it are still read.
    EXPECT_NE(reader_.tables().FindElement("R"), nullptr);
}

TEST_F(SgmlReaderTest, OmittedStartTagOfRequiredElementAfterOptionalOnes) {
    // As the table of HTML 4: optional parts, then a required body whose start tag may
    // be omitted; a row right after the table's start tag opens the body.
    std::string dtd =
        "<!ELEMENT T - - (C?, (K*|G*), H?, B+)>\n<!ELEMENT (C|K|G) - - (#PCDATA)>\n"
        "<!ELEMENT H - O (ROW)+>\n<!ELEMENT B O O (ROW)+>\n<!ELEMENT ROW - O (#PCDATA)>\n";
    // At <row> the model of T stands before C?, K*, G* and H?, all of which may be absent, so the
    // required B is reached and implied.
    ASSERT_EQ(Run("<!DOCTYPE T>\n<t><row>x<row>y</t>", dtd), 0);
    EXPECT_EQ(Errors(), "");
    EXPECT_EQ(DumpTree(reader_.instance()), "T*(B*(ROW(#1)~ ROW(#1)~)~)");
    // H has its start tag here and takes the first row itself. Once </h> has closed it, the second
    // row can only belong to B, which is implied. The same reader is run again without a release,
    // and the dump shows the new document alone.
    ASSERT_EQ(Run("<!DOCTYPE T>\n<t><c>c</c><h><row>h</h><row>x</t>", dtd), 0);
    EXPECT_EQ(DumpTree(reader_.instance()), "T*(C(#1) H(ROW(#1)~) B*(ROW(#1)~)~)");
    // After a repeatable member inside a group, what follows the group may come next.
    ASSERT_EQ(Run("<!DOCTYPE T>\n<t><k>1</k><k>2</k><row>x</t>", dtd), 0);
    EXPECT_EQ(Errors(), "");
    EXPECT_EQ(DumpTree(reader_.instance()), "T*(K(#1) K(#1) B*(ROW(#1)~)~)");
}

TEST_F(SgmlReaderTest, RelativeEntityPathsAreBesideTheDeclaringFile) {
    // The shared Run puts the DTD beside the document; this test needs three folder levels and so
    // writes its files by hand.
    std::filesystem::create_directories(dir_ / "dtds" / "parts");
    // This file names "more.ent" without a folder. It is found in dtds/parts, beside the file that
    // declares it, and not in dtds, where the main DTD lies.
    std::ofstream(dir_ / "dtds" / "parts" / "elements.ent", std::ios::binary)
        << "<!ENTITY % more SYSTEM \"more.ent\">\n%more;\n<!ELEMENT R - - (A)*>\n";
    std::ofstream(dir_ / "dtds" / "parts" / "more.ent", std::ios::binary)
        << "<!ELEMENT A - - (#PCDATA)>\n";
    main_ = Write("doc.sgm", "<!DOCTYPE R>\n<r><a>x</a></r>");
    std::string dtd = (dir_ / "dtds" / "main.dtd").string();
    std::ofstream(dtd, std::ios::binary)
        << "<!ENTITY % parts SYSTEM \"parts/elements.ent\">\n%parts;\n";
    errorPath_ = (dir_ / "errors.txt").string();
    SgmlSource source;
    source.mainPath = main_.c_str();
    source.declPaths[0] = dtd.c_str();
    source.errorPath = errorPath_.c_str();
    ASSERT_EQ(reader_.Run(source, nullptr), 0);
    EXPECT_EQ(Errors(), "");
    EXPECT_NE(reader_.tables().FindElement("A"), nullptr);
    EXPECT_EQ(DumpTree(reader_.instance()), "R*(A(#1))");
}

TEST_F(SgmlReaderTest, ShiftJisTextStaysOneRun) {
    std::string dtd = "<!ELEMENT R - - (A)*>\n<!ELEMENT A - - (#PCDATA)>\n";
    // "データ]" in Shift-JIS: the trail byte of the long vowel mark is "[".
    std::string text = "\x83\x66\x81\x5b\x83\x5e]";
    ASSERT_EQ(Run("<!DOCTYPE R>\n<a>" + text + "</a>", dtd), 0);
    // The seven bytes are three two-byte characters and the closing bracket. Reading the trail
    // byte 0x5b as a character of its own could break the run in two.
    EXPECT_EQ(DumpTree(reader_.instance()), "R*(A(#7))~");
}

TEST_F(SgmlReaderTest, ModeOneParsesWithoutBuilding) {
    main_ = Write("doc.sgm", "<!DOCTYPE R>\n<r><a>x</a></r>");
    // The content model uses an entity declared just before it, so the parse has to expand
    // references even in this mode.
    std::string dtd = Write("doc.dtd", "<!ENTITY % e \"A\"><!ELEMENT R - - (%e;)>\n<!ELEMENT A - - (#PCDATA)>\n");
    SgmlSource source;
    source.mainPath = main_.c_str();
    source.declPaths[0] = dtd.c_str();
    // The last argument, 1, selects parsing alone. The files are valid, so the result is 0 and no
    // code arrives, but neither the declaration tables nor a tree are filled.
    EXPECT_EQ(reader_.Run(source, [this](int code) { codes_.push_back(code); }, 1), 0);
    EXPECT_EQ(reader_.tables().ElementCount(), 0);
    EXPECT_FALSE(reader_.hasTree());
    EXPECT_TRUE(codes_.empty());
}

TEST_F(SgmlReaderTest, DocumentWithoutDeclarationsAndOnlyDeclarations) {
    std::string dtd = "<!ELEMENT A - - (#PCDATA)>\n";
    ASSERT_EQ(Run("  <a>x</a>", dtd), 0);
    // The two leading blanks are not part of the instance, which starts at the first tag. Without
    // a document type no root is implied and A stands at the top.
    EXPECT_EQ(reader_.instanceOffset(), 2);
    EXPECT_EQ(DumpTree(reader_.instance()), "A(#1)");

    // Drops the first document's tree, so that the hasTree check below speaks only of the second
    // run.
    reader_.ReleaseTree();
    ASSERT_EQ(Run("<!DOCTYPE A [ <!ELEMENT A - - EMPTY> ]>\n", dtd), 0);
    // A document that ends after its declarations has no instance, which is reported as offset -1
    // and not as a failed run.
    EXPECT_EQ(reader_.instanceOffset(), -1);
    EXPECT_FALSE(reader_.hasTree());
}

TEST_F(SgmlReaderTest, NoMainDocumentStillReadsDeclarations) {
    std::string dtd = Write("a.dtd", "<!ELEMENT A - - EMPTY>\n");
    // The main path is left unset: the DTD is read all the same, and the run counts as successful.
    SgmlSource source;
    source.declPaths[0] = dtd.c_str();
    EXPECT_EQ(reader_.Run(source, nullptr), 0);
    EXPECT_NE(reader_.tables().FindElement("A"), nullptr);
}

TEST_F(SgmlReaderTest, OnlyFifteenDeclarationFilesAreRead) {
    std::vector<std::string> dtds;
    for (int i = 0; i < 16; ++i) {
        dtds.push_back(Write("d" + std::to_string(i) + ".dtd",
                             "<!ELEMENT E" + std::to_string(i) + " - - EMPTY>\n"));
    }
    SgmlSource source;
    // The pointers are taken only once the vector is complete, as its growth could move the
    // strings and leave earlier pointers dangling.
    for (int i = 0; i < 16; ++i) source.declPaths[i] = dtds[i].c_str();
    EXPECT_EQ(reader_.Run(source, nullptr), 0);
    EXPECT_NE(reader_.tables().FindElement("E14"), nullptr);
    // Slots 0 to 14 are read. The sixteenth file is passed over without a message code or a failed
    // result, so a caller learns of it only by the element that is absent.
    EXPECT_EQ(reader_.tables().FindElement("E15"), nullptr);
}

TEST_F(SgmlReaderTest, UnopenableDeclarationFileStopsTheRun) {
    std::string good = Write("b.dtd", "<!ELEMENT B - - EMPTY>\n");
    std::string missing = (dir_ / "missing.dtd").string();
    std::string doc = Write("d.sgm", "<b>");
    SgmlSource source;
    source.mainPath = doc.c_str();
    source.declPaths[0] = missing.c_str();
    source.declPaths[1] = good.c_str();
    // A declaration file named by the caller is required, unlike an external entity: the run gives
    // up at the first one that fails, so neither the valid DTD after it nor the document is read.
    EXPECT_EQ(reader_.Run(source, nullptr), -1);
    EXPECT_EQ(reader_.tables().FindElement("B"), nullptr);
    EXPECT_FALSE(reader_.hasTree());
}

TEST_F(SgmlReaderTest, PassWithErrorsKeepsOwnersTagLists) {
    auto translate = std::make_unique<TagList>();
    translate->Add(NameValueRecord("A", nullptr));
    reader_.SetTagLists(std::move(translate), nullptr);
    std::string bad = Write("bad.dtd", "<!ELEMENT X - - empty>\n");
    std::string good = Write("good.dtd", "<!ELEMENT A - - (#PCDATA)>\n");
    std::string doc = Write("d.sgm", "<a>text</a>");
    SgmlSource source;
    source.mainPath = doc.c_str();
    // The faulty file comes first, so the good one is read after an error has already been met.
    source.declPaths[0] = bad.c_str();
    source.declPaths[1] = good.c_str();
    ASSERT_EQ(reader_.Run(source, nullptr), 0);
    // The lists were handed over before the run and have to survive the clearing of declarations
    // that a syntax error brings.
    ASSERT_NE(reader_.tables().tagList(0), nullptr);
    ElementDecl* a = reader_.tables().FindElement("A");
    ASSERT_NE(a, nullptr);
    // Flags are set while declarations are read, so this shows that the list was still in use for
    // the second file. The comparison is exact: no other flag may be set.
    EXPECT_EQ(a->flags, ElementDecl::kInFirstList);
    // Ranges reads from main_, which is filled by hand here because the fixture's Run was not
    // used.
    main_ = doc;
    auto ranges = Ranges();
    ASSERT_EQ(ranges.size(), 1u);
    EXPECT_EQ(ranges[0].second, "<a>text</a>");
}

TEST_F(SgmlReaderTest, WithoutErrorFileOrCallbackMessagesGoToSink) {
    main_ = Write("doc.sgm", "<!DOCTYPE R>\n<a>x</b></a>");
    std::string dtd = Write("doc.dtd", "<!ELEMENT R - - (A)>\n<!ELEMENT A - - (#PCDATA)>\n"
                                       "<!ELEMENT B - - (#PCDATA)>\n");
    // The error path stays unset and the callback below is null, which leaves the sink as the only
    // outlet.
    SgmlSource source;
    source.mainPath = main_.c_str();
    source.declPaths[0] = dtd.c_str();
    ASSERT_EQ(reader_.Run(source, nullptr), 0);
    // A holds only data, so </b> ends it; both end tags are then stray in R.
    ASSERT_EQ(sink_.lines.size(), 3u) << sink_.All();
    EXPECT_EQ(sink_.lines[0], "W:終了タグの構造(B)!\r\n");
    EXPECT_EQ(sink_.lines[1], "W:終了タグの構造(A)!\r\n");
    // Without a callback the structure code is put into words; unlike the warnings, this line
    // carries no line end.
    EXPECT_EQ(sink_.lines[2], "W:文書構造に不整合があります。");
}

TEST_F(SgmlReaderTest, DoctypeNameAndErrorLineStayBounded) {
    std::string longName(5000, 'N');
    std::string longToken(4000, 'q');
    std::string dtd = "<!ELEMENT A - - " + longToken + ">\n";
    ASSERT_EQ(Run("<!DOCTYPE " + longName + ">\n<a>", dtd), 0);
    // Of the 5000 characters 255 are kept.
    EXPECT_EQ(std::string(reader_.tables().doctypeName()).size(), 255u);
    std::string errors = Read(errorPath_);
    // The token of 4000 characters is cut to 127. The closing quote in the pattern pins the upper
    // end, and the next check makes sure that no longer run of it appears anywhere.
    EXPECT_NE(errors.find("= " + std::string(127, 'q') + "': parse error"), std::string::npos);
    EXPECT_EQ(errors.find(std::string(128, 'q')), std::string::npos);
}

TEST_F(SgmlReaderTest, ExternalEntitiesStayInsideAllowedFoldersAndNeverBlock) {
    tq_testing::TempDir outside;
    std::ofstream(outside / "secret.ent") << "<!ELEMENT SECRET - - EMPTY>\n";
    std::string fifo = (dir_ / "pipe.ent").string();
    // Opening a FIFO for reading normally waits for a writer, and none ever comes here, so a plain
    // blocking open would hang the test.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::ofstream(dir_ / "inside.ent") << "<!ELEMENT INSIDE - - EMPTY>\n";
    // The FIFO lies inside the allowed folder, so its refusal below cannot be put down to the
    // folder rule.
    reader_.fileAccess().allowedFolders = {dir_.path().string()};
    std::string dtd =
        "<!ENTITY % in SYSTEM \"" + (dir_ / "inside.ent").string() + "\">%in;\n"
        "<!ENTITY % out SYSTEM \"" + (outside / "secret.ent").string() + "\">%out;\n"
        "<!ENTITY % pipe SYSTEM \"" + fifo + "\">%pipe;\n"
        "<!ELEMENT LAST - - EMPTY>\n";
    ASSERT_EQ(Run("<!DOCTYPE LAST>\n<last>", dtd), 0);
    EXPECT_NE(reader_.tables().FindElement("INSIDE"), nullptr);
    EXPECT_EQ(reader_.tables().FindElement("SECRET"), nullptr);
    // LAST is declared after all three references: finding it shows that reading went on past both
    // refused files.
    EXPECT_NE(reader_.tables().FindElement("LAST"), nullptr);
    std::string errors = Errors();
    EXPECT_NE(errors.find("warning: ファイルオープンエラー(" + fifo + ")\r\n"), std::string::npos) << errors;
}

// A document or DTD from outside may name any file as an external entity: only files
// beside the DTDs and the catalogue the caller gave are read, unless the caller allows
// more. A file outside is reported by name, and nothing of it reaches a message.
TEST_F(SgmlReaderTest, EntityFilesAreReadOnlyBesideTheGivenDtdAndCatalogue) {
    tq_testing::TempDir outside, catalogueFolder;
    // This text is no SGML declaration. If it were read, a syntax error would quote part of it,
    // which the exact comparison of the messages below would catch.
    std::ofstream(outside / "passwd") << "root:x:0:0:root:/root:/bin/bash\n";
    std::ofstream(outside / "secret.ent") << "<!ELEMENT SECRET - - EMPTY>\n";
    std::ofstream(catalogueFolder / "listed.ent") << "<!ELEMENT LISTED - - EMPTY>\n";
    const std::string catalogue = (catalogueFolder / "html.cat").string();
    // No entry mentions listed.ent; that file may be read simply because it lies in the
    // catalogue's folder.
    std::ofstream(catalogue) << "DTD doc.dtd\n";
    std::ofstream(dir_ / "beside.ent") << "<!ELEMENT BESIDE - - EMPTY>\n";
    const std::string declarations =
        "<!ENTITY % beside SYSTEM \"beside.ent\">%beside;\n"
        "<!ENTITY % listed SYSTEM \"" + (catalogueFolder / "listed.ent").string() + "\">%listed;\n"
        "<!ENTITY % secret SYSTEM \"" + (outside / "secret.ent").string() + "\">%secret;\n";
    // Used in the first case only, where it is refused; the second case opens the outside folder
    // and would parse these lines as declarations.
    const std::string passwd = "<!ENTITY % passwd SYSTEM \"" + (outside / "passwd").string() + "\">%passwd;\n";
    struct Case {
        std::vector<std::string> widened;
        std::string dtd;
        bool outsideRead;
    };
    const Case cases[] = {
        {{}, declarations + passwd + "<!ELEMENT LAST - - EMPTY>\n", false},
        {{outside.path().string()}, declarations + "<!ELEMENT LAST - - EMPTY>\n", true},
    };
    for (const Case& c : cases) {
        // A new reader for each case keeps the allowed folders and the tables of one from reaching
        // the other.
        SgmlReader reader(&sink_);
        reader.fileAccess().allowedFolders = c.widened;
        main_ = Write("doc.sgm", "<!DOCTYPE LAST>\n<last>");
        const std::string dtdPath = Write("doc.dtd", c.dtd);
        errorPath_ = (dir_ / "errors.txt").string();
        SgmlSource source;
        source.mainPath = main_.c_str();
        source.declPaths[0] = dtdPath.c_str();
        source.errorPath = errorPath_.c_str();
        source.cataloguePath = catalogue.c_str();
        ASSERT_EQ(reader.Run(source, nullptr), 0);
        const std::string errors = Errors();
        EXPECT_NE(reader.tables().FindElement("BESIDE"), nullptr) << errors;
        EXPECT_NE(reader.tables().FindElement("LISTED"), nullptr) << errors;
        EXPECT_NE(reader.tables().FindElement("LAST"), nullptr) << errors;
        EXPECT_EQ(reader.tables().FindElement("SECRET") != nullptr, c.outsideRead) << errors;
        if (!c.outsideRead) {
            // The comparison covers the whole file: one warning with the path for each refused
            // entity, in order of reference, and nothing else.
            EXPECT_EQ(errors, "warning: ファイルオープンエラー(" + (outside / "secret.ent").string() + ")\r\n"
                              "warning: ファイルオープンエラー(" + (outside / "passwd").string() + ")\r\n");
        }
    }
}

// Public identifiers of external entities resolve through the catalogue's PUBLIC entries
// (and those of the catalogues it names), before any system identifier; without a
// catalogue they stay unread and are reported.
TEST_F(SgmlReaderTest, PublicIdentifiersResolveThroughTheCatalogue) {
    std::filesystem::create_directories(dir_ / "cat" / "more");
    std::filesystem::create_directories(dir_ / "dtds");
    std::ofstream(dir_ / "cat" / "base.dtd") << "<!ELEMENT R - - (A)*>\n";
    std::ofstream(dir_ / "cat" / "more" / "extra.ent") << "<!ELEMENT A - - (#PCDATA)>\n";
    const std::string catalogue = (dir_ / "cat" / "html.cat").string();
    // Names in a catalogue are taken from its own folder: "base.dtd" is cat/base.dtd. The second
    // PUBLIC entry tries lower case and single quotes, and names a file that does not exist, so a
    // clean run shows it was not used.
    std::ofstream(catalogue) << "-- the translator's own lines stand beside the entries --\n"
                                "DTD ../dtds/main.dtd\nTRANSLATE list.lst\n"
                                "PUBLIC \"-//X//DTD Base//EN\"\n       \"base.dtd\"\n"
                                "public '-//X//DTD Base//EN' \"elsewhere.dtd\"  -- the first entry wins --\n"
                                "CATALOG \"more/catalog\"\n";
    // The nested catalogue lies in cat/more, and "extra.ent" is looked for there, not beside the
    // catalogue that names it.
    std::ofstream(dir_ / "cat" / "more" / "catalog") << "PUBLIC \"-//X//ENTITIES Extra//EN\" \"extra.ent\"\n";
    const std::string dtd = (dir_ / "dtds" / "main.dtd").string();
    // The three blanks in the first identifier match the single one in the catalogue. The second
    // entity also has a system identifier whose file does not exist, so it resolves only if the
    // public one is tried first.
    std::ofstream(dtd) << "<!ENTITY % base PUBLIC \"-//X//DTD   Base//EN\">\n%base;\n"
                          "<!ENTITY % extra PUBLIC \"-//X//ENTITIES Extra//EN\" \"missing.ent\">\n%extra;\n";
    main_ = Write("doc.sgm", "<!DOCTYPE R>\n<r><a>x</a></r>");
    errorPath_ = (dir_ / "errors.txt").string();
    for (bool withCatalogue : {true, false}) {
        SgmlReader reader(&sink_);
        SgmlSource source;
        source.mainPath = main_.c_str();
        source.declPaths[0] = dtd.c_str();
        source.errorPath = errorPath_.c_str();
        source.cataloguePath = withCatalogue ? catalogue.c_str() : nullptr;
        ASSERT_EQ(reader.Run(source, nullptr), 0);
        if (withCatalogue) {
            EXPECT_EQ(Errors(), "");
            EXPECT_EQ(DumpTree(reader.instance()), "R*(A(#1))");
        } else {
            // Asking rfind for position 0 tests the beginning of the text only, as more messages
            // may follow when R and A have no declaration.
            EXPECT_EQ(Errors().rfind("warning: ファイルオープンエラー(%base;)\r\n"
                                     "warning: ファイルオープンエラー(" + (dir_ / "dtds" / "missing.ent").string() + ")\r\n",
                                     0),
                      0u)
                << Errors();
            EXPECT_EQ(reader.tables().FindElement("R"), nullptr);
        }
    }
}

// Declared CDATA content (a script) and RCDATA content end only at the element's own end
// tag: a tag inside a script's string is no markup, and ignoring the element leaves out
// all of it.
TEST_F(SgmlReaderTest, DeclaredCdataContentRunsToItsOwnEndTag) {
    auto translate = std::make_unique<TagList>();
    // B is listed on purpose: a "<b>" inside the script that was taken for a tag would show up as
    // an extra range.
    translate->Add(NameValueRecord("B", nullptr));
    auto ignore = std::make_unique<TagList>();
    ignore->Add(NameValueRecord("SCRIPT", nullptr));
    reader_.SetTagLists(std::move(translate), std::move(ignore));
    const std::string dtd = std::string(kSmallDtd) +
                            "<!ELEMENT X - - (P|SCRIPT|T)*>\n<!ELEMENT SCRIPT - - CDATA>\n"
                            "<!ELEMENT T - - RCDATA>\n<!ENTITY amp CDATA \"&#38;\">\n";
    struct Case {
        std::string content;  // of the script
        std::string tree;
    };
    // The first content is 23 bytes. In the second "</b", "</div>" and even "</scripts>", which
    // only begins with the element's name, stay data, 34 bytes in all. Empty content gives an
    // element without a data leaf.
    const std::vector<Case> cases = {
        {"w(\"<b>Hi. There.</b>\");", "X*(SCRIPT(#23) P(#2))"},
        {"if (a</b) s = \"</div>\"; </scripts>", "X*(SCRIPT(#34) P(#2))"},
        {"", "X*(SCRIPT() P(#2))"},
    };
    for (const Case& c : cases) {
        // The end tag is in capitals while the start tag is not, so the search for the closing
        // name must ignore case.
        const std::string doc = "<!DOCTYPE X><x><script>" + c.content + "</SCRIPT><p>ok</p></x>";
        ASSERT_EQ(Run(doc, dtd), 0) << c.content;
        EXPECT_EQ(Errors(), "") << c.content;
        EXPECT_EQ(DumpTree(reader_.instance()), c.tree) << c.content;
        ASSERT_EQ(Ranges().size(), 1u) << c.content;
        EXPECT_EQ(Ranges()[0].second, "ok");
    }
    // RCDATA: no tags either (its references join the text).
    ASSERT_EQ(Run("<!DOCTYPE X><x><t>a <b>&amp; c</t></x>", dtd), 0);
    // "a <b>&amp; c" is 12 bytes as written, and the reference does not split the run.
    EXPECT_EQ(DumpTree(reader_.instance()), "X*(T(#12))");
    // A script that never ends holds the rest of the document, as a browser reads it.
    ASSERT_EQ(Run("<!DOCTYPE X><x><script>w('<p>x</p>')</x>", dtd), 0);
    // The ignored script takes in the <p> and the end of X as well, so no text is left to hand
    // out.
    EXPECT_EQ(Ranges().size(), 0u);
}

TEST_F(SgmlReaderTest, DeeplyNestedDocumentDoesNotCrash) {
    std::string dtd = "<!ELEMENT D - - (#PCDATA|D)*>\n";
    std::string doc = "<!DOCTYPE R>\n";
    // Deep enough that code using one stack frame for each open element could run out of stack.
    const int depth = 100000;
    // Each level takes 7 bytes, 3 for the start tag and 4 for the end tag, so 8 leave room for the
    // first line.
    doc.reserve(depth * 8);
    for (int i = 0; i < depth; ++i) doc += "<d>";
    doc += "x";
    for (int i = 0; i < depth; ++i) doc += "</d>";
    ASSERT_EQ(Run(doc, dtd), 0);
    EXPECT_TRUE(reader_.hasTree());
    // D may contain itself, so the nesting is valid, but the document type names R, which the DTD
    // does not declare. The code still comes once and not for each level.
    EXPECT_EQ(codes_, std::vector<int>{SgmlReader::kStructureInconsistent});
}

TEST_F(SgmlReaderTest, ManyRunsDoNotGrowJoinedLiterals) {
    // The literal is long so that joining it takes real pool space in every run.
    std::string dtd = "<!ENTITY % big \"" + std::string(3000, 'x') + "\">\n<!ELEMENT A - - EMPTY>\n";
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(Run("<!DOCTYPE A>\n<a>", dtd), 0);
        reader_.ReleaseTree();
        reader_.ReleaseRunData();
        // Pool 2 has to be back at no blocks after each round; anything left over would add up
        // from run to run.
        EXPECT_EQ(reader_.tables().pools().BlockCount(2), 0);
    }
}

}  // namespace
}  // namespace textscan
