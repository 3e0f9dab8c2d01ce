// Segment marker files: lines equal to collected segments become numbered markers and
// come back afterwards.
#include <gtest/gtest.h>

#include "platform/testing/temp_dir.h"
#include "tq/script/segment_markers.h"
#include "tq/script/tests/script_test_support.h"

namespace tq {
namespace {

using tq_testing::ReadBytes;
using tq_testing::Sjis;
using tq_testing::WriteBytes;

// Marks and expands through files in a temporary folder. The collected segments live in the store
// that GetSegmentStore() answers, outside the fixture, and Expand relies on what the Mark before
// it left there.
class SegmentMarkersTest : public ::testing::Test {
  protected:
    std::string Path(const std::string& name) const { return (dir_.path() / name).string(); }
    // Marks `input` against `sectioned`: the marked text.
    std::string Mark(const std::string& sectioned, const std::string& input) {
        WriteBytes(Path("sections.txt"), sectioned);
        WriteBytes(Path("in.txt"), input);
        EXPECT_EQ(WriteSegmentMarkerFile(Path("sections.txt").c_str(), Path("in.txt").c_str(),
                                         Path("marked.txt").c_str()),
                  0);
        return ReadBytes(Path("marked.txt"));
    }
    // Passes null as first argument, so no sectioned file is read and the numbers refer to the
    // segments already stored. Call Mark first.
    std::string Expand(const std::string& marked) {
        WriteBytes(Path("marked2.txt"), marked);
        EXPECT_EQ(ExpandSegmentMarkerFile(nullptr, Path("marked2.txt").c_str(), Path("out.txt").c_str()), 0);
        return ReadBytes(Path("out.txt"));
    }
    tq_testing::TempDir dir_;
};

TEST_F(SegmentMarkersTest, MarksEqualLinesAndPutsThemBack) {
    const std::string kanji = Sjis("表示ソフト");  // trail bytes 0x5C
    const std::string input = "keep\n" + kanji + "\nBeta\nkeep too\nBeta\n";
    // Only the line right after a "--" is collected, so "ignored" is not a segment. The kanji line
    // becomes number 1 and Beta number 2, and both Beta lines of the input get the same marker.
    const std::string marked = Mark("--\n" + kanji + "\nignored\n--\nBeta\n--\n\n", input);
    EXPECT_EQ(marked, "keep\n#@#@#@# 1 #@#@#@#\n#@#@#@# 2 #@#@#@#\nkeep too\n#@#@#@# 2 #@#@#@#\n");
    EXPECT_EQ(GetSegmentStore().segments.size(), 2u);  // the empty line after "--" is not one
    EXPECT_EQ(Expand(marked), input);
}

// Equal segments are not merged: both are stored, but the search finds the first, so the marker
// carries 1 and not 2.
TEST_F(SegmentMarkersTest, EqualSegmentsKeepTheLowerNumber) {
    EXPECT_EQ(Mark("--\nsame\n--\nsame\n", "same\n"), "#@#@#@# 1 #@#@#@#\n");
    EXPECT_EQ(GetSegmentStore().segments.size(), 2u);
}

// The two input lines differ only in the line feed. The first is replaced, the second is copied as
// it stands, still without a line feed.
TEST_F(SegmentMarkersTest, LastLineWithoutLineFeedIsNotMarked) {
    EXPECT_EQ(Mark("--\nend\n", "end\nend"), "#@#@#@# 1 #@#@#@#\nend");
}

// The line ends in CR LF in both files and matches. The marker written for it ends in a lone LF.
TEST_F(SegmentMarkersTest, SectionedFileWithCrLfLines) {
    EXPECT_EQ(Mark("--\r\nline\r\n", "line\r\nother\n"), "#@#@#@# 1 #@#@#@#\nother\n");
}

// A line that looks almost like a marker; it is both the input and the expected output.
struct ExpandCase {
    const char* name;
    const char* line;
};

class UnexpandedLineTest : public SegmentMarkersTest, public ::testing::WithParamInterface<ExpandCase> {};

// Marking an empty input serves only to fill the store with two segments, which makes 1 and 2 the
// valid numbers.
TEST_P(UnexpandedLineTest, IsCopied) {
    Mark("--\none\n--\ntwo\n", "");
    EXPECT_EQ(Expand(GetParam().line), GetParam().line);
}

// Each row breaks one condition of a marker: nothing between the closing sign and the line feed, a
// number from 1 to the stored count (here 2), at least one digit, and a line feed at the end. The
// twenty-digit number exceeds 64 bits and must not wrap round to a valid one.
INSTANTIATE_TEST_SUITE_P(
    Lines, UnexpandedLineTest,
    ::testing::Values(ExpandCase{"BlankBeforeLineFeed", "#@#@#@# 1 #@#@#@# \n"},
                      ExpandCase{"NumberZero", "#@#@#@# 0 #@#@#@#\n"},
                      ExpandCase{"NumberAboveTheStoredCount", "#@#@#@# 3 #@#@#@#\n"},
                      ExpandCase{"HugeNumber", "#@#@#@# 99999999999999999999 #@#@#@#\n"},
                      ExpandCase{"NoDigits", "#@#@#@#  #@#@#@#\n"},
                      ExpandCase{"NoLineFeed", "#@#@#@# 1 #@#@#@#"}),
    [](const auto& info) { return info.param.name; });

TEST_F(SegmentMarkersTest, SegmentsOverTheLimitsAreNotStored) {
    std::string sections = "--\n" + std::string(16384, 'a') + "\n--\n" + std::string(16383, 'b') + "\n";
    std::string marked = Mark(sections, "");
    (void)marked;
    // Lines are read 4,096 bytes at a time: the first piece after "--" is the segment.
    ASSERT_EQ(GetSegmentStore().segments.size(), 2u);
    // A 4,096-byte buffer holds 4,095 characters and the closing zero. The remaining pieces of the
    // long line do not follow a "--", so each of the two sections yields a single segment.
    EXPECT_EQ(GetSegmentStore().segments[0], std::string(4095, 'a'));

    GetSegmentStore().segments.clear();
    // The store takes 10,000 segments and drops the last of these 10,001. The texts are all equal,
    // which again shows that duplicates take up places.
    for (int i = 0; i < 10001; ++i) AddSegment("x\n", 2);
    EXPECT_EQ(GetSegmentStore().segments.size(), 10000u);
    AddSegment(std::string(16385, 'c').c_str(), 16385);
    EXPECT_EQ(GetSegmentStore().segments.size(), 10000u);
}

// Either input missing gives -1, and a missing second input must not leave an output file behind.
// An output in a folder that does not exist fails as well.
TEST_F(SegmentMarkersTest, MissingFilesFail) {
    WriteBytes(Path("in.txt"), "x\n");
    EXPECT_EQ(WriteSegmentMarkerFile(Path("none.txt").c_str(), Path("in.txt").c_str(), Path("o.txt").c_str()), -1);
    WriteBytes(Path("s.txt"), "--\nx\n");
    EXPECT_EQ(WriteSegmentMarkerFile(Path("s.txt").c_str(), Path("none.txt").c_str(), Path("o.txt").c_str()), -1);
    EXPECT_FALSE(std::filesystem::exists(Path("o.txt")));
    EXPECT_EQ(WriteSegmentMarkerFile(Path("s.txt").c_str(), Path("in.txt").c_str(), Path("no/o.txt").c_str()), -1);
    EXPECT_EQ(ExpandSegmentMarkerFile(nullptr, Path("none.txt").c_str(), Path("o.txt").c_str()), -1);
}

}  // namespace
}  // namespace tq
