/*
 * Writes sequences of open, leaf and close steps into an InstanceTree and walks them back with a
 * Cursor, expecting the same steps in the same order. One list of Written records serves both
 * sides: Write feeds them to the tree, then ExpectWalk compares what the cursor gives with them.
 * The first list is short with uneven values; the second is large enough to pass 64 KiB and also
 * exercises SkipElement and Clear.
 */
#include "textscan/sgml_instance_tree.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace textscan {
namespace {

SgmlToken Token(uint32_t kind, int32_t offset, int32_t length, uint32_t tag = 0) {
    SgmlToken t;
    t.kind = kind;
    t.offset = offset;
    t.length = length;
    t.tag = tag;
    return t;
}

// Write passes a leaf's token whatever hasToken says, so leaf records set it to true; for opens
// and closes false means a null token.
struct Written {
    InstanceTree::Step::Type type;
    bool hasToken;
    SgmlToken token;
};

void Write(InstanceTree& tree, const Written& w) {
    const SgmlToken* token = w.hasToken ? &w.token : nullptr;
    if (w.type == InstanceTree::Step::kOpen) tree.Open(token);
    if (w.type == InstanceTree::Step::kLeaf) tree.Leaf(w.token);
    if (w.type == InstanceTree::Step::kClose) tree.Close(token);
}

void ExpectWalk(const InstanceTree& tree, const std::vector<Written>& written) {
    InstanceTree::Cursor cursor(tree);
    InstanceTree::Step step;
    for (size_t i = 0; i < written.size(); ++i) {
        ASSERT_TRUE(cursor.Next(step)) << i;
        const Written& w = written[i];
        EXPECT_EQ(step.type, w.type) << i;
        ASSERT_EQ(step.hasToken, w.hasToken) << i;
        if (!w.hasToken) continue;
        EXPECT_EQ(step.token.kind, w.token.kind) << i;
        EXPECT_EQ(step.token.offset, w.token.offset) << i;
        EXPECT_EQ(step.token.length, w.token.length) << i;
        EXPECT_EQ(step.token.tag, w.token.tag) << i;
    }
    // A walk that goes on past the last record fails here; the loop alone would notice only steps
    // that are missing or differ.
    EXPECT_FALSE(cursor.Next(step));
}

using S = InstanceTree::Step;

TEST(InstanceTreeTest, EveryRecordReadsBackAsWritten) {
    // Adjacent and distant tokens, a token behind the one before, implied tags, names
    // and lengths past one byte, offsets near the largest a file may have.
    std::vector<Written> written = {
        {S::kOpen, true, Token(1, 0, 0, 3)},            // implied
        {S::kOpen, true, Token(1, 10, 4, 200)},
        {S::kLeaf, true, Token(4, 14, 300)},             // adjacent
        {S::kLeaf, true, Token(2, 400, 5, 70000)},       // stray end tag, far on
        {S::kLeaf, true, Token(4, 390, 2)},              // behind the token before
        {S::kOpen, false, {}},                           // element without a start tag
        {S::kLeaf, true, Token(4, 0x7ffffff0, 15)},
        {S::kClose, false, {}},
        {S::kClose, true, Token(2, 5, 6, 200)},
        {S::kClose, false, {}},
    };
    InstanceTree tree;
    for (const Written& w : written) Write(tree, w);
    ExpectWalk(tree, written);
}

TEST(InstanceTreeTest, ManyBlocksWalkAndSkipAcrossTheirBounds) {
    InstanceTree tree;
    std::vector<Written> written;
    int32_t offset = 0;
    for (int i = 0; i < 40000; ++i) {
        written.push_back({S::kOpen, true, Token(1, offset, 3, 1 + i % 300)});
        written.push_back({S::kLeaf, true, Token(4, offset + 3, 1000 + i)});
        // For i = 0 the open covers 0 to 3, the leaf 3 to 1003 and the close 1010 to 1014, where
        // the next element starts; the gap of 7 keeps the close from touching its leaf.
        offset += 3 + 1000 + i;
        written.push_back({S::kClose, true, Token(2, offset + 7, 4, 1 + i % 300)});
        offset += 11;
    }
    for (const Written& w : written) Write(tree, w);
    EXPECT_GT(tree.bytes(), size_t{64 * 1024});
    ExpectWalk(tree, written);

    // Skipping every other element lands on the next one's start, whatever block it is in.
    InstanceTree::Cursor cursor(tree);
    InstanceTree::Step step;
    int opened = 0;
    while (cursor.Next(step)) {
        if (step.type != S::kOpen) continue;
        // Three records were written per element, so the open step of element n is record 3n.
        EXPECT_EQ(step.token.offset, written[static_cast<size_t>(opened) * 3].token.offset);
        if (opened % 2 == 0) cursor.SkipElement();
        ++opened;
    }
    EXPECT_EQ(opened, 40000);
    tree.Clear();
    EXPECT_TRUE(tree.empty());
}

}  // namespace
}  // namespace textscan
