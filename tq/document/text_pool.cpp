/*
 * Stores numbered strings back to back in data_ with one free gap among them, and finds them
 * through offsets_. Strings up to gap_ run from offsets_[i - 1] to offsets_[i], the gap from
 * offsets_[gap_] to offsets_[gap_ + 1], and later strings from offsets_[i] to offsets_[i + 1].
 * Insert and Replace first let Reserve make room, then bring the gap to the string with MoveGap
 * and adjust the offsets. Remove needs no room and only moves the gap. Create must succeed before
 * a string can be stored.
 */
#include "tq/document/text_pool.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <new>

#include "tq/document/result_codes.h"

namespace tq {

int16_t TextPool::Create(int16_t unit, int32_t step, int32_t block) {
    if (unit < 1) return kErrBadArgument;
    unit_ = unit;
    step_ = std::max(step, 10);
    block_ = std::max(block, 1024);
    try {
        // One slot more than capacity_, because slot count_ + 1 holds the end of the buffer. The
        // minimum step of 10 guarantees slots 0 and 1, which are set below.
        offsets_.assign(static_cast<size_t>(step_) + 1, 0);
        // The unit beyond block_ gives an empty string at the very end an address inside the
        // buffer.
        data_.assign(static_cast<size_t>(unit_) * (static_cast<size_t>(block_) + 1), 0);
    } catch (const std::bad_alloc&) {
        Destroy();
        return kErrNoMemory;
    }
    capacity_ = step_;
    count_ = 0;
    gap_ = 0;
    offsets_[0] = 0;
    offsets_[1] = block_;
    return kResultOk;
}

int16_t TextPool::Reset(int16_t full) {
    if (full == 1) {
        // Destroy zeroes these three fields, so they are saved for Create. On a pool that was not
        // created, unit is 0 and Create refuses it.
        int16_t unit = unit_;
        int32_t step = step_;
        int32_t block = block_;
        Destroy();
        return Create(unit, step, block);
    }
    if (offsets_.empty()) return kErrBadArgument;
    // The whole buffer becomes the gap again.
    int32_t end = offsets_[count_ + 1];
    count_ = 0;
    gap_ = 0;
    offsets_[0] = 0;
    offsets_[1] = end;
    return kResultOk;
}

void TextPool::Destroy() {
    // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
    std::vector<int32_t>().swap(offsets_);
    std::vector<uint8_t>().swap(data_);
    unit_ = 0;
    count_ = step_ = capacity_ = gap_ = block_ = 0;
}

int32_t TextPool::GapSize() const {
    if (offsets_.empty()) return 0;
    return offsets_[gap_ + 1] - offsets_[gap_];
}

// Puts the gap after string n by moving only the strings between the old and new place. With
// lengths 3 and 4 in 20 units the offsets are 0, 3, 7, 20 and gap_ is 2; MoveGap(1) moves four
// units from 3 to 16 and leaves 0, 3, 16, 20.
int16_t TextPool::MoveGap(int32_t n) {
    if (n == gap_ || count_ < 1) return kResultOk;
    if (offsets_.empty() || data_.empty()) return kErrBadArgument;
    int32_t size = offsets_[gap_ + 1] - offsets_[gap_];
    if (n < gap_) {
        int32_t from = offsets_[n];
        int32_t to = offsets_[gap_];
        std::memmove(Unit(from + size), Unit(from), static_cast<size_t>(to - from) * unit_);
        // Runs downwards because each slot needs the old value of the one below it; the other
        // branch reads the slot above and so runs upwards.
        for (int32_t i = gap_; i >= n + 1; --i) offsets_[i] = offsets_[i - 1] + size;
    } else {
        int32_t from = offsets_[gap_ + 1];
        int32_t to = offsets_[n + 1];
        std::memmove(Unit(from - size), Unit(from), static_cast<size_t>(to - from) * unit_);
        for (int32_t i = gap_ + 1; i <= n; ++i) offsets_[i] = offsets_[i + 1] - size;
    }
    gap_ = n;
    return kResultOk;
}

int16_t TextPool::Reserve(int32_t length) {
    // Insert writes slot count_ + 2 (counted before the insertion), so with capacity_ 10 the slots
    // must grow once count_ is 9.
    if (capacity_ - count_ <= 1) {
        try {
            offsets_.resize(offsets_.size() + static_cast<size_t>(step_), 0);
        } catch (const std::bad_alloc&) {
            return kErrNoMemory;
        }
        capacity_ += step_;
    }
    if (GapSize() <= length + 16) {
        int32_t need = length + 16;
        // New units are added at the end of the buffer, so the gap must lie there to take them in.
        int16_t status = MoveGap(count_);
        if (status < 0) return status;
        // With block_ 1024, a length of 2000 gives need 2016 and d 2048.
        int32_t d = ((need - 1 + block_ - 1) / block_) * block_;  // smallest d with d + 1 >= need
        if (d < block_) d = block_;
        size_t units = static_cast<size_t>(offsets_[count_ + 1]) + static_cast<size_t>(d) + 1;
        try {
            data_.resize(units * static_cast<size_t>(unit_), 0);
        } catch (const std::bad_alloc&) {
            return kErrNoMemory;
        }
        offsets_[count_ + 1] += d;
    }
    return kResultOk;
}

int16_t TextPool::Insert(int32_t after, const void* string, int32_t length) {
    if (offsets_.empty() || length < 0 || (length > 0 && string == nullptr)) {
        return kErrBadArgument;
    }
    after = std::clamp(after, 0, count_);
    int16_t status = Reserve(length);
    if (status < 0) return status;
    status = MoveGap(after);
    if (status < 0) return status;
    if (length > 0) {
        std::memcpy(Unit(offsets_[after]), string, static_cast<size_t>(length) * unit_);
    }
    ++count_;
    ++gap_;
    // Opens a slot for the new string's end. In an empty pool with offsets 0, 1024, inserting 5
    // units gives 0, 5, 1024 and a gap from 5 to 1024.
    for (int32_t k = count_ + 1; k >= gap_ + 1; --k) offsets_[k] = offsets_[k - 1];
    offsets_[after + 1] = offsets_[after] + length;
    return kResultOk;
}

int16_t TextPool::Remove(int32_t i) {
    if (i < 1 || i > count_ || offsets_.empty()) return kErrBadArgument;
    int16_t status = MoveGap(i);
    if (status < 0) return status;
    // Dropping the slot between string i and the gap merges the two without moving any bytes.
    for (int32_t k = i; k <= count_; ++k) offsets_[k] = offsets_[k + 1];
    --count_;
    --gap_;
    return kResultOk;
}

int16_t TextPool::Replace(int32_t i, const void* string, int32_t length) {
    if (i < 1 || i > count_) return kErrBadArgument;
    if (length < 0 || (length > 0 && string == nullptr)) return kErrBadArgument;
    const auto* from = static_cast<const uint8_t*>(string);
    const size_t bytes = static_cast<size_t>(length) * unit_;
    // A string from inside this pool moves with the gap and the buffer: keep a copy of
    // it (only of it) across the change.
    std::vector<uint8_t> copy;
    // std::less orders pointers into unrelated buffers too, which the plain operators do not
    // promise.
    if (bytes > 0 && !data_.empty() && std::less_equal<const uint8_t*>()(data_.data(), from) &&
        std::less<const uint8_t*>()(from, data_.data() + data_.size())) {
        copy.assign(from, from + bytes);
        from = copy.data();
    }
    // The new string takes string i's room as well as the gap's: replacing a large text
    // needs room for the larger of the two, not for both. Growing first keeps string i
    // whole when memory is short.
    int16_t status = Reserve(length - Length(i));
    if (status < 0) return status;
    // Reserve may have left the gap after the last string. With the gap right behind string i, the
    // new text can overwrite the old and run on into it.
    status = MoveGap(i);
    if (status < 0) return status;
    if (bytes > 0) std::memmove(Unit(offsets_[i - 1]), from, bytes);
    offsets_[i] = offsets_[i - 1] + length;
    return kResultOk;
}

const void* TextPool::Get(int32_t i) const {
    if (i < 1 || i > count_) return nullptr;
    return data_.data() + static_cast<size_t>(Start(i)) * unit_;
}

int32_t TextPool::Length(int32_t i) const {
    if (i < 1 || i > count_) return 0;
    return i <= gap_ ? offsets_[i] - offsets_[i - 1] : offsets_[i + 1] - offsets_[i];
}

}  // namespace tq
