/*
 * Turns a binary analysis record into a tree whose nodes carry spans of the source text and of the
 * translation. ParseRecord checks the record and fills a Record; TreeBuilder walks its units from
 * unit 0, hanging nested units in where a node stands for one, and gives the result as a byte
 * image (Write) or as a view (TakeView). ReadAnalysisTree reads the byte image back into a view.
 * Apart from this path, TranResDecoder unpacks a record of packed integers and two texts, and the
 * rules functions forward to a library that has to be set first.
 */
#include "tq/core/analysis_record.h"

#include "tq/core/error_codes.h"

#include <algorithm>
#include <cstring>

namespace tq {

namespace {

// Returned when a node of kind 5 has no matching unit, to tell that case from a malformed record.
constexpr int kUnresolved = -9998;
constexpr size_t kMaxText = 2048;
constexpr size_t kMaxComposed = 2051;
// Bounds the recursion of Build. Units whose enclosing values form a ring (0 in 1, 1 in 0) can
// lead it round and round, and where a unit's only top node replaces the node that stands for it
// no new node is made, so the node limit alone would not end it.
constexpr int kMaxDepth = 512;

// The fields used from a 40-byte unit entry. enclosing is the number of another unit, negative for
// none; firstNode and firstItem are where the unit's part of the shared tables begins.
struct Unit {
    int16_t nodeCount;
    int16_t sourceStart;
    int16_t sourceLength;
    int8_t enclosing;
    uint8_t blockSize;
    int16_t prefixLength;
    int16_t suffixLength;
    int16_t firstNode;
    int16_t firstItem;
};

// Positions are relative to the node's unit: start to its source text, parent to its firstNode (-1
// for a top node) and item to its firstItem (negative for none).
struct RecordNode {
    int16_t start;
    int16_t length;
    int16_t colour;
    uint8_t kind;
    int16_t parent;
    int16_t item;
};

// A piece of the translation, counted from where the unit's translation starts.
struct Item {
    int16_t start;
    int16_t length;
};

struct Record {
    std::vector<Unit> units;
    std::vector<RecordNode> nodes;
    std::vector<Item> items;
    std::string text1;
    std::string composed;
};

// A node of the finished tree; children are indices into TreeBuilder::nodes_. The colour stays -1
// for the root and for nodes that only group others.
struct BuiltNode {
    std::vector<AnalysisSpan> source;
    std::vector<AnalysisSpan> translation;
    std::vector<int16_t> children;
    int16_t colour = -1;
};

// Reads a NUL-terminated text of at most kMaxText bytes.
bool ReadText(platform::ByteReader& r, std::string& out) {
    out.clear();
    const size_t remaining = r.remaining();
    if (remaining == 0) return false;
    // One byte more than the limit, so that a text of exactly 2048 bytes is still found with its
    // NUL.
    auto rest = r.View(std::min(remaining, kMaxText + 1));
    const auto* end = static_cast<const uint8_t*>(std::memchr(rest.data(), 0, rest.size()));
    if (end == nullptr) {
        // No end within the record, or a text too long: the reader is left failed.
        r.Skip(remaining + 1);
        return false;
    }
    // View has moved the reader past all it returned, so the seek below first goes back: with 100
    // bytes viewed from 500 and a text of 10, it is 600 - 100 + 10 + 1 = 511.
    const size_t length = static_cast<size_t>(end - rest.data());
    out.assign(reinterpret_cast<const char*>(rest.data()), length);
    // The reader goes on after the NUL.
    r.Seek(r.position() - rest.size() + length + 1);
    return true;
}

// The parts follow each other without offsets: a 12-byte header, units, nodes, items, two blocks
// that are skipped, the texts, one block per unit, then each unit's prefix and suffix. Each part
// must therefore be stepped over by its exact size, even where its content is not used.
int ParseRecord(std::span<const uint8_t> bytes, Record& rec) {
    platform::ByteReader r(bytes);
    r.Skip(1);
    int unitCount = r.U8();
    int16_t nodeCount = r.I16(), itemCount = r.I16(), recordCount = r.I16(), dataBytes = r.I16(),
            field10 = r.I16();
    // The counts are signed, so they are checked before the reserves and skips below turn them
    // into size_t, where a negative one would become huge.
    if (!r.ok() || unitCount < 1 || nodeCount < 0 || nodeCount >= 384 || itemCount < 0 ||
        itemCount >= 1152 || recordCount < 0 || recordCount >= 1152 || dataBytes < 0 ||
        dataBytes >= 4098 || field10 < 0 || field10 >= 128)
        return kErrBadRecord;
    rec.units.reserve(static_cast<size_t>(unitCount));
    rec.nodes.reserve(static_cast<size_t>(nodeCount));
    rec.items.reserve(static_cast<size_t>(itemCount));
    for (int u = 0; u < unitCount; ++u) {
        auto unit = r.View(40);
        if (!r.ok()) return kErrBadRecord;
        platform::ByteReader f(unit);
        Unit x{};
        f.Seek(2);
        x.nodeCount = f.I16();
        f.Seek(20);
        x.sourceStart = f.I16();
        x.sourceLength = f.I16();
        f.Skip(1);
        x.enclosing = static_cast<int8_t>(f.U8());
        x.blockSize = f.U8();
        f.Skip(1);
        x.prefixLength = f.I16();
        x.suffixLength = f.I16();
        x.firstNode = f.I16();
        x.firstItem = f.I16();
        // A unit's nodes and items must lie inside the record's tables.
        if (x.nodeCount < 0 || x.firstNode < 0 || x.firstNode + x.nodeCount > nodeCount ||
            x.firstItem < 0 || x.prefixLength < 0 || x.suffixLength < 0 || x.enclosing >= unitCount)
            return kErrBadRecord;
        rec.units.push_back(x);
    }
    for (int n = 0; n < nodeCount; ++n) {
        auto node = r.View(36);
        if (!r.ok()) return kErrBadRecord;
        platform::ByteReader f(node);
        RecordNode x{};
        x.start = f.I16();
        x.length = f.I16();
        f.Seek(8);
        x.colour = f.I16();
        x.kind = f.U8();
        f.Seek(24);
        x.parent = f.I16();
        f.Seek(28);
        x.item = f.I16();
        rec.nodes.push_back(x);
    }
    for (int i = 0; i < itemCount; ++i) {
        Item x{};
        x.start = r.I16();
        x.length = r.I16();
        r.Skip(4);
        rec.items.push_back(x);
    }
    // Skips are not tested one by one: running past the end leaves the reader failed, which the
    // next ok() reports.
    r.Skip(static_cast<size_t>(recordCount) * 12);
    r.Skip(static_cast<size_t>(dataBytes));
    std::string text2, skipped;
    if (!r.ok() || !ReadText(r, rec.text1) || !ReadText(r, text2)) return kErrBadRecord;
    // The texts of the further units are read only to get past them.
    for (int u = 1; u < unitCount; ++u)
        if (!ReadText(r, skipped)) return kErrBadRecord;
    for (const auto& unit : rec.units) r.Skip(unit.blockSize);
    std::string prefix, suffix;
    for (size_t u = 0; u < rec.units.size(); ++u) {
        auto p = r.View(static_cast<size_t>(rec.units[u].prefixLength));
        auto s = r.View(static_cast<size_t>(rec.units[u].suffixLength));
        if (!r.ok()) return kErrBadRecord;
        // Only unit 0's prefix and suffix enter the translation; the others are viewed so that a
        // record that ends too early is refused.
        if (u == 0) {
            prefix.assign(p.begin(), p.end());
            suffix.assign(s.begin(), s.end());
        }
    }
    // Items of unit 0 count from the start of text2, which is why BuildRoot starts with the prefix
    // length as translation offset: with a prefix of 3 bytes, an item at 5 gets a span at 8.
    rec.composed = prefix + text2 + suffix;
    if (rec.composed.size() > kMaxComposed) return kErrBadRecord;
    return 0;
}

// Builds the tree in nodes_, where node 0 is the root. It keeps a reference to the record, which
// must outlive it. BuildRoot runs once and has to succeed before Write or TakeView; after an error
// the nodes are half built and the builder is dropped.
class TreeBuilder {
  public:
    explicit TreeBuilder(const Record& rec) : rec_(rec), children_(rec.units.size()) {
        nodes_.reserve(kAnalysisTreeMaxNodes);
    }

