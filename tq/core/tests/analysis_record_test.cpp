/*
 * Builds binary analysis records byte by byte and checks what the decoder makes of them: a tree of
 * nodes with source and translation spans, or an error code. TUnit, TNode and TItem describe a
 * record, MakeRecord lays them out, and Decode turns the bytes into a tree and reads that back as
 * an AnalysisTreeView. Hand-made records pin down single rules, while RandomRecord feeds a seeded
 * run that compares both DecodeTranResNodes overloads. Packed integers, the packed word list and
 * the grammar rules library are tested on their own.
 */
#include "tq/core/analysis_record.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace tq {
namespace {

// A stretch of the source with its own slice of the nodes and items. firstNode and firstItem say
// where that slice begins in the record-wide arrays. enclosing is the number of the unit it lies
// in, with -1 for the outermost.
struct TUnit {
    TUnit(int16_t nodes, int16_t start, int16_t length, int8_t enclosingUnit = -1, int16_t first = 0,
          int16_t item = 0, std::string prefixText = {}, std::string suffixText = {})
        : nodeCount(nodes), sourceStart(start), sourceLength(length), enclosing(enclosingUnit),
          firstNode(first), firstItem(item), prefix(std::move(prefixText)), suffix(std::move(suffixText)) {}
    int16_t nodeCount = 0;
    int16_t sourceStart = 0;
    int16_t sourceLength = 0;
    int8_t enclosing = -1;
    int16_t firstNode = 0;
    int16_t firstItem = 0;
    std::string prefix;
    std::string suffix;
};
// start counts from the owning unit's sourceStart: start 0 in a unit at 4 comes out as 4. Kind 5
// marks a node that stands for a whole unit, found by its source range. In parent and item, -1
// means none; other values are positions within the unit's own nodes and items, not in the
// record-wide arrays.
struct TNode {
    int16_t start = 0;
    int16_t length = 0;
    int16_t colour = 0;
    uint8_t kind = 0;
    int16_t parent = -1;
    int16_t item = -1;
};
struct TItem {
    int16_t start = 0;
    int16_t length = 0;
};

// Writes the sections back to back, so one field of the wrong width shifts everything after it.
// The header takes 12 bytes, each unit 40, each node 36 and each item 8; the Zeros calls keep
// those sizes. The header counts come from the vectors, but nodeCount and the indexes are written
// unchecked, which lets the tests make inconsistent records.
std::vector<uint8_t> MakeRecord(const std::vector<TUnit>& units, const std::vector<TNode>& nodes,
                                const std::vector<TItem>& items, const std::string& text1,
                                const std::string& text2) {
    platform::ByteWriter w;
    w.U8(0);
    w.U8(static_cast<uint8_t>(units.size()));
    w.I16(static_cast<int16_t>(nodes.size()));
    w.I16(static_cast<int16_t>(items.size()));
    w.I16(1);  // one 12-byte record, skipped
    w.I16(3);  // three data bytes, skipped
    w.I16(0);
    for (const auto& u : units) {
        w.Zeros(2);
        w.I16(u.nodeCount);
        w.Zeros(16);
        w.I16(u.sourceStart);
        w.I16(u.sourceLength);
        w.U8(0);
        // The outermost unit's -1 goes out as the byte 0xFF.
        w.U8(static_cast<uint8_t>(u.enclosing));
        // Must agree with the single 0xEE byte written per unit near the end, or the prefixes and
        // suffixes would be looked for in the wrong place.
        w.U8(1);  // block size
        w.U8(0);
        // Just the lengths go here; the texts themselves close the record, in unit order and
        // prefix before suffix.
        w.I16(static_cast<int16_t>(u.prefix.size()));
        w.I16(static_cast<int16_t>(u.suffix.size()));
        w.I16(u.firstNode);
        w.I16(u.firstItem);
        w.Zeros(4);
    }
    for (const auto& n : nodes) {
        w.I16(n.start);
        w.I16(n.length);
        w.Zeros(4);
        w.I16(n.colour);
        w.U8(n.kind);
        w.Zeros(13);
        w.I16(n.parent);
        w.Zeros(2);
        w.I16(n.item);
        w.Zeros(6);
    }
    for (const auto& i : items) {
        w.I16(i.start);
        w.I16(i.length);
        w.Zeros(4);
    }
    w.Zeros(12);
    w.Zeros(3);
    w.String(text1);
    w.U8(0);
    w.String(text2);
    w.U8(0);
    for (size_t u = 1; u < units.size(); ++u) w.String("skip"), w.U8(0);
    for (size_t u = 0; u < units.size(); ++u) w.U8(0xEE);
    for (const auto& u : units) w.String(u.prefix), w.String(u.suffix);
    return w.Take();
}

// Goes through the byte form of the tree, so ReadAnalysisTree is exercised along with the decoder.
// The checks are EXPECT because the ASSERT macros need a function that returns void; the view is
// returned even after a failure.
AnalysisTreeView Decode(const std::vector<uint8_t>& record) {
    std::vector<uint8_t> tree;
    EXPECT_EQ(DecodeTranResNodes(record, tree), 0);
    AnalysisTreeView view;
    EXPECT_TRUE(ReadAnalysisTree(tree, view));
    EXPECT_LE(tree.size(), 9219u);
    return view;
}

// The leading one bits of the first byte tell how many bytes follow, and its other bits are the
// top of the value. 0x81 0x02 gives 1 * 256 + 2 = 258, and 0xC1 0x02 0x03 gives 65536 + 512 + 3 =
// 66051. 0xFF stands alone for -1.
TEST(PackedInt, ReadsEveryWidth) {
    struct Case {
        std::vector<uint8_t> bytes;
        int32_t value;
    } cases[] = {
        {{0x05}, 5},
        {{0x81, 0x02}, 258},
        {{0xC1, 0x02, 0x03}, 66051},
        {{0xE1, 0x02, 0x03, 0x04}, 16909060},
        {{0xFF}, -1},
    };
    for (const auto& c : cases) {
        platform::ByteReader r(c.bytes);
        int32_t v = 0;
        ASSERT_TRUE(ReadPackedInt(r, v));
        EXPECT_EQ(v, c.value);
        EXPECT_EQ(r.remaining(), 0u);
    }
    // 0xE1 announces three more bytes and just one is there.
    std::vector<uint8_t> cut = {0xE1, 0x02};
    platform::ByteReader r(cut);
    int32_t v = 0;
    EXPECT_FALSE(ReadPackedInt(r, v));
}

// Two top nodes hang below an added root, so two record nodes make three view nodes, with the root
// as number 0. The second word's translation start is 1 for the prefix plus 2 for its item, which
// gives 3.
TEST(TreeRecord, WordsBecomeLeavesUnderTheRootWithShiftedSpans) {
    TUnit u0{2, 0, 9, -1, 0, 0, "<", ">"};
    auto record = MakeRecord({u0}, {{0, 4, 3, 0, -1, 0}, {5, 4, 4, 0, -1, 1}}, {{0, 2}, {2, 2}},
                             "This is.", "ABCD");
    AnalysisTreeView view = Decode(record);
    ASSERT_EQ(view.nodes.size(), 3u);
    EXPECT_EQ(view.sourceText, "This is.");
    EXPECT_EQ(view.translation, "<ABCD>");
    EXPECT_EQ(view.nodes[0].children, (std::vector<int16_t>{1, 2}));
    EXPECT_EQ(view.nodes[0].colour, -1);
    const AnalysisNode& second = view.nodes[2];
    ASSERT_EQ(second.sourceSpans.size(), 1u);
    EXPECT_EQ(second.sourceSpans[0].start, 5);
    ASSERT_EQ(second.translationSpans.size(), 1u);
    // The translation offset of unit 0 is its prefix length.
    EXPECT_EQ(second.translationSpans[0].start, 3);
    EXPECT_EQ(second.colour, 4);
}

// A node with children cannot keep spans or a colour itself, so both move to an extra leaf placed
// after its real children. Two record nodes thus become four: root, inner node, child and added
// leaf. The leaf takes colour 7 and the item's span of 1 and 5.
TEST(TreeRecord, NodeWithChildrenAndItemGetsALastLeafWithItsSpans) {
    TUnit u0{2, 0, 8};
    auto record = MakeRecord({u0}, {{0, 8, 7, 0, -1, 0}, {0, 3, 2, 0, 0, -1}}, {{1, 5}}, "abcdefgh",
                             "xxxxxx");
    AnalysisTreeView view = Decode(record);
    ASSERT_EQ(view.nodes.size(), 4u);
    const AnalysisNode& inner = view.nodes[1];
    EXPECT_TRUE(inner.sourceSpans.empty());
    EXPECT_EQ(inner.colour, -1);
    ASSERT_EQ(inner.children.size(), 2u);
    const AnalysisNode& leaf = view.nodes[inner.children.back()];
    EXPECT_EQ(leaf.colour, 7);
    ASSERT_EQ(leaf.translationSpans.size(), 1u);
    EXPECT_EQ(leaf.translationSpans[0].start, 1);
    EXPECT_EQ(leaf.translationSpans[0].length, 5);
}

// The kind-5 node covers source 4 to 6, which is exactly where u1 lies, so u1's only top node
// takes its place. The inner word starts at 0 within u1 and therefore at 4 in the source. Its item
// 0 is the record's second item, because u1's items begin at 1.
TEST(TreeRecord, UnitNodeWithOneTopNodeYieldsNoNodeOfItsOwn) {
    TUnit u0{1, 0, 10, -1, 0, 0};
    TUnit u1{1, 4, 3, 0, 1, 1};
    auto record = MakeRecord({u0, u1}, {{4, 3, 9, 5, -1, 0}, {0, 3, 6, 0, -1, 0}}, {{2, 1}, {1, 2}},
                             "0123456789", "abcdef");
    AnalysisTreeView view = Decode(record);
    ASSERT_EQ(view.nodes.size(), 2u);
    const AnalysisNode& leaf = view.nodes[1];
    EXPECT_EQ(leaf.colour, 6);
    EXPECT_EQ(leaf.sourceSpans[0].start, 4);
    // Shifted by the unit node's item start (2) plus the inner item's (1).
    EXPECT_EQ(leaf.translationSpans[0].start, 3);
}

// The node is of kind 5, but no unit has unit 0 as its enclosing one, so the reference finds
// nothing.
TEST(TreeRecord, UnresolvedUnitReferenceIsReported) {
    TUnit u0{1, 0, 10};
    auto record = MakeRecord({u0}, {{4, 3, 9, 5, -1, -1}}, {}, "0123456789", "x");
    std::vector<uint8_t> tree;
    EXPECT_EQ(DecodeTranResNodes(record, tree), -9998);
}

// Two limits apply. The header may announce up to 383 nodes, and 384 is refused with -3002. The
// tree has its own limit: 254 words with a length pass, 255 give -1002. The run with 383 nodes
// passes because just one of them has a length, and the empty ones do not count towards the tree.
TEST(TreeRecord, NodeCountLimitsOfTheHeaderAndOfTheTree) {
    auto withNodes = [](int count, int wordsWithLength) {
        std::vector<TNode> nodes(count);
        for (int i = 0; i < wordsWithLength; ++i)
            nodes[i] = {static_cast<int16_t>(i), 1, 0, 0, -1, -1};
        TUnit u0{static_cast<int16_t>(count), 0, 300};
        return MakeRecord({u0}, nodes, {}, "s", "t");
    };
    std::vector<uint8_t> tree;
    EXPECT_EQ(DecodeTranResNodes(withNodes(384, 1), tree), -3002);
    EXPECT_EQ(DecodeTranResNodes(withNodes(383, 1), tree), 0);
    EXPECT_EQ(DecodeTranResNodes(withNodes(254, 254), tree), 0);
    EXPECT_EQ(DecodeTranResNodes(withNodes(255, 255), tree), -1002);
}

TEST(TreeRecord, BadIndexesAndEveryTruncationAreRefused) {
    TUnit u0{2, 0, 9};
    std::vector<TNode> nodes = {{0, 4, 3, 0, -1, 0}, {5, 4, 4, 0, -1, 1}};
    auto good = MakeRecord({u0}, nodes, {{0, 2}, {2, 2}}, "This is.", "ABCD");
    std::vector<uint8_t> tree;
    // Tries each length short of the full one. Both affixes are empty here, so the last byte is
    // the unit's 0xEE block, and a record lacking just that is refused too.
    for (size_t n = 0; n < good.size(); ++n) {
        std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<long>(n));
        EXPECT_EQ(DecodeTranResNodes(cut, tree), -3002) << "cut at " << n;
    }
    // The unit claims three nodes while the header counts two.
    TUnit tooMany = u0;
    tooMany.nodeCount = 3;
    EXPECT_EQ(DecodeTranResNodes(MakeRecord({tooMany}, nodes, {{0, 2}, {2, 2}}, "a", "b"), tree),
              -3002);
    std::vector<TNode> badItem = nodes;
    badItem[1].item = 7;
    EXPECT_EQ(DecodeTranResNodes(MakeRecord({u0}, badItem, {{0, 2}, {2, 2}}, "a", "b"), tree),
              -3002);
    EXPECT_EQ(DecodeTranResNodes(
                  MakeRecord({u0}, nodes, {{0, 2}, {2, 2}}, std::string(2049, 'a'), "b"), tree),
              -3002);
    // Prefix and text join to 10 + 2045 = 2055 bytes: the length that counts is that of the
    // finished translation, affixes included.
    TUnit longPrefix = u0;
    longPrefix.prefix = std::string(10, 'p');
    EXPECT_EQ(
        DecodeTranResNodes(
            MakeRecord({longPrefix}, nodes, {{0, 2}, {2, 2}}, "a", std::string(2045, 'b')), tree),
        -3002);
}

