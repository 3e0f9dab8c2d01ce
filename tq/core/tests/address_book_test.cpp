#include "tq/core/address_book.h"

#include <gtest/gtest.h>

#include "platform/codepage.h"
#include "engines/server/testing/settings_fixture.h"
#include "tq/core/mail_history.h"
#include "tq/core/vcard_reader.h"

namespace tq_testing {
namespace {

// As address books export them: Thunderbird and Evolution (vCard 3, folded lines), a
// phone's vCard 2.1 with quoted-printable Japanese, Apple's grouped properties, a
// vCard 4 group and a contact without an address.
const char kCards[] =
    "BEGIN:VCARD\r\n"
    "VERSION:3.0\r\n"
    "FN:Alice Example\r\n"
    "N:Example;Alice;;;\r\n"
    "EMAIL;TYPE=INTERNET:alice@home.example\r\n"
    "EMAIL;TYPE=INTERNET,pref:alice@\r\n"
    " work.example\r\n"
    "NOTE:line one\\nline two\\, with comma\r\n"
    "END:VCARD\r\n"
    "BEGIN:VCARD\r\n"
    "VERSION:2.1\r\n"
    "N;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=E5=B1=B1=E7=94=B0;=E5=A4=AA=E9=83=8E;;;\r\n"
    "FN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=E5=B1=B1=E7=94=B0=20=E5=A4=AA=E9=83=8E=\r\n"
    "=E3=81=95=E3=82=93\r\n"
    "EMAIL;HOME:taro@example.jp\r\n"
    "END:VCARD\r\n"
    "BEGIN:VCARD\n"
    "VERSION:3.0\n"
    "N:M\xC3\xBCller;J\xC3\xBCrgen;;;\n"
    "item1.EMAIL;type=INTERNET:juergen@example.de\n"
    "item1.X-ABLabel:_$!<Other>!$_\n"
    "END:VCARD\n"
    "BEGIN:VCARD\r\n"
    "VERSION:4.0\r\n"
    "KIND:group\r\n"
    "FN:Team\r\n"
    "MEMBER:urn:uuid:03a0e51f-d1aa-4385-8a53-e29025acd8af\r\n"
    "END:VCARD\r\n"
    "BEGIN:VCARD\r\n"
    "VERSION:4.0\r\n"
    "FN:Bob\\; the builder\r\n"
    "EMAIL;PREF=2:bob2@example.org\r\n"
    "EMAIL;PREF=1:bob1@example.org\r\n"
    "END:VCARD\r\n"
    "BEGIN:VCARD\r\n"
    "VERSION:3.0\r\n"
    "FN:No Address\r\n"
    "TEL:+81 3 0000 0000\r\n"
    "END:VCARD\r\n";

TEST(VCardReader, RealWorldCardsWithFoldingEncodingsAndGroups) {
    const std::vector<tq::VCardContact> cards = tq::ParseVCards(kCards);
    ASSERT_EQ(cards.size(), 6u);
    EXPECT_EQ(cards[0].name, "Alice Example");
    EXPECT_EQ(cards[0].emails, (std::vector<std::string>{"alice@work.example", "alice@home.example"}));
    EXPECT_EQ(cards[1].name, "山田 太郎さん");
    EXPECT_EQ(cards[1].emails, (std::vector<std::string>{"taro@example.jp"}));
    EXPECT_EQ(cards[2].name, "J\xC3\xBCrgen M\xC3\xBCller");
    EXPECT_EQ(cards[2].emails, (std::vector<std::string>{"juergen@example.de"}));
    EXPECT_TRUE(cards[3].group);
    EXPECT_EQ(cards[4].name, "Bob; the builder");
    EXPECT_EQ(cards[4].emails.front(), "bob1@example.org");
    EXPECT_TRUE(cards[5].emails.empty());
}

TEST(VCardReader, BrokenInputGivesWhatCanBeRead) {
    EXPECT_TRUE(tq::ParseVCards("").empty());
    EXPECT_TRUE(tq::ParseVCards("not a card\r\n:::\r\n").empty());
    // A card cut short is not taken; a value with a line break cannot reach a header.
    auto cards = tq::ParseVCards(
        "BEGIN:VCARD\r\nFN;ENCODING=QUOTED-PRINTABLE:Eve=0D=0ABcc: x@y\r\nEMAIL:eve@example.com\r\n"
        "END:VCARD\r\nBEGIN:VCARD\r\nFN:Cut\r\n");
    ASSERT_EQ(cards.size(), 1u);
    EXPECT_EQ(cards[0].name, "EveBcc: x@y");
    // A charset nobody knows, or a name that is no charset's, leaves the bytes as text.
    cards = tq::ParseVCards("BEGIN:VCARD\r\nFN;CHARSET=UT\xba\xda" "8:Name\r\nN;CHARSET=x/../y:A;B\r\nEND:VCARD\r\n");
    ASSERT_EQ(cards.size(), 1u);
    EXPECT_EQ(cards[0].name, "Name");
    // An escaped control character is dropped like any other.
    cards = tq::ParseVCards(std::string_view("BEGIN:VCARD\r\nN:A\\\0B;C\r\nEND:VCARD\r\n", 33));
    ASSERT_EQ(cards.size(), 1u);
    EXPECT_EQ(cards[0].name, "C AB");
}

class AddressBookTest : public SettingsTest {
  protected:
    void SetUp() override {
        ASSERT_EQ(settings->LoadSystem(&host), 1);
        Touch(dir_.path() / "contacts.vcf", kCards);
        tq::TheSettings().SetApplication(&host);
    }
    void TearDown() override { tq::TheSettings().SetApplication(nullptr); }
};

TEST_F(AddressBookTest, MailUsersFillTheRecipientListInShiftJis) {
    profile_.WriteProfileString(tq::kAddressBookSection, tq::kAddressBookKey,
                                (dir_.path() / "contacts.vcf").string().c_str());
    tq::MailRecipientList list;
    EXPECT_EQ(list.OpenAddressBook(), 0);
    ASSERT_EQ(list.GetCount(), 5);  // the group is not a mail user
    EXPECT_EQ(list.GetItem(0).address.str(), "alice@work.example");
    EXPECT_EQ(platform::SjisToUtf8(list.GetItem(1).name.str()), "山田 太郎さん");
    EXPECT_EQ(list.GetItem(2).name.str(), "J?rgen M?ller");
    EXPECT_EQ(list.GetItem(4).name.str(), "No Address");
    EXPECT_EQ(list.GetItem(4).address.str(), "");

    // The history then orders it as for any address book.
    settings->mailRecipients = &list;
    profile_.WriteProfileInt("UsedEMailAdr", "Count", 1);
    profile_.WriteProfileString("UsedEMailAdr", "0", "Bob; the builder:bob1@example.org");
    settings->LoadMailHistory();
    EXPECT_EQ(list.GetItem(0).address.str(), "bob1@example.org");
    EXPECT_EQ(list.GetItem(0).historyFlag, 1);
    settings->mailRecipients = nullptr;
}

TEST_F(AddressBookTest, WithoutABookTheListStaysEmpty) {
    tq::MailRecipientList none;
    EXPECT_LT(none.OpenAddressBook(), 0);
    EXPECT_EQ(none.GetCount(), 0);
    profile_.WriteProfileString(tq::kAddressBookSection, tq::kAddressBookKey,
                                (dir_.path() / "missing.vcf").string().c_str());
    tq::MailRecipientList missing;
    EXPECT_LT(missing.OpenAddressBook(), 0);
    // A FIFO in its place is refused at once, not waited on.
    const auto fifo = dir_.path() / "fifo.vcf";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    tq::CAddressBook book{CString(fifo.string())};
    EXPECT_FALSE(book.IsOpened());
}

}  // namespace
}  // namespace tq_testing