    // The root has no spans of its own; its children are the top nodes of unit 0.
    int BuildRoot() {
        nodes_.emplace_back();
        const Unit& u0 = rec_.units[0];
        std::vector<int16_t> children;
        int rc = BuildTopNodes(0, u0.sourceStart, u0.prefixLength, children, 0);
        if (rc) return rc;
        if ((rc = AddLinks(children.size()))) return rc;
        nodes_[0].children = std::move(children);
        return 0;
    }

    // Lays out a header of seven 16-bit values, the node table (14 bytes each), the spans (4 bytes
    // each), the child links (2 bytes each) and the two texts with their NULs. With 3 nodes, 4
    // spans, 2 links and a source text of 10 bytes, the offsets are 14, 56, 72, 76 and 87.
    // ReadAnalysisTree relies on the same sizes.
    int Write(std::vector<uint8_t>& tree) const {
        platform::ByteWriter w;
        size_t spanCount = 0, linkCount = 0;
        for (const auto& n : nodes_) {
            spanCount += n.source.size() + n.translation.size();
            linkCount += n.children.size();
        }
        int nodeTable = 14;
        int spanTable = nodeTable + 14 * static_cast<int>(nodes_.size());
        int childTable = spanTable + 4 * static_cast<int>(spanCount);
        int text1 = childTable + 2 * static_cast<int>(linkCount);
        int composed = text1 + static_cast<int>(rec_.text1.size()) + 1;
        w.I16(static_cast<int16_t>(nodes_.size()));
        w.I16(0);
        w.I16(static_cast<int16_t>(nodeTable));
        w.I16(static_cast<int16_t>(spanTable));
        w.I16(static_cast<int16_t>(childTable));
        w.I16(static_cast<int16_t>(text1));
        w.I16(static_cast<int16_t>(composed));
        // Running positions in the span and child tables; they are right only because the loops
        // that write those tables visit the nodes in this same order.
        int span = 0, link = 0;
        for (const auto& n : nodes_) {
            // One start serves both kinds of span, since a node's translation spans directly
            // follow its source spans.
            w.I16(static_cast<int16_t>(span));
            w.I16(static_cast<int16_t>(n.source.size()));
            w.I16(static_cast<int16_t>(n.translation.size()));
            w.I16(static_cast<int16_t>(link));
            w.I16(static_cast<int16_t>(n.children.size()));
            w.I16(n.colour);
            // ReadAnalysisTree takes this field as wordClass.
            w.I16(-1);
            span += static_cast<int>(n.source.size() + n.translation.size());
            link += static_cast<int>(n.children.size());
        }
        for (const auto& n : nodes_) {
            for (const auto& s : n.source) w.I16(s.start), w.I16(s.length);
            for (const auto& s : n.translation) w.I16(s.start), w.I16(s.length);
        }
        for (const auto& n : nodes_)
            for (int16_t c : n.children) w.I16(c);
        w.String(rec_.text1);
        w.U8(0);
        w.String(rec_.composed);
        w.U8(0);
        tree = w.Take();
        return 0;
    }