// Records of every shape the builder meets: nested units referenced by kind-5 nodes,
// parents in and out of order, cycles, missing items, empty and long texts. Seeded, so
// each run decodes the same records.
std::vector<uint8_t> RandomRecord(std::mt19937& rng) {
    // below must be positive, since it is the divisor. Each call advances rng, so adding, dropping
    // or moving one changes every later record and with it the expected fold.
    auto pick = [&rng](int below) { return static_cast<int>(rng() % static_cast<unsigned>(below)); };
    const int unitCount = 1 + pick(4);
    std::vector<TUnit> units;
    std::vector<TNode> nodes;
    std::vector<TItem> items;
    for (int u = 0; u < unitCount; ++u) {
        const int count = pick(14);
        const int16_t first = static_cast<int16_t>(nodes.size());
        const int16_t firstItem = static_cast<int16_t>(items.size());
        // A unit other than the first lies on a node of a unit before it.
        const int8_t enclosing = u == 0 ? -1 : static_cast<int8_t>(pick(u));
        units.emplace_back(static_cast<int16_t>(count), static_cast<int16_t>(pick(40)),
                           static_cast<int16_t>(1 + pick(9)), enclosing, first, firstItem,
                           std::string(static_cast<size_t>(pick(3)), 'p'),
                           std::string(static_cast<size_t>(pick(3)), 's'));
        for (int j = 0; j < count; ++j) {
            TNode n;
            n.start = static_cast<int16_t>(pick(30));
            // Ranges from -1 to 4, so negative and zero lengths turn up as well.
            n.length = static_cast<int16_t>(pick(6) - 1);
            n.colour = static_cast<int16_t>(pick(12));
            n.kind = static_cast<uint8_t>(pick(25) == 0 ? 5 : pick(4));
            const int roll = pick(10);
            // Of ten rolls, four make a top node, five pick an earlier node of the unit and one
            // picks from -1 to count. That last range includes the node itself, later nodes and
            // one index past the unit's end. For j == 0 there is no earlier node, so pick(1) - 1
            // gives -1.
            n.parent = static_cast<int16_t>(roll < 4 ? -1 : roll < 9 ? pick(std::max(j, 1)) - (j == 0 ? 1 : 0)
                                                                     : pick(count + 2) - 1);
            // Each unit adds four items, so index 4 points at the next unit's first item or, in
            // the last unit, past the end of the list.
            n.item = static_cast<int16_t>(pick(4) == 0 ? -1 : pick(5));
            nodes.push_back(n);
        }
        for (int i = 0; i < 4; ++i)
            items.push_back({static_cast<int16_t>(pick(20)), static_cast<int16_t>(pick(8))});
    }
    // Kind-5 nodes find their unit by its source range below the enclosing unit.
    for (int u = 1; u < unitCount; ++u) {
        // Leaves about a quarter of the inner units without a node made for them.
        if (pick(4) == 0) continue;
        const TUnit& outer = units[units[u].enclosing];
        if (outer.nodeCount == 0) continue;
        TNode& n = nodes[outer.firstNode + pick(outer.nodeCount)];
        n.kind = 5;
        n.start = static_cast<int16_t>(units[u].sourceStart - outer.sourceStart);
        n.length = units[u].sourceLength;
    }
    const std::string text1(static_cast<size_t>(pick(20) == 0 ? 2100 : pick(40)), 'e');
    const std::string text2(static_cast<size_t>(pick(30)), 'j');
    return MakeRecord(units, nodes, items, text1, text2);
}

