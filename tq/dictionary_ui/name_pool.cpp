/*
 * Keeps names back to back in one byte buffer and numbers them by position: a name's index is the
 * start index plus the count of names before it. The index itself is not stored, so removing or
 * reordering a name would renumber those after it. Load or Reset has to come first, because Add,
 * Save and Free answer -1 without a pool. The free functions at the end work on one shared pool.
 */
#include "tq/dictionary_ui/name_pool.h"

#include <cstring>
#include <new>

namespace tq {
namespace {

// A blob from a document is checked before it replaces the pool: every name must hold
// 1 to 1,023 bytes and end with its zero byte, so that later walks stay inside the
// names and never meet an empty name.
bool BlobNamesWellFormed(const uint8_t* names, size_t length) {
    size_t start = 0;
    for (size_t i = 0; i < length; ++i) {
        if (names[i] != 0) continue;
        size_t len = i - start;
        if (len == 0 || len > static_cast<size_t>(NamePool::kMaxNameBytes)) return false;
        start = i + 1;
    }
    // The last zero byte must also be the last byte: for 61 62 00 63, start ends at 3 while length
    // is 4, so the unfinished name is refused.
    return start == length;
}

}  // namespace

bool NamePool::SameName(const char* a, size_t aLen, const char* b, size_t bLen) {
    if (aLen != bLen) return false;
    for (size_t i = 0; i < aLen; ++i) {
        if ((static_cast<unsigned char>(a[i]) & 0xDF) !=
            (static_cast<unsigned char>(b[i]) & 0xDF)) {
            return false;
        }
    }
    return true;
}

bool NamePool::Reserve(size_t bytes) {
    if (hasPool_ && buffer_.size() >= bytes) return true;
    try {
        // The new buffer is filled before the swap, so a failed allocation leaves the old names
        // and capacity as they were.
        std::vector<char> grown(bytes + kSpare, '\0');
        if (hasPool_) std::memcpy(grown.data(), buffer_.data(), end_);
        buffer_.swap(grown);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

int32_t NamePool::Load(const uint8_t* blob, int32_t length) {
    if (length < 0) length = 0;
    // A saved empty pool is two bytes long and fails this test, so it comes back as a reset pool
    // that starts at 10.
    const bool useBlob = blob && length > 2;
    const size_t namesLength = useBlob ? static_cast<size_t>(length) - 2 : 0;
    if (useBlob) {
        // Ids 0 and 1 mean "none" and the basic dictionary; a pool never hands them out.
        const int32_t start = blob[0] * 256 + blob[1];
        if (start < 2 || start >= kIndexLimit) return -3;
        if (!BlobNamesWellFormed(blob + 2, namesLength)) return -3;
    }
    if (!Reserve(static_cast<size_t>(length))) return -1;
    hasPool_ = true;
    startIndex_ = kResetStartIndex;
    end_ = 0;
    if (useBlob) {
        startIndex_ = blob[0] * 256 + blob[1];
        std::memcpy(buffer_.data(), blob + 2, namesLength);
        end_ = namesLength;
    }
    return 0;
}

int32_t NamePool::Save(uint8_t* out, int32_t size) const {
    if (!hasPool_) return -1;
    const int32_t blobLength = static_cast<int32_t>(end_) + 2;
    if (!out) return blobLength;
    if (size < blobLength) return -2;
    out[0] = static_cast<uint8_t>((startIndex_ >> 8) & 0xFF);
    out[1] = static_cast<uint8_t>(startIndex_ & 0xFF);
    std::memcpy(out + 2, buffer_.data(), end_);
    return blobLength;
}

int32_t NamePool::Free() {
    if (!hasPool_) return -1;
    // Swapping with an empty vector releases the memory; clear() would keep the capacity.
    std::vector<char>().swap(buffer_);
    hasPool_ = false;
    end_ = 0;
    startIndex_ = 0;
    return 0;
}

int32_t NamePool::Add(const char* name) {
    if (!hasPool_) return -1;
    if (!name || !*name) return -3;
    const size_t len = std::strlen(name);
    if (len + 1 > static_cast<size_t>(kMaxNameBytes) + 1) return -3;

    int32_t counter = startIndex_;
    size_t pos = 0;
    // Index and position advance together. With "a.udc" and "b.udc" stored from index 10, "B.UDC"
    // differs at position 0 and matches at position 6, which gives 11.
    while (counter < kIndexLimit && pos < end_) {
        const char* stored = buffer_.data() + pos;
        const size_t storedLen = std::strlen(stored);
        if (SameName(stored, storedLen, name, len)) return counter;
        pos += storedLen + 1;
        ++counter;
    }
    // Tested after the search, so a full pool still answers for the names it holds; 999 is the
    // last index given out.
    if (counter >= kIndexLimit) return -2;
    if (end_ + len + 1 > buffer_.size()) {
        if (!Reserve(end_ + len + 1)) return -4;
    }
    // The zero byte is copied too, since the strlen walk above depends on it.
    std::memcpy(buffer_.data() + end_, name, len + 1);
    end_ += len + 1;
    return counter;
}

NamePool& TheNamePool() {
    static NamePool pool;
    return pool;
}

int32_t NamePoolLoad(const uint8_t* blob, int32_t length) {
    return TheNamePool().Load(blob, length);
}
int32_t NamePoolReset() {
    return TheNamePool().Reset();
}
int32_t NamePoolSave(uint8_t* out, int32_t size) {
    return TheNamePool().Save(out, size);
}
int32_t NamePoolFree() {
    return TheNamePool().Free();
}
int32_t NamePoolAdd(const char* name) {
    return TheNamePool().Add(name);
}

}  // namespace tq
