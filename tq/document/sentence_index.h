// The spine of a document's storage: one entry per unit (a numbered sentence, or a
// break, tab or separator entry with flag 0x8 that carries no number). The numbers of
// the sentences stay dense (1, 2, 3 ...) as entries come and go, and a sentence number
// is turned into an entry index starting from the neighbourhood of the last look-up.
#pragma once

#include <cstdint>
#include <vector>

namespace tq {

// Entry flags.
inline constexpr uint16_t kFlagEnglishDefault = 0x1;
inline constexpr uint16_t kFlagLocked = 0x2;
inline constexpr uint16_t kFlagNotTarget = 0x8;
inline constexpr uint16_t kFlagHalfLocked = 0x10;
inline constexpr uint16_t kFlagStatusMask = 0x0F00;

struct SentenceIndexEntry {
    uint16_t flags = 0;
    int16_t hint = 0;
    int32_t jeRecordOffset = -1;
    int32_t ejRecordOffset = -1;
    int32_t number = 0;
    int32_t spare = 0;
};

class SentenceIndex {
  public:
    // Addressing modes of a position.
    static constexpr int16_t kEntryMode = 0;
    static constexpr int16_t kSentenceMode = 1;

    int16_t Create(int32_t step);
    int16_t Reset(int16_t full);
    void Destroy();

    // Entry index of a position: unchanged in entry mode; for a sentence number the
    // entry holding it, or count (forward) / 0 (backward) when there is none.
    int32_t FindEntry(int32_t position, int16_t mode);
    int32_t PreviousNumber(int32_t index, int32_t* foundIndex) const;
    int32_t NextNumber(int32_t index, int32_t* foundIndex) const;

    int16_t Insert(int32_t after, uint16_t flags, int16_t hint, int32_t recordOffset);
    int16_t Remove(int32_t index);
    int16_t SetFlags(int32_t index, uint16_t flags);

    // which = 1 the JE record offset, 0 the EJ one; -1 for an index outside 1..count.
    int32_t GetWorkOffset(int32_t index, int16_t which);
    int16_t SetWorkOffset(int32_t index, int32_t value, int16_t which);

    // Direct access for loading and flushing a sentence; null outside 1..count.
    SentenceIndexEntry* Entry(int32_t index);
    const SentenceIndexEntry* Entry(int32_t index) const;

    int32_t count() const { return count_; }
    int32_t capacity() const { return capacity_; }
    int32_t step() const { return step_; }
    int32_t numbered() const { return numbered_; }
    int32_t lastHit() const { return lastHit_; }
    bool created() const { return !entries_.empty(); }

  private:
    void Renumber(int32_t from, int32_t delta);

    int32_t count_ = 0;
    int32_t capacity_ = 0;
    int32_t step_ = 0;
    std::vector<SentenceIndexEntry> entries_;
    int32_t numbered_ = 0;
    int32_t lastHit_ = 0;
};

}  // namespace tq
