/*
 * Checks how a stored list of used mail recipients reorders an address book, and how sending to a
 * recipient updates that list. The settings object reaches the ten-entry book through a pointer,
 * so the tests read the reordered result straight from their own list. The history lives in a
 * profile section as a count plus numbered name:address entries.
 */
#include "tq/core/mail_history.h"

#include "engines/server/testing/settings_fixture.h"

namespace tq_testing {
namespace {

class MailHistoryTest : public SettingsTest {
  protected:
    void SetUp() override {
        ASSERT_EQ(settings->LoadSystem(&host), 1);
        for (int i = 0; i < 10; ++i) {
            tq::MailRecipient r;
            r.name.Format("n%d", i);
            r.address.Format("a%d@x", i);
            list.Append(r);
        }
        settings->mailRecipients = &list;
    }
    // Cuts the first letter from the names, so n7 reads as 7. An empty name would make substr(1)
    // throw.
    std::string Order() {
        std::string s;
        for (int i = 0; i < list.GetCount(); ++i) s += list.GetItem(i).name.str().substr(1) + " ";
        return s;
    }
    tq::MailRecipientList list;
};

TEST_F(MailHistoryTest, NoHistoryKeepsAddressBookOrder) {
    settings->LoadMailHistory();
    EXPECT_EQ(Order(), "0 1 2 3 4 5 6 7 8 9 ");
}

// "a:b:c" must give name "a:b" and address "c". The entry without a colon takes no place, so n2
// lands at index 2 and unused recipients follow.
TEST_F(MailHistoryTest, HistoryOrdersListAndSplitsAtLastColon) {
    tq::MailRecipient odd;
    odd.name = "a:b";
    odd.address = "c";
    list.Append(odd);
    profile_.WriteProfileInt("UsedEMailAdr", "Count", 4);
    profile_.WriteProfileString("UsedEMailAdr", "0", "n5:a5@x");
    profile_.WriteProfileString("UsedEMailAdr", "1", "a:b:c");
    profile_.WriteProfileString("UsedEMailAdr", "2", "no colon");
    profile_.WriteProfileString("UsedEMailAdr", "3", "n2:a2@x");
    settings->LoadMailHistory();
    ASSERT_EQ(list.GetCount(), 11);
    EXPECT_EQ(list.GetItem(0).name.str(), "n5");
    EXPECT_EQ(list.GetItem(1).name.str(), "a:b");
    EXPECT_EQ(list.GetItem(2).name.str(), "n2");
    EXPECT_EQ(list.GetItem(3).name.str(), "n0");
    EXPECT_EQ(list.GetItem(2).historyFlag, 1);
    EXPECT_EQ(list.GetItem(3).historyFlag, 0);
}

// Flags on 0, 1, 2 and 7 make the count 4. Promoting 7 shifts the others down, so n2 is saved
// last, under key 3.
TEST_F(MailHistoryTest, SendingPromotesRecipientAndSavesHistory) {
    for (int i = 0; i < 3; ++i) settings->SetMailHistoryValue(i, 1);
    settings->SetMailHistoryValue(7, 1);
    EXPECT_EQ(settings->GetMailAddress(7).str(), "\"a7@x\"");
    settings->PromoteMailAddress(7);
    settings->SaveMailHistory();
    EXPECT_EQ(Order(), "7 0 1 2 3 4 5 6 8 9 ");
    EXPECT_EQ(Int("UsedEMailAdr", "Count"), 4);
    EXPECT_EQ(Str("UsedEMailAdr", "0"), "n7:a7@x");
    EXPECT_EQ(Str("UsedEMailAdr", "3"), "n2:a2@x");

    // Round trip into a fresh address book.
    tq::MailRecipientList fresh;
    for (int i = 0; i < 10; ++i) fresh.Append(list.GetItem(i));
    settings->mailRecipients = &fresh;
    settings->LoadMailHistory();
    EXPECT_EQ(fresh.GetItem(0).name.str(), "n7");
    EXPECT_EQ(settings->GetMailAddress(99).str(), "");
}

}  // namespace
}  // namespace tq_testing
