/*
 * Keeps the entries in an array counted from 1, with slot 0 unused. Insert, Remove and SetFlags
 * adjust the numbers of all later sentences, so numbers rise along the array and FindEntry can
 * tell from one known sentence which way to search. lastHit_ is only a hint for where that search
 * begins; edits and look-ups move it. Create must succeed before Insert accepts anything.
 */
#include "tq/document/sentence_index.h"

#include <algorithm>
#include <new>

#include "tq/document/result_codes.h"

namespace tq {

int16_t SentenceIndex::Create(int32_t step) {
    step = std::max(step, 10);
    try {
        // One slot more than the step, since slot 0 is unused: a step of 100 gives indexes 0 to
        // 100.
        entries_.assign(static_cast<size_t>(step) + 1, SentenceIndexEntry{});
    } catch (const std::bad_alloc&) {
        Destroy();
        return kErrNoMemory;
    }
    step_ = step;
    capacity_ = step;
    count_ = numbered_ = lastHit_ = 0;
    return kResultOk;
}

int16_t SentenceIndex::Reset(int16_t full) {
    if (full == 1) {
        // Saved first because Destroy sets step_ to zero.
        int32_t step = step_;
        Destroy();
        return Create(step);
    }
    // The array keeps its size and old contents; entries above count_ are out of reach, and Insert
    // overwrites a slot in full before it counts.
    count_ = numbered_ = lastHit_ = 0;
    return kResultOk;
}

void SentenceIndex::Destroy() {
    // Swapping with an empty temporary gives the memory back, which clear() would not do.
    std::vector<SentenceIndexEntry>().swap(entries_);
    count_ = capacity_ = step_ = numbered_ = lastHit_ = 0;
}

SentenceIndexEntry* SentenceIndex::Entry(int32_t index) {
    if (index < 1 || index > count_) return nullptr;
    // Direct access also moves the search hint; the const overload leaves it alone.
    lastHit_ = index;
    return &entries_[static_cast<size_t>(index)];
}

const SentenceIndexEntry* SentenceIndex::Entry(int32_t index) const {
    if (index < 1 || index > count_) return nullptr;
    return &entries_[static_cast<size_t>(index)];
}

int32_t SentenceIndex::PreviousNumber(int32_t index, int32_t* foundIndex) const {
    // The search starts strictly before index and passes over entries without a number. When none
    // is found the result is 0 and foundIndex is 1, so test the result, not the index.
    for (int32_t i = std::min(index - 1, count_); i >= 1; --i) {
        if (entries_[static_cast<size_t>(i)].number > 0) {
            if (foundIndex) *foundIndex = i;
            return entries_[static_cast<size_t>(i)].number;
        }
    }
    if (foundIndex) *foundIndex = 1;
    return 0;
}

int32_t SentenceIndex::NextNumber(int32_t index, int32_t* foundIndex) const {
    for (int32_t i = std::max(index + 1, 1); i <= count_; ++i) {
        if (entries_[static_cast<size_t>(i)].number > 0) {
            if (foundIndex) *foundIndex = i;
            return entries_[static_cast<size_t>(i)].number;
        }
    }
    if (foundIndex) *foundIndex = 1;
    return 0;
}

int32_t SentenceIndex::FindEntry(int32_t position, int16_t mode) {
    if (mode != kSentenceMode) return position;
    if (count_ < 1) return 0;
    // A position below 1 means the first numbered entry, or the last entry when no sentence has a
    // number.
    if (position < 1) {
        for (int32_t i = 1; i <= count_; ++i) {
            if (entries_[static_cast<size_t>(i)].number > 0) return i;
        }
        return count_;
    }
    int32_t start = 1;
    int32_t startNumber = 0;
    int32_t hit = std::min(lastHit_, count_);
    if (hit > 0) {
        int32_t found = 1;
        // This finds the nearest sentence before the hint, not at it. If entries 4 and 5 hold
        // sentences 2 and 3 and the hint is 5, a search for 3 starts at entry 4 and goes forward,
        // one for 2 ends here, and one for 1 goes backward.
        int32_t number = PreviousNumber(hit, &found);
        if (number == position) {
            lastHit_ = found;
            return found;
        }
        if (number > 0) {
            start = found;
            startNumber = number;
        }
    }
    // With no sentence before the hint startNumber is still 0, so the search runs forward from
    // entry 1.
    if (startNumber < position) {
        for (int32_t i = start; i <= count_; ++i) {
            if (entries_[static_cast<size_t>(i)].number == position) {
                lastHit_ = i;
                return i;
            }
        }
        return count_;
    }
    for (int32_t i = start; i > 0; --i) {
        if (entries_[static_cast<size_t>(i)].number == position) {
            lastHit_ = i;
            return i;
        }
    }
    return 0;
}

void SentenceIndex::Renumber(int32_t from, int32_t delta) {
    for (int32_t i = from; i <= count_; ++i) {
        auto& entry = entries_[static_cast<size_t>(i)];
        // Entries without a number must keep 0, as that is how the searches recognise them.
        if (entry.number > 0) entry.number += delta;
    }
}

int16_t SentenceIndex::Insert(int32_t after, uint16_t flags, int16_t hint, int32_t recordOffset) {
    if (entries_.empty()) return kErrBadArgument;
    after = std::clamp(after, 0, count_);
    // With step and capacity 100, the insertion made at count 90 enlarges the array to capacity
    // 200. Nothing has been changed before this point, so running out of memory leaves the index
    // intact.
    if (count_ + 10 >= capacity_) {  // keeps at least 10 spare slots
        try {
            entries_.resize(static_cast<size_t>(step_ + capacity_) + 1);
        } catch (const std::bad_alloc&) {
            return kErrNoMemory;
        }
        capacity_ += step_;
    }
    int32_t number = 0;
    if (!(flags & kFlagNotTarget)) {
        // Looking from after + 1 includes the entry at after itself. For numbers 1, 0, 2 and after
        // = 2, the new entry becomes sentence 2 and the old sentence 2 becomes 3. Renumbering
        // comes before the shift, while the followers still begin at after + 1.
        number = PreviousNumber(after + 1, nullptr) + 1;
        Renumber(after + 1, 1);
        ++numbered_;
    }
    auto first = entries_.begin() + after + 1;
    // Moves from the back because the ranges overlap; the spare slots guarantee that index count_
    // + 1 exists.
    std::move_backward(first, entries_.begin() + count_ + 1, entries_.begin() + count_ + 2);
    *first = SentenceIndexEntry{flags, hint, recordOffset, recordOffset, number, 0};
    lastHit_ = after + 1;
    ++count_;
    return kResultOk;
}

int16_t SentenceIndex::Remove(int32_t index) {
    if (index < 1 || index > count_) return kErrBadArgument;
    // The flags are read before the shift below overwrites this entry.
    if (!(entries_[static_cast<size_t>(index)].flags & kFlagNotTarget)) {
        Renumber(index + 1, -1);
        --numbered_;
    }
    std::move(entries_.begin() + index + 1, entries_.begin() + count_ + 1,
              entries_.begin() + index);
    entries_[static_cast<size_t>(count_)] = SentenceIndexEntry{};
    --count_;
    // May become 0, in which case FindEntry has no hint and starts at entry 1.
    lastHit_ = index - 1;
    return kResultOk;
}

int16_t SentenceIndex::SetFlags(int32_t index, uint16_t flags) {
    if (index < 1 || index > count_) return kErrBadArgument;
    auto& entry = entries_[static_cast<size_t>(index)];
    bool wasTarget = !(entry.flags & kFlagNotTarget);
    bool isTarget = !(flags & kFlagNotTarget);
    // Numbers change only when the target state flips. With numbers 1, 0, 2, making entry 2 a
    // target gives 1, 2, 3, and clearing it again restores 1, 0, 2.
    if (isTarget && !wasTarget) {
        entry.number = PreviousNumber(index, nullptr) + 1;
        Renumber(index + 1, 1);
        ++numbered_;
    } else if (!isTarget && wasTarget) {
        entry.number = 0;
        Renumber(index + 1, -1);
        --numbered_;
    }
    entry.flags = flags;
    lastHit_ = index - 1;
    return kResultOk;
}

int32_t SentenceIndex::GetWorkOffset(int32_t index, int16_t which) {
    SentenceIndexEntry* entry = Entry(index);
    if (!entry) return -1;
    // Any value of which other than 1 selects the EJ offset.
    return which == 1 ? entry->jeRecordOffset : entry->ejRecordOffset;
}

int16_t SentenceIndex::SetWorkOffset(int32_t index, int32_t value, int16_t which) {
    SentenceIndexEntry* entry = Entry(index);
    if (!entry) return kErrBadArgument;
    (which == 1 ? entry->jeRecordOffset : entry->ejRecordOffset) = value;
    return kResultOk;
}

}  // namespace tq