    // The tree as ReadAnalysisTree reads back what Write writes: the texts end at their
    // first NUL there.
    void TakeView(AnalysisTreeView& view) {
        view.nodes.clear();
        view.nodes.reserve(nodes_.size());
        // Moves the spans and children out, so nothing can be written from this builder
        // afterwards.
        for (BuiltNode& n : nodes_) {
            AnalysisNode& out = view.nodes.emplace_back();
            out.sourceSpans = std::move(n.source);
            out.translationSpans = std::move(n.translation);
            out.children = std::move(n.children);
            out.colour = n.colour;
        }
        view.sourceText.assign(rec_.text1.c_str());
        // A NUL can sit inside this text, because prefix and suffix are copied as raw bytes.
        view.translation.assign(rec_.composed.c_str());
    }

  private:
    // The unit's nodes whose parent is `parent` (relative; -1 for the top nodes) and
    // whose source length is above 0, in record order. Every unit's lists are built in
    // one pass over its nodes the first time it is asked: a scan of all nodes for every
    // node made a unit of n nodes cost n squared.
    std::span<const int> ChildrenOf(int unitIndex, int parent) {
        UnitChildren& lists = children_[static_cast<size_t>(unitIndex)];
        const Unit& u = rec_.units[unitIndex];
        // The table has at least two elements once built, even for a unit without nodes, so an
        // empty one means not built yet.
        if (lists.starts.empty()) {
            // starts[p + 1] .. starts[p + 2]: the children of p, for p from -1 on.
            lists.starts.assign(static_cast<size_t>(u.nodeCount) + 2, 0);
            for (int j = 0; j < u.nodeCount; ++j) {
                const RecordNode& n = rec_.nodes[u.firstNode + j];
                if (n.length > 0 && n.parent >= -1 && n.parent < u.nodeCount)
                    ++lists.starts[n.parent + 2];
            }
            // Turns the counts into start positions. For three nodes with the parents -1, 0, 0 the
            // counts 0, 1, 2, 0, 0 become 0, 1, 3, 3, 3: the top nodes are at 0 to 1, the children
            // of node 0 at 1 to 3, and the others have none.
            for (size_t p = 1; p < lists.starts.size(); ++p) lists.starts[p] += lists.starts[p - 1];
            lists.nodes.resize(static_cast<size_t>(lists.starts.back()));
            // The next free place in each parent's list; filling in record order keeps the
            // children in that order.
            std::vector<int> fill(lists.starts.begin(), lists.starts.end() - 1);
            for (int j = 0; j < u.nodeCount; ++j) {
                const RecordNode& n = rec_.nodes[u.firstNode + j];
                if (n.length > 0 && n.parent >= -1 && n.parent < u.nodeCount)
                    lists.nodes[static_cast<size_t>(fill[n.parent + 1]++)] = j;
            }
        }
        const int first = lists.starts[parent + 1];
        // A node gets at most 256 children; further ones are left out of the tree.
        const int count = std::min(lists.starts[parent + 2] - first, 256);
        // The span stays valid while Build recurses, since a unit's lists are built once and
        // children_ is never resized.
        return std::span<const int>(lists.nodes)
            .subspan(static_cast<size_t>(first), static_cast<size_t>(count));
    }

