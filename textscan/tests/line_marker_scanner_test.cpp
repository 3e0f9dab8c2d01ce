/*
 * Pins down which heads of a line count as list or heading markers, what flags come back and how
 * many bytes the marker takes. A table of cases runs through one parameterised test that builds a
 * new scanner for each row, so no row can lean on another. A separate test then makes several
 * calls on one scanner to show that nothing is carried over between them. Double-byte cases are
 * spelled as raw Shift-JIS bytes, because lengths are counted in bytes.
 */
#include "textscan/line_marker_scanner.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace textscan {
namespace {

struct MarkerCase {
    std::string text;
    // Zero means no marker. In this table a marker made of single-byte characters gives 0x200, and
    // one with a double-byte character in it gives 0x280.
    uint32_t result;
    uint32_t length;
};

void PrintTo(const MarkerCase& c, std::ostream* os) { *os << c.text; }

class LineMarkerTable : public ::testing::TestWithParam<MarkerCase> {};

TEST_P(LineMarkerTable, ClassifiesTheHeadOfTheLine) {
    const MarkerCase& c = GetParam();
    LineMarkerScanner scanner;
    // No row expects this value, so a match that leaves the length unset fails.
    uint32_t length = 12345;
    EXPECT_EQ(scanner.MatchLineMarkerInText(&length, c.text.data(),
                                            static_cast<uint32_t>(c.text.size())),
              c.result)
        << c.text;
    if (c.result != 0) {
        EXPECT_EQ(length, c.length) << c.text;
    }
}

// Shift-JIS bytes of the double-byte examples.
const std::string kFw1 = "\x82\x50";         // １
const std::string kFw2 = "\x82\x51";         // ２
const std::string kFwStop = "\x81\x44";      // ．
const std::string kNakaguro = "\x81\x45";    // ・
const std::string kCircled1 = "\x87\x40";    // ①
const std::string kOpenParen = "\x81\x69";   // （
const std::string kCloseParen = "\x81\x6a";  // ）
const std::string kChu = "\x92\x8d";         // 注
const std::string kA = "\x82\xa0";           // あ
const std::string kKagi = "\x81\x75";        // 「
const std::string kKagiEnd = "\x81\x76";     // 」

INSTANTIATE_TEST_SUITE_P(
    Markers, LineMarkerTable,
    ::testing::Values(
        MarkerCase{"1. Introduction\n", 0x200, 3}, MarkerCase{"1.Introduction\n", 0, 0},
        MarkerCase{"1234. x\n", 0, 0}, MarkerCase{"12. Twelve", 0x200, 4},
        MarkerCase{"1.2.3.4 deep", 0x200, 8}, MarkerCase{"1.2. no", 0, 0},
        MarkerCase{"(iv) text", 0x200, 4}, MarkerCase{"A1) x", 0, 0},
        MarkerCase{"A1. x", 0x200, 4}, MarkerCase{"a) first", 0x200, 2},
        MarkerCase{"[1] ref", 0x200, 3}, MarkerCase{"(1). x", 0x200, 4},
        MarkerCase{"#1: x", 0x200, 3}, MarkerCase{"A: x", 0x200, 2},
        MarkerCase{"----\n", 0, 0}, MarkerCase{"--- x\n", 0x200, 3},
        MarkerCase{"- item", 0x200, 1}, MarkerCase{"(*) note", 0x200, 3},
        MarkerCase{"-) note", 0x200, 2}, MarkerCase{"[2005] Year", 0x200, 6},
        MarkerCase{"&amp; more", 0, 0}, MarkerCase{"", 0, 0}, MarkerCase{"Hello world", 0, 0},
        MarkerCase{kFw1 + kFwStop + kFw2, 0, 0}, MarkerCase{kFw1 + kFwStop + "x", 0x280, 4},
        MarkerCase{kNakaguro + "x", 0x280, 2}, MarkerCase{kCircled1 + "x", 0x280, 2},
        MarkerCase{kCircled1 + kFwStop + "x", 0x280, 4},
        MarkerCase{kOpenParen + kChu + kCloseParen + "x", 0x280, 6},
        MarkerCase{kOpenParen + kA + kA + kA + kCloseParen, 0, 0},
        MarkerCase{kKagi + kFw1 + kKagiEnd, 0, 0}, MarkerCase{"(" + kFw1 + ") x", 0x280, 4},
        MarkerCase{"( " + kChu + " ) x", 0x280, 6}));

TEST(LineMarkerScannerTest, EachCallIsAFreshScan) {
    LineMarkerScanner scanner;
    uint32_t length = 0;
    EXPECT_EQ(scanner.MatchLineMarkerInText(&length, "Plain text", 10), 0u);
    EXPECT_EQ(scanner.MatchLineMarkerInText(&length, "2. Next", 7), 0x200u);
    EXPECT_EQ(length, 3u);
    EXPECT_EQ(scanner.MatchLineMarkerInText(&length, "x", 1), 0u);
    // The 20000 letters hold no marker, and the next call must still find "3)" at the very start
    // of its own text.
    std::string longLine(20000, 'a');
    EXPECT_EQ(scanner.MatchLineMarkerInText(&length, longLine.data(), 20000), 0u);
    EXPECT_EQ(scanner.MatchLineMarkerInText(&length, "3) x", 4), 0x200u);
    EXPECT_EQ(length, 2u);
}

}  // namespace
}  // namespace textscan
