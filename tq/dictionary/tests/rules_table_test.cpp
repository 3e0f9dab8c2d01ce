/*
 * Exercises the grammar rule table and the system name list from file to lookup, then a hash table
 * and an item pool by themselves. The loaded tables belong to the process rather than to a test: a
 * load call fills them, and free functions such as RuleValueByCode and SysNameNumber answer from
 * them without a handle. The fixture therefore resets them after its tests. Damaged tables are
 * made by patching a copy of the shipped file and writing it to a temporary folder.
 */
#include "tq/dictionary/rules_table.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/testing/temp_dir.h"

namespace tq {
namespace {

std::string ShippedSys() {
    return (tq_testing::SourceDir() / "tq/dictionary/data/sys").string();
}

class RulesTableTest : public ::testing::Test {
  protected:
    ~RulesTableTest() override { DictionaryTables::Reset(); }
    // Binary mode keeps the byte offsets that the tests patch, and the stream closes on return, so
    // the file is complete before a loader opens it.
    void Write(const std::string& name, const std::string& bytes) {
        std::ofstream out(dir_ / name, std::ios::binary);
        out << bytes;
    }
    // The extension is spelled out here, while LoadRulesTable takes its path without .gtb.
    std::string Shipped() {
        std::ifstream in(ShippedSys() + "/rules.gtb", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    tq_testing::TempDir dir_;
};

TEST_F(RulesTableTest, LooksUpRuleValuesSubclassesMarkersAndCategories) {
    ASSERT_EQ(LoadRulesTable(ShippedSys() + "/rules"), 0);
    struct RuleCase {
        int32_t code;
        int32_t value;
    } rules[] = {{0, 100}, {1, 200}, {2, -1}, {3, 300}, {0x1006, 200}, {8, -1}, {0xFFF, -1}};
    // Code 0x1006 has the same low twelve bits as code 6, which a later test also finds at 200. A
    // code without a value gives -1.
    for (const auto& c : rules) EXPECT_EQ(RuleValueByCode(c.code), c.value) << c.code;

    struct SubclassCase {
        const char* name;
        uint16_t code;
    } subclasses[] = {
        {"adj ", 0x11}, {"it1", 0x21}, {"it1 ", 0x21},   {"nous", 0x31}, {"noun", 0x31},
        {"noul", 0x31}, {"vbs", 0x41}, {"xyz ", 0xF000}, {"", 0xF000},
    };
    for (const auto& c : subclasses) EXPECT_EQ(SubclassCode(c.name), c.code) << c.name;
    EXPECT_EQ(MarkerLetterIndex('b'), 1);
    EXPECT_EQ(MarkerLetterIndex('z'), -1);
    // The first letter fills the low four bits and the rest of the name the bits above: c gives 2
    // and adj gives 0x11, so the result is 0x112.
    EXPECT_EQ(SubclassCodeOf("cadj "), 0x11 * 16 + 2);
    // An unknown subclass is 0xF000, and 0xF000 * 16 has sixteen zero bits at its low end, so the
    // mask leaves nothing of it.
    EXPECT_EQ(SubclassCodeOf("qzzz ") & 0xFFF0, 0);
    EXPECT_EQ(CategoryIndex(Category::V), 0);
    EXPECT_EQ(CategoryIndex(Category::VT), 4);
    EXPECT_EQ(CategoryIndex(Category::SY), -1);
}

TEST_F(RulesTableTest, ShortOrMissingFilesLoadNothing) {
    std::string good = Shipped();
    EXPECT_EQ(LoadRulesTable((dir_ / "absent").string()), -2000);
    Write("short.gtb", good.substr(0, 20));
    EXPECT_EQ(LoadRulesTable((dir_ / "short").string()), -2002);
    // A good table is loaded first to show that a failed load leaves no table at all, not the
    // previous one.
    ASSERT_EQ(LoadRulesTable(ShippedSys() + "/rules"), 0);
    // The last array one item short: the earlier arrays are freed too.
    Write("cut.gtb", good.substr(0, good.size() - 6));
    EXPECT_EQ(LoadRulesTable((dir_ / "cut").string()), -2002);
    EXPECT_FALSE(RulesTableLoaded());
    EXPECT_EQ(RuleValueByCode(0), -1);
    std::string negative = good;
    // Two 0xFF bytes read as a signed 16-bit number are -1, whichever byte comes first.
    negative[16] = '\xFF';
    negative[17] = '\xFF';
    Write("negative.gtb", negative);
    EXPECT_EQ(LoadRulesTable((dir_ / "negative").string()), -2002);
}

TEST_F(RulesTableTest, RowsOutsideTheRuleArrayAreNotRead) {
    std::string bytes = Shipped();
    // Point code 7 at row 3 of a three-row array.
    size_t g = 28 + 3 * 12 + 12 + 5 * 4 + 4 + 5 * 20 + 2;
    // The offset g comes to 28 + 36 + 12 + 20 + 4 + 100 + 2 = 202. A code takes four bytes, so
    // code 7 starts at byte 230, its row stored low byte first. Rows count from 0, which puts row
    // 3 just past the end.
    bytes[g + 7 * 4] = 3;
    bytes[g + 7 * 4 + 1] = 0;
    Write("row.gtb", bytes);
    // The bad row does not fail the load; it shows up at lookup, where code 7 has no value and its
    // neighbour 6 keeps its own.
    ASSERT_EQ(LoadRulesTable((dir_ / "row").string()), 0);
    EXPECT_EQ(RuleValueByCode(7), -1);
    EXPECT_EQ(RuleValueByCode(6), 200);
}

TEST_F(RulesTableTest, NameListSkipsCommentsAndLooksUpBothWays) {
    ASSERT_EQ(LoadSystemNameList(ShippedSys() + "/sys.ft"), 0);
    EXPECT_EQ(SysNameNumber("NOUN"), 10);
    EXPECT_EQ(SysNameNumber("SLOT_SUBJ"), 200);
    EXPECT_EQ(SysNameNumber("|"), 0);
    EXPECT_EQ(SysNameNumber("slot"), 0);
    EXPECT_EQ(SysNameOfNumber(201), "SLOT_OBJ");
    EXPECT_EQ(SysNameOfNumber(0), "");
    EXPECT_EQ(SysNameOfNumber(999), "");
    // A second load while one is loaded changes nothing.
    EXPECT_EQ(LoadSystemNameList((dir_ / "absent.ft").string()), 0);
    // Once the list is freed, the same missing file that was just accepted is really opened, and
    // gives -2000.
    FreeSystemNameList();
    EXPECT_EQ(SysNameNumber("NOUN"), 0);
    EXPECT_EQ(LoadSystemNameList((dir_ / "absent.ft").string()), -2000);
}

TEST_F(RulesTableTest, NameListOf1201NamesIsRefused) {
    std::string text;
    for (int i = 0; i < 1201; ++i)
        text += "N" + std::to_string(10000 + i) + " " + std::to_string(i + 1) + "\n";
    Write("many.ft", text);
    EXPECT_EQ(LoadSystemNameList((dir_ / "many.ft").string()), -1002);
    EXPECT_EQ(SysNameOfNumber(1), "");
    Write("empty.ft", "");
    EXPECT_EQ(LoadSystemNameList((dir_ / "empty.ft").string()), 0);
    EXPECT_EQ(SysNameNumber("N10000"), 0);
}

TEST_F(RulesTableTest, UserDictionaryTablesLoadBothFromTheInstallation) {
    EXPECT_EQ(UserDictionaryLoadTables(nullptr), -1001);
    // The root is the folder above sys, unlike the paths handed to the single loaders.
    std::string root = (tq_testing::SourceDir() / "tq/dictionary/data").string();
    ASSERT_EQ(UserDictionaryLoadTables(root.c_str()), 0);
    EXPECT_EQ(SysNameNumber("VERB"), 11);
    EXPECT_EQ(RuleValueByCode(1), 200);
    UserDictionaryFreeTables();
    EXPECT_FALSE(RulesTableLoaded());
    EXPECT_EQ(UserDictionaryLoadTables(dir_.path().string().c_str()), -2000);
}

TEST_F(RulesTableTest, TheCoreDecoderLoadsTheTableThroughTheDictionaryLibrary) {
    DictionaryGrammarRules library;
    // The library is a local object, so the previous pointer must go back before it dies. The
    // checks in between are EXPECT because a failed ASSERT would return before the restore.
    GrammarRulesLibrary* previous = SetGrammarRulesLibrary(&library);
    std::string folder = (tq_testing::SourceDir() / "tq/dictionary/data").string() + "/";
    EXPECT_EQ(LoadGrammarRules(folder), 0);
    EXPECT_TRUE(RulesTableLoaded());
    UnloadRulesTable();
    EXPECT_FALSE(RulesTableLoaded());
    SetGrammarRulesLibrary(previous);
}

TEST(HashTable, ChainsCollidingKeysAndRefusesKeysOutsideTheBuckets) {
    auto hash = [](const void* key) { return *static_cast<const int*>(key) % 3; };
    auto compare = [](const void* key, const void* item) {
        return *static_cast<const int*>(key) - *static_cast<const int*>(item);
    };
    auto table = HashTableCreate(4, 5, 3, hash, compare);
    ASSERT_TRUE(table);
    // All three keys leave remainder 1 and so share a bucket; finding 4 depends on compare, not on
    // the hash alone.
    for (int key : {1, 4, 7}) {
        int item[2] = {key, key * 10};
        EXPECT_NE(HashTableInsert(table.get(), &key, item), nullptr);
    }
    int key = 4;
    const int* found = static_cast<const int*>(HashTableFind(table.get(), &key));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found[0], 4);
    // In C++ -2 % 3 is -2, which is below the first bucket. The refused insert uses no pool item,
    // so key 2 still gets the fourth.
    int outside = -2;
    int item[2] = {-2, 0};
    EXPECT_EQ(HashTableInsert(table.get(), &outside, item), nullptr);
    int fourth = 2, fifth = 5;
    EXPECT_NE(HashTableInsert(table.get(), &fourth, item), nullptr);
    EXPECT_EQ(HashTableInsert(table.get(), &fifth, item), nullptr);  // the pool is full
    // 10 % 3 is 1 again, so the search runs through the chain of 1, 4 and 7 without a match.
    int absent = 10;
    EXPECT_EQ(HashTableFind(table.get(), &absent), nullptr);
}

// The item size of 3 is rounded up to 4. Items 33 and 5 are freed in that order but come back as
// 5, then 33: the index decides, not the time of release.
TEST(ItemPool, TakesTheLowestFreeItem) {
    ItemPool pool(40, 3);
    EXPECT_EQ(pool.itemSize(), 4);
    for (int i = 0; i < 40; ++i) EXPECT_EQ(pool.Allocate(), i);
    EXPECT_EQ(pool.Allocate(), -1);
    pool.Free(33);
    pool.Free(5);
    EXPECT_EQ(pool.Allocate(), 5);
    EXPECT_EQ(pool.Allocate(), 33);
    EXPECT_EQ(pool.used(), 40);
}

}  // namespace
}  // namespace tq
