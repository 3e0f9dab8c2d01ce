/*
 * Round-trips little-endian values through the byte writer and reader, and checks that a failed
 * read leaves the reader failed.
 */
#include "platform/le_bytes.h"

#include <gtest/gtest.h>

namespace {

using platform::ByteReader;
using platform::ByteWriter;

TEST(LeBytesTest, WritesAndReadsLittleEndian) {
    ByteWriter w;
    w.U16(0x1234);
    w.I32(-2);
    w.String("ab");
    // Offset 2 is where the I32 starts, after the two bytes of the U16, so 7 replaces the -2.
    w.PatchU32(2, 7);
    EXPECT_EQ(w.bytes(), (std::vector<uint8_t>{0x34, 0x12, 7, 0, 0, 0, 'a', 'b'}));
    ByteReader r(w.bytes());
    EXPECT_EQ(r.U16(), 0x1234);
    EXPECT_EQ(r.I32(), 7);
    EXPECT_EQ(r.String(2), "ab");
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.remaining(), 0u);
}

TEST(LeBytesTest, ReadPastTheEndFailsAndStaysFailed) {
    const uint8_t data[] = {1, 2, 3};
    ByteReader r(data, sizeof data);
    EXPECT_EQ(r.U32(), 0u);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.U8(), 0);  // no partial reads after a failure
    uint8_t out[2] = {9, 9};
    EXPECT_FALSE(r.Bytes(out, 2));
    EXPECT_EQ(out[0], 9);
    ByteReader huge(data, sizeof data);
    // The largest count would wrap if added to a position.
    EXPECT_FALSE(huge.Skip(SIZE_MAX));
}

}  // namespace
