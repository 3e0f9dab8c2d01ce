// Scratch pools: numbered arenas of large blocks, freed all at once, from which the SGML
// reader takes its many small records; and the text span, a byte range of a file that is
// read back only when its text is needed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace textscan {

// Memory for the large blocks of the reader: from 1 MB on, rounded up to 2 MB, aligned
// for and offered to huge pages, so that filling a block costs one page fault per 2 MB
// rather than one per 4 KB. Null when memory is short; released with BlockFree.
void* AllocateBlock(size_t size);
struct BlockFree {
    void operator()(void* block) const;
};

// An allocator for the reader's large arrays that takes its memory from AllocateBlock.
template <class T>
struct BlockAllocator {
    using value_type = T;
    BlockAllocator() = default;
    template <class U>
    BlockAllocator(const BlockAllocator<U>&) {}
    T* allocate(size_t n) {
        void* block = AllocateBlock(n * sizeof(T));
        if (!block) throw std::bad_alloc();
        return static_cast<T*>(block);
    }
    void deallocate(T* block, size_t) { BlockFree{}(block); }
    friend bool operator==(const BlockAllocator&, const BlockAllocator&) { return true; }
};

class ScratchPools {
public:
    static constexpr int kPoolCount = 11;
    static constexpr size_t kBlockSize = 4096;
    static constexpr int kMaxDoublings = 9;  // blocks of at most 2 MB

    ScratchPools() = default;
    ~ScratchPools() { FreeAll(); }
    ScratchPools(const ScratchPools&) = delete;
    ScratchPools& operator=(const ScratchPools&) = delete;

    // size bytes (rounded up to even) with the first byte 0, or null when memory is short.
    void* AllocateScratch(size_t size, int pool);
    void* AllocateScratch0(size_t size) { return AllocateScratch(size, 0); }

    // A record of type T built in the pool, its start aligned for T. Records of the pools
    // are never destroyed one by one: T's destructor runs only where its owner calls it.
    template <class T, class... Args>
    T* New(int pool, Args&&... args) {
        void* at = AllocateAligned(sizeof(T), alignof(T), pool);
        return at ? ::new (at) T(std::forward<Args>(args)...) : nullptr;
    }

    void FreePool(int pool);
    void FreeScratchPool0() { FreePool(0); }
    void FreeAll();

    // Pools 4 (entity records), 5 (element declarations) and 6 (tokens) count their
    // unreleased records; the release that brings the count to 0 frees the pool.
    void AddUser(int pool);
    void ReleaseUser(int pool);
    void ReleaseScratchPool4() { ReleaseUser(4); }
    void ReleaseScratchPool5() { ReleaseUser(5); }
    void ReleaseScratchPool6() { ReleaseUser(6); }
    int32_t Users(int pool) const { return users_[pool]; }

    // Blocks of a pool and bytes a pool's current block has left (for tests and benchmarks).
    int BlockCount(int pool) const;
    size_t CurrentFree(int pool) const;
    size_t FirstBlockCapacity(int pool) const;

private:
    struct PoolBlock {
        std::unique_ptr<PoolBlock> next;
        std::unique_ptr<unsigned char, BlockFree> memory;
        size_t capacity = 0;
        size_t free = 0;
    };
    struct Pool {
        std::unique_ptr<PoolBlock> head;
        PoolBlock* current = nullptr;
        int blocks = 0;  // since the pool was last freed
    };

    void* AllocateAligned(size_t size, size_t alignment, int pool);
    PoolBlock* NewBlock(int pool, size_t size);

    Pool pools_[kPoolCount];
    int32_t users_[kPoolCount] = {};
};

struct TextSpan {
    std::FILE* file = nullptr;
    int32_t offset = 0;
    int32_t length = -1;  // -1: no text

    // Reads the span into buffer (at least length + 1 bytes); a given file replaces the
    // span's. Answers buffer, or null. The stream keeps the position it had.
    char* ReadText(char* buffer, std::FILE* from = nullptr);
};

}  // namespace textscan
