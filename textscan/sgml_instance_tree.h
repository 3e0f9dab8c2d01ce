// The element tree of a document instance, kept as it is built: a stream of records in
// document order (an element opens, its content follows, it closes), each a few bytes,
// as a large page has a node for every ten or so bytes of text. Token offsets are stored
// as the distance from the end of the token before.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace textscan {

// A tag or a run of character data: its byte range in the main file, its kind (1 start
// tag, 2 end tag, 4 character data) and, for tags, the builder's reference of its name
// and declaration (0 for data). An implied tag has offset 0 and length 0.
struct SgmlToken {
    int32_t offset = 0;
    int32_t length = 0;
    uint32_t kind : 3 = 0;
    uint32_t tag : 29 = 0;
};

class InstanceTree {
public:
    // One step of a walk: an element opens (token: its start tag, when it has one), a leaf
    // (token: the tag or data it holds), an element closes (token: its end tag, when it
    // has one).
    struct Step {
        enum Type : uint8_t { kOpen, kLeaf, kClose };
        Type type = kOpen;
        bool hasToken = false;
        SgmlToken token;
    };

    // Walks the tree in document order.
    class Cursor {
    public:
        explicit Cursor(const InstanceTree& tree) : tree_(tree) {}
        // The next step, or false at the end.
        bool Next(Step& step);
        // Passes over the rest of the element whose kOpen was the last step, its kClose
        // included.
        void SkipElement();

    private:
        const InstanceTree& tree_;
        size_t block_ = 0;  // the block after the one being read
        const uint8_t* at_ = nullptr;
        const uint8_t* end_ = nullptr;
        int32_t lastEnd_ = 0;
    };

    void Open(const SgmlToken* start);
    void Leaf(const SgmlToken& token);
    void Close(const SgmlToken* endTag);
    void Clear();
    // Whether Open, Leaf and Close keep their records: a pass that only checks the
    // instance keeps none.
    void SetKept(bool kept) { kept_ = kept; }
    bool empty() const { return blocks_.empty(); }
    size_t bytes() const;

private:
    struct Block {
        std::unique_ptr<uint8_t[]> bytes;
        size_t used = 0;
    };
    // Small blocks: a large page touches only the pages its records fill (huge pages
    // would be zeroed whole, which costs more than the page faults they save).
    static constexpr size_t kBlockBytes = 64 * 1024;
    static constexpr size_t kMaxRecord = 1 + 5 * 3;

    uint8_t* Reserve();
    void AddBlock();
    // Writes the token after its record's header byte; the end of the record.
    uint8_t* PutRange(uint8_t* header, const SgmlToken& token);

    std::vector<Block> blocks_;
    int32_t lastEnd_ = 0;
    bool kept_ = true;
};

}  // namespace textscan
