/*
 * Checks the lookup from an engine error code to a message id and a severity. Sample rows cover
 * the code families, a second set probes the gaps between them, and the last tests pin down the
 * 16-bit reading of codes and the table's size. An unknown code gives id 0 with severity 2, so
 * callers must test the id to tell the two cases apart.
 */
#include "tq/core/error_codes.h"

#include <gtest/gtest.h>

#include <set>

namespace tq {
namespace {

struct Row {
    int32_t code;
    uint16_t id;
    int16_t severity;
};

TEST(ErrorCodeToMessageTest, FamiliesAndSeverities) {
    // The ids follow no single formula: -107 gives 41006, but -110 gives 41007 and -1003 gives
    // 41048. A changed entry therefore has to be checked by its own row.
    const Row rows[] = {
        {-101, 41000, 3},   {-103, 41002, 2},   {-104, 41003, 3},   {-107, 41006, 2},
        {-110, 41007, 2},   {-111, 41008, 3},   {-112, 41009, 3},   {-113, 41010, 2},
        {-1000, 41049, 2},  {-1001, 41051, 2},  {-1002, 41052, 3},  {-1003, 41048, 2},
        {-1004, 41054, 3},  {-1005, 41055, 3},  {-1006, 41056, 2},  {-1009, 41059, 2},
        {-1010, 41060, 3},  {-1011, 41061, 3},  {-1012, 41140, 2},  {-2000, 41070, 2},
        {-2012, 41082, 3},  {-2017, 41087, 2},  {-3000, 41047, 2},  {-3001, 41091, 0},
        {-3002, 41092, 2},  {-3003, 41093, 2},  {-4000, 41100, 2},  {-4001, 41101, 2},
        {-4002, 41102, 1},  {-4007, 41107, 2},  {-4008, 41108, 1},  {-4010, 41110, 3},
        {-4011, 41111, 2},  {-4015, 41115, 2},  {-4820, 40820, 1},  {-4821, 40821, 0},
        {-4840, 40840, 0},  {-4882, 40882, 0},  {-4885, 40885, 3},  {-4900, 40900, 3},
        {-4902, 40902, 0},  {-4912, 40912, 3},  {-4916, 40916, 0},  {-4939, 40939, 0},
        {-4950, 40950, 3},  {-4951, 40951, 2},  {-4959, 40959, 3},  {-4960, 40960, 0},
        {-4963, 40963, 3},  {-4969, 40969, 0},  {-4996, 40816, 2},  {-4999, 40819, 2},
        {-5000, 49999, 0},  {-9998, 41190, 2},  {-9999, 41191, 3},  {-10000, 40800, 2},
        {-10008, 40808, 2}, {-10015, 40815, 2}, {-30000, 40850, 2}, {-30010, 40860, 2},
        {-30011, 40861, 3},
    };
    for (const Row& r : rows) {
        // Starts at -1, a value no row expects, so a severity that was not written shows up as a
        // failure.
        int16_t severity = -1;
        EXPECT_EQ(ErrorCodeToMessage(r.code, &severity), r.id) << r.code;
        EXPECT_EQ(severity, r.severity) << r.code;
    }
}

TEST(ErrorCodeToMessageTest, CodesOutsideTheTable) {
    // Many of these lie right beside known codes, such as -108 and -109 between -107 and -110, to
    // catch a range that reaches too far.
    for (int32_t code : {0,     1,     -1,    -100,  -108,  -109,  -114,  -1013, -2018,  -3004,
                         -4009, -4016, -4823, -4888, -4917, -4942, -4970, -4995, -10016, -30012}) {
        int16_t severity = -1;
        EXPECT_EQ(ErrorCodeToMessage(code, &severity), 0) << code;
        EXPECT_EQ(severity, 2) << code;
    }
    EXPECT_EQ(ErrorCodeToMessage(-104), 41003);  // severity pointer may be null
}

TEST(ErrorCodeToMessageTest, OnlyTheLow16BitsCount) {
    int16_t severity = -1;
    // 65536 - 104 is 0xFF98, which read as a signed 16-bit number is -104 again. The last case
    // does the same for -2000 with other high bits set.
    EXPECT_EQ(ErrorCodeToMessage(0x10000 - 104, &severity), 41003);
    EXPECT_EQ(severity, 3);
    EXPECT_EQ(ErrorCodeToMessage(-104 - 0x10000), 41003);
    EXPECT_EQ(ErrorCodeToMessage(0x7FFF0000 + (0x10000 - 2000)), 41070);
}

TEST(ErrorCodeToMessageTest, TableHas135DistinctCodes) {
    EXPECT_EQ(ErrorCodeTableSize(), 135);
    std::set<int32_t> known;
    // Walks all 16-bit codes from the lowest up to 0. Finding as many codes as the table has
    // entries shows that no code is listed twice, since a duplicate would be found once but
    // counted twice.
    for (int32_t code = -32768; code <= 0; ++code) {
        if (ErrorCodeToMessage(code) != 0) known.insert(code);
    }
    EXPECT_EQ(known.size(), 135u);
}

}  // namespace
}  // namespace tq
