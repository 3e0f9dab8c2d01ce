/*
 * Hands out scratch memory from numbered pools, each a chain of growing blocks from which pieces
 * are cut front to back. Single pieces cannot be returned; a whole pool goes at once, through
 * FreePool, FreeAll or the last ReleaseUser, and pointers into it are then dead. Failed
 * allocations and bad pool numbers give null. TextSpan::ReadText is separate and fetches a stretch
 * of a file by offset and length.
 */
#include "textscan/scratch_pools.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>

namespace textscan {

namespace {
constexpr size_t kHugePage = size_t{2} << 20;
}  // namespace

// From 1 MiB up, sizes are rounded to whole 2 MiB units, as 3 MiB to 4 MiB, so that the block can
// be backed by huge pages. The madvise call is a hint and its result does not matter. Both kinds
// of block are released with std::free.
void* AllocateBlock(size_t size) {
    if (size < kHugePage / 2) return std::malloc(size ? size : 1);
    size_t rounded = (size + kHugePage - 1) & ~(kHugePage - 1);
    void* block = std::aligned_alloc(kHugePage, rounded);
#ifdef MADV_HUGEPAGE
    if (block) ::madvise(block, rounded, MADV_HUGEPAGE);
#endif
    return block;
}

void BlockFree::operator()(void* block) const { std::free(block); }

ScratchPools::PoolBlock* ScratchPools::NewBlock(int pool, size_t size) {
    auto block = std::unique_ptr<PoolBlock>(new (std::nothrow) PoolBlock);
    if (!block) return nullptr;
    // The first block of a pool holds 4096 bytes; each further one twice the one before,
    // up to kMaxBlockSize, so that a large document costs a few dozen allocations rather
    // than thousands.
    Pool& grown = pools_[pool];
    size_t standard = kBlockSize << std::min(grown.blocks, kMaxDoublings);
    // A request above the standard size gets a block of exactly its own size: 20000 bytes as third
    // block, where 16384 is standard.
    size_t capacity = std::max(standard, size);
    block->memory.reset(static_cast<unsigned char*>(AllocateBlock(capacity)));
    if (!block->memory) return nullptr;
    block->capacity = capacity;
    block->free = capacity;
    Pool& p = pools_[pool];
    ++p.blocks;
    PoolBlock* raw = block.get();
    if (!p.current) {
        p.head = std::move(block);
    } else {
        // The unused end of the previous block is given up.
        p.current->next = std::move(block);
    }
    p.current = raw;
    return raw;
}

void* ScratchPools::AllocateScratch(size_t size, int pool) {
    if (pool < 0 || pool >= kPoolCount) return nullptr;
    // Sizes are made even, 5 becoming 6, so pieces from this method alone start at even offsets.
    size = (size + 1) & ~size_t{1};
    PoolBlock* block = pools_[pool].current;
    if (!block || block->free < size) block = NewBlock(pool, size);
    if (!block) return nullptr;
    // free counts from the block's end: capacity 4096 with 4000 free puts the next piece at offset
    // 96.
    unsigned char* at = block->memory.get() + (block->capacity - block->free);
    block->free -= size;
    // Just the first byte is cleared, which makes the piece an empty string; the rest is
    // uninitialised.
    if (size) *at = 0;
    return at;
}

void* ScratchPools::AllocateAligned(size_t size, size_t alignment, int pool) {
    if (pool < 0 || pool >= kPoolCount) return nullptr;
    PoolBlock* block = pools_[pool].current;
    if (block) {
        size_t used = block->capacity - block->free;
        auto address = reinterpret_cast<uintptr_t>(block->memory.get()) + used;
        // An address 10 past a multiple of 8 needs 6 more for alignment 8. The outer remainder
        // turns a full 8 into 0 when nothing is needed.
        size_t pad = (alignment - address % alignment) % alignment;
        if (block->free >= pad + size) block->free -= pad;
    }
    // A fresh block starts at operator new[]'s alignment, enough for any record.
    return AllocateScratch(size, pool);
}

void ScratchPools::FreePool(int pool) {
    if (pool < 0 || pool >= kPoolCount) return;
    Pool& p = pools_[pool];
    p.current = nullptr;
    // Block sizes start small again after a release.
    p.blocks = 0;
    // Unlink block by block so that a long chain never recurses in destructors.
    std::unique_ptr<PoolBlock> block = std::move(p.head);
    while (block) block = std::move(block->next);
}

void ScratchPools::FreeAll() {
    for (int i = 0; i < kPoolCount; ++i) {
        FreePool(i);
        // With the counts at zero, a late ReleaseUser from a former user does nothing.
        users_[i] = 0;
    }
}

void ScratchPools::AddUser(int pool) {
    if (pool >= 0 && pool < kPoolCount) ++users_[pool];
}

void ScratchPools::ReleaseUser(int pool) {
    if (pool < 0 || pool >= kPoolCount || users_[pool] <= 0) return;
    if (--users_[pool] == 0) FreePool(pool);
}

// This and the two queries below expect a valid pool number.
int ScratchPools::BlockCount(int pool) const {
    int n = 0;
    for (const PoolBlock* b = pools_[pool].head.get(); b; b = b->next.get()) ++n;
    return n;
}

size_t ScratchPools::CurrentFree(int pool) const {
    return pools_[pool].current ? pools_[pool].current->free : 0;
}

size_t ScratchPools::FirstBlockCapacity(int pool) const {
    return pools_[pool].head ? pools_[pool].head->capacity : 0;
}

// The buffer needs length + 1 bytes. A stream passed in is remembered for later calls, and its
// position is put back after the read.
char* TextSpan::ReadText(char* buffer, std::FILE* from) {
    if (!buffer) return nullptr;
    buffer[0] = '\0';
    if (from) file = from;
    if (!file || length < 0 || offset < 0) return nullptr;
    long saved = std::ftell(file);
    if (saved < 0) return nullptr;
    if (std::fseek(file, offset, SEEK_SET) != 0) return nullptr;
    size_t got = std::fread(buffer, 1, static_cast<size_t>(length), file);
    bool restored = std::fseek(file, saved, SEEK_SET) == 0;
    // A partial text is not handed out: 7 bytes where 10 were expected leave an empty buffer and a
    // null answer.
    if (got != static_cast<size_t>(length) || !restored) {
        buffer[0] = '\0';
        return nullptr;
    }
    buffer[length] = '\0';
    return buffer;
}

}  // namespace textscan
