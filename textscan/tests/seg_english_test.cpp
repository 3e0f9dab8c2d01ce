/*
 * Checks how English text is cut into sentences, by running short texts through CEnglishSegmenter
 * and comparing the segments with expected strings, flags and region labels. EnglishFixture writes
 * two small abbreviation lists to a temporary directory and loads them once per test suite; its
 * Run helper builds a new segmenter on them for every call. Two tables drive the parameterised
 * tests: one for where sentences end, one for the differences between the two scanner variants.
 * Further tests cover flags, markup, file input, buffer growth and overflow, or call the layout
 * functions directly with counters set by hand.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "platform/testing/temp_dir.h"
#include "textscan/english_scanner.h"
#include "textscan/sentence_segmenters.h"
#include "textscan/tests/seg_test_util.h"

namespace textscan {
namespace {

using testing::Bodies;
using testing::Seg;
using testing::SegmentText;

// Keeps its own copy of each message, because the string_view passed to Show need not outlive the
// call. The severity is ignored.
class RecordingSink : public MessageSink {
public:
    void Show(MessageSeverity, std::string_view text) override { messages.emplace_back(text); }
    std::vector<std::string> messages;
};

// Small lists of the tests' own.
class EnglishFixture : public ::testing::Test {
protected:
    // Runs once for each suite built on this fixture, the parameterised ones included, and
    // TearDownTestSuite deletes the objects before the next suite makes new ones.
    static void SetUpTestSuite() {
        dir_ = new tq_testing::TempDir();
        std::string nonEnd = (*dir_ / "non_end.tbl").string();
        std::string general = (*dir_ / "gen.tbl").string();
        // The stream is a temporary, so it is flushed and closed at the end of the statement. Both
        // files are therefore complete before LoadOnce opens them.
        std::ofstream(nonEnd) << "# titles\nDr.\nMr.\nNo.\n";
        std::ofstream(general) << "e.g.\netc.\nU.S.\nJan.\na.m.\n";
        lists_ = new AbbreviationLists();
        lists_->LoadOnce(nonEnd.c_str(), general.c_str());
    }
    static void TearDownTestSuite() {
        delete lists_;
        delete dir_;
    }
    // In options, the value 1 drops the separator segments and 2 selects markup mode, so 3 means
    // both and 0 keeps the separators in the result. Since the segmenter is local, no scanning
    // state passes from one call to the next.
    static std::vector<Seg> Run(const std::string& text, uint32_t options = 1,
                                ScannerVariant variant = ScannerVariant::kCurrent) {
        CEnglishSegmenter segmenter(*lists_, variant, &sink_);
        return SegmentText(segmenter, text, options);
    }
    static tq_testing::TempDir* dir_;
    static AbbreviationLists* lists_;
    // Shared by all tests of the fixture and not emptied between them, so a test that counts
    // messages must clear it first.
    static RecordingSink sink_;
};
tq_testing::TempDir* EnglishFixture::dir_ = nullptr;
AbbreviationLists* EnglishFixture::lists_ = nullptr;
RecordingSink EnglishFixture::sink_;

// The name becomes part of the test's name, so it must be unique within the table and made of
// letters, digits and underscores.
struct BodyCase {
    const char* name;
    std::string text;
    std::vector<std::string> bodies;
};

// GoogleTest finds this overload by the argument's namespace and then prints the case name in its
// output instead of the raw bytes of the struct.
void PrintTo(const BodyCase& c, std::ostream* os) { *os << c.name; }

// WithParamInterface is used because EnglishFixture already derives from Test; TestWithParam would
// bring in Test a second time and make the base ambiguous.
class EnglishBodies : public EnglishFixture, public ::testing::WithParamInterface<BodyCase> {};

TEST_P(EnglishBodies, SplitsWhereSentencesEnd) {
    EXPECT_EQ(Bodies(Run(GetParam().text)), GetParam().bodies) << GetParam().text;
}

// The expected splits depend on the fixture's lists. "Dr." is in the non-end list, so "Dr. Smith"
// stays together, while "Prof." is in neither list and ends a sentence. "Fig." is in neither list
// either, yet "Fig. 3" goes on because a number follows. Spacing counts too: with two blanks after
// it, even "Dr." closes the sentence. Adding a word to the lists can therefore change several
// rows. Line ends inside a sentence stay in its expected text.
INSTANTIATE_TEST_SUITE_P(
    Cases, EnglishBodies,
    ::testing::Values(
        BodyCase{"FullStops", "The end. Next one.", {"The end.", "Next one."}},
        BodyCase{"KnownTitle", "I met Dr. Smith today.", {"I met Dr. Smith today."}},
        BodyCase{"UnknownTitle", "I met Prof. Smith today.", {"I met Prof.", "Smith today."}},
        BodyCase{"PronounI", "I saw it. I left.", {"I saw it.", "I left."}},
        BodyCase{"NumberedReferences", "See No. 5 and Fig. 3 here.", {"See No. 5 and Fig. 3 here."}},
        BodyCase{"Amount", "It costs $1,000.50 today. Fine.", {"It costs $1,000.50 today.", "Fine."}},
        BodyCase{"Time", "We meet at 12:30. Then we go.", {"We meet at 12:30.", "Then we go."}},
        BodyCase{"Decimal", "Pi is 3.14 or so. Yes.", {"Pi is 3.14 or so.", "Yes."}},
        BodyCase{"Initials", "The U.S. Army came. It left.", {"The U.S. Army came.", "It left."}},
        BodyCase{"InnerStopAbbreviation", "Fruit, e.g. apples, is good.", {"Fruit, e.g. apples, is good."}},
        BodyCase{"LowerCaseAfterStop", "He left at 5 p.m. and slept.", {"He left at 5 p.m. and slept."}},
        BodyCase{"TwoBlanksAfterAbbreviation", "He met Dr.  Smith went home.", {"He met Dr.", "Smith went home."}},
        BodyCase{"QuotedExclamation", "He said \"Stop!\" and left. Then.", {"He said \"Stop!\" and left.", "Then."}},
        BodyCase{"ExclamationBeforeLowerCase", "\"Wow!\" she said. Ok.", {"\"Wow!\" she said.", "Ok."}},
        BodyCase{"ExclamationInQuoteGoesOn", "He cried, wait!\" and went. Ok.", {"He cried, wait!\" and went.", "Ok."}},
        BodyCase{"Ellipsis", "Well... then we go. Ok.", {"Well... then we go.", "Ok."}},
        BodyCase{"Question", "Why? Because. Fine!", {"Why?", "Because.", "Fine!"}},
        BodyCase{"FileName", "Open file.txt now. Ok.", {"Open file.txt now.", "Ok."}},
        BodyCase{"Hyphenation", "This is a well-\nknown fact. Next.", {"This is a well-\nknown fact.", "Next."}},
        BodyCase{"ParagraphBreak", "First line here.\n\nSecond one", {"First line here.", "Second one"}},
        BodyCase{"TabbedCells", "Name\tAge\nBob\t42\n", {"Name", "Age", "Bob", "42"}},
        // A tabbed line and the end of the input close with an empty token: the line end
        // before it belongs to the sentence.
        BodyCase{"TabbedRowsWithCrLf", "Left cell\tright cell\r\nnext row\there\r\n",
                 {"Left cell", "right cell\r\n", "next row", "here\r\n"}},
        BodyCase{"CrLfParagraphs", "First line here.\r\n\r\nSecond one is a well-\r\nknown thing. Yes.\r\n",
                 {"First line here.", "Second one is a well-\r\nknown thing.", "Yes."}},
        BodyCase{"LineOfBlanksClosesNothing",
                 "This is a long line of prose that simply continues on and on and on\n   \nthe next one.",
                 {"This is a long line of prose that simply continues on and on and on\n   \nthe next one."}},
        BodyCase{"WideGap", "Left part    right part", {"Left part", "right part"}},
        BodyCase{"UrlStaysInItsSentence", "Visit https://example.org today. Next.",
                 {"Visit https://example.org today.", "Next."}},
        BodyCase{"PunctuationInsideAToken", "Ratio a:b and wait...What?!Yes. Ok.",
                 {"Ratio a:b and wait...What?!Yes.", "Ok."}},
        BodyCase{"HardBoundary", "one\\|two", {"one", "two"}},
        BodyCase{"EscapedBlock", "See \\[x. Y.\\] here. Ok.", {"See \\[x. Y.\\] here.", "Ok."}},
        BodyCase{"EscapedPunctuation", "Text\\_. More here. Ok.", {"Text\\_. More here.", "Ok."}},
        BodyCase{"SemicolonBeforeText", "a;b Cd. Ok.", {"a;b Cd.", "Ok."}},
        BodyCase{"ShortLineEndsSentence",
                 "FIRST HEADING\nShort line\nThis is a much longer line that goes on and on and on and on.",
                 {"FIRST HEADING", "Short line", "This is a much longer line that goes on and on and on and on."}},
        BodyCase{"WordWithStopAtTextStart", "Yes. I agree.", {"Yes. I agree."}},
        BodyCase{"LongLineGoesOn", "This is a long line of prose that simply continues on\nthe next line here.",
                 {"This is a long line of prose that simply continues on\nthe next line here."}},
        // A general abbreviation at the end of a line ends the sentence before a capital;
        // a non-end one, or a next line in lower case, goes on.
        BodyCase{"AbbreviationWithInnerStopsEndsALine",
                 "This is a long line of prose that says we met at nine a.m.\nThe next day was long too.",
                 {"This is a long line of prose that says we met at nine a.m.", "The next day was long too."}},
        BodyCase{"AbbreviationEndsALine",
                 "This is a long line of prose that lists apples, pears, etc.\r\nThe next line goes on here.",
                 {"This is a long line of prose that lists apples, pears, etc.", "The next line goes on here."}},
        BodyCase{"AbbreviationEndsAnIndentedLine",
                 "  This is a long line of prose that says we met at nine a.m.\n  The next day was long too.",
                 {"This is a long line of prose that says we met at nine a.m.", "The next day was long too."}},
        BodyCase{"NonEndAbbreviationAtALineEndGoesOn",
                 "This is a long line of prose where at last we met Dr.\nSmith and his wife at home.",
                 {"This is a long line of prose where at last we met Dr.\nSmith and his wife at home."}},
        BodyCase{"AbbreviationBeforeALowerCaseLineGoesOn",
                 "This is a long line of prose that says we met at nine a.m.\nand then went home.",
                 {"This is a long line of prose that says we met at nine a.m.\nand then went home."}},
        BodyCase{"AbbreviationInsideALineGoesOn", "We met at nine a.m. The day was long and warm.",
                 {"We met at nine a.m. The day was long and warm."}}),
    [](const ::testing::TestParamInfo<BodyCase>& info) { return info.param.name; });

TEST_F(EnglishFixture, SegmentsKeepEveryByteWithSeparators) {
    const std::string text = "  The end.  Next one.\n\nLast";
    auto segs = Run(text, 0);
    std::string joined;
    for (const Seg& s : segs) joined += s.text;
    // Joining the segments must give back the input exactly, which shows that sentences and
    // separators cover it in order, without gaps or overlaps.
    EXPECT_EQ(joined, text);
    // The two leading blanks form a segment of their own; 0x80 is the flag of a separator.
    EXPECT_EQ(segs.front(), (Seg{"  ", 0x80, 0}));
}

TEST_F(EnglishFixture, HeadingLineIsFlagged) {
    auto segs = Run("THE TITLE LINE\nSome text follows here and it is a long line of prose text.\n");
    ASSERT_EQ(segs.size(), 2u);
    // A short line in capitals ends without a full stop and gets the flag 0x10. The prose line
    // after it has no flag, and the final line end is dropped as a separator.
    EXPECT_EQ(segs[0], (Seg{"THE TITLE LINE", 0x10, 0}));
    EXPECT_EQ(segs[1].flags, 0u);
}

TEST_F(EnglishFixture, ListMarkerStartsAParagraph) {
    auto segs = Run("1. Introduction\nThis is the text of the introduction, long enough to be prose.\n");
    ASSERT_GE(segs.size(), 2u);
    // The full stop of "1." does not split the line: marker and title stay one segment, and 0x100
    // records that it began with a paragraph marker.
    EXPECT_EQ(segs[0], (Seg{"1. Introduction", 0x100, 0}));
    // A marker in the middle of a sentence is no marker.
    auto inner = Run("The list goes on and on and on and on and on and on and on and\n1. item here.");
    EXPECT_EQ(Bodies(inner), (std::vector<std::string>{
                                 "The list goes on and on and on and on and on and on and on and\n1. item here."}));
}

// A word with a full stop at the head of a new paragraph is a paragraph-break token
// (a label such as "Note." or "a."), so its full stop ends nothing.
TEST_F(EnglishFixture, InitialAtTheHeadOfALineDoesNotEndTheSentence) {
    EXPECT_EQ(Run("J. Smith wrote it.\n"), (std::vector<Seg>{{"J. Smith wrote it.", 0x100, 0}}));
    // Known abbreviation at the head of a line is an ordinary word.
    EXPECT_EQ(Bodies(Run("Dr. Smith wrote it. Ok.\n")),
              (std::vector<std::string>{"Dr. Smith wrote it.", "Ok."}));
}

TEST_F(EnglishFixture, NonProseLineIsFlagged) {
    auto segs = Run("+++ === *** ### %%%\nThis is an ordinary sentence of prose text.\n");
    ASSERT_EQ(segs.size(), 2u);
    // The line has symbols and no words, the case in which IsNonProse holds, so it is closed as a
    // segment of its own with 0x8000 and not joined to the sentence below.
    EXPECT_EQ(segs[0].flags, 0x8000u);
}

TEST_F(EnglishFixture, RegionMarkersLabelTheirSentences) {
    auto segs = Run("\\A{Hello there.\\} Next one.");
    // The opening marker gives its letter to the sentence inside as the region label, and after
    // the closing marker the label is 0 again. Neither marker shows up in the sentence texts.
    EXPECT_EQ(segs, (std::vector<Seg>{{"Hello there.", 0, 'A'}, {"Next one.", 0, 0}}));
}

TEST_F(EnglishFixture, MarkupModeTreatsTagsAndLineEnds) {
    // Option 3 is markup mode without separators. The line end inside the first paragraph does not
    // split it, and each closing tag after a full stop still belongs to the sentence before it.
    auto segs = Run("<p>This is\nit.</p>\n<p>Next <b>one</b>.</p>", 3);
    EXPECT_EQ(Bodies(segs), (std::vector<std::string>{"<p>This is\nit.</p>", "<p>Next <b>one</b>.</p>"}));
    // A closing tag at the start of a group leads, an opening tag at its end trails.
    auto edges = Run("</i>Done. <b>", 2);
    EXPECT_EQ(edges, (std::vector<Seg>{{"</i>", 0x80, 0}, {"Done.", 0, 0}, {" ", 0x80, 0}, {"<b>", 0x80, 0}}));
    // References are markup in both modes.
    EXPECT_EQ(Bodies(Run("Fish &amp; chips. Ok.")), (std::vector<std::string>{"Fish &amp; chips.", "Ok."}));
}

TEST_F(EnglishFixture, JisEscapeStopsTheScanWithAMessage) {
    // Messages of earlier tests may still be in the shared sink, and the size check below counts
    // exactly one.
    sink_.messages.clear();
    // Escape, dollar and B form the ISO-2022-JP sequence that switches to two-byte characters. The
    // scan stops there: "Then" is closed without a full stop, and nothing after the escape is
    // segmented.
    auto segs = Run("First one. Then \x1b$Bxx more. And", 1);
    EXPECT_EQ(Bodies(segs), (std::vector<std::string>{"First one.", "Then"}));
    ASSERT_EQ(sink_.messages.size(), 1u);
    EXPECT_EQ(sink_.messages[0], "入力ファイルはJISコードでエンコードされています。");
    // The next scan starts afresh.
    EXPECT_EQ(Bodies(Run("It is fine. Good.")), (std::vector<std::string>{"It is fine.", "Good."}));
}

// Holds whole segments for both variants, so flags and region labels are compared as well as the
// texts.
struct VariantCase {
    const char* name;
    std::string text;
    std::vector<Seg> current;
    std::vector<Seg> importer;
};

void PrintTo(const VariantCase& c, std::ostream* os) { *os << c.name; }

class EnglishVariants : public EnglishFixture, public ::testing::WithParamInterface<VariantCase> {};

TEST_P(EnglishVariants, ImporterBuildDiffers) {
    const VariantCase& c = GetParam();
    EXPECT_EQ(Run(c.text, 1, ScannerVariant::kCurrent), c.current);
    EXPECT_EQ(Run(c.text, 1, ScannerVariant::kImporter), c.importer);
}

// The importer variant ends a sentence at the semicolon, giving "a;" and "b Cd.", and lets a full
// stop after an escaped character end one too. It does not know region markers: they stay in the
// text as ordinary characters, and the label remains 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, EnglishVariants,
    ::testing::Values(
        VariantCase{"Semicolon", "a;b Cd. Ok.", {{"a;b Cd.", 0, 0}, {"Ok.", 0, 0}},
                    {{"a;", 0, 0}, {"b Cd.", 0, 0}, {"Ok.", 0, 0}}},
        VariantCase{"EscapedPunctuation", "Text\\_. More here.", {{"Text\\_. More here.", 0, 0}},
                    {{"Text\\_.", 0, 0}, {"More here.", 0, 0}}},
        VariantCase{"RegionMarkers", "\\A{Hello there.\\} Next one.",
                    {{"Hello there.", 0, 'A'}, {"Next one.", 0, 0}},
                    {{"\\A{Hello there.", 0, 0}, {"\\} Next one.", 0, 0}}}),
    [](const ::testing::TestParamInfo<VariantCase>& info) { return info.param.name; });

TEST_F(EnglishFixture, FileInputGivesTheSameOffsetsAsMemory) {
    // The explicit length is needed because a C string would stop at the embedded zero byte. It
    // counts 38 bytes, up to and including the stop after "Last", and has to be adjusted whenever
    // the literal changes.
    const std::string text = std::string("First one.\nA line with a \0 byte. Last.\n", 38);
    std::string path = (*dir_ / "in.txt").string();
    {
        // Binary mode keeps line ends as single bytes, so offsets in the file match those in
        // memory. The inner block closes the stream before the file is opened for reading.
        std::ofstream out(path, std::ios::binary);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    CEnglishSegmenter fromMemory(*lists_, ScannerVariant::kCurrent, &sink_);
    auto memorySegs = SegmentText(fromMemory, text, 0);
    CEnglishSegmenter fromFile(*lists_, ScannerVariant::kCurrent, &sink_);
    std::FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(fromFile.Run(f, true), 0);
    std::fclose(f);
    // Segments cuts the strings out of the text in memory by offset and length, so it does not
    // matter that the file is already closed.
    EXPECT_EQ(testing::Segments(fromFile, text), memorySegs);
    EXPECT_EQ(fromFile.GetSegment(0)->span.file, f);
}

TEST_F(EnglishFixture, LongTextCrossesBufferRefills) {
    std::string text;
    // The 3000 sentences make 94,890 bytes, so the input has to be read in several pieces.
    for (int i = 0; i < 3000; ++i) text += "Sentence number " + std::to_string(i) + " ends here. ";
    auto segs = Run(text);
    ASSERT_EQ(segs.size(), 3000u);
    // A correct last sentence shows that offsets still count from the start of the text after the
    // buffer has been refilled.
    EXPECT_EQ(segs[2999].text, "Sentence number 2999 ends here.");
    // A single token longer than the buffer grows it.
    std::string longWord(40000, 'a');
    EXPECT_EQ(Bodies(Run("Start " + longWord + ". End.")),
              (std::vector<std::string>{"Start " + longWord + ".", "End."}));
}

TEST(EnglishBoundaryTest, HeadingTestNeedsTextOnTheLine) {
    LayoutStats stats;
    ResetLayoutStats(stats);
    EXPECT_FALSE(IsHeadingLine(stats));  // no text bytes: no division, no heading
    // Ten capitals out of ten text bytes make a heading. The two checks after it keep these counts
    // and change one other field at a time, to show that either one alone rules a heading out.
    stats.line.textBytes = 10;
    stats.line.upperLetters = 10;
    EXPECT_TRUE(IsHeadingLine(stats));
    stats.lastLineEnd = 3;
    EXPECT_FALSE(IsHeadingLine(stats));
    // Set back to zero so that the next result depends on boundaryCount alone.
    stats.lastLineEnd = 0;
    stats.sentence.boundaryCount = 1;
    EXPECT_FALSE(IsHeadingLine(stats));
}

TEST(EnglishBoundaryTest, NonProseAndBoundaryFlags) {
    LayoutStats stats;
    ResetLayoutStats(stats);
    EXPECT_FALSE(IsNonProse(stats));
    stats.sentence.symbolTokens = 3;
    EXPECT_TRUE(IsNonProse(stats));  // symbols and no words
    EXPECT_EQ(BoundaryFlags(stats) & 0x8000u, 0x8000u);
    stats.sentence.shortWords = 1;
    stats.sentence.lowerLetters = 3;
    stats.sentence.otherChars = 20;
    EXPECT_TRUE(IsNonProse(stats));  // 3 / 20 < 0.3
    // Now 10 / 20 = 0.5, above the limit of 0.3, so the same counts pass as prose.
    stats.sentence.lowerLetters = 10;
    EXPECT_FALSE(IsNonProse(stats));
    stats.sentence.breakCount = 1;
    // The whole value is compared here: a break gives 0x200, and 0x8000 must be absent because the
    // counters now describe prose.
    EXPECT_EQ(BoundaryFlags(stats), 0x200u);
}

}  // namespace
}  // namespace textscan

namespace textscan {
namespace {

// Sets the segmenter up by hand instead of using SegmentText, which throws away the return value
// that is checked here. The sink is declared before the segmenter because the segmenter reports to
// it through a pointer while scanning.
TEST(EnglishFailureTest, BufferOverflowIsAnErrorNotAnExit) {
    class Sink : public MessageSink {
    public:
        void Show(MessageSeverity, std::string_view text) override { messages.emplace_back(text); }
        std::vector<std::string> messages;
    } sink;
    AbbreviationLists lists;
    CEnglishSegmenter segmenter(lists, ScannerVariant::kCurrent, &sink);
    // The limit is 65,536 bytes, and the run of 100,000 letters in the text is one token, so it
    // cannot fit however often the buffer grows.
    segmenter.scanner().set_buffer_limit(64 * 1024);
    segmenter.options = SegmentReader::kDropSeparators;
    std::string text = "Before it.\n" + std::string(100000, 'x') + " after.";
    EXPECT_EQ(segmenter.Segment(text.data(), static_cast<uint32_t>(text.size()), true), -1);
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0], "fatal error - scanner input buffer overflow");
    // The sentence finished before the overflow must survive the failed scan and still be
    // readable.
    ASSERT_GE(segmenter.SegmentCount(), 1);
    EXPECT_EQ(testing::Segments(segmenter, text)[0].text, "Before it.");
    // The segmenter is usable again afterwards.
    segmenter.ClearLists();
    const std::string next = "All fine. Really.";
    EXPECT_EQ(segmenter.Segment(next.data(), static_cast<uint32_t>(next.size()), true), 0);
    // Two is the count for the new text alone, since ClearLists has removed the segments of the
    // failed scan.
    EXPECT_EQ(segmenter.SegmentCount(), 2);
}

}  // namespace
}  // namespace textscan
