// The line buffer against the English-to-Japanese stand-in server: lines are checked by
// the engine before they are taken, and the entry is replaced whole.
#include "tq/dictionary_ui/reg_line_buffer.h"

#include <gtest/gtest.h>

#include "lookup_engine_fixture.h"

namespace tq {
namespace {

using testing_support::U;

class RegLineBufferEngineTest : public tq_testing::LookupEngineFixture {
  protected:
    void SetUp() override {
        LookupEngineFixture::SetUp();
        buffer_.SetEngine(ej_.get());
    }
    RegLineBuffer buffer_;
};

TEST_F(RegLineBufferEngineTest, LinesAreCheckedAndTheEntryIsReplacedWhole) {
    // A headword not registered yet: the backup and the deletion find nothing.
    EXPECT_EQ(buffer_.Load("zorp"), -4016);
    ASSERT_EQ(buffer_.Append(("zorp (n) :" + Sjis("謎")).c_str()), 0);
    ASSERT_EQ(buffer_.Insert(0, ("zorp (v) :" + Sjis("謎る")).c_str()), 0);
    EXPECT_EQ(buffer_.Contains(("zorp(n):" + Sjis("謎")).c_str()), 1);
    EXPECT_LT(buffer_.Append("(n) :"), 0);
    EXPECT_EQ(buffer_.Count(), 2);
    ASSERT_EQ(buffer_.Store("zorp"), 0);
    EXPECT_FALSE(buffer_.RestoreFailed());

    RegLineBuffer again;
    again.SetEngine(ej_.get());
    ASSERT_EQ(again.Load("zorp"), 2);
    std::string display;
    EXPECT_GE(again.GetDisplay(1, display), 0);
    EXPECT_NE(U(display).find("謎"), std::string::npos);
    ASSERT_EQ(again.Remove(0), 0);
    EXPECT_EQ(again.Remove(5), -1001);
    ASSERT_EQ(again.Store("zorp"), 0);
    EXPECT_EQ(buffer_.Load("zorp"), 1);
    EXPECT_EQ(buffer_.DeleteEntry("zorp"), 0);
}

TEST_F(RegLineBufferEngineTest, TheHundredAndTwentyNinthLineIsRefused) {
    for (int i = 0; i < 128; ++i) ASSERT_EQ(buffer_.Append(("w (n) :x" + std::to_string(i)).c_str()), 0) << i;
    EXPECT_EQ(buffer_.Append("w (n) :y"), -1002);
    EXPECT_EQ(buffer_.Insert(0, "w (n) :y"), -1002);
    EXPECT_EQ(buffer_.Count(), 128);
}

}  // namespace
}  // namespace tq
