// A small hash table over a fixed item pool: 16-bit bucket heads and next links, items
// copied into the pool, a hash and a compare operation chosen per table. The system
// name list indexes its numbers with it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace tq {

// Room for a fixed number of items of one size (rounded up to 4 bytes); allocation
// takes the lowest free item.
class ItemPool {
public:
    ItemPool(int capacity, int itemSize);
    // Index of the allocated item, or -1 when the pool is full.
    int Allocate();
    void Free(int index);
    uint8_t* Item(int index) { return &storage_[static_cast<size_t>(index) * itemSize_]; }
    const uint8_t* Item(int index) const { return &storage_[static_cast<size_t>(index) * itemSize_]; }
    int used() const { return used_; }
    int itemSize() const { return itemSize_; }

private:
    int capacity_;
    int itemSize_;
    std::vector<uint8_t> storage_;
    std::vector<uint32_t> bitmap_;
    int used_ = 0;
};

using HashFunction = int (*)(const void* key);
// 0 when the item belongs to the key.
using CompareFunction = int (*)(const void* key, const void* item);

class HashTable {
public:
    HashTable(int capacity, int itemSize, int bucketCount, HashFunction hash, CompareFunction compare);
    // Copies the item into the pool and puts it at the front of its key's chain; null
    // when the hash falls outside the buckets or the pool is full.
    void* Insert(const void* key, const void* item);
    // The first item of the key's chain that compares equal, or null.
    const void* Find(const void* key) const;

private:
    std::vector<int16_t> buckets_;
    std::vector<int16_t> next_;
    ItemPool pool_;
    HashFunction hash_;
    CompareFunction compare_;
};

std::unique_ptr<HashTable> HashTableCreate(int capacity, int itemSize, int bucketCount, HashFunction hash,
                                           CompareFunction compare);
void* HashTableInsert(HashTable* table, const void* key, const void* item);
const void* HashTableFind(const HashTable* table, const void* key);
void HashTableFree(std::unique_ptr<HashTable>& table);

}  // namespace tq
