/*
 * Exercises the numbered scratch pools and the reading of a text span from an open file. The pool
 * tests use the counters a pool reports (blocks, free bytes, first block's capacity, users) to see
 * when a block is filled, added or freed. The span tests share a fixture that writes a ten-byte
 * file and opens it, so the expected strings are simply the digits at the given offsets.
 */
#include "textscan/scratch_pools.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "platform/testing/temp_dir.h"

namespace textscan {
namespace {

TEST(ScratchPoolsTest, RoundsToEvenAndFillsBlocksExactly) {
    ScratchPools pools;
    auto* a = static_cast<char*>(pools.AllocateScratch(3, 0));
    auto* b = static_cast<char*>(pools.AllocateScratch(1, 0));
    ASSERT_NE(a, nullptr);
    // The request for 3 bytes is rounded up to 4, so b starts at offset 4 and not at 3.
    EXPECT_EQ(b - a, 4);
    EXPECT_EQ(*b, 0);
    pools.FreePool(0);

    // 2048 requests of 2 bytes take 4096 bytes, which must fill one block with nothing left over;
    // the next request then has to open a second block.
    for (int i = 0; i < 2048; ++i) ASSERT_NE(pools.AllocateScratch(2, 1), nullptr);
    EXPECT_EQ(pools.BlockCount(1), 1);
    EXPECT_EQ(pools.CurrentFree(1), 0u);
    ASSERT_NE(pools.AllocateScratch(2, 1), nullptr);
    EXPECT_EQ(pools.BlockCount(1), 2);
}

TEST(ScratchPoolsTest, LargeRequestGetsItsOwnBlockAndFreeStartsOver) {
    ScratchPools pools;
    ASSERT_NE(pools.AllocateScratch(5000, 2), nullptr);
    EXPECT_EQ(pools.BlockCount(2), 1);
    EXPECT_EQ(pools.FirstBlockCapacity(2), 5000u);
    pools.FreePool(2);
    EXPECT_EQ(pools.BlockCount(2), 0);
    ASSERT_NE(pools.AllocateScratch(10, 2), nullptr);
    EXPECT_EQ(pools.FirstBlockCapacity(2), ScratchPools::kBlockSize);
}

TEST(ScratchPoolsTest, LastUserFreesCountedPool) {
    ScratchPools pools;
    pools.AllocateScratch(8, 5);
    pools.AddUser(5);
    pools.AddUser(5);
    // Two users were added, so the first release just lowers the count and the block stays; the
    // second one brings it to zero and frees the pool.
    pools.ReleaseScratchPool5();
    EXPECT_EQ(pools.BlockCount(5), 1);
    pools.ReleaseScratchPool5();
    EXPECT_EQ(pools.BlockCount(5), 0);
    EXPECT_EQ(pools.Users(5), 0);
    pools.ReleaseScratchPool5();  // no user left: nothing happens
    EXPECT_EQ(pools.Users(5), 0);
}

TEST(ScratchPoolsTest, TypedRecordsAreAligned) {
    struct Record {
        void* link;
        int value;
    };
    ScratchPools pools;
    // This small request moves the pool off a pointer-aligned position, so New has to skip some
    // bytes before it places the record.
    pools.AllocateScratch(1, 0);
    auto* r = pools.New<Record>(0, Record{nullptr, 7});
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(r) % alignof(Record), 0u);
    EXPECT_EQ(r->value, 7);
}

class TextSpanTest : public ::testing::Test {
protected:
    void SetUp() override {
        path_ = dir_ / "span.txt";
        std::ofstream(path_) << "0123456789";
        file_ = std::fopen(path_.c_str(), "rb");
        ASSERT_NE(file_, nullptr);
    }
    void TearDown() override {
        if (file_) std::fclose(file_);
    }
    tq_testing::TempDir dir_;
    std::filesystem::path path_;
    std::FILE* file_ = nullptr;
};

TEST_F(TextSpanTest, ReadsRangeAndKeepsStreamPosition) {
    std::fseek(file_, 7, SEEK_SET);
    TextSpan span{nullptr, 2, 4};
    char buffer[8];
    EXPECT_STREQ(span.ReadText(buffer, file_), "2345");
    EXPECT_EQ(span.file, file_);
    EXPECT_EQ(std::ftell(file_), 7);
}

TEST_F(TextSpanTest, EmptySpanAndSpansOutsideTheFile) {
    char buffer[16];
    TextSpan empty{file_, 3, 0};
    EXPECT_STREQ(empty.ReadText(buffer), "");
    // Offset 8 plus length 5 ends at 13, past the ten bytes of the file: the result is null and
    // the buffer holds an empty string, not the two bytes that exist.
    TextSpan beyond{file_, 8, 5};
    EXPECT_EQ(beyond.ReadText(buffer), nullptr);
    EXPECT_STREQ(buffer, "");
    TextSpan noFile{nullptr, 0, 2};
    EXPECT_EQ(noFile.ReadText(buffer), nullptr);
    TextSpan noText{file_, 0, -1};
    EXPECT_EQ(noText.ReadText(buffer), nullptr);
}

}  // namespace
}  // namespace textscan