    // Null has two meanings: with rc untouched the node has no item, with rc set its index lies
    // beyond the table. Callers test rc first.
    const Item* ItemOf(int unitIndex, const RecordNode& n, int& rc) const {
        if (n.item < 0) return nullptr;
        int index = rec_.units[unitIndex].firstItem + n.item;
        if (index >= static_cast<int>(rec_.items.size())) {
            rc = kErrBadRecord;
            return nullptr;
        }
        return &rec_.items[index];
    }

    // Finds the unit that a node stands for by its source range: in a unit starting at 10, a node
    // at 4 with length 6 matches a unit that starts at 14 with length 6. The first match in record
    // order wins; -1 when there is none.
    int FindUnit(int unitIndex, const RecordNode& n) const {
        const Unit& u = rec_.units[unitIndex];
        for (int v = 0; v < static_cast<int>(rec_.units.size()); ++v) {
            if (v == unitIndex) continue;
            const Unit& cand = rec_.units[v];
            if (cand.sourceStart != u.sourceStart + n.start || cand.sourceLength != n.length)
                continue;
            // Its chain of enclosing units must reach the node's unit; a chain is at
            // most as long as there are units.
            int at = cand.enclosing;
            for (size_t steps = 0; at >= 0 && steps < rec_.units.size(); ++steps) {
                if (at == unitIndex) return v;
                at = rec_.units[at].enclosing;
            }
        }
        return -1;
    }

    // Hands out an index at once, before the node has any content, so a parent is numbered before
    // its children.
    int NewNode(int16_t& index) {
        if (static_cast<int>(nodes_.size()) >= kAnalysisTreeMaxNodes) return kErrTooSmall;
        index = static_cast<int16_t>(nodes_.size());
        nodes_.emplace_back();
        return 0;
    }