// The ASSERT on the node count leaves this function when it fails, which keeps the loop below from
// indexing past the end of b.nodes. The record number in each message tells which generated record
// differs.
void ExpectSameView(const AnalysisTreeView& a, const AnalysisTreeView& b, int record) {
    EXPECT_EQ(a.sourceText, b.sourceText) << record;
    EXPECT_EQ(a.translation, b.translation) << record;
    ASSERT_EQ(a.nodes.size(), b.nodes.size()) << record;
    auto spans = [](const std::vector<AnalysisSpan>& v) {
        std::vector<std::pair<int16_t, int16_t>> out;
        for (const AnalysisSpan& s : v) out.emplace_back(s.start, s.length);
        return out;
    };
    for (size_t n = 0; n < a.nodes.size(); ++n) {
        EXPECT_EQ(spans(a.nodes[n].sourceSpans), spans(b.nodes[n].sourceSpans)) << record << " node " << n;
        EXPECT_EQ(spans(a.nodes[n].translationSpans), spans(b.nodes[n].translationSpans)) << record << " node " << n;
        EXPECT_EQ(a.nodes[n].children, b.nodes[n].children) << record << " node " << n;
        EXPECT_EQ(a.nodes[n].colour, b.nodes[n].colour) << record << " node " << n;
        EXPECT_EQ(a.nodes[n].wordClass, b.nodes[n].wordClass) << record << " node " << n;
    }
}

