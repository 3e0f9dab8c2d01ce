// The toolbar customisation dialog's tables without its window.
#include <gtest/gtest.h>

#include <algorithm>

#include "tq/core/display_settings.h"
#include "tq/workspace/settings/toolbar_buttons.h"
#include "tq/workspace/settings/toolbar_customize_dlg.h"

namespace tq {
namespace {

std::array<int, kToolbarSequenceCount> Order(std::initializer_list<int> ids) {
    std::array<int, kToolbarSequenceCount> order;
    order.fill(-1);
    std::copy(ids.begin(), ids.end(), order.begin());
    return order;
}

std::array<int, kToolbarButtonCount> InUse(std::initializer_list<int> ids) {
    std::array<int, kToolbarButtonCount> inUse{};
    for (int id : ids) inUse[static_cast<size_t>(id - 1)] = 1;
    return inUse;
}

TEST(ToolbarCustomizeTest, ButtonsNotOfferedLeaveTheOrderAndTheAvailableList) {
    ToolbarCustomizeModel m;
    m.Init(InUse({9, 7, 24}), Order({9, 7, 0, 24}));
    EXPECT_EQ(m.current, (std::vector<int>{9, 0, 24}));  // the bar shows no モード変更
    EXPECT_EQ(m.available.front(), 0);
    EXPECT_EQ(std::count(m.available.begin(), m.available.end(), 9), 0);
    EXPECT_EQ(std::count(m.available.begin(), m.available.end(), 7), 0);
    EXPECT_EQ(std::count(m.available.begin(), m.available.end(), 1), 1);
    ASSERT_TRUE(m.Accept());
    EXPECT_EQ(m.order, Order({9, 0, 24}));
}

// The dialog offers what the bar shows: every button of the bar stays through OK
// unless the user removed it, and every button the bar can show can be added.
TEST(ToolbarCustomizeTest, OkKeepsEveryButtonTheBarShows) {
    std::array<int, kToolbarButtonCount> inUse{};
    std::copy(kDefaultToolbarFlags, kDefaultToolbarFlags + kToolbarButtonCount, inUse.begin());
    std::array<int, kToolbarSequenceCount> order{};
    std::copy(kDefaultToolbarSequence, kDefaultToolbarSequence + kToolbarSequenceCount, order.begin());
    ToolbarCustomizeModel m;
    m.Init(inUse, order);
    const std::vector<int> bar(order.begin(), std::find(order.begin(), order.end(), -1));
    EXPECT_EQ(m.current, bar);
    m.availableSelected = 1;
    m.currentSelected = -1;
    const int added = m.available[1];
    ASSERT_TRUE(m.OnAdd());
    ASSERT_TRUE(m.Accept());
    std::vector<int> expected = bar;
    expected.push_back(added);
    EXPECT_EQ(std::vector<int>(m.order.begin(), m.order.begin() + static_cast<long>(expected.size())), expected);
    for (int id : {10, 18, 29}) EXPECT_TRUE(ToolbarCustomizeModel::Offered(id)) << id;  // 中止, 登録, 日英日
    for (const ToolbarButton& button : ToolbarButtons())
        EXPECT_EQ(ToolbarCustomizeModel::Offered(button.number), button.offered) << button.number;
}

TEST(ToolbarCustomizeTest, TheSeparatorCanBeAddedAgainAndAgain) {
    ToolbarCustomizeModel m;
    m.Init(InUse({}), Order({}));
    for (int i = 0; i < 2; ++i) {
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
    ASSERT_TRUE(m.OnAdd());
    EXPECT_EQ(m.current, (std::vector<int>{9, 1, 24}));
    EXPECT_EQ(m.inUse[0], 1);
    EXPECT_EQ(m.available[1], 2);
    m.currentSelected = 0;
    ASSERT_TRUE(m.MoveButton(2));
    EXPECT_EQ(m.current, (std::vector<int>{1, 24, 9}));
    m.currentSelected = 2;
    ASSERT_TRUE(m.OnRemove());
    EXPECT_EQ(m.current, (std::vector<int>{1, 24}));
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
    m.current.assign(60, 0);
    ASSERT_TRUE(m.Accept());
    EXPECT_EQ(m.order[59], 0);
    const auto kept = m.order;
    m.current.push_back(0);
    EXPECT_FALSE(m.Accept());
    EXPECT_EQ(m.order, kept);
}

TEST(ToolbarCustomizeTest, ResetGivesTheDefaultButtonsInIdOrderWithoutSeparators) {
    ToolbarCustomizeModel m;
    m.Init(InUse({1}), Order({1, 0}));
    m.showText = 0;
    m.iconSize = 0;
    m.Reset(kDefaultToolbarFlags, kDefaultToolbarSequence);
    EXPECT_EQ(m.showText, 1);
    EXPECT_EQ(m.iconSize, 1);
    std::vector<int> expected;
    for (int id = 1; id <= kToolbarButtonCount; ++id)
        if (kDefaultToolbarFlags[id - 1] && ToolbarCustomizeModel::Offered(id)) expected.push_back(id);
    EXPECT_EQ(m.current, expected);
    EXPECT_EQ(std::count(m.current.begin(), m.current.end(), 0), 0);
    EXPECT_EQ(m.available.front(), 0);
}

}  // namespace
}  // namespace tq
