#include "textscan/sgml_instance_tree.h"

namespace textscan {

namespace {

// A record: one byte of type (bits 0-1), whether a token follows (bit 2), the token's
// kind (bits 3-5), whether it is implied (bit 6) and whether it starts where the token
// before ended (bit 7); then, for a token, its name (tags) and, unless implied, its
// distance from the end of the token before (unless bit 7) and its length, as
// variable-length numbers.
enum : uint8_t { kHasToken = 1 << 2, kImplied = 1 << 6, kAdjacent = 1 << 7 };

uint8_t* PutNumber(uint8_t* at, uint32_t value) {
    while (value >= 0x80) {
        *at++ = static_cast<uint8_t>(value | 0x80);
        value >>= 7;
    }
    *at++ = static_cast<uint8_t>(value);
    return at;
}

uint32_t GetNumber(const uint8_t*& at) {
    if (!(*at & 0x80)) return *at++;
    uint32_t value = 0;
    for (int shift = 0;; shift += 7) {
        uint8_t byte = *at++;
        value |= static_cast<uint32_t>(byte & 0x7f) << shift;
        if (!(byte & 0x80)) return value;
    }
}

bool IsTag(uint32_t kind) { return kind == 1 || kind == 2; }

}  // namespace

void InstanceTree::AddBlock() {
    blocks_.push_back(Block{std::unique_ptr<uint8_t[]>(new uint8_t[kBlockBytes]), 0});
}

inline uint8_t* InstanceTree::Reserve() {
    if (blocks_.empty() || kBlockBytes - blocks_.back().used < kMaxRecord) AddBlock();
    Block& block = blocks_.back();
    return block.bytes.get() + block.used;
}

uint8_t* InstanceTree::PutRange(uint8_t* header, const SgmlToken& token) {
    uint8_t* at = header + 1;
    if (IsTag(token.kind)) at = PutNumber(at, token.tag);
    if (token.length == 0 && token.offset == 0) return at;
    // Tokens come in document order, so the distance is small and mostly 0; zigzag keeps
    // it short should it ever be negative.
    int64_t distance = int64_t{token.offset} - lastEnd_;
    if (distance == 0) {
        *header |= kAdjacent;
    } else {
        at = PutNumber(at, static_cast<uint32_t>((distance << 1) ^ (distance >> 63)));
    }
    at = PutNumber(at, static_cast<uint32_t>(token.length));
    lastEnd_ = token.offset + token.length;
    return at;
}

namespace {

uint8_t Header(InstanceTree::Step::Type type, const SgmlToken* token) {
    uint8_t header = static_cast<uint8_t>(type);
    if (!token) return header;
    header |= kHasToken | static_cast<uint8_t>(token->kind << 3);
    if (token->offset == 0 && token->length == 0) header |= kImplied;
    return header;
}

}  // namespace

void InstanceTree::Open(const SgmlToken* start) {
    if (!kept_) return;
    uint8_t* begin = Reserve();
    uint8_t* at = begin;
    *at = Header(Step::kOpen, start);
    at = start ? PutRange(at, *start) : at + 1;
    blocks_.back().used += static_cast<size_t>(at - begin);
}

void InstanceTree::Leaf(const SgmlToken& token) {
    if (!kept_) return;
    uint8_t* begin = Reserve();
    uint8_t* at = begin;
    *at = Header(Step::kLeaf, &token);
    at = PutRange(at, token);
    blocks_.back().used += static_cast<size_t>(at - begin);
}

void InstanceTree::Close(const SgmlToken* endTag) {
    if (!kept_) return;
    uint8_t* begin = Reserve();
    uint8_t* at = begin;
    *at = Header(Step::kClose, endTag);
    at = endTag ? PutRange(at, *endTag) : at + 1;
    blocks_.back().used += static_cast<size_t>(at - begin);
}

void InstanceTree::Clear() {
    blocks_.clear();
    lastEnd_ = 0;
}

size_t InstanceTree::bytes() const {
    size_t total = 0;
    for (const Block& block : blocks_) total += block.used;
    return total;
}

bool InstanceTree::Cursor::Next(Step& step) {
    while (at_ == end_) {
        // The end of the records read so far: the block may have grown since, or the next
        // one begins.
        if (block_ > 0) {
            const Block& block = tree_.blocks_[block_ - 1];
            const uint8_t* end = block.bytes.get() + block.used;
            if (end != end_) {
                end_ = end;
                continue;
            }
        }
        if (block_ >= tree_.blocks_.size()) return false;
        const Block& block = tree_.blocks_[block_++];
        at_ = block.bytes.get();
        end_ = at_ + block.used;
    }
    const uint8_t* at = at_;
    uint8_t header = *at++;
    step.type = static_cast<Step::Type>(header & 3);
    step.hasToken = (header & kHasToken) != 0;
    // Decoded into locals and stored once: writing the token's bit fields one by one and
    // reading them back stalls on every step.
    uint32_t kind = 0;
    uint32_t tag = 0;
    int32_t offset = 0;
    int32_t length = 0;
    if (step.hasToken) {
        kind = (header >> 3) & 7;
        if (IsTag(kind)) tag = GetNumber(at);
        if (!(header & kImplied)) {
            int64_t distance = 0;
            if (!(header & kAdjacent)) {
                uint32_t folded = GetNumber(at);
                distance = static_cast<int64_t>(folded >> 1) ^ -static_cast<int64_t>(folded & 1);
            }
            offset = static_cast<int32_t>(lastEnd_ + distance);
            length = static_cast<int32_t>(GetNumber(at));
            lastEnd_ = offset + length;
        }
    }
    step.token.offset = offset;
    step.token.length = length;
    step.token.kind = kind;
    step.token.tag = tag;
    at_ = at;
    return true;
}

void InstanceTree::Cursor::SkipElement() {
    Step step;
    for (int depth = 1; depth > 0 && Next(step);) {
        if (step.type == Step::kOpen) ++depth;
        if (step.type == Step::kClose) --depth;
    }
}

}  // namespace textscan