// Every result and tree byte of a fixed set of records, folded into one number: a change
// to how trees are built must leave it as it is. The view decoded without a tree must be
// the one read back from the tree.
TEST(TreeRecord, GeneratedRecordsDecodeAsTheyAlwaysHave) {
    std::mt19937 rng(20261218);
    uint64_t fold = 1469598103934665603ull;
    // XOR before the multiplication makes the result depend on the order of the values as well as
    // on the values themselves. The unsigned product wraps by definition.
    auto add = [&fold](int64_t v) { fold = (fold ^ static_cast<uint64_t>(v)) * 1099511628211ull; };
    int built = 0;
    for (int i = 0; i < 4000; ++i) {
        std::vector<uint8_t> record = RandomRecord(rng);
        // Some records cut short, some with a byte changed.
        if (i % 7 == 3) record.resize(record.size() * static_cast<size_t>(rng() % 100) / 100);
        // A cut record may have shrunk to nothing, hence the test for empty. The XOR value lies
        // between 1 and 255, so the chosen byte does change. Record 31 is the first to be both cut
        // and altered.
        if (i % 5 == 1 && !record.empty()) record[rng() % record.size()] ^= static_cast<uint8_t>(1 + rng() % 255);
        std::vector<uint8_t> tree;
        const int rc = DecodeTranResNodes(record, tree);
        add(rc);
        AnalysisTreeView direct;
        ASSERT_EQ(DecodeTranResNodes(record, direct), rc) << i;
        if (rc != 0) continue;
        ++built;
        for (uint8_t b : tree) add(b);
        AnalysisTreeView view;
        ASSERT_TRUE(ReadAnalysisTree(tree, view)) << i;
        ExpectSameView(direct, view, i);
    }
    // Keeps the run meaningful: with mostly refused records the fold would cover little more than
    // error codes.
    EXPECT_GT(built, 2000);
    EXPECT_EQ(fold, 12579690964373236496ull);
}

