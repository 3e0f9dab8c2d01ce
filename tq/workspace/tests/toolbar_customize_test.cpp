// The toolbar customisation dialog's tables without its window.
#include <gtest/gtest.h>

#include <algorithm>

#include "tq/core/display_settings.h"
#include "tq/workspace/toolbar_customize_dlg.h"

namespace tq {
namespace {

// Slots past the given ids hold -1, since 0 already means a separator. The list must fit the
// array, as std::copy does not check.
std::array<int, kToolbarSequenceCount> Order(std::initializer_list<int> ids) {
    std::array<int, kToolbarSequenceCount> order;
    order.fill(-1);
    std::copy(ids.begin(), ids.end(), order.begin());
    return order;
}

// Ids start at 1 and flags at index 0, so id 9 sets element 8. The separator, 0, has no flag and
// must not be passed.
std::array<int, kToolbarButtonCount> InUse(std::initializer_list<int> ids) {
    std::array<int, kToolbarButtonCount> inUse{};
    for (int id : ids) inUse[static_cast<size_t>(id - 1)] = 1;
    return inUse;
}

TEST(ToolbarCustomizeTest, ButtonsNotOfferedLeaveTheOrderAndTheAvailableList) {
    ToolbarCustomizeModel m;
    m.Init(InUse({9, 10, 24}), Order({9, 10, 0, 24}));
    EXPECT_EQ(m.current, (std::vector<int>{9, 0, 24}));  // 中止 is not offered
    EXPECT_EQ(m.available.front(), 0);
    EXPECT_EQ(std::count(m.available.begin(), m.available.end(), 9), 0);
    EXPECT_EQ(std::count(m.available.begin(), m.available.end(), 6), 0);  // 貼り付け
    EXPECT_EQ(std::count(m.available.begin(), m.available.end(), 1), 1);
    ASSERT_TRUE(m.Accept());
    // Accept writes the current list back without button 10, and the freed slot at the end becomes
    // -1.
    EXPECT_EQ(m.order, Order({9, 0, 24}));
}

TEST(ToolbarCustomizeTest, TheSeparatorCanBeAddedAgainAndAgain) {
    ToolbarCustomizeModel m;
    m.Init(InUse({}), Order({}));
    for (int i = 0; i < 2; ++i) {
        // Index 0 is the separator, which stays available after it is added, unlike a button.
        m.availableSelected = 0;
        ASSERT_TRUE(m.OnAdd());
        m.currentSelected = -1;
    }
    EXPECT_EQ(m.current, (std::vector<int>{0, 0}));
    EXPECT_EQ(m.available.front(), 0);
}

TEST(ToolbarCustomizeTest, AddRemoveAndMoveFollowTheSelections) {
    ToolbarCustomizeModel m;
    m.Init(InUse({9, 24}), Order({9, 24}));
    m.availableSelected = 1;  // 新規
    m.currentSelected = 1;    // before 設定
    // The new button goes in front of the selected entry, so 1 lands between 9 and 24. It leaves
    // the available list, and id 2 moves up to index 1.
    ASSERT_TRUE(m.OnAdd());
    EXPECT_EQ(m.current, (std::vector<int>{9, 1, 24}));
    EXPECT_EQ(m.inUse[0], 1);
    EXPECT_EQ(m.available[1], 2);
    // Selects button 9, which the move takes from the front to the end.
    m.currentSelected = 0;
    ASSERT_TRUE(m.MoveButton(2));
    EXPECT_EQ(m.current, (std::vector<int>{1, 24, 9}));
    m.currentSelected = 2;
    ASSERT_TRUE(m.OnRemove());
    EXPECT_EQ(m.current, (std::vector<int>{1, 24}));
    // Removing button 9 also clears its flag, at index 9 - 1.
    EXPECT_EQ(m.inUse[8], 0);
    m.currentSelected = -1;
    m.availableSelected = -1;
    EXPECT_FALSE(m.OnRemove());
    EXPECT_FALSE(m.OnAdd());
    EXPECT_FALSE(m.MoveButton(0));
}

TEST(ToolbarCustomizeTest, SixtyButtonsAreAcceptedSixtyOneAreNot) {
    ToolbarCustomizeModel m;
    m.Init(InUse({}), Order({}));
    // Fills the list directly with separators, which may repeat, to reach the limit without sixty
    // adds.
    m.current.assign(60, 0);
    ASSERT_TRUE(m.Accept());
    EXPECT_EQ(m.order[59], 0);
    const auto kept = m.order;
    m.current.push_back(0);
    EXPECT_FALSE(m.Accept());
    // A refused Accept leaves the previously accepted order untouched.
    EXPECT_EQ(m.order, kept);
}

TEST(ToolbarCustomizeTest, ResetGivesTheDefaultButtonsInIdOrderWithoutSeparators) {
    ToolbarCustomizeModel m;
    m.Init(InUse({1}), Order({1, 0}));
    // Both options start at 0 so that the 1 expected after Reset shows it changed them.
    m.showText = 0;
    m.iconSize = 0;
    m.Reset(kDefaultToolbarFlags, kDefaultToolbarSequence);
    EXPECT_EQ(m.showText, 1);
    EXPECT_EQ(m.iconSize, 1);
    // Built from the flags alone, in rising id order, so the positions in the default sequence do
    // not affect the expected list.
    std::vector<int> expected;
    for (int id = 1; id <= kToolbarButtonCount; ++id)
        if (kDefaultToolbarFlags[id - 1] && ToolbarCustomizeModel::Offered(id)) expected.push_back(id);
    EXPECT_EQ(m.current, expected);
    EXPECT_EQ(std::count(m.current.begin(), m.current.end(), 0), 0);
    EXPECT_EQ(m.available.front(), 0);
}

}  // namespace
}  // namespace tq
