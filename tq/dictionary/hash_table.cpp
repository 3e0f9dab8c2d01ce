/*
 * Keeps fixed-size items in one block of storage and finds them by chained hashing. Insert takes a
 * slot from the bitmap pool, copies the item there and links its index in front of the bucket's
 * chain; Find walks that chain with the table's compare operation. Bucket heads and next links are
 * slot indices, and -1 ends a chain.
 */
#include "tq/dictionary/hash_table.h"

#include <cstring>

namespace tq {

// Rounds the item size up to a multiple of 4 (6 becomes 8) and gives each 32 items one bitmap
// word, so a capacity of 33 takes two words.
ItemPool::ItemPool(int capacity, int itemSize)
    : capacity_(capacity < 0 ? 0 : capacity), itemSize_((itemSize + 3) / 4 * 4),
      storage_(static_cast<size_t>(capacity_) * itemSize_, 0), bitmap_((capacity_ + 31) / 32, 0) {}

int ItemPool::Allocate() {
    for (size_t w = 0; w < bitmap_.size(); ++w) {
        if (bitmap_[w] == 0xFFFFFFFFu) continue;
        for (int bit = 0; bit < 32; ++bit) {
            int index = static_cast<int>(w) * 32 + bit;
            // The last word may have more bits than there are items: with capacity 33, index 33
            // ends the search.
            if (index >= capacity_) return -1;
            if (!(bitmap_[w] & (1u << bit))) {
                bitmap_[w] |= 1u << bit;
                ++used_;
                return index;
            }
        }
    }
    return -1;
}

void ItemPool::Free(int index) {
    if (index < 0 || index >= capacity_) return;
    uint32_t mask = 1u << (index % 32);
    if (bitmap_[index / 32] & mask) {
        bitmap_[index / 32] &= ~mask;
        --used_;
    }
}

HashTable::HashTable(int capacity, int itemSize, int bucketCount, HashFunction hash, CompareFunction compare)
    : buckets_(bucketCount < 0 ? 0 : bucketCount, -1), next_(capacity < 0 ? 0 : capacity, -1),
      pool_(capacity, itemSize), hash_(hash), compare_(compare) {}

void* HashTable::Insert(const void* key, const void* item) {
    int bucket = hash_(key);
    if (bucket < 0 || bucket >= static_cast<int>(buckets_.size())) return nullptr;
    int index = pool_.Allocate();
    // Links are 16-bit: an item beyond them cannot be chained.
    if (index < 0 || index > 0x7FFF) return nullptr;
    std::memcpy(pool_.Item(index), item, static_cast<size_t>(pool_.itemSize()));
    // Equal keys are not looked for: a newer duplicate goes in front and hides the older one from
    // Find.
    next_[index] = buckets_[bucket];
    buckets_[bucket] = static_cast<int16_t>(index);
    return pool_.Item(index);
}

const void* HashTable::Find(const void* key) const {
    int bucket = hash_(key);
    if (bucket < 0 || bucket >= static_cast<int>(buckets_.size())) return nullptr;
    for (int i = buckets_[bucket]; i >= 0; i = next_[i])
        if (compare_(key, pool_.Item(i)) == 0) return pool_.Item(i);
    return nullptr;
}

std::unique_ptr<HashTable> HashTableCreate(int capacity, int itemSize, int bucketCount, HashFunction hash,
                                           CompareFunction compare) {
    // The table calls both operations without a null test, so they are checked here.
    if (capacity < 0 || itemSize <= 0 || bucketCount <= 0 || !hash || !compare) return nullptr;
    return std::make_unique<HashTable>(capacity, itemSize, bucketCount, hash, compare);
}

void* HashTableInsert(HashTable* table, const void* key, const void* item) {
    return table ? table->Insert(key, item) : nullptr;
}

const void* HashTableFind(const HashTable* table, const void* key) { return table ? table->Find(key) : nullptr; }

void HashTableFree(std::unique_ptr<HashTable>& table) { table.reset(); }

}  // namespace tq
