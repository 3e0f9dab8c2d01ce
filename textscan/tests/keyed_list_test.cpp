/*
 * Checks the name comparison, the growing pointer vector, the keyed list and the records that tag
 * lists are made of. The list tests use TagName pointers to objects on the stack, so they can tell
 * by address which key an entry holds. The last argument of the list calls selects the comparison:
 * 1 folds case, 0 does not.
 */
#include "textscan/keyed_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace textscan {
namespace {

TEST(CompareTagNamesTest, FoldsOnlyAsciiLetters) {
    // Unfolded, 'a' (0x61) is greater than 'A' (0x41).
    EXPECT_GT(CompareTagNames("abc", "ABC", 0), 0);
    EXPECT_EQ(CompareTagNames("abc", "ABC", 1), 0);
    EXPECT_LT(CompareTagNames("AB", "ABC", 1), 0);
    // Shift-JIS bytes compare by value (unsigned) in both modes and are never folded.
    EXPECT_LT(CompareTagNames("A", "\x82\xa0", 0), 0);
    // As a signed char 0x82 would be negative and sort before 'A'; as an unsigned byte it is 130
    // against 65.
    EXPECT_LT(CompareTagNames("A", "\x82\xa0", 1), 0);
    EXPECT_GT(CompareTagNames("\x82\xa0", "\x82\x9f", 1), 0);
}

TEST(CompareTagNamesTest, UpperCaseKeepsDoubleByteText) {
    // '[' is the byte right after 'Z', so it catches a letter range that is one too wide.
    char text[] = "a\x82\xa0z[\xb1";
    EXPECT_STREQ(UpperCaseAscii(text), "A\x82\xa0Z[\xb1");
}

TEST(GrowRecordCapacityTest, FollowsGrowthRule) {
    // Each result covers the request and may leave room: 9 asked for 10 gives 12, two more than
    // needed.
    struct Case {
        int32_t capacity, requested, expected;
    } cases[] = {{0, 1, 1}, {1, 2, 3}, {3, 4, 4}, {9, 10, 12}, {12, 13, 16}};
    for (const auto& c : cases) {
        EXPECT_EQ(GrowRecordCapacity(c.capacity, c.requested), c.expected)
            << c.capacity << " asked for " << c.requested;
    }
}

TEST(PtrVectorTest, AppendGrowsAndEraseClosesGap) {
    PtrVector v;
    int items[6];
    for (int& i : items) ASSERT_TRUE(v.Append(&i));
    EXPECT_EQ(v.count(), 6);
    EXPECT_GE(v.capacity(), 6);
    // The end index is excluded: items 1 and 2 go, six become four, and item 3 moves to place 1.
    // The 1 returned is not the number removed.
    EXPECT_EQ(v.Erase(1, 3), 1);
    ASSERT_EQ(v.count(), 4);
    EXPECT_EQ(v.at(0), &items[0]);
    EXPECT_EQ(v.at(1), &items[3]);
    EXPECT_EQ(v.at(3), &items[5]);
}

using TagList = KeyedList<TagName*>;

TEST(KeyedListTest, CaseFoldedInsertFindsExistingEntry) {
    // TagName upper-cases its copy, so both keys read "BR" and differ only in address.
    TagName upper("BR"), lower("br");
    TagList list;
    TagName** first = list.InsertGet(&upper, 1);
    ASSERT_NE(first, nullptr);
    // A key already present gives back the place of the first one; the second pointer is not
    // stored.
    EXPECT_EQ(list.InsertGet(&lower, 1), first);
    EXPECT_EQ(*first, &upper);
    EXPECT_EQ(list.OrderCount(), 1);
    // Quiet insert of a present key answers null.
    EXPECT_EQ(list.InsertQuiet(&lower, 1), nullptr);
}

TEST(KeyedListTest, MarkDeletedAndRevive) {
    TagName a("A"), b("B");
    TagList list;
    ASSERT_NE(list.InsertGet(&a, 1), nullptr);
    // Three answers: -1 for a key not in the list, 0 when the call marks it, 1 when it was marked
    // already.
    EXPECT_EQ(list.MarkDeleted(&b, 1), -1);
    EXPECT_EQ(list.MarkDeleted(&a, 1), 0);
    EXPECT_EQ(list.FindLive(&a, 1), nullptr);
    EXPECT_EQ(list.MarkDeleted(&a, 1), 1);
    ASSERT_NE(list.InsertGet(&a, 1), nullptr);
    EXPECT_NE(list.FindLive(&a, 1), nullptr);
    EXPECT_EQ(list.MarkDeleted(&a, 1), 0);
    // Reviving reuses the deleted entry; a new one would make the count 2.
    EXPECT_EQ(list.OrderCount(), 1);
}

TEST(KeyedListTest, InsertOrReplaceKeepsPlaceAndHandsOldKeyBack) {
    TagName a("A"), b("B"), c("C"), b2("b");
    TagList list;
    for (TagName* t : {&b, &a, &c}) list.InsertQuiet(t, 1);
    TagName** place = list.InsertGet(&b, 1);
    TagName* old = nullptr;
    // The new key goes into the existing place, so pointers to that place, the order and the tree
    // all stay valid, and the caller gets the old key back.
    EXPECT_EQ(list.InsertOrReplace(&b2, &old, 1), place);
    EXPECT_EQ(old, &b);
    EXPECT_EQ(*place, &b2);
    EXPECT_EQ(list.OrderAt(0), place);
    EXPECT_EQ(list.root()->key, &b2);
    EXPECT_EQ(list.OrderCount(), 3);
}

TEST(KeyedListTest, InsertionOrderDecidesShapeAndOrderVector) {
    TagName b("B"), a("A"), c("C");
    TagList list;
    // B comes first and becomes the root, with A to its left and C to its right, while the order
    // vector keeps the order of insertion: C is at index 2, being third in.
    for (TagName* t : {&b, &a, &c}) list.InsertQuiet(t, 0);
    ASSERT_NE(list.root(), nullptr);
    EXPECT_EQ(list.root()->key, &b);
    EXPECT_EQ(list.root()->left->key, &a);
    EXPECT_EQ(list.root()->right->key, &c);
    EXPECT_EQ(*list.OrderAt(2), &c);
    list.Clear();
    EXPECT_EQ(list.root(), nullptr);
    EXPECT_EQ(list.OrderCount(), 0);
    // A cleared list can be filled again.
    EXPECT_NE(list.InsertGet(&a, 0), nullptr);
}

TEST(KeyedListTest, StringKeyTextIsFreedOnceByTheList) {
    KeyedList<StringKey> list;
    StringKey first("Body");
    StringKey* stored = list.InsertGet(first, 1);
    ASSERT_NE(stored, nullptr);
    // Storing the key moves ownership of the text to the list; the caller's key keeps the same
    // pointer but now borrows it. If both owned it, the text would be freed twice.
    EXPECT_EQ(first.mode, StringKey::kBorrows);
    EXPECT_STREQ(first.Text(), "Body");
    EXPECT_EQ(first.Text(), stored->Text());

    StringKey second("BODY");
    EXPECT_EQ(list.InsertGet(second, 1), stored);
    EXPECT_STREQ(stored->Text(), "Body");  // the first spelling stays
    // The list did not take this key, so it still owns its text and must free it itself.
    EXPECT_EQ(second.mode, StringKey::kOwns);
}

TEST(TagNameTest, UpperCasesCopy) {
    const char text[] = "tBody";
    TagName t(text);
    EXPECT_STREQ(t.name, "TBODY");
    // The name is a copy, so the caller's text keeps its spelling.
    EXPECT_NE(t.name, text);
    EXPECT_EQ(t.flag, 0);
    EXPECT_EQ(t.mark, 0);
}

TEST(NameValueRecordTest, MoveLeavesSourceBorrowedAndEmpty) {
    NameValueRecord a("title", "Keep Case");
    EXPECT_STREQ(a.name, "TITLE");
    EXPECT_STREQ(a.value, "Keep Case");
    NameValueRecord b(std::move(a));
    EXPECT_STREQ(b.name, "TITLE");
    EXPECT_EQ(a.name, nullptr);
    EXPECT_EQ(a.value, nullptr);
    // The source gave its texts away, so it must not count as their owner any more.
    EXPECT_NE(a.borrowed, 0);
    // Without a name the value is dropped too.
    NameValueRecord none(nullptr, "x");
    EXPECT_EQ(none.name, nullptr);
    EXPECT_EQ(none.value, nullptr);
}

TEST(ParseTagListLineTest, TakesFirstTokenUpperCased) {
    struct Case {
        const char* line;
        int result;
        const char* name;
    } cases[] = {
        {"   \t\r\n", -1, nullptr}, {"", -1, nullptr},       {"p div\n", 0, "P"},
        {"<br />\r\n", 0, "BR"},      {"</Title>", 0, "TITLE"}, {"\ttd\tcomment", 0, "TD"},
    };
    for (const auto& c : cases) {
        // The parser changes the line in place, so it gets a writable copy of the literal.
        std::string line = c.line;
        // The preset name shows that a line without an entry leaves the record as it was.
        NameValueRecord out("UNTOUCHED", nullptr);
        EXPECT_EQ(ParseTagListLine(line.data(), &out), c.result) << c.line;
        EXPECT_STREQ(out.name, c.result == 0 ? c.name : "UNTOUCHED") << c.line;
    }
}

TEST(CloseFileHandleTest, ClosesAndClears) {
    std::FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    CloseFileHandle(f);
    EXPECT_EQ(f, nullptr);
    // Closing a null handle must do nothing: TagList::Load closes its handle before opening a
    // file, and the destructor closes it again.
    CloseFileHandle(f);
}

}  // namespace
}  // namespace textscan