    int AddSpans(BuiltNode& node, const RecordNode& n, const Item* item, int s, int d) {
        int count = 1 + (item ? 1 : 0);
        // The limit is tested before anything is stored. A node without an item gets a source span
        // only.
        if (spans_ + count > kAnalysisTreeMaxSpans) return kErrTooSmall;
        spans_ += count;
        node.source.push_back({static_cast<int16_t>(s + n.start), n.length});
        if (item) node.translation.push_back({static_cast<int16_t>(d + item->start), item->length});
        return 0;
    }

    // Called with a node's full child count once its children are built, so the total equals the
    // number of links Write puts out.
    int AddLinks(size_t count) {
        if (links_ + static_cast<int>(count) > kAnalysisTreeMaxLinks) return kErrTooSmall;
        links_ += static_cast<int>(count);
        return 0;
    }

    int BuildTopNodes(int unitIndex, int s, int d, std::vector<int16_t>& out, int depth) {
        for (int j : ChildrenOf(unitIndex, -1)) {
            int16_t child;
            if (int rc = Build(unitIndex, j, s, d, child, depth + 1)) return rc;
            out.push_back(child);
        }
        return 0;
    }

    // Builds the node rel of a unit with all below it and gives its index in out. s and d are
    // where the unit's source and translation begin in the whole texts; s always equals the unit's
    // sourceStart, as FindUnit matches on just that sum. The node is put together in a local and
    // stored under its index last, because building the children appends to nodes_.
    int Build(int unitIndex, int rel, int s, int d, int16_t& out, int depth) {
        if (depth > kMaxDepth) return kErrBadRecord;
        const Unit& u = rec_.units[unitIndex];
        const RecordNode& n = rec_.nodes[u.firstNode + rel];
        int rc = 0;
        const Item* item = ItemOf(unitIndex, n, rc);
        if (rc) return rc;
        std::span<const int> own = ChildrenOf(unitIndex, rel);

        if (n.kind == 5) {
            int v = FindUnit(unitIndex, n);
            if (v < 0) return kUnresolved;
            std::span<const int> top = ChildrenOf(v, -1);
            // The offsets for the nested unit: from s = 10 and d = 3, a node at 4 with an item at
            // 5 gives 14 and 8. Without an item the translation offset stays that of the outer
            // unit.
            int s2 = s + n.start;
            int d2 = d + (item ? item->start : 0);
            // The unit's only top node takes the place of this node, which leaves no node or spans
            // of its own in the tree.
            if (own.empty() && top.size() == 1) return Build(v, top[0], s2, d2, out, depth + 1);
            if ((rc = NewNode(out))) return rc;
            BuiltNode node;
            if ((rc = AddSpans(node, n, item, s, d))) return rc;
            // The node's own children come first, still with the offsets of this unit; the nested
            // unit's top nodes follow with the shifted ones.
            for (int j : own) {
                int16_t c;
                if ((rc = Build(unitIndex, j, s, d, c, depth + 1))) return rc;
                node.children.push_back(c);
            }
            for (int j : top) {
                int16_t c;
                if ((rc = Build(v, j, s2, d2, c, depth + 1))) return rc;
                node.children.push_back(c);
            }
            if ((rc = AddLinks(node.children.size()))) return rc;
            nodes_[out] = std::move(node);
            return 0;
        }

        if ((rc = NewNode(out))) return rc;
        BuiltNode node;
        // With both children and an item the node becomes a pure group, without spans or colour.
        // Two childless ordinary children then give four nodes: the group at k, the children at k
        // + 1 and k + 2, the leaf with the spans at k + 3. Without an item the node keeps its
        // source span and colour beside its children.
        if (!own.empty() && item) {
            for (int j : own) {
                int16_t c;
                if ((rc = Build(unitIndex, j, s, d, c, depth + 1))) return rc;
                node.children.push_back(c);
            }
            // The node's own spans move to a last leaf of their own.
            int16_t leaf;
            if ((rc = NewNode(leaf))) return rc;
            BuiltNode leafNode;
            if ((rc = AddSpans(leafNode, n, item, s, d))) return rc;
            leafNode.colour = n.colour;
            nodes_[leaf] = std::move(leafNode);
            node.children.push_back(leaf);
        } else {
            if ((rc = AddSpans(node, n, item, s, d))) return rc;
            node.colour = n.colour;
            for (int j : own) {
                int16_t c;
                if ((rc = Build(unitIndex, j, s, d, c, depth + 1))) return rc;
                node.children.push_back(c);
            }
        }
        if ((rc = AddLinks(node.children.size()))) return rc;
        nodes_[out] = std::move(node);
        return 0;
    }

