// The stop key is read at most once an interval however often a script looks.
#include "tq/workspace/script_view/stop_key_poll.h"

#include <gtest/gtest.h>

namespace {

using tq::StopKeyPoll;

TEST(StopKeyPollTest, TheKeyboardIsReadOnceAnInterval) {
    StopKeyPoll::Clock::time_point now{};
    int reads = 0;
    bool held = false;
    StopKeyPoll key([&] { return ++reads, held; }, [&] { return now; });

    // The first look reads; looks within the interval do not.
    EXPECT_FALSE(key.Down());
    for (int i = 0; i < 1000; ++i) EXPECT_FALSE(key.Down());
    EXPECT_EQ(reads, 1);

    // A press is seen at the next read, and asks once.
    held = true;
    now += StopKeyPoll::kInterval / 2;
    EXPECT_FALSE(key.Down());
    now += StopKeyPoll::kInterval / 2;
    EXPECT_TRUE(key.Down());
    EXPECT_FALSE(key.Down());
    EXPECT_EQ(reads, 2);

    // Held on: seen again an interval later; released: no longer.
    now += StopKeyPoll::kInterval;
    EXPECT_TRUE(key.Down());
    held = false;
    now += StopKeyPoll::kInterval;
    EXPECT_FALSE(key.Down());
    EXPECT_EQ(reads, 4);
}

}  // namespace