TEST(PackedList, WordsAndTextsAreCopiedWithinTheCapacity) {
    // The first two bytes do not reach the output. Then come the count 3 and the packed values 5,
    // 258 and -1, which are stored as 16-bit words with the low byte first, so 258 becomes 2, 1.
    // The two texts follow at byte 6 with their zeros.
    std::vector<uint8_t> record = {0xAA, 0xBB, 3, 0x05, 0x81, 0x02, 0xFF, 'a', 'b', 0, 'c', 0};
    std::vector<uint8_t> tree(100, 0x77);
    ASSERT_EQ(TranResDecoder(record.data(), record.size(), tree.data(), 100), 0);
    EXPECT_EQ(tree[0], 5);
    EXPECT_EQ(tree[2], 2);
    EXPECT_EQ(tree[3], 1);
    EXPECT_EQ(tree[4], 0xFF);
    EXPECT_EQ(tree[5], 0xFF);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(&tree[6]), 5), std::string("ab\0c\0", 5));

    EXPECT_EQ(TranResDecoder(nullptr, 0, tree.data(), 100), -1);
    EXPECT_EQ(TranResDecoder(record.data(), record.size(), nullptr, 100), -1);
    // The capacity less 10 bytes must hold the words, and what is left the texts.
    EXPECT_EQ(TranResDecoder(record.data(), record.size(), tree.data(), 15), -1);
    // 16 less 10 leaves 6 bytes, just enough for three words, while 15 leaves 5.
    EXPECT_EQ(TranResDecoder(record.data(), record.size(), tree.data(), 16), 0);
    EXPECT_EQ(TranResDecoder(record.data(), record.size(), tree.data(), 10), -1);
    for (size_t n = 0; n + 1 < record.size(); ++n)
        EXPECT_EQ(TranResDecoder(record.data(), n, tree.data(), 100), -3002) << n;
    // The count decodes to 33554431. The capacity check comes before any word is read, so the
    // answer is -1 and not the -3002 of a short record.
    std::vector<uint8_t> huge = {0, 0, 0xE1, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(TranResDecoder(huge.data(), huge.size(), tree.data(), 100), -1);
}

class FakeRules : public GrammarRulesLibrary {
  public:
    int LoadRulesTable(const std::string& path) override {
        loaded = path;
        return 0;
    }
    void FreeRulesTable() override { ++freed; }
    std::string loaded;
    int freed = 0;
};

TEST(GrammarRules, LoadsTheRulesBelowTheFolderThroughTheInstalledLibrary) {
    // Holds only while no library is installed, so it must come before SetGrammarRulesLibrary.
    EXPECT_EQ(LoadGrammarRules("/opt/tq/ej/"), -2000);
    FakeRules rules;
    GrammarRulesLibrary* previous = SetGrammarRulesLibrary(&rules);
    EXPECT_EQ(LoadGrammarRules("/opt/tq/ej/"), 0);
    EXPECT_EQ(rules.loaded, "/opt/tq/ej/sys/rules");
    UnloadRulesTable();
    EXPECT_EQ(rules.freed, 1);
    // rules is a local object, so the pointer to it must be taken out again before the test ends.
    SetGrammarRulesLibrary(previous);
}

}  // namespace
}  // namespace tq
