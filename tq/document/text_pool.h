// An ordered sequence of variable-length strings in one buffer with a movable gap, so
// that edits at the place where the document is being worked on move little memory.
// Strings are numbered 1..count; units are 1 byte (texts) or 2 bytes (attribute
// words, alignment arrays); lengths count units and the pool never looks inside.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tq {

class TextPool {
  public:
    int16_t Create(int16_t unit, int32_t step, int32_t block);
    int16_t Reset(int16_t full);
    void Destroy();

    int16_t Insert(int32_t after, const void* string, int32_t length);
    int16_t Remove(int32_t i);
    int16_t Replace(int32_t i, const void* string, int32_t length);

    // Address of string i, valid until the next change; null outside 1..count.
    const void* Get(int32_t i) const;
    int32_t Length(int32_t i) const;

    int16_t unit() const { return unit_; }
    int32_t count() const { return count_; }
    int32_t step() const { return step_; }
    int32_t block() const { return block_; }
    int32_t capacity() const { return capacity_; }
    int32_t gap() const { return gap_; }
    // Units the buffer can hold (the end of the usable buffer).
    int32_t bufferUnits() const { return offsets_.empty() ? 0 : offsets_[count_ + 1]; }
    int32_t GapSize() const;

  private:
    int16_t MoveGap(int32_t n);
    int16_t Reserve(int32_t length);
    uint8_t* Unit(int32_t offset) { return data_.data() + static_cast<size_t>(offset) * unit_; }
    int32_t Start(int32_t i) const { return i <= gap_ ? offsets_[i - 1] : offsets_[i]; }

    int16_t unit_ = 0;
    int32_t count_ = 0;
    std::vector<int32_t> offsets_;
    int32_t step_ = 0;
    int32_t capacity_ = 0;
    int32_t gap_ = 0;
    std::vector<uint8_t> data_;
    int32_t block_ = 0;
};

}  // namespace tq
