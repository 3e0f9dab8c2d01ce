/*
 * Keeps a multi-valued map from key hashes to 32-bit values in a file, optionally with the primary
 * table held in memory. Opening either writes a fresh header or loads an existing one, and each
 * look-up, insertion or removal then starts a probe sequence from the key's hash and steps through
 * slots until it finds its place. The position of that sequence lives in the HashIndex itself, so
 * an insertion or removal ends a look-up that is still under way on the same index. Changes to a
 * table in memory wait for a flush unless write-through is on, while overflow slots go straight to
 * the file.
 */
#include "tq/dictionary/hash_index.h"

#include <cstring>

#include "tq/dictionary/store_header.h"

namespace tq {

namespace {

constexpr int kProbesPerArea = 100;
constexpr int32_t kChunkSlots = 128;
constexpr size_t kMaxKeyLength = 254;

// Each entry is the XOR of one shifted constant per set bit of its index: entry 1 is 0x48000000,
// entry 2 is 0x24000000 and entry 3 is 0x6C000000. Slot positions in existing files depend on
// these values, so changing them would make stored keys unfindable.
const std::array<uint32_t, 128>& HashTable7() {
    static const std::array<uint32_t, 128> table = [] {
        std::array<uint32_t, 128> t{};
        for (uint32_t i = 0; i < 128; ++i) {
            uint32_t v = 0;
            for (int n = 0; n < 7; ++n)
                if (i & (1u << n)) v ^= 0x48000000u >> n;
            t[i] = v;
        }
        return t;
    }();
    return table;
}

// The form a value is stored in (before the +1 of the slot word).
uint32_t StoredForm(uint32_t value, uint32_t signature) {
    // A value under 2^24 leaves the top byte free for a marker bit and the signature: 0x1234 with
    // signature 0x05000000 becomes 0x85001234. Larger values have no room for it and are stored
    // plain.
    if (value == 0 || value >= 0x01000000u) return value;
    const uint32_t v = value | 0x80000000u | signature;
    // All bits set would wrap to 0 when 1 is added and make the slot look never used, so this one
    // combination is stored without its signature.
    return v == 0xFFFFFFFFu ? value : v;
}

bool ReadSlotWord(HashIndex& ix, int32_t slot, uint32_t& word) {
    // The memory table covers the primary area only; slots in overflow areas are read from the
    // file even when it is loaded.
    if (!ix.table.empty() && slot < ix.size) {
        word = ix.table[static_cast<size_t>(slot)];
        return true;
    }
    if (slot == ix.cachedSlot) {
        word = ix.cachedWord;
        return true;
    }
    uint8_t bytes[4] = {};
    const int64_t at = ix.tableOffset + 4 * static_cast<int64_t>(slot);
    const int64_t n = ix.stream.ReadAt(at, bytes, 4);
    if (n < 0) return false;
    // Past the end of the file every slot is empty.
    word = n < 4 ? 0 : static_cast<uint32_t>(bytes[0] | (bytes[1] << 8) | (bytes[2] << 16)) | (static_cast<uint32_t>(bytes[3]) << 24);
    ix.cachedSlot = slot;
    ix.cachedWord = word;
    return true;
}

// Probe: 1 with a candidate in `value`, 0 when the sequence ends, -1 on an error. In
// insertion mode the sequence ends at the first free or deleted slot.
int ProbeStep(HashIndex& ix, bool insertion, uint32_t& value) {
    for (;;) {
        if (ix.exhausted) return -1;
        // The first call tests the home slot itself without advancing, so each area gets exactly
        // 100 probes.
        if (ix.started) {
            if (--ix.remaining == 0) {
                ++ix.area;
                ix.remaining = kProbesPerArea;
                // Areas lie behind the file's end long before this; a damaged size must
                // not make the slot number overflow.
                if (static_cast<int64_t>(ix.area + 1) * ix.size > 0x7FFFFFFF) {
                    ix.exhausted = true;
                    return -1;
                }
            }
            // Dropping the area, stepping with wrap-around and adding the area back keeps the
            // position across areas. With 1,000 slots, slot 999 is followed by 0, and the 100th
            // probe at slot 99 is followed by slot 1100 in area 1.
            ix.slot = (ix.slot % ix.size + 1) % ix.size + ix.area * ix.size;
        }
        ix.started = true;
        uint32_t word = 0;
        if (!ReadSlotWord(ix, ix.slot, word)) {
            ix.exhausted = true;
            return -1;
        }
        // A never-used slot proves that nothing was stored further along the sequence. This is why
        // removal leaves a 1 behind instead of a 0, which would cut off later entries.
        if (word == 0) return 0;
        if (word == 1) {
            if (insertion) return 0;
            continue;
        }
        const uint32_t v = word - 1;
        // A plain value has no signature to check, so it is a candidate for any key that probes
        // this slot.
        if (!(v & 0x80000000u)) {
            value = v;
            return 1;
        }
        if ((v & 0x7F000000u) == ix.signature) {
            value = v & 0x00FFFFFFu;
            return 1;
        }
    }
}

int WriteEntryCount(HashIndex& ix) {
    StoreHeaderPut(ix.header, 85, 4, static_cast<uint32_t>(ix.entryCount));
    return StoreHeaderWrite(ix.stream, ix.header);
}

// Writes to the slot where the last ProbeStep stopped, so it must directly follow one. A failed
// file write sets `exhausted`, which makes further probes fail until a new sequence starts.
int StoreAtSlot(HashIndex& ix, uint32_t stored) {
    if (ix.exhausted || ix.readOnly) return -1;
    const uint32_t word = stored + 1;
    // A stored form of 0 becomes word 1, the deleted mark, so a removal lowers the count and
    // anything else raises it.
    const int32_t delta = word == 1 ? -1 : 1;
    if (!ix.table.empty() && ix.slot < ix.size) {
        ix.table[static_cast<size_t>(ix.slot)] = word;
        ix.dirtyChunks.insert(ix.slot / kChunkSlots);
        ix.tableDirty = true;
        ix.entryCount += delta;
        if (!ix.writeThrough) return 0;
        // Written through below; the count is already adjusted.
        uint8_t bytes[4] = {static_cast<uint8_t>(word), static_cast<uint8_t>(word >> 8), static_cast<uint8_t>(word >> 16),
                            static_cast<uint8_t>(word >> 24)};
        if (ix.stream.WriteAt(ix.tableOffset + 4 * static_cast<int64_t>(ix.slot), bytes, 4) != 0 ||
            WriteEntryCount(ix) != 0) {
            ix.exhausted = true;
            return -1;
        }
        return 0;
    }
    uint8_t bytes[4] = {static_cast<uint8_t>(word), static_cast<uint8_t>(word >> 8), static_cast<uint8_t>(word >> 16),
                        static_cast<uint8_t>(word >> 24)};
    // The probe that led here may have cached this slot's old word, which must not be served after
    // the write.
    ix.cachedSlot = -1;
    if (ix.stream.WriteAt(ix.tableOffset + 4 * static_cast<int64_t>(ix.slot), bytes, 4) != 0) {
        ix.exhausted = true;
        return -1;
    }
    ix.entryCount += delta;
    if (WriteEntryCount(ix) != 0) {
        ix.exhausted = true;
        return -1;
    }
    return 0;
}

// The remainder of the hash picks the slot and the low 7 bits of the quotient form the signature,
// so the two carry different information. With 75,011 slots, hash 1,000,000 gives slot 24857 and
// quotient 13, thus signature 0x0D000000. The size must be positive.
void StartSequence(HashIndex& ix, const char* key, int32_t length) {
    ix.hash = HashIndexHashKey(key, length);
    ix.slot = static_cast<int32_t>(ix.hash % static_cast<uint32_t>(ix.size));
    ix.signature = ((ix.hash / static_cast<uint32_t>(ix.size)) << 24) & 0x7F000000u;
    ix.area = 0;
    ix.remaining = kProbesPerArea;
    ix.started = false;
    ix.exhausted = false;
}

int LoadHeaderAndTable(HashIndex& ix) {
    if (StoreHeaderRead(ix.stream, ix.header) != 0 || !StoreHeaderIsIndex(ix.header)) return -1;
    const auto offset = static_cast<int64_t>(StoreHeaderGet(ix.header, 8, 4));
    const auto count = static_cast<int32_t>(StoreHeaderGet(ix.header, 85, 4));
    const auto size = static_cast<int32_t>(StoreHeaderGet(ix.header, 89, 4));
    // A damaged header must not make the walk or the table allocation run away.
    if (offset < kHashIndexHeaderSize || offset > (int64_t{1} << 30) || size <= 0 || size > kHashIndexMaxSize)
        return -1;
    ix.tableOffset = static_cast<int32_t>(offset);
    ix.entryCount = count;
    ix.size = size;
    ix.cachedSlot = -1;
    ix.dirtyChunks.clear();
    ix.tableDirty = false;
    ix.table.clear();
    if (!ix.keepInMemory) return 0;
    std::vector<uint8_t> bytes(static_cast<size_t>(size) * 4);
    const int64_t n = ix.stream.ReadAt(ix.tableOffset, bytes.data(), bytes.size());
    if (n < 0) return -1;
    ix.table.assign(static_cast<size_t>(size), 0);
    // A file that ends early leaves the remaining slots at 0, that is, never used. A partial last
    // word is dropped: 10 bytes fill two slots.
    for (int64_t i = 0; i + 4 <= n; i += 4) {
        ix.table[static_cast<size_t>(i / 4)] =
            static_cast<uint32_t>(bytes[static_cast<size_t>(i)] | (bytes[static_cast<size_t>(i) + 1] << 8) |
                                  (bytes[static_cast<size_t>(i) + 2] << 16)) |
            (static_cast<uint32_t>(bytes[static_cast<size_t>(i) + 3]) << 24);
    }
    return 0;
}

}  // namespace

// Folds in one byte at a time, using 7 bits to select the table entry. The top bit of each byte is
// masked off, so 0x61 and 0xE1 hash alike and only the caller's key comparison separates them. An
// empty key hashes to 0.
uint32_t HashIndexHashKey(const char* bytes, int32_t length) {
    const auto& t = HashTable7();
    uint32_t h = 0;
    for (int32_t i = 0; i < length; ++i) {
        const auto c = static_cast<uint8_t>(bytes[i]);
        h = (h >> 7) ^ t[(c ^ h) & 0x7F];
    }
    return h;
}

// Aims at about one and a half slots per expected key and takes the next odd number that passes
// the prime test: 1,000 keys give 1,500, then 1,501, and after four more composites 1,511. The
// small primes are rejected too because they divide themselves, so 2 expected keys give 41 slots.
int32_t HashIndexTableSize(int32_t expectedKeys) {
    if (expectedKeys <= 0) return kHashIndexDefaultSize;
    int64_t n = 3 * static_cast<int64_t>(expectedKeys / 2);
    if (n % 2 == 0) ++n;
    static constexpr int kSmallPrimes[] = {2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37};
    for (;; n += 2) {
        bool prime = true;
        for (int p : kSmallPrimes) {
            if (n % p == 0) {
                prime = false;
                break;
            }
        }
        if (!prime) continue;
        // Halving until b * b no longer exceeds n leaves 2 * b close to or above the square root,
        // which bounds the trial division. For 1,511, b ends at 23 and the odd divisors 37 to 45
        // are tried.
        int64_t b = n;
        while (b > 1 && n / b < b) b /= 2;
        for (int64_t d = 37; d < 2 * b; d += 2) {
            if (n % d == 0) {
                prime = false;
                break;
            }
        }
        if (prime && n <= kHashIndexMaxSize) return static_cast<int32_t>(n);
        if (n > kHashIndexMaxSize) return kHashIndexDefaultSize;
    }
}

namespace {

// Leaves the stream alone. The size, offset and header set here are final only for a new index;
// for an existing one LoadHeaderAndTable replaces them with what the file says.
void ResetIndex(HashIndex& index, const char* basePath, int32_t expectedKeys, bool keepInMemory, bool writeThrough) {
    index.readOnly = false;
    index.table.clear();
    index.tableDirty = false;
    index.dirtyChunks.clear();
    index.slot = index.area = index.remaining = 0;
    index.hash = index.signature = 0;
    index.started = index.exhausted = false;
    index.cachedSlot = -1;
    index.cachedWord = 0;
    index.entryCount = 0;
    index.path = basePath;
    index.keepInMemory = keepInMemory;
    index.writeThrough = writeThrough;
    index.size = HashIndexTableSize(expectedKeys);
    index.tableOffset = kHashIndexHeaderSize;
    index.header.fill(0);
    // Six bytes, so the terminating NUL is copied as part of the mark.
    std::memcpy(index.header.data(), "TRIDX", 6);
    StoreHeaderPut(index.header, 8, 4, kHashIndexHeaderSize);
    StoreHeaderPut(index.header, 89, 4, static_cast<uint32_t>(index.size));
}

// The index of the open stream, opened as `letter` says.
int StartIndex(HashIndex& index, char letter) {
    index.readOnly = letter == 'r';
    if (letter == 'w') {
        if (StoreHeaderWrite(index.stream, index.header) != 0) {
            index.stream.Close();
            return -1;
        }
        index.entryCount = 0;
        if (index.keepInMemory) index.table.assign(static_cast<size_t>(index.size), 0);
        // A new table reaches the file whole at the first flush.
        index.tableDirty = index.keepInMemory;
        return 0;
    }
    // A failed start closes the stream, including one that the caller opened and passed in through
    // HashIndexOpenOn.
    if (LoadHeaderAndTable(index) != 0) {
        index.stream.Close();
        return -1;
    }
    return 0;
}

}  // namespace

// With "ur" an index that cannot be opened for update is opened read only; unknown letters are
// skipped. An index still open is closed without a flush, so table changes held only in memory are
// lost unless HashIndexClose ran first.
int HashIndexOpen(HashIndex& index, const char* basePath, const char* modeLetters, int32_t expectedKeys,
                  bool keepInMemory, bool writeThrough, const char* extension) {
    if (!basePath || std::strlen(basePath) >= 256) return -1;
    index.stream.Close();
    ResetIndex(index, basePath, expectedKeys, keepInMemory, writeThrough);
    const std::string file = index.path + (extension ? extension : ".idx");
    const char* letters = modeLetters && *modeLetters ? modeLetters : "r";
    char opened = 0;
    for (const char* p = letters; *p && !opened; ++p) {
        DictFileMode mode;
        switch (*p) {
            case 'r': mode = DictFileMode::kRead; break;
            case 'u': mode = DictFileMode::kUpdate; break;
            case 'w': mode = DictFileMode::kCreate; break;
            default: continue;
        }
        // The value file's lock keeps other writers out of the pair.
        if (index.stream.Open(file, mode, false) == 0) opened = *p;
    }
    if (!opened) return -1;
    // The first letter that opens the file decides: if its header is then refused, the remaining
    // letters are not tried.
    return StartIndex(index, opened);
}

int HashIndexOpenOn(HashIndex& index, const char* basePath, char letter, int32_t expectedKeys, bool keepInMemory,
                    bool writeThrough) {
    if (!basePath || std::strlen(basePath) >= 256 || !index.stream.IsOpen()) return -1;
    ResetIndex(index, basePath, expectedKeys, keepInMemory, writeThrough);
    return StartIndex(index, letter);
}

// Table changes not yet flushed are replaced by what the file holds. Unlike a failed open, a
// failed reload leaves the stream open.
int HashIndexReload(HashIndex& index) {
    if (!index.stream.IsOpen()) return -1;
    return LoadHeaderAndTable(index);
}

// Does nothing and reports success for a closed or read-only index. The table is written before
// the entry count.
int HashIndexFlush(HashIndex& index) {
    if (!index.stream.IsOpen() || index.readOnly) return 0;
    int rc = 0;
    if (!index.table.empty() && index.tableDirty) {
        const int64_t tableEnd = index.tableOffset + 4 * static_cast<int64_t>(index.size);
        auto writeSlots = [&](int32_t first, int32_t count) {
            std::vector<uint8_t> bytes(static_cast<size_t>(count) * 4);
            for (int32_t i = 0; i < count; ++i) {
                const uint32_t w = index.table[static_cast<size_t>(first + i)];
                for (int k = 0; k < 4; ++k) bytes[static_cast<size_t>(i) * 4 + static_cast<size_t>(k)] = static_cast<uint8_t>(w >> (8 * k));
            }
            if (index.stream.WriteAt(index.tableOffset + 4 * static_cast<int64_t>(first), bytes.data(), bytes.size()) != 0)
                rc = -1;
        };
        if (index.stream.Length() < tableEnd) {
            // The table is not whole in the file yet: write it all once.
            writeSlots(0, index.size);
        } else {
            // The last chunk may be short: with 75,011 slots, chunk 586 starts at slot 75,008 and
            // holds 3.
            for (int32_t chunk : index.dirtyChunks) {
                const int32_t first = chunk * kChunkSlots;
                writeSlots(first, std::min(kChunkSlots, index.size - first));
            }
        }
        // After a failed write the dirty marks stay, so the next flush tries the same chunks
        // again.
        if (rc == 0) {
            index.dirtyChunks.clear();
            index.tableDirty = false;
        }
    }
    const auto stored = static_cast<int32_t>(StoreHeaderGet(index.header, 85, 4));
    if (stored != index.entryCount && WriteEntryCount(index) != 0) rc = -1;
    return rc;
}

// The stream is closed and the table dropped even when the flush fails, so after -1 the unwritten
// changes cannot be retried.
int HashIndexClose(HashIndex& index) {
    int rc = 0;
    if (index.stream.IsOpen() && !index.readOnly && !index.path.empty()) rc = HashIndexFlush(index);
    if (index.stream.Close() != 0) rc = -1;
    index.table.clear();
    index.tableDirty = false;
    index.dirtyChunks.clear();
    return rc;
}

// Only sets up the sequence; 0 does not mean that the key exists. Call HashIndexProbe afterwards
// until it returns 0.
int HashIndexFindFirst(HashIndex& index, const char* key, int32_t keyLength) {
    if (!index.stream.IsOpen() || index.size <= 0) return -1;
    StartSequence(index, key, keyLength);
    return 0;
}

// The end of the sequence and a read error both come back as 0.
uint32_t HashIndexProbe(HashIndex& index) {
    uint32_t value = 0;
    return ProbeStep(index, false, value) == 1 ? value : 0;
}

// Does not look for duplicates: inserting the same key and value twice takes two slots. The
// value's top bit must be clear because it marks the form that carries a signature.
int HashIndexInsert(HashIndex& index, const char* key, uint32_t value) {
    if (!key || !index.stream.IsOpen() || index.readOnly) return -1;
    const size_t length = strnlen(key, kMaxKeyLength + 1);
    if (length > kMaxKeyLength || (value & 0x80000000u)) return -1;
    StartSequence(index, key, static_cast<int32_t>(length));
    uint32_t candidate = 0;
    // Occupied slots are passed over until the first free or deleted one, where the sequence stays
    // for StoreAtSlot.
    for (;;) {
        const int r = ProbeStep(index, true, candidate);
        if (r < 0) return -1;
        if (r == 0) break;
    }
    return StoreAtSlot(index, StoredForm(value, index.signature));
}

// Compares values and signatures but never the key itself, so the caller must pass the key the
// value was inserted under. One call removes one slot; a missing entry and a read error both give
// -1.
int HashIndexRemove(HashIndex& index, const char* key, uint32_t value) {
    if (!key || !index.stream.IsOpen() || index.readOnly) return -1;
    StartSequence(index, key, static_cast<int32_t>(std::strlen(key)));
    uint32_t candidate = 0;
    for (;;) {
        const int r = ProbeStep(index, false, candidate);
        if (r <= 0) return -1;
        if (candidate == value) return StoreAtSlot(index, 0);
    }
}

}  // namespace tq