    struct UnitChildren {
        std::vector<int> starts;
        std::vector<int> nodes;
    };

    const Record& rec_;
    std::vector<UnitChildren> children_;
    std::vector<BuiltNode> nodes_;
    int spans_ = 0;
    int links_ = 0;
};

// Borrowed: nothing here deletes it, so whoever sets it keeps it alive until it is replaced.
GrammarRulesLibrary* g_rulesLibrary = nullptr;

}  // namespace

// The first byte tells the length: below 0x80 it is the value itself, below 0xC0 one more byte
// follows, below 0xE0 two, above that three, and 0xFF alone is -1. So 0x81 0x05 is 1 * 256 + 5 =
// 261, and 0xC1 0x00 0x02 is 65538. The value counts only when the result is true, as the bytes
// may run out midway.
bool ReadPackedInt(platform::ByteReader& r, int32_t& value) {
    uint8_t b = r.U8();
    if (!r.ok()) return false;
    if (b == 0xFF) {
        value = -1;
    } else if (b < 0x80) {
        value = b;
    } else if (b < 0xC0) {
        value = (b & 0x7F) * 256 + r.U8();
    } else if (b < 0xE0) {
        // Read in separate statements, because the order of two reads within one sum is not fixed
        // by the language.
        int32_t hi = r.U8();
        int32_t lo = r.U8();
        value = (b & 0x3F) * 65536 + hi * 256 + lo;
    } else {
        int32_t b1 = r.U8(), b2 = r.U8(), b3 = r.U8();
        value = (b & 0x1F) * 16777216 + b1 * 65536 + b2 * 256 + b3;
    }
    return r.ok();
}

int DecodeTranResNodes(std::span<const uint8_t> record, std::vector<uint8_t>& tree) {
    Record rec;
    if (int rc = ParseRecord(record, rec)) return rc;
    TreeBuilder builder(rec);
    if (int rc = builder.BuildRoot()) return rc;
    // The output is assigned only here, so a failed decode leaves the caller's tree as it was.
    return builder.Write(tree);
}

int DecodeTranResNodes(std::span<const uint8_t> record, AnalysisTreeView& view) {
    // Cleared first, so the view is empty after an error.
    view = {};
    Record rec;
    if (int rc = ParseRecord(record, rec)) return rc;
    TreeBuilder builder(rec);
    if (int rc = builder.BuildRoot()) return rc;
    builder.TakeView(view);
    return 0;
}

// Writes the integers as 16-bit little-endian values and then two texts with their NULs; the count
// itself is not written. Returns -1 for a null pointer or too little room and kErrBadRecord for a
// malformed record; in both cases part of the output may already be written.
int TranResDecoder(const uint8_t* record, size_t recordSize, uint8_t* tree, int capacity) {
    if (!record || !tree) return -1;
    platform::ByteReader r(record, recordSize);
    r.Skip(2);
    int32_t count = 0;
    if (!ReadPackedInt(r, count) || count < 0) return kErrBadRecord;
    // Compared in 64 bits, so a large count cannot overflow. A capacity of 100 admits 45 integers.
    if (static_cast<int64_t>(count) * 2 > static_cast<int64_t>(capacity) - 10) return -1;
    size_t at = 0;
    for (int32_t i = 0; i < count; ++i) {
        int32_t v = 0;
        if (!ReadPackedInt(r, v)) return kErrBadRecord;
        // Keeps the low 16 bits: -1 becomes 0xFFFF.
        auto word = static_cast<uint16_t>(static_cast<int16_t>(v));
        tree[at++] = static_cast<uint8_t>(word & 0xFF);
        tree[at++] = static_cast<uint8_t>(word >> 8);
    }
    for (int t = 0; t < 2; ++t) {
        size_t start = r.position();
        const uint8_t* end =
            static_cast<const uint8_t*>(std::memchr(record + start, 0, recordSize - start));
        if (!end) return kErrBadRecord;
        size_t length = static_cast<size_t>(end - (record + start)) + 1;
        // Each text is checked on its own, NUL included, as its length is known only now.
        if (at + length > static_cast<size_t>(capacity)) return -1;
        std::memcpy(tree + at, record + start, length);
        at += length;
        r.Skip(length);
    }
    return 0;
}

// Returns the library set before, so that a caller can put it back.
GrammarRulesLibrary* SetGrammarRulesLibrary(GrammarRulesLibrary* library) {
    GrammarRulesLibrary* previous = g_rulesLibrary;
    g_rulesLibrary = library;
    return previous;
}

int LoadGrammarRules(const std::string& folder) {
    if (!g_rulesLibrary) return kErrOpen;
    std::string path = folder;
    // An empty folder gets no slash, so the path stays relative: "sys/rules".
    if (!path.empty() && path.back() != '/' && path.back() != '\\') path += '/';
    return g_rulesLibrary->LoadRulesTable(path + "sys/rules");
}

void UnloadRulesTable() {
    if (g_rulesLibrary) g_rulesLibrary->FreeRulesTable();
}

// Reads the layout that Write produces. The result is false when an offset or count is negative or
// points past the end; the view may then hold part of the tree.
bool ReadAnalysisTree(std::span<const uint8_t> tree, AnalysisTreeView& view) {
    view = {};
    platform::ByteReader r(tree);
    int16_t count = r.I16();
    r.I16();
    int16_t nodeTable = r.I16(), spanTable = r.I16(), childTable = r.I16(), text1 = r.I16(),
            composed = r.I16();
    if (!r.ok() || count < 0 || nodeTable < 0 || spanTable < 0 || childTable < 0 || text1 < 0 ||
        composed < 0)
        return false;
    // The NUL must lie within the buffer, otherwise the whole tree is refused.
    auto text = [&tree](int16_t at, std::string& out) {
        if (static_cast<size_t>(at) >= tree.size()) return false;
        const auto* p = tree.data() + at;
        const void* end = std::memchr(p, 0, tree.size() - static_cast<size_t>(at));
        if (!end) return false;
        out.assign(reinterpret_cast<const char*>(p), static_cast<const uint8_t*>(end) - p);
        return true;
    };
    if (!text(text1, view.sourceText) || !text(composed, view.translation)) return false;
    for (int i = 0; i < count; ++i) {
        platform::ByteReader n(tree);
        if (!n.Seek(static_cast<size_t>(nodeTable) + 14 * static_cast<size_t>(i))) return false;
        int16_t firstSpan = n.I16(), sourceCount = n.I16(), translationCount = n.I16(),
                firstChild = n.I16(), childCount = n.I16();
        AnalysisNode node;
        node.colour = n.I16();
        node.wordClass = n.I16();
        if (!n.ok() || firstSpan < 0 || sourceCount < 0 || translationCount < 0 || firstChild < 0 ||
            childCount < 0)
            return false;
        platform::ByteReader s(tree);
        if (!s.Seek(static_cast<size_t>(spanTable) + 4 * static_cast<size_t>(firstSpan)))
            return false;
        // Reads past the end are not caught inside the loop; the ok() tests below refuse the node
        // before it is added.
        for (int k = 0; k < sourceCount + translationCount; ++k) {
            AnalysisSpan span{s.I16(), 0};
            span.length = s.I16();
            (k < sourceCount ? node.sourceSpans : node.translationSpans).push_back(span);
        }
        platform::ByteReader c(tree);
        if (!c.Seek(static_cast<size_t>(childTable) + 2 * static_cast<size_t>(firstChild)))
            return false;
        for (int k = 0; k < childCount; ++k) node.children.push_back(c.I16());
        if (!s.ok() || !c.ok()) return false;
        view.nodes.push_back(std::move(node));
    }
    return true;
}

}  // namespace tq
