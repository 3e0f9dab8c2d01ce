// The dictionary-name pool: every dictionary path the program has dealt with gets a
// small stable number (its index), counted from a start index (10 after a reset). The
// pool travels with each bilingual file as a blob: the start index as two big-endian
// bytes, then the names in index order, each followed by a zero byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tq {

class NamePool {
  public:
    static constexpr int32_t kResetStartIndex = 10;
    static constexpr int32_t kIndexLimit = 1000;
    static constexpr int32_t kMaxNameBytes = 1023;
    static constexpr int32_t kSpare = 4096;

    // Results as the callers expect them: -1 no pool (or no memory for Load/Reset),
    // -2 pool full or output too small, -3 unusable name or malformed blob, -4 no
    // memory while growing. A blob is checked whole before it replaces the pool: a
    // start index of 2 to 999, names of 1 to 1,023 bytes each ending in its zero byte.
    int32_t Load(const uint8_t* blob, int32_t length);
    int32_t Reset() { return Load(nullptr, 0); }
    int32_t Save(uint8_t* out, int32_t size) const;
    int32_t Free();
    int32_t Add(const char* name);

    bool HasPool() const { return hasPool_; }
    int32_t Capacity() const { return static_cast<int32_t>(buffer_.size()); }
    int32_t StartIndex() const { return startIndex_; }

    // Same length, and every pair of bytes equal once bit 0x20 is cleared in both.
    static bool SameName(const char* a, size_t aLen, const char* b, size_t bLen);

  private:
    bool Reserve(size_t bytes);

    bool hasPool_ = false;
    std::vector<char> buffer_;  // its size is the capacity
    size_t end_ = 0;            // bytes of names in use
    int32_t startIndex_ = 0;
};

// The program's one pool.
NamePool& TheNamePool();

int32_t NamePoolLoad(const uint8_t* blob, int32_t length);
int32_t NamePoolReset();
int32_t NamePoolSave(uint8_t* out, int32_t size);
int32_t NamePoolFree();
int32_t NamePoolAdd(const char* name);

}  // namespace tq
