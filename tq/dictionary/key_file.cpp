/*
 * Keeps a sorted key-to-value store in one to three files: values, fixed-size leaf pages (in the
 * value file or apart), and optionally counted references to the values. A search goes from the
 * in-memory index of page separators to one current page, then through the entry's reference to
 * the value. Changes edit that page, the index and its key heap in memory, while values and new
 * pages are appended to their files; Flush writes the rest and the journal commits it. Each
 * KeyFile sits in a process-wide handle table and holds its cursors, so searches, steps and
 * inserts on a handle move one shared position.
 */
#include "tq/dictionary/key_file.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "tq/dictionary/sjis_routines.h"

namespace tq {

namespace {

// Byte sizes of the stored parts. A page has a 16-byte head (offset of the first key placed, start
// of the key area, entry count, a 0/1 flag), then 12-byte entries (reference, value length, key
// offset). The index has a 12-byte head (its length, heap length, entry count), then 12-byte
// entries (page position, page length, separator offset in the heap). A reference file has a
// 4-byte word, then 8-byte entries (count, value offset).
constexpr int32_t kPageHead = 16;
constexpr int32_t kEntrySize = 12;
constexpr int32_t kFileHead = 12;
constexpr int32_t kRefHead = 4;
constexpr int32_t kRefEntry = 8;
constexpr int kMaxSplits = 10;

// Numbers are stored low byte first, whatever the host's byte order: 0C 02 00 00 reads as 524. The
// bytes are widened to unsigned before the shifts, so a high byte of 80 or more does not shift
// into a sign bit.
int32_t Get32(const uint8_t* p) {
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                                (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24));
}
void Put32(uint8_t* p, int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    p[0] = static_cast<uint8_t>(u);
    p[1] = static_cast<uint8_t>(u >> 8);
    p[2] = static_cast<uint8_t>(u >> 16);
    p[3] = static_cast<uint8_t>(u >> 24);
}

// Gives null for a number out of range, a free slot, or a slot whose opening has not finished:
// KeyFileOpenAt sets `open` as its last step.
KeyFile* Handle(int h) {
    if (h < 0 || h >= kKeyFileHandles) return nullptr;
    KeyFile* k = KeyFileTable::Instance().handles[static_cast<size_t>(h)].get();
    return k && k->open ? k : nullptr;
}

bool IsReadOnly(const KeyFile& k) {
    return (k.flags & kKeyFileReadOnly) != 0;
}

// ---- page and index accessors ----

int32_t PageWord(const KeyFile& k, int at) {
    return Get32(&k.page[static_cast<size_t>(at)]);
}
void SetPageWord(KeyFile& k, int at, int32_t v) {
    Put32(&k.page[static_cast<size_t>(at)], v);
}
int32_t PageCount(const KeyFile& k) {
    return PageWord(k, 8);
}
int32_t KeyAreaStart(const KeyFile& k) {
    return PageWord(k, 4);
}
// Entry i starts at 16 + 12 * i, so entry 3 is at byte 52. The pointer goes into k.page and is
// stale once another page is read or the buffer is replaced, as CompactPage, PreparePage and
// SplitPage do.
uint8_t* PageEntry(KeyFile& k, int i) {
    return &k.page[static_cast<size_t>(kPageHead + kEntrySize * i)];
}
int32_t IndexCount(const KeyFile& k) {
    return Get32(&k.indexPage[8]);
}
void SetIndexCount(KeyFile& k, int32_t n) {
    Put32(&k.indexPage[8], n);
}
uint8_t* IndexEntry(KeyFile& k, int i) {
    return &k.indexPage[static_cast<size_t>(kFileHead + kEntrySize * i)];
}

// The key bytes of page entry i, with the bytes that may belong to it.
const uint8_t* PageKey(KeyFile& k, int i, size_t& available) {
    // An offset outside the page gives available = 0 and a pointer that must not be read as a key,
    // so callers test `available` before measuring. Otherwise the key may run to the page end at
    // most: offset 500 in a 512-byte page leaves 12 bytes.
    const int32_t offset = Get32(PageEntry(k, i) + 8);
    if (offset < kPageHead || offset >= k.pageSize) {
        available = 0;
        return k.page.data();
    }
    available = static_cast<size_t>(k.pageSize - offset);
    return &k.page[static_cast<size_t>(offset)];
}

// Bounded by heapLength, the used part, and not by the buffer: a writable handle allocates the
// heap at full capacity, and the rest of it holds no separators.
const uint8_t* HeapKey(KeyFile& k, int i, size_t& available) {
    const int32_t offset = Get32(IndexEntry(k, i) + 8);
    if (offset < 0 || offset >= k.heapLength) {
        available = 0;
        return k.heap.data();
    }
    available = static_cast<size_t>(k.heapLength - offset);
    return &k.heap[static_cast<size_t>(offset)];
}

// The comparison of the binary searches: the searched key with the key that an
// element names in its base (a page or the heap). An unreadable stored key sorts last.
int KeyFileCompareAt(const KeyFile& k, const uint8_t* key, size_t keyLength, const uint8_t* stored,
                     size_t available) {
    // A stored key that cannot be measured gives -1, as if the searched key were smaller, so the
    // bisection goes on to its left.
    const int32_t storedLength = available ? k.keyLength(stored, available) : 0;
    if (storedLength <= 0) return -1;
    return k.compare(key, keyLength, stored, static_cast<size_t>(storedLength));
}

// The outcome of a search as element numbers, -1 meaning none. On a hit the three are equal. On a
// miss `lower` is the last element below the key and `upper` the first above it, so an insertion
// goes to lower + 1, or to `upper` when there is no lower.
struct SearchResult {
    int found = -1;
    int lower = -1;
    int upper = -1;
};

// SearchSortedExact / SearchSortedFirst over `count` elements.
template <class KeyAt>
SearchResult SearchSorted(int count, bool first, KeyAt&& compareWith) {
    SearchResult r;
    // Elements before lo are smaller than the key, those from hi on are greater. With a, c, e and
    // the key d: mid 1 gives lo = 2, mid 2 gives hi = 2, and the miss returns lower 1 and upper 2.
    int lo = 0, hi = count;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        const int c = compareWith(mid);
        if (c > 0) {
            r.lower = mid;
            lo = mid + 1;
        } else if (c < 0) {
            hi = mid;
        } else {
            // Bisection may land anywhere in a run of equal keys, so with `first` the run is
            // walked back to its start: among 7 elements with equals at 2 to 4, the hit at 3
            // becomes 2. The callers ask for this when keys need not be unique.
            int found = mid;
            if (first)
                while (found > 0 && compareWith(found - 1) == 0) --found;
            r.found = r.lower = r.upper = found;
            return r;
        }
    }
    if (count == 0 || hi == 0) {
        r.lower = -1;
        r.upper = count > 0 ? 0 : -1;
    } else if (lo == count) {
        r.lower = count - 1;
        r.upper = -1;
    } else {
        r.lower = lo - 1;
        r.upper = hi;
    }
    return r;
}

// Bisects the index by the separators in the key heap. A separator is the key its page was started
// with, so on a miss `lower` names the page whose range covers the key.
SearchResult SearchIndex(KeyFile& k, const uint8_t* key, size_t keyLength) {
    return SearchSorted(IndexCount(k), !(k.flags & kKeyFileUnique), [&](int i) {
        size_t available = 0;
        const uint8_t* stored = HeapKey(k, i, available);
        return KeyFileCompareAt(k, key, keyLength, stored, available);
    });
}

// Removed entries keep their keys and are found like live ones; the caller has to look at the sign
// of the reference.
SearchResult SearchPage(KeyFile& k, const uint8_t* key, size_t keyLength) {
    return SearchSorted(PageCount(k), !(k.flags & kKeyFileUnique), [&](int i) {
        size_t available = 0;
        const uint8_t* stored = PageKey(k, i, available);
        return KeyFileCompareAt(k, key, keyLength, stored, available);
    });
}

// ---- file access ----

int ReadExact(DictFile& f, int64_t position, void* out, size_t count) {
    if (position < 0) return kErrSeek;
    const int64_t n = f.ReadAt(position, out, count);
    if (n < 0) return kErrRead;
    return n == static_cast<int64_t>(count) ? 0 : kErrRead;
}

int WriteExact(DictFile& f, int64_t position, const void* data, size_t count) {
    if (position < 0) return kErrSeek;
    return f.WriteAt(position, data, count) == 0 ? 0 : kErrWrite;
}

// ---- references ----

int RefRead(KeyFile& k, int32_t ref, int32_t& count, int32_t& offset) {
    // Without a reference file the reference is itself the value's offset. With one it is the byte
    // position of an entry in that file: 20 is the third entry, since (20 - 4) / 8 = 2, and 10 is
    // refused because it falls inside an entry.
    if (!(k.flags & kKeyFileRefs)) {
        count = 1;
        offset = ref;
        return 0;
    }
    if (ref < kRefHead || (ref - kRefHead) % kRefEntry != 0) return kErrRead;
    uint8_t entry[8];
    if (k.flags & kKeyFileRefsInMemory) {
        // The table in memory leaves out the 4-byte word at the start of the file, so reference 4
        // is at index 0.
        const size_t at = static_cast<size_t>(ref - kRefHead);
        if (at + kRefEntry > k.refTable.size()) return kErrRead;
        std::memcpy(entry, &k.refTable[at], kRefEntry);
    } else if (const int r = ReadExact(k.refFile, ref, entry, kRefEntry)) {
        return r;
    }
    count = Get32(entry);
    offset = Get32(entry + 4);
    return 0;
}

// Rewrites the first four bytes of the entry and leaves its value offset alone. With the table in
// memory the change waits for Flush; otherwise it goes to the reference file at once.
int RefWriteCount(KeyFile& k, int32_t ref, int32_t count) {
    uint8_t bytes[4];
    Put32(bytes, count);
    if (k.flags & kKeyFileRefsInMemory) {
        const size_t at = static_cast<size_t>(ref - kRefHead);
        if (at + kRefEntry > k.refTable.size()) return kErrWrite;
        std::memcpy(&k.refTable[at], bytes, 4);
        k.refTableDirty = true;
        return 0;
    }
    return WriteExact(k.refFile, ref, bytes, 4);
}

// One bit per entry of the in-memory table, set while the entry is in use and counted from the
// high end of a 32-bit word: bit 33 is word 1, shift 30.
bool BitUsed(const KeyFile& k, size_t bit) {
    return (k.refBitmap[bit / 32] >> (31 - bit % 32)) & 1u;
}
void SetBit(KeyFile& k, size_t bit, bool used) {
    const uint32_t mask = 1u << (31 - bit % 32);
    if (used) {
        k.refBitmap[bit / 32] |= mask;
    } else {
        k.refBitmap[bit / 32] &= ~mask;
    }
}

// KeyFileNewRef: a reference entry {1, value offset}.
int NewRef(KeyFile& k, int32_t valueOffset, int32_t& ref) {
    uint8_t entry[8];
    Put32(entry, 1);
    Put32(entry + 4, valueOffset);
    if (k.flags & kKeyFileRefsInMemory) {
        // Takes the lowest free entry, so those freed by ReleaseRef are used again: with bits 0
        // and 1 set, bit 2 gives table position 16 and reference 20. The table grows as needed, up
        // to refCapacity entries.
        const size_t bits = k.refBitmap.size() * 32;
        size_t bit = 0;
        while (bit < bits && bit < static_cast<size_t>(k.refCapacity) && BitUsed(k, bit)) ++bit;
        if (bit >= bits || bit >= static_cast<size_t>(k.refCapacity)) return kErrNoMemory;
        SetBit(k, bit, true);
        const size_t at = bit * kRefEntry;
        if (at + kRefEntry > k.refTable.size()) k.refTable.resize(at + kRefEntry, 0);
        std::memcpy(&k.refTable[at], entry, kRefEntry);
        ref = static_cast<int32_t>(kRefHead + at);
        // With the table in memory the mark is the byte length of the entry area, and freeing
        // entries does not lower it.
        k.refHighWater = std::max(k.refHighWater, static_cast<int32_t>(at + kRefEntry));
        k.refTableDirty = true;
        return 0;
    }
    const int64_t length = k.refFile.Length();
    // References are 32-bit numbers; the limit also leaves room for the 8 bytes of the new entry.
    if (length > 0x7FFFFFF0) return kErrWrite;
    if (WriteExact(k.refFile, length, entry, kRefEntry) != 0) return kErrWrite;
    ref = static_cast<int32_t>(length);
    // Here the mark is the position of the last entry, not a length. The first entry sits at 4,
    // which is also the mark LoadRefs gives an empty file; KeyFileCheckValues tells the two apart
    // by the length of the file.
    k.refHighWater = ref;
    return 0;
}

int AddRef(KeyFile& k, int32_t ref) {
    int32_t count = 0, offset = 0;
    if (const int r = RefRead(k, ref, count, offset)) return r;
    // An in-memory entry with count 0 is free and NewRef may give it to another value, so it
    // cannot be counted up again.
    if ((k.flags & kKeyFileRefsInMemory) && count == 0) return kKeyErrRefCount;
    return RefWriteCount(k, ref, count + 1);
}

// KeyFileReleaseRef: the new count.
int ReleaseRef(KeyFile& k, int32_t ref) {
    int32_t count = 0, offset = 0;
    if (const int r = RefRead(k, ref, count, offset)) return r;
    if ((k.flags & kKeyFileRefsInMemory) && count < 1) return kKeyErrHandle;
    const int32_t now = std::max(0, count - 1);
    if (const int r = RefWriteCount(k, ref, now)) return r;
    // A cleared bit lets NewRef hand the entry out again. With the table in the file alone, a
    // released entry stays unused, since new ones are appended. The bytes of the value stay in the
    // value file in both cases.
    if (now == 0 && (k.flags & kKeyFileRefsInMemory)) SetBit(k, static_cast<size_t>(ref - kRefHead) / kRefEntry, false);
    return now;
}

// ---- pages ----

void EmptyPage(KeyFile& k, std::vector<uint8_t>& page) {
    // Keys fill a page from its end towards the entries, so the key area of an empty page starts
    // at pageSize. The zero in the first word means that no key has been placed yet; OpenEntry
    // relies on it.
    std::fill(page.begin(), page.end(), 0);
    Put32(&page[4], k.pageSize);
}

// A leaf page read from a file must be walkable: its count, key area and every key.
bool PageIsSound(KeyFile& k) {
    const int32_t count = PageCount(k);
    const int32_t keyArea = KeyAreaStart(k);
    // Caps the count before it is multiplied or used to walk the page: 512 bytes hold at most (512
    // - 16) / 12 = 41 entries.
    if (count < 0 || count > (k.pageSize - kPageHead) / kEntrySize) return false;
    if (keyArea < kPageHead + kEntrySize * count || keyArea > k.pageSize) return false;
    for (int i = 0; i < count; ++i) {
        const int32_t offset = Get32(PageEntry(k, i) + 8);
        if (offset < keyArea || offset >= k.pageSize) return false;
        if (k.keyLength(&k.page[static_cast<size_t>(offset)], static_cast<size_t>(k.pageSize - offset)) <= 0)
            return false;
        // A negative reference marks a removed entry and passes; a negative value length does not.
        if (Get32(PageEntry(k, i) + 4) < 0) return false;
    }
    return true;
}

// Offset 0 means that no page is current, as pages start behind the 12-byte file head. This must
// run before another page takes the place of k.page, or the edits of the current one are lost.
int WriteBackPage(KeyFile& k) {
    if (IsReadOnly(k) || k.currentPageOffset == 0 || !k.pageDirty) return 0;
    if (const int r = WriteExact(*k.pageFile, k.currentPageOffset, k.page.data(), k.page.size())) return r;
    k.pageDirty = false;
    return 0;
}

int ReadPage(KeyFile& k, int indexEntry) {
    const int32_t position = Get32(IndexEntry(k, indexEntry));
    const int32_t length = Get32(IndexEntry(k, indexEntry) + 4);
    if (length > k.pageSize) return kErrTooSmall;
    if (position < kFileHead) return kErrRead;
    if (const int r = WriteBackPage(k)) return r;
    // The page is given up before its buffer is overwritten. If the read fails or the page is not
    // walkable, no page is current, and a later write-back cannot put those bytes into the file.
    k.currentPageOffset = 0;
    k.indexCursor = -1;
    k.entryCursor = -1;
    if (const int r = ReadExact(*k.pageFile, position, k.page.data(), k.page.size())) return r;
    if (!PageIsSound(k)) return kErrRead;
    k.currentPageOffset = position;
    k.indexCursor = indexEntry;
    k.pageDirty = false;
    return 0;
}

// KeyFileLoadPage: 1 with the page of the key current, 0 when no page can hold it.
int LoadPage(KeyFile& k, const uint8_t* key, size_t keyLength) {
    if (IndexCount(k) <= 0) return 0;
    const SearchResult s = SearchIndex(k, key, keyLength);
    // Without an equal separator, the page with the last separator below the key is taken. With
    // separators d and m, the key k goes to the page of d; b is below both and gives 0, on which
    // PreparePage makes a new first page.
    const int entry = s.found >= 0 ? s.found : s.lower;
    if (entry < 0) return 0;
    if (Get32(IndexEntry(k, entry)) == k.currentPageOffset && k.currentPageOffset != 0) {
        // The page may still be in memory while its index number is not: StepToLive clears the
        // cursor at the end of an enumeration but leaves the page.
        k.indexCursor = entry;
        return 1;
    }
    const int r = ReadPage(k, entry);
    return r < 0 ? r : 1;
}

int32_t SearchKeyLength(const KeyFile& k, const uint8_t* key, size_t keyCapacity) {
    return key ? k.keyLength(key, keyCapacity) : 0;
}

// Copies the stored key of page entry i to the caller (with 0x200).
int ReturnKey(KeyFile& k, int i, uint8_t* key, size_t keyCapacity) {
    // Overwrites the caller's key with the stored bytes, which can differ from it where `compare`
    // treats different bytes as equal. Without kKeyFileReturnKeys the key stays untouched.
    if (!(k.flags & kKeyFileReturnKeys) || !key) return 0;
    size_t available = 0;
    const uint8_t* stored = PageKey(k, i, available);
    const int32_t length = available ? k.keyLength(stored, available) : 0;
    if (length <= 0) return kErrInvalidArgument;
    if (static_cast<size_t>(length) > keyCapacity) return kErrTooSmall;
    std::memmove(key, stored, static_cast<size_t>(length));
    return 0;
}

// KeyFileLocate: 1 found (entry cursor on it), 0 not found, negative on an error.
int Locate(KeyFile& k, uint8_t* key, size_t keyCapacity, int32_t& reference, int32_t& length) {
    const int32_t keyLength = SearchKeyLength(k, key, keyCapacity);
    if (keyLength <= 0) return kErrInvalidArgument;
    const int loaded = LoadPage(k, key, static_cast<size_t>(keyLength));
    if (loaded < 0) return loaded;
    if (loaded == 0) {
        k.entryCursor = -1;
        return 0;
    }
    const SearchResult s = SearchPage(k, key, static_cast<size_t>(keyLength));
    if (s.found >= 0) {
        k.entryCursor = s.found;
        const uint8_t* e = PageEntry(k, s.found);
        reference = Get32(e);
        length = Get32(e + 4);
        // A removed entry counts as not found, although the cursor stands on it and KeyFileNext
        // goes on behind it. `reference` then holds the negated reference.
        if (reference < 0) return 0;
        if (const int r = ReturnKey(k, s.found, key, keyCapacity)) return r;
        return 1;
    }
    // A miss leaves the cursor on the nearest smaller entry: after a search for d in a page with
    // a, c, e it is on c, and KeyFileNext delivers e.
    k.entryCursor = s.lower >= 0 ? s.lower : s.upper;
    return 0;
}

int ReadValue(KeyFile& k, int32_t reference, int32_t length, uint8_t* value) {
    int32_t count = 0, offset = 0;
    if (const int r = RefRead(k, reference, count, offset)) return r;
    // Offset and length come from the files, so the range is checked, in 64 bits, before the read.
    // An empty value reads nothing but must still have a valid reference.
    if (offset < 0 || length < 0 || static_cast<int64_t>(offset) + length > k.valueFile.Length()) return kErrRead;
    if (length == 0) return 0;
    return ReadExact(k.valueFile, offset, value, static_cast<size_t>(length));
}

// Appends a value at the value end; the page end follows in a single file.
int AppendValue(KeyFile& k, const uint8_t* value, int32_t length) {
    if (length > 0) {
        if (const int r = WriteExact(k.valueFile, k.valueEnd, value, static_cast<size_t>(length))) return r;
    }
    // In a single file, values and pages share one end, so both marks move together: a 20-byte
    // value at 100 makes both 120. The old index stood at that place and is overwritten; Flush
    // writes it again behind the new data.
    k.valueEnd += length;
    if (!(k.flags & kKeyFileTwoFiles)) k.pageEnd = k.valueEnd;
    return 0;
}

// Writes a new page at the page end.
int AppendPage(KeyFile& k, const std::vector<uint8_t>& page, int32_t& position) {
    // The page goes to the file at once, and its position is returned for the index entry that
    // must follow: with a page file of its own, DirectoryIsWhole refuses a set holding a page that
    // the index does not name.
    position = k.pageEnd;
    if (const int r = WriteExact(*k.pageFile, position, page.data(), page.size())) return r;
    k.pageEnd += k.pageSize;
    if (!(k.flags & kKeyFileTwoFiles)) k.valueEnd = k.pageEnd;
    k.directoryDirty = true;
    return 0;
}

// Index entries are kept in key order, so those from `at` on move up by one. The separator goes to
// the end of the heap, which is in order of insertion. Space is not checked here: PreparePage and
// SplitPage make sure of it in both the index and the heap beforehand.
void InsertIndexEntry(KeyFile& k, int at, int32_t position, const uint8_t* separator, int32_t length) {
    const int32_t count = IndexCount(k);
    uint8_t* base = IndexEntry(k, 0);
    std::memmove(base + kEntrySize * (at + 1), base + kEntrySize * at, static_cast<size_t>(kEntrySize * (count - at)));
    uint8_t* e = IndexEntry(k, at);
    Put32(e, position);
    Put32(e + 4, k.pageSize);
    Put32(e + 8, k.heapLength);
    std::memcpy(&k.heap[static_cast<size_t>(k.heapLength)], separator, static_cast<size_t>(length));
    k.heapLength += length;
    SetIndexCount(k, count + 1);
    k.directoryDirty = true;
}

// KeyFilePreparePage: the page of the key current, a new first page when none fits.
int PreparePage(KeyFile& k, const uint8_t* key, int32_t keyLength) {
    const int loaded = LoadPage(k, key, static_cast<size_t>(keyLength));
    if (loaded != 0) return loaded < 0 ? loaded : 0;
    // No page covers the key: there is none, or the key is below the first separator. The key
    // becomes the separator of a new page at index 0, which keeps the rule that a page holds no
    // key below its separator.
    if (const int r = WriteBackPage(k)) return r;
    if (keyLength <= 0) return kErrInvalidArgument;
    const int32_t count = IndexCount(k);
    // The head and count + 1 entries must fit: with 3 pages so far that is 12 * 5 = 60 bytes.
    // Index and heap are checked before the page is appended, so a full one adds no page to the
    // file.
    if (kEntrySize * (count + 2) > static_cast<int32_t>(k.indexPage.size())) return kErrTooSmall;
    if (k.heapLength + keyLength > static_cast<int32_t>(k.heap.size())) return kErrTooSmall;
    std::vector<uint8_t> fresh(static_cast<size_t>(k.pageSize));
    EmptyPage(k, fresh);
    const int32_t position = k.pageEnd;
    int32_t written = 0;
    if (const int r = AppendPage(k, fresh, written)) return r;
    InsertIndexEntry(k, 0, position, key, keyLength);
    k.page = std::move(fresh);
    k.currentPageOffset = position;
    k.indexCursor = 0;
    k.entryCursor = -1;
    k.pageDirty = false;
    return 0;
}

// KeyFilePageHasRoom: 1 room, 0 split, negative code.
int PageHasRoom(KeyFile& k, int32_t keyLength) {
    if (keyLength <= 0) return kErrInvalidArgument;
    // With the key area at 100 and 3 entries, 100 - 16 - 36 = 48 bytes are free. A 35-byte key
    // needs 47 and fits; a 36-byte key needs 48 and causes a split, as the comparison is strict. A
    // key and entry larger than a whole page are refused, since no split would help.
    const int32_t free = KeyAreaStart(k) - kPageHead - kEntrySize * PageCount(k);
    if (keyLength + kEntrySize < free) return 1;
    if (keyLength + kEntrySize <= k.pageSize) return 0;
    return kErrTooSmall;
}

// Places a key below the key area of a page; its offset.
int32_t PlaceKey(std::vector<uint8_t>& page, const uint8_t* key, int32_t length) {
    // Keys grow downwards: in an empty 512-byte page a 10-byte key goes to 502 and the next one,
    // of 8 bytes, to 494. The caller must know that there is room.
    const int32_t start = Get32(&page[4]) - length;
    std::memcpy(&page[static_cast<size_t>(start)], key, static_cast<size_t>(length));
    Put32(&page[4], start);
    return start;
}

// Appends an entry and its key as entry n of a page being rebuilt.
void CopyEntry(std::vector<uint8_t>& page, int32_t n, const uint8_t* e, const uint8_t* key, int32_t length) {
    const int32_t offset = PlaceKey(page, key, length);
    uint8_t* d = &page[static_cast<size_t>(kPageHead + kEntrySize * n)];
    Put32(d, Get32(e));
    Put32(d + 4, Get32(e + 4));
    Put32(d + 8, offset);
    // The first word keeps the offset of the first key copied; SplitPage finds the separator of
    // the new page through it.
    if (n == 0) Put32(&page[0], offset);
}

// KeyFileCompactPage: the live entries packed again.
void CompactPage(KeyFile& k) {
    std::vector<uint8_t> fresh(static_cast<size_t>(k.pageSize));
    EmptyPage(k, fresh);
    int32_t n = 0;
    // Copies no further than the page's count, so lowering the count beforehand, as SplitPage
    // does, drops the entries behind it. Removed entries and key bytes that no entry names are
    // dropped too. The file changes when the page is written back.
    for (int i = 0; i < PageCount(k); ++i) {
        const uint8_t* e = PageEntry(k, i);
        if (Get32(e) < 0) continue;
        size_t available = 0;
        const uint8_t* key = PageKey(k, i, available);
        const int32_t length = available ? k.keyLength(key, available) : 0;
        if (length <= 0) continue;
        CopyEntry(fresh, n, e, key, length);
        ++n;
    }
    Put32(&fresh[8], n);
    Put32(&fresh[12], 0);
    k.page = std::move(fresh);
    k.pageDirty = true;
}

// Moves the upper half of the current page to a new page, whose separator is the key of entry n /
// 2: of 5 entries, 0 and 1 stay and 2 to 4 move. The lower half keeps its position and separator.
// Afterwards the half where `key` belongs is current. An error partway can leave the page in
// memory changed, so the call belongs inside an update group that undoes it.
int SplitPage(KeyFile& k, const uint8_t* key, int32_t keyLength) {
    const int32_t n = PageCount(k);
    const int32_t count = IndexCount(k);
    if (n == 0 || kEntrySize * (count + 2) > static_cast<int32_t>(k.indexPage.size())) return kErrTooSmall;
    const int32_t half = n / 2;
    size_t available = 0;
    const uint8_t* separator = PageKey(k, half, available);
    const int32_t separatorLength = available ? k.keyLength(separator, available) : 0;
    if (separatorLength <= 0) return kErrInvalidArgument;
    if (k.heapLength + separatorLength > static_cast<int32_t>(k.heap.size())) return kErrTooSmall;
    std::vector<uint8_t> moved(static_cast<size_t>(k.pageSize));
    EmptyPage(k, moved);
    int32_t m = 0;
    for (int i = half; i < n; ++i) {
        uint8_t* e = PageEntry(k, i);
        const uint8_t* stored = PageKey(k, i, available);
        const int32_t length = available ? k.keyLength(stored, available) : 0;
        if (length <= 0) return kErrInvalidArgument;
        CopyEntry(moved, m, e, stored, length);
        ++m;
        Put32(e, 0);
        Put32(e + 4, 0);
    }
    Put32(&moved[8], m);
    // A copy of the separator is needed because the pointer into k.page goes stale when
    // CompactPage replaces the buffer, and `moved` may be handed over to k.page below.
    const std::vector<uint8_t> separatorKey(&moved[static_cast<size_t>(Get32(&moved[0]))],
                                            &moved[static_cast<size_t>(Get32(&moved[0]) + separatorLength)]);
    SetPageWord(k, 8, half);
    SetPageWord(k, 12, 1);
    CompactPage(k);

    const SearchResult s = SearchIndex(k, separatorKey.data(), separatorKey.size());
    // The new separator normally has no equal in the index, and lower + 1 puts its entry right
    // behind the last page with a smaller separator.
    const int at = s.found >= 0 ? s.found : s.lower >= 0 ? s.lower + 1 : std::max(s.upper, 0);
    int32_t position = 0;
    if (const int r = AppendPage(k, moved, position)) return r;
    InsertIndexEntry(k, at, position, separatorKey.data(), separatorLength);
    // An entry inserted at or before the current one shifts it up, so the cursor follows to keep
    // naming the same page.
    if (at <= k.indexCursor) ++k.indexCursor;

    // The key goes on in the half where it belongs.
    if (k.compare(key, static_cast<size_t>(keyLength), separatorKey.data(), separatorKey.size()) >= 0) {
        // The lower half exists in memory only and must be written before its buffer is replaced.
        // The upper half was written by AppendPage, so it becomes current as not dirty.
        if (const int r = WriteBackPage(k)) return r;
        k.page = std::move(moved);
        k.currentPageOffset = position;
        k.indexCursor = at;
        k.pageDirty = false;
    }
    k.entryCursor = -1;
    return 0;
}

// Makes room for a key in the current page (splitting it at most ten times).
int MakeRoom(KeyFile& k, const uint8_t* key, int32_t keyLength) {
    if (const int r = PreparePage(k, key, keyLength)) return r;
    // Keys differ in length, so one split may free too little and the room is measured again after
    // it. In a single file a split also moves valueEnd; a value's position must therefore be read
    // after this call, as InsertInPage does.
    for (int splits = 0;; ++splits) {
        const int room = PageHasRoom(k, keyLength);
        if (room < 0) return room;
        if (room == 1) return 0;
        if (splits == kMaxSplits) return kErrTooSmall;
        if (const int r = SplitPage(k, key, keyLength)) return r;
    }
}

// Opens a gap at entry `at` of the current page for a new entry.
uint8_t* OpenEntry(KeyFile& k, int at, const uint8_t* key, int32_t keyLength) {
    // Shifts the entries from `at` on to keep them in key order, while the keys stay where they
    // were placed. The returned entry has its key offset set, but its reference and value length
    // are leftover bytes that the caller must overwrite.
    const int32_t count = PageCount(k);
    uint8_t* base = PageEntry(k, 0);
    std::memmove(base + kEntrySize * (at + 1), base + kEntrySize * at, static_cast<size_t>(kEntrySize * (count - at)));
    const int32_t offset = PlaceKey(k.page, key, keyLength);
    if (Get32(&k.page[0]) == 0) Put32(&k.page[0], offset);
    SetPageWord(k, 8, count + 1);
    uint8_t* e = PageEntry(k, at);
    Put32(e + 8, offset);
    k.pageDirty = true;
    return e;
}

int InsertInPage(KeyFile& k, const uint8_t* key, int32_t keyLength, int32_t valueLength, const uint8_t* value,
                 int32_t& reference, bool write) {
    // With unique keys an existing entry is updated where it stands, even a removed one, whose
    // reference is turned positive again. Otherwise an equal key gets a further entry, placed
    // before the first equal one in the page.
    const SearchResult s = SearchPage(k, key, static_cast<size_t>(keyLength));
    if (s.found >= 0 && (k.flags & kKeyFileUnique)) {
        uint8_t* e = PageEntry(k, s.found);
        const int32_t oldRef = Get32(e);
        const int32_t oldLength = Get32(e + 4);
        const bool removed = oldRef < 0;
        const int32_t oldPosition = removed ? -oldRef : oldRef;
        int32_t ref = oldPosition;
        bool inPlace = false;
        int32_t writeAt = k.valueEnd;
        // A value no longer than the old one goes over the old bytes and the reference stays: 12
        // bytes over 20 keep the position and set the length to 12. A longer value is appended
        // like a new one.
        if ((k.flags & kKeyFileInPlace) && oldLength >= valueLength) {
            int32_t count = 0, offset = 0;
            if (const int r = RefRead(k, oldPosition, count, offset)) return r;
            inPlace = true;
            writeAt = offset;
        } else if (!(k.flags & kKeyFileRefs)) {
            ref = k.valueEnd;
        } else {
            // The old reference is released before a new one is taken. KeyFileRemove has already
            // released that of a removed entry, and a second release would count it down twice.
            if (!removed) {
                const int r = ReleaseRef(k, oldPosition);
                if (r < 0) return r;
            }
            // The reference entry names valueEnd before the value is written there, so nothing may
            // be appended between this call and AppendValue.
            if (const int r = NewRef(k, k.valueEnd, ref)) return r;
        }
        Put32(e, ref);
        Put32(e + 4, valueLength);
        // The given key takes the place of the stored one, so later searches return its bytes. The
        // old bytes stay in the page until it is compacted; MakeRoom has ensured the space for the
        // new ones.
        if (k.flags & kKeyFileReturnKeys) Put32(e + 8, PlaceKey(k.page, key, keyLength));
        k.pageDirty = true;
        if (write) {
            if (inPlace) {
                if (valueLength > 0)
                    if (const int r = WriteExact(k.valueFile, writeAt, value, static_cast<size_t>(valueLength))) return r;
            } else if (const int r = AppendValue(k, value, valueLength)) {
                return r;
            }
        }
        k.entryCursor = s.found;
        reference = ref;
        return 0;
    }
    // A miss goes behind the nearest smaller key: d among a, c, e becomes entry 2. In an empty
    // page the entry goes to 0.
    int at = 0;
    if (s.found >= 0) {
        at = s.found;
    } else if (s.lower >= 0) {
        at = s.lower + 1;
    } else if (s.upper >= 0) {
        at = s.upper;
    }
    int32_t ref = k.valueEnd;
    if (k.flags & kKeyFileRefs) {
        if (const int r = NewRef(k, k.valueEnd, ref)) return r;
    }
    uint8_t* e = OpenEntry(k, at, key, keyLength);
    Put32(e, ref);
    Put32(e + 4, valueLength);
    // Without `write` the entry names the current value end, but no bytes are written, and the
    // value end and the counter stay as they are.
    if (write) {
        if (const int r = AppendValue(k, value, valueLength)) return r;
        ++k.valueCounter;
    }
    k.entryCursor = at;
    reference = ref;
    return 0;
}

// ---- directory ----

int LoadRefs(KeyFile& k, bool writable) {
    k.refHighWater = kRefHead;
    k.refTable.clear();
    k.refBitmap.clear();
    uint8_t word[4] = {};
    // The word at the start of the file is the high-water mark. A writable handle gives an empty
    // file its first word of 4; a read-only one just assumes it.
    const bool read = k.refFile.ReadAt(0, word, 4) == 4;
    int32_t highWater = read ? Get32(word) : 0;
    if ((!read || highWater <= 0) && writable) {
        Put32(word, kRefHead);
        if (WriteExact(k.refFile, 0, word, 4) != 0) return kErrWrite;
        highWater = kRefHead;
    }
    if (highWater <= 0) highWater = kRefHead;
    k.refHighWater = highWater;
    k.writtenRefHighWater = highWater;
    if (!(k.flags & kKeyFileRefsInMemory)) return 0;
    // With the table in memory the word is the byte length of the entry area.
    const int64_t stored = std::max<int64_t>(0, highWater);
    const int64_t onDisk = std::max<int64_t>(0, k.refFile.Length() - kRefHead);
    if (writable && stored > static_cast<int64_t>(k.refCapacity) * kRefEntry) return kErrTooSmall;
    // Takes whole entries that the word covers and the file really has: a word of 24 with 20 bytes
    // behind the head gives 16, two entries.
    const int64_t area = std::min(stored, onDisk) / kRefEntry * kRefEntry;
    const int64_t capacity = writable ? static_cast<int64_t>(k.refCapacity) : area / kRefEntry;
    k.refTable.assign(static_cast<size_t>(area), 0);
    if (area > 0 && ReadExact(k.refFile, kRefHead, k.refTable.data(), static_cast<size_t>(area)) != 0) return kErrRead;
    k.refCapacity = static_cast<int32_t>(capacity);
    k.refBitmap.assign(static_cast<size_t>((capacity + 31) / 32) + 1, 0);
    for (int64_t i = 0; i * kRefEntry < area; ++i) {
        // The bitmap is not stored in the file but rebuilt here: an entry is in use when its count
        // is above 0.
        if (Get32(&k.refTable[static_cast<size_t>(i * kRefEntry)]) > 0) SetBit(k, static_cast<size_t>(i), true);
    }
    k.refHighWater = static_cast<int32_t>(area);
    k.writtenRefHighWater = k.refHighWater;
    return 0;
}

// KeyFileLoadDirectory after the files are open: header, index, heap, references.
int LoadDirectory(KeyFile& k) {
    // Sets the handle's memory to what the files say. Opening, Rollback and the undoing of a
    // nested group all come through here, so page edits not yet written back are dropped and the
    // cursors are lost.
    const bool readOnly = IsReadOnly(k);
    const bool twoFiles = (k.flags & kKeyFileTwoFiles) != 0;
    k.currentPageOffset = 0;
    k.indexCursor = k.entryCursor = -1;
    k.pageDirty = k.directoryDirty = false;
    EmptyPage(k, k.page);
    uint8_t head[kFileHead] = {};
    const bool haveHead = k.pageFile->ReadAt(0, head, kFileHead) == kFileHead;
    const int32_t indexOffset = Get32(head), indexLength = Get32(head + 4);
    // A missing head or an index length of 0 counts as a new set. The written header of -1s
    // differs from what Flush computes, so the next Flush writes both head and index.
    if (!haveHead || indexLength == 0) {
        k.valueEnd = twoFiles ? static_cast<int32_t>(std::min<int64_t>(k.valueFile.Length(), 0x7FFFFFFF)) : kFileHead;
        k.pageEnd = kFileHead;
        k.heapLength = 0;
        k.valueCounter = 0;
        if (readOnly) {
            k.indexPage.assign(kFileHead, 0);
            k.heap.clear();
        }
        std::fill(k.indexPage.begin(), k.indexPage.end(), 0);
        Put32(&k.indexPage[0], kFileHead);
        k.header = {0, 0, 0};
        k.writtenHeader = {-1, -1, -1};
        k.indexWrittenAt = -1;
        k.directoryDirty = true;
    } else {
        const int64_t fileLength = k.pageFile->Length();
        // The index is a 12-byte head plus 12 bytes per page, so 36 bytes mean 2 pages. The sum is
        // taken in 64 bits so that large offsets do not wrap.
        if (indexOffset < kFileHead || indexLength < kFileHead || (indexLength - kFileHead) % kEntrySize != 0 ||
            static_cast<int64_t>(indexOffset) + indexLength > fileLength)
            return kErrRead;
        // A writable handle has buffers of a fixed capacity and refuses a larger index; a
        // read-only one sizes its buffers from the file.
        if (!readOnly && indexLength > k.indexCapacity) return kErrTooSmall;
        // Sizes from the file are bounded by the file before anything is allocated.
        if (readOnly) k.indexPage.assign(static_cast<size_t>(indexLength), 0);
        std::fill(k.indexPage.begin(), k.indexPage.end(), 0);
        if (const int r = ReadExact(*k.pageFile, indexOffset, k.indexPage.data(), static_cast<size_t>(indexLength)))
            return r;
        const int32_t heapLength = Get32(&k.indexPage[4]);
        const int32_t count = Get32(&k.indexPage[8]);
        // The index length stands both in the file head and in the index itself; the two and the
        // entry count must agree (36 / 12 - 1 = 2).
        if (Get32(&k.indexPage[0]) != indexLength || count != indexLength / kEntrySize - 1 || heapLength < 0 ||
            static_cast<int64_t>(indexOffset) + indexLength + heapLength > fileLength)
            return kErrRead;
        if (!readOnly && heapLength > k.heapCapacity) return kErrTooSmall;
        if (readOnly) k.heap.assign(static_cast<size_t>(heapLength), 0);
        if (heapLength > 0) {
            if (const int r = ReadExact(*k.pageFile, static_cast<int64_t>(indexOffset) + indexLength, k.heap.data(),
                                        static_cast<size_t>(heapLength)))
                return r;
        }
        k.heapLength = heapLength;
        for (int i = 0; i < count; ++i) {
            const uint8_t* e = IndexEntry(k, i);
            const int32_t position = Get32(e), pageLength = Get32(e + 4);
            size_t available = 0;
            const uint8_t* key = HeapKey(k, i, available);
            // A page must lie whole between the file head and the index, since ReadPage reads the
            // full pageSize whatever length the entry gives.
            if (position < kFileHead || pageLength <= 0 || pageLength > k.pageSize ||
                static_cast<int64_t>(position) + k.pageSize > indexOffset || !available ||
                k.keyLength(key, available) <= 0)
                return kErrRead;
        }
        k.valueEnd = twoFiles ? static_cast<int32_t>(std::min<int64_t>(k.valueFile.Length(), 0x7FFFFFFF)) : indexOffset;
        // New pages, and in a single file new values, go where the index now stands. The first
        // append overwrites the index in the file and the next Flush writes it again, which is why
        // such writes belong inside an update group.
        k.pageEnd = indexOffset;
        k.valueCounter = Get32(head + 8);
        k.header = {indexOffset, indexLength, k.valueCounter};
        k.writtenHeader = k.header;
        k.indexWrittenAt = indexOffset;
    }
    if (k.flags & kKeyFileRefs) {
        if (const int r = LoadRefs(k, !readOnly)) return r;
    }
    return 0;
}

// Pages are appended one after another and each joins the index once, its separator
// appended to the key heap: with a page file of its own, the pages fill it from its
// header to the index, and the separators fill the heap back to back.
bool DirectoryIsWhole(KeyFile& k) {
    // With 512-byte pages in a file of their own, three pages must stand at 12, 524 and 1036 and
    // the index at 1548. In a single file, values lie between the pages, so there the pages just
    // must not overlap.
    const int32_t count = IndexCount(k);
    std::vector<int32_t> positions;
    std::vector<std::pair<int32_t, int32_t>> separators;
    for (int i = 0; i < count; ++i) {
        const uint8_t* e = IndexEntry(k, i);
        if (Get32(e + 4) != k.pageSize) return false;
        positions.push_back(Get32(e));
        size_t available = 0;
        const uint8_t* key = HeapKey(k, i, available);
        separators.emplace_back(Get32(e + 8), available ? k.keyLength(key, available) : 0);
    }
    std::sort(positions.begin(), positions.end());
    if (std::adjacent_find(positions.begin(), positions.end()) != positions.end()) return false;
    for (size_t j = 1; j < positions.size(); ++j)
        if (positions[j] - positions[j - 1] < k.pageSize) return false;
    if (k.flags & kKeyFileTwoFiles) {
        for (size_t j = 0; j < positions.size(); ++j)
            if (positions[j] != kFileHead + k.pageSize * static_cast<int32_t>(j)) return false;
        if (static_cast<int64_t>(kFileHead) + static_cast<int64_t>(k.pageSize) * count != k.header[0]) return false;
    }
    // In order of offset the separators must start at 0 and leave no gap: offsets 0, 5 and 9 with
    // lengths 5, 4 and 3 end at 12, which must be heapLength.
    std::sort(separators.begin(), separators.end());
    int32_t end = 0;
    for (const auto& [offset, length] : separators) {
        if (offset != end || length <= 0) return false;
        end += length;
    }
    return end == k.heapLength;
}

// The current page as the page writes leave it: the keys packed from its end down to
// the key-area start with no byte shared, and zeros between the entries and the keys.
bool PageIsPacked(KeyFile& k) {
    // Needs a page that ReadPage has accepted: PageIsSound has then made sure that the count and
    // the key area lie within the page, so the iterators below stay inside it.
    const int32_t count = PageCount(k), keyArea = KeyAreaStart(k), firstKey = PageWord(k, 0),
                  compacted = PageWord(k, 12);
    if (compacted != 0 && compacted != 1) return false;
    const auto gapFrom = k.page.begin() + kPageHead + kEntrySize * count;
    if (std::any_of(gapFrom, k.page.begin() + keyArea, [](uint8_t b) { return b != 0; })) return false;
    if (count == 0) return keyArea == k.pageSize && firstKey == 0;
    if (firstKey < keyArea || firstKey >= k.pageSize) return false;
    std::vector<std::pair<int32_t, int32_t>> keys;
    for (int i = 0; i < count; ++i) {
        size_t available = 0;
        const uint8_t* key = PageKey(k, i, available);
        keys.emplace_back(Get32(PageEntry(k, i) + 8), available ? k.keyLength(key, available) : 0);
    }
    std::sort(keys.begin(), keys.end());
    // The lowest key must begin the key area, but gaps between keys are allowed, because a
    // replaced key leaves its old bytes behind.
    if (keys.front().first != keyArea) return false;
    for (size_t j = 1; j < keys.size(); ++j)
        if (keys[j - 1].first + keys[j - 1].second > keys[j].first) return false;
    return keys.back().first + keys.back().second <= k.pageSize;
}

// Checks the files of an existing key file against its own header and the sizes of the
// files, as they are opened: every leaf page the index names must be walkable, its keys
// in order, every live entry's reference and value must lie inside the reference and
// value files, and every reference entry must count the keys that point at it. A file
// cut short (or a part of the set lost, or damaged) would otherwise open as a smaller
// dictionary, answer with wrong values, or take new values over the old ones. 0, or -2002.
int CheckFiles(KeyFile& k) {
    // Works on what LoadDirectory has just read, and changes the current page as it walks, so it
    // belongs to the opening, before the first edit.
    const bool twoFiles = (k.flags & kKeyFileTwoFiles) != 0;
    const int64_t valueLength = k.valueFile.Length();
    if (k.header[1] == 0) {
        // A page file that counts as new beside values written before it: the index is gone.
        return twoFiles && valueLength > 0 ? kErrRead : 0;
    }
    const bool refs = (k.flags & kKeyFileRefs) != 0;
    const bool refsInMemory = (k.flags & kKeyFileRefsInMemory) != 0;
    std::vector<uint8_t> refFile;
    if (refs) {
        // The high-water word names the last entry appended (with the table in memory,
        // the length of the entry area): it must be there.
        const int64_t refLength = k.refFile.Length();
        uint8_t word[4] = {};
        if (refLength < kRefHead || k.refFile.ReadAt(0, word, 4) != 4) return kErrRead;
        const int64_t highWater = Get32(word);
        if (refsInMemory) {
            if (highWater < 0 || highWater % kRefEntry != 0 || kRefHead + highWater > refLength) return kErrRead;
        } else {
            // Entries past it were appended by a change that never committed.
            if (highWater < kRefHead || (highWater - kRefHead) % kRefEntry != 0 ||
                (highWater > kRefHead && highWater + kRefEntry > refLength))
                return kErrRead;
            // Read whole in one go, so that resolving the reference of a key below needs no
            // further file access.
            refFile.resize(static_cast<size_t>(refLength));
            if (ReadExact(k.refFile, 0, refFile.data(), refFile.size()) != 0) return kErrRead;
        }
    }
    auto valueOffset = [&](int32_t reference, int32_t& offset) {
        if (!refs) {
            offset = reference;
            return true;
        }
        if (reference < kRefHead || (reference - kRefHead) % kRefEntry != 0) return false;
        // Keys only name committed entries: the word names the last of them.
        if (!refsInMemory && reference > k.refHighWater) return false;
        const uint8_t* entry = nullptr;
        if (refsInMemory) {
            const size_t at = static_cast<size_t>(reference - kRefHead);
            if (at + kRefEntry > k.refTable.size()) return false;
            entry = &k.refTable[at];
        } else {
            if (static_cast<size_t>(reference) + kRefEntry > refFile.size()) return false;
            entry = &refFile[static_cast<size_t>(reference)];
        }
        offset = Get32(entry + 4);
        return true;
    };
    // Keys stand in order: the separators of the index, and the keys of the pages from
    // each page's separator on and below the next page's. Removed entries keep their keys.
    const bool unique = (k.flags & kKeyFileUnique) != 0;
    // Unique keys must rise strictly; otherwise equal neighbours are allowed.
    auto after = [&](const uint8_t* key, size_t length, const uint8_t* before, size_t beforeLength) {
        const int c = k.compare(key, length, before, beforeLength);
        return unique ? c > 0 : c >= 0;
    };
    auto measure = [&](const uint8_t* key, size_t available, size_t& length) {
        const int32_t n = available ? k.keyLength(key, available) : 0;
        length = static_cast<size_t>(std::max(n, 0));
        return n > 0;
    };
    // The keys pointing at each reference entry.
    std::vector<int32_t> keysOfEntry;
    if (refs)
        keysOfEntry.assign(refsInMemory ? k.refTable.size() / kRefEntry
                                        : (refFile.size() - kRefHead) / kRefEntry,
                           0);
    if (!DirectoryIsWhole(k)) return kErrRead;
    // A copy, because ReadPage overwrites the buffer and the last key of one page is compared with
    // later separators. The separators can be kept as pointers, since the heap does not change
    // during the walk.
    std::vector<uint8_t> lastOfPage;
    const uint8_t* separator = nullptr;
    size_t separatorLength = 0;
    int result = 0;
    for (int i = 0; i < IndexCount(k) && result == 0; ++i) {
        size_t available = 0, length = 0;
        const uint8_t* heapKey = HeapKey(k, i, available);
        if (!measure(heapKey, available, length) ||
            (separator && !after(heapKey, length, separator, separatorLength)) ||
            (!lastOfPage.empty() && !after(heapKey, length, lastOfPage.data(), lastOfPage.size())) ||
            ReadPage(k, i) != 0 || !PageIsPacked(k)) {
            result = kErrRead;
            break;
        }
        separator = heapKey;
        separatorLength = length;
        const uint8_t* previous = nullptr;
        size_t previousLength = 0;
        for (int e = 0; e < PageCount(k) && result == 0; ++e) {
            const uint8_t* key = PageKey(k, e, available);
            // The first key of a page is held against the page's separator, which it may equal;
            // the later ones are held against the key before them.
            if (!measure(key, available, length) ||
                (previous ? !after(key, length, previous, previousLength)
                          : k.compare(key, length, separator, separatorLength) < 0)) {
                result = kErrRead;
                break;
            }
            previous = key;
            previousLength = length;
            const uint8_t* entry = PageEntry(k, e);
            const int32_t reference = Get32(entry), valueSize = Get32(entry + 4);
            if (reference < 0) {
                // Removed: the reference it had, negated.
                int32_t offset = 0;
                // The smallest 32-bit number has no positive counterpart, so it is refused before
                // the negation.
                if (reference == std::numeric_limits<int32_t>::min() || !valueOffset(-reference, offset)) {
                    result = kErrRead;
                    break;
                }
                continue;
            }
            int32_t offset = 0;
            if (!valueOffset(reference, offset) || offset < 0 ||
                static_cast<int64_t>(offset) + valueSize > valueLength) {
                result = kErrRead;
                break;
            }
            // Reference 20 counts in slot 2. valueOffset has already made sure that the entry
            // exists, and removed keys do not get this far.
            if (refs) ++keysOfEntry[static_cast<size_t>((reference - kRefHead) / kRefEntry)];
        }
        if (previous) lastOfPage.assign(previous, previous + previousLength);
    }
    // A reference entry counts at least the keys that point at it, and no two name the
    // same value (every new value gets an entry of its own).
    std::vector<int32_t> values;
    for (size_t n = 0; n < keysOfEntry.size() && result == 0; ++n) {
        if (keysOfEntry[n] == 0) continue;
        const uint8_t* entry = refsInMemory ? &k.refTable[n * kRefEntry] : &refFile[kRefHead + n * kRefEntry];
        // A count above the number of keys passes. One below it would let ReleaseRef bring an
        // entry to 0 while a key still names it.
        if (Get32(entry) < keysOfEntry[n]) result = kErrRead;
        values.push_back(Get32(entry + 4));
    }
    // Entries are made as values are appended, so their values mostly come in order.
    if (!std::is_sorted(values.begin(), values.end())) std::sort(values.begin(), values.end());
    if (std::adjacent_find(values.begin(), values.end()) != values.end()) result = kErrRead;
    // No page stays current: the walk only read.
    k.currentPageOffset = 0;
    k.indexCursor = k.entryCursor = -1;
    k.pageDirty = false;
    return result;
}

// Writes what the handle holds in memory into the files.
int Flush(KeyFile& k) {
    if (IsReadOnly(k)) return 0;
    // Writes the page, then the index and heap, then the file head that points at them, then the
    // reference word and table. What has been written is noted just after its write succeeds, so
    // an unchanged handle writes nothing and a failed flush can be repeated.
    int r = WriteBackPage(k);
    const int32_t count = IndexCount(k);
    const int32_t indexLength = kEntrySize * (count + 1);
    // In a single file an appended value moves pageEnd without setting directoryDirty, so the
    // position is compared as well. With 2 pages the index takes 12 * 3 = 36 bytes, and the heap
    // follows directly.
    if (r == 0 && (k.directoryDirty || k.indexWrittenAt != k.pageEnd)) {
        Put32(&k.indexPage[0], indexLength);
        Put32(&k.indexPage[4], k.heapLength);
        r = WriteExact(*k.pageFile, k.pageEnd, k.indexPage.data(), static_cast<size_t>(indexLength));
        if (r == 0 && k.heapLength > 0)
            r = WriteExact(*k.pageFile, static_cast<int64_t>(k.pageEnd) + indexLength, k.heap.data(),
                           static_cast<size_t>(k.heapLength));
        if (r == 0) {
            k.indexWrittenAt = k.pageEnd;
            k.directoryDirty = false;
        }
    }
    k.header = {k.pageEnd, indexLength, k.valueCounter};
    if (r == 0 && k.header != k.writtenHeader) {
        uint8_t head[kFileHead];
        Put32(head, k.header[0]);
        Put32(head + 4, k.header[1]);
        Put32(head + 8, k.header[2]);
        r = WriteExact(*k.pageFile, 0, head, kFileHead);
        if (r == 0) k.writtenHeader = k.header;
    }
    if (r == 0 && (k.flags & kKeyFileRefs)) {
        if (k.refHighWater != k.writtenRefHighWater) {
            uint8_t word[4];
            Put32(word, k.refHighWater);
            r = WriteExact(k.refFile, 0, word, 4);
            if (r == 0) k.writtenRefHighWater = k.refHighWater;
        }
        if (r == 0 && k.refTableDirty && !k.refTable.empty()) {
            r = WriteExact(k.refFile, kRefHead, k.refTable.data(), k.refTable.size());
            if (r == 0) k.refTableDirty = false;
        }
    }
    return r;
}

// Flushes and commits.
int Checkpoint(KeyFile& k) {
    // Commits after a complete flush and not otherwise. On a failure, memory and files may
    // disagree, so the caller has to roll back or drop the handle.
    int r = Flush(k);
    if (r == 0 && k.journal && k.journal->Commit() != 0) r = kErrWrite;
    return r;
}

void Rollback(KeyFile& k) {
    // The files go back first, because the index, heap, file ends and references in memory are
    // then read from them again. The current page and the cursors are forgotten.
    if (k.journal) k.journal->Rollback();
    if (LoadDirectory(k) != 0) {
        // The files as the last commit left them could not be read back: nothing more
        // can be trusted through this handle.
        k.currentPageOffset = 0;
        k.indexCursor = k.entryCursor = -1;
    }
}

// The reference file's extension takes the letter case of the value file's.
std::string RefPathOf(const std::string& valuePath) {
    // Gives "data.dat" the partner "data.dir" and "DATA.DAT" the partner "DATA.DIR". One small
    // letter, as in ".Dat", is enough for the small form. A dot in a directory name is not taken
    // for the start of an extension.
    const size_t dot = valuePath.rfind('.');
    const bool upper = dot != std::string::npos && valuePath.find('/', dot) == std::string::npos &&
                       dot + 1 < valuePath.size() &&
                       std::none_of(valuePath.begin() + static_cast<std::ptrdiff_t>(dot) + 1, valuePath.end(),
                                    [](char c) { return c >= 'a' && c <= 'z'; });
    return ReplaceFileExtension(valuePath, upper ? "DIR" : "dir");
}

void FreeHandle(int handle) {
    auto& slot = KeyFileTable::Instance().handles[static_cast<size_t>(handle)];
    if (!slot) return;
    // The journal goes first, since it was attached to DictFile objects that live inside the
    // KeyFile.
    slot->journal.reset();
    slot.reset();
}

int OpenFiles(KeyFile& k) {
    const uint32_t f = k.flags;
    const bool readOnly = (f & kKeyFileReadOnly) != 0;
    // A file set made anew is emptied once a log left behind has been dealt with.
    auto modeOf = [&](bool readOnlyFile) { return readOnlyFile ? DictFileMode::kRead : DictFileMode::kUpdateOrCreate; };
    const bool twoFiles = (f & kKeyFileTwoFiles) != 0;
    if (k.valueFile.Open(k.valuePath, modeOf((f & (kKeyFileReadOnly | kKeyFileValuesReadOnly)) != 0)) != 0)
        return kErrOpen;
    // pageFile points to a member of the same KeyFile, so the object must stay at its address; the
    // handle table holds it through a unique_ptr for as long as it is open.
    k.pageFile = &k.valueFile;
    std::vector<DictFile*> files = {&k.valueFile};
    if (twoFiles) {
        if (k.pageFileOwn.Open(k.pagePath, modeOf(readOnly), false) != 0) return kErrOpen;
        k.pageFile = &k.pageFileOwn;
        files.push_back(&k.pageFileOwn);
    }
    if (f & kKeyFileRefs) {
        if (k.refFile.Open(k.refPath, modeOf(readOnly), false) != 0) return kErrOpen;
        files.push_back(&k.refFile);
    }
    const std::string journal = k.valuePath + "-journal";
    // A read-only handle gets no journal of its own; Checkpoint, Rollback and the update calls
    // test for that.
    if (readOnly) return DictJournal::Share(journal, files);
    k.journal = std::make_unique<DictJournal>(journal, (f & kKeyFileWriteThrough) != 0);
    for (DictFile* file : files) k.journal->Attach(*file);
    // Recovery has to come before LoadDirectory, so that the directory is read from files whose
    // leftover log has been dealt with.
    int r = k.journal->Recover();
    if (f & kKeyFileCreate) {
        // What a damaged log held is given up with the rest.
        if (r == kDictErrNotRestored) r = 0;
        if (r == 0) r = k.journal->Empty();
    }
    return r;
}

// Reads the value of the entry under the cursor for enumeration; 1, or a code.
int DeliverEntry(KeyFile& k, uint8_t* key, size_t keyCapacity, int32_t& valueLength, uint8_t* value,
                 int32_t& reference) {
    const uint8_t* e = PageEntry(k, k.entryCursor);
    const int32_t ref = Get32(e), length = Get32(e + 4);
    // Reports the needed length and writes neither key nor value. The cursor already stands on
    // this entry, so another KeyFileNext goes past it.
    if (valueLength < length) {
        valueLength = length;
        return kErrTooSmall;
    }
    if (const int r = ReturnKey(k, k.entryCursor, key, keyCapacity)) return r;
    valueLength = length;
    reference = ref;
    if (value) {
        if (const int r = ReadValue(k, ref, length, value)) return r;
    }
    return 1;
}

// Moves to the next live entry (KeyFileNext without the delivery): 1, 0 at the end.
int StepToLive(KeyFile& k, bool includeCurrent) {
    if (k.entryCursor < 0 || k.indexCursor < 0) return 0;
    // KeyFileFirst includes the current entry, because entry 0 is either the first live one or a
    // removed one to skip; KeyFileNext starts behind the entry delivered last.
    int i = includeCurrent ? k.entryCursor : k.entryCursor + 1;
    for (;;) {
        for (; i < PageCount(k); ++i) {
            if (Get32(PageEntry(k, i)) >= 0) {
                k.entryCursor = i;
                return 1;
            }
        }
        // When the page has no further live entry, the walk goes on with the next page in index
        // order. ReadPage writes back the page it leaves, so edits made during an enumeration are
        // kept.
        const int next = k.indexCursor + 1;
        if (next >= IndexCount(k)) {
            // With both cursors cleared, a further KeyFileNext returns 0 again until KeyFileFirst,
            // a search or an insertion sets a position.
            k.entryCursor = -1;
            k.indexCursor = -1;
            return 0;
        }
        if (const int r = ReadPage(k, next)) return r;
        i = 0;
    }
}

}  // namespace

KeyFileTable& KeyFileTable::Instance() {
    static KeyFileTable table;
    return table;
}

bool KeyFileIsOpen(int handle) {
    return Handle(handle) != nullptr;
}

int KeyFileOpenAt(int handle, uint32_t flags, const char* valuePath, const char* pagePath, int32_t pageSize,
                  KeyLengthFunction keyLength, KeyCompareFunction compare, int32_t indexCapacity,
                  int32_t heapCapacity, int32_t refCapacity) {
    if (handle < 0 || handle >= kKeyFileHandles) return kKeyErrHandles;
    auto& slot = KeyFileTable::Instance().handles[static_cast<size_t>(handle)];
    if (slot && slot->open) return kKeyErrHandle;
    // A page must have room for its head and one entry, 16 + 12 = 28 bytes, and the index for its
    // 12-byte head.
    if (!valuePath || !keyLength || !compare || pageSize < kPageHead + kEntrySize || indexCapacity < kFileHead ||
        heapCapacity < 0 || refCapacity < 0)
        return kErrInvalidArgument;
    if ((flags & kKeyFileTwoFiles) && !pagePath) return kErrOpen;
    // The slot is filled but not marked open, so Handle does not find it yet. The failure returns
    // below free it again.
    slot = std::make_unique<KeyFile>();
    KeyFile& k = *slot;
    k.valuePath = valuePath;
    if (flags & kKeyFileTwoFiles) k.pagePath = pagePath;
    k.refPath = RefPathOf(k.valuePath);
    k.pageSize = pageSize;
    k.keyLength = keyLength;
    k.compare = compare;
    k.indexCapacity = indexCapacity;
    k.heapCapacity = heapCapacity;
    k.refCapacity = refCapacity;
    k.openIndexCapacity = indexCapacity;
    k.openHeapCapacity = heapCapacity;
    k.flags = flags;
    const bool readOnly = (flags & kKeyFileReadOnly) != 0;
    try {
        if (!readOnly) {
            k.indexPage.assign(static_cast<size_t>(indexCapacity), 0);
            k.heap.assign(static_cast<size_t>(heapCapacity), 0);
        } else {
            k.indexPage.assign(kFileHead, 0);
        }
        k.page.assign(static_cast<size_t>(pageSize), 0);
    } catch (const std::bad_alloc&) {
        FreeHandle(handle);
        return kErrNoMemory;
    }
    Put32(&k.indexPage[0], kFileHead);
    EmptyPage(k, k.page);
    int r = OpenFiles(k);
    if (r == 0) {
        try {
            r = LoadDirectory(k);
            // A set made anew has just been emptied and has nothing to check.
            if (r == 0 && !(flags & kKeyFileCreate)) r = CheckFiles(k);
        } catch (const std::bad_alloc&) {
            r = kErrNoMemory;
        }
    }
    // Puts the head and an empty index into a new set at once. For an existing set Flush finds
    // nothing changed and writes nothing.
    if (r == 0 && !readOnly) r = Checkpoint(k);
    if (r != 0) {
        FreeHandle(handle);
        return r;
    }
    k.open = true;
    return handle;
}

int KeyFileOpen(uint32_t flags, const char* valuePath, const char* pagePath, int32_t pageSize,
                KeyLengthFunction keyLength, KeyCompareFunction compare, int32_t indexCapacity, int32_t heapCapacity,
                int32_t refCapacity) {
    auto& table = KeyFileTable::Instance();
    // Opens in the lowest free slot and returns that result, even a failure; kKeyErrHandles means
    // that the table is full.
    for (int h = 0; h < kKeyFileHandles; ++h) {
        const auto& slot = table.handles[static_cast<size_t>(h)];
        if (!slot || !slot->open)
            return KeyFileOpenAt(h, flags, valuePath, pagePath, pageSize, keyLength, compare, indexCapacity,
                                 heapCapacity, refCapacity);
    }
    return kKeyErrHandles;
}

int KeyFileClose(int handle) {
    KeyFile* k = Handle(handle);
    if (!k) return kKeyErrHandle;
    // Ends whatever update groups are open: their changes are committed with the rest, not undone.
    // A caller who wants them undone must call KeyFileEndUpdate with success false first.
    k->updateDepth = 0;
    if (const int r = Checkpoint(*k)) {
        // The handle stays open so that the caller may try again.
        Rollback(*k);
        return r;
    }
    FreeHandle(handle);
    return 0;
}

int KeyFileReopen(int handle) {
    KeyFile* k = Handle(handle);
    if (!k) return handle < 0 || handle >= kKeyFileHandles ? kKeyErrHandles : kKeyErrHandle;
    // The parameters are copied before KeyFileClose frees the KeyFile that holds them.
    // kKeyFileCreate is taken out, or reopening would empty the files. Success is 0 here, not the
    // handle number.
    const uint32_t flags = k->flags & ~kKeyFileCreate;
    const std::string valuePath = k->valuePath, pagePath = k->pagePath;
    const int32_t pageSize = k->pageSize, indexCapacity = k->openIndexCapacity, heapCapacity = k->openHeapCapacity,
                  refCapacity = k->refCapacity;
    const KeyLengthFunction keyLength = k->keyLength;
    const KeyCompareFunction compare = k->compare;
    if (const int r = KeyFileClose(handle)) return r;
    const int r = KeyFileOpenAt(handle, flags, valuePath.c_str(), pagePath.empty() ? nullptr : pagePath.c_str(),
                                pageSize, keyLength, compare, indexCapacity, heapCapacity, refCapacity);
    return r < 0 ? r : 0;
}

int KeyFileBeginUpdate(int handle) {
    KeyFile* k = Handle(handle);
    if (!k) return kKeyErrHandle;
    if (IsReadOnly(*k)) return kKeyErrReadOnly;
    // The outermost group starts a journal change, and groups inside it become savepoints of that
    // change. Each successful call needs its KeyFileEndUpdate, or later updates stay nested and
    // are not committed.
    if (k->updateDepth++ == 0) {
        if (k->journal) k->journal->Begin();
        return 0;
    }
    // A nested group can fail alone: the files get what memory holds, so that undoing
    // the group's writes leaves files to read the handle back from.
    if (const int r = Flush(*k)) {
        --k->updateDepth;
        return r;
    }
    if (k->journal) k->journal->Savepoint();
    return 0;
}

int KeyFileEndUpdate(int handle, bool success) {
    KeyFile* k = Handle(handle);
    if (!k) return kKeyErrHandle;
    if (k->updateDepth > 1) {
        --k->updateDepth;
        if (!k->journal) return 0;
        // Success of a nested group commits nothing: its changes wait for the outermost group,
        // whose failure still undoes them.
        if (success) {
            k->journal->ReleaseSavepoint();
            return 0;
        }
        k->journal->RollbackToSavepoint();
        // The outer group stays open. Memory is read back from the files as they stood at the
        // savepoint, which is why KeyFileBeginUpdate flushes before setting one.
        if (const int r = LoadDirectory(*k)) return r;
        return 0;
    }
    k->updateDepth = 0;
    // The outermost group decides. A checkpoint that fails is rolled back too, so the caller gets
    // the error and the state of the last commit.
    if (success) {
        if (const int r = Checkpoint(*k)) {
            Rollback(*k);
            return r;
        }
        return 0;
    }
    Rollback(*k);
    return 0;
}

int KeyFileFirst(int handle, uint8_t* key, size_t keyCapacity, int32_t& valueLength, uint8_t* value,
                 int32_t& reference) {
    KeyFile* k = Handle(handle);
    if (!k) return kKeyErrHandle;
    if (IndexCount(*k) <= 0) return 0;
    if (const int r = ReadPage(*k, 0)) return r;
    k->entryCursor = 0;
    const int moved = StepToLive(*k, true);
    if (moved <= 0) return moved;
    return DeliverEntry(*k, key, keyCapacity, valueLength, value, reference);
}

int KeyFileNext(int handle, uint8_t* key, size_t keyCapacity, int32_t& valueLength, uint8_t* value,
                int32_t& reference) {
    KeyFile* k = Handle(handle);
    if (!k) return kKeyErrHandle;
    const int moved = StepToLive(*k, false);
    if (moved <= 0) return moved;
    return DeliverEntry(*k, key, keyCapacity, valueLength, value, reference);
}

int KeyFileSearch(int handle, uint8_t* key, size_t keyCapacity, int32_t& valueLength, int32_t& reference) {
    KeyFile* k = Handle(handle);
    if (!k) return kKeyErrHandle;
    int32_t length = 0;
    const int r = Locate(*k, key, keyCapacity, reference, length);
    if (r <= 0) return r;
    // valueLength goes in as the room the caller has and comes out as the stored length: 10 given
    // for a 25-byte value returns kErrTooSmall with 25. The reference and the cursor are set in
    // that case too.
    const int32_t given = valueLength;
    valueLength = length;
    return length > given ? kErrTooSmall : 1;
}

int KeyFileGet(int handle, uint8_t* key, size_t keyCapacity, int32_t& valueLength, uint8_t* value,
               int32_t& reference) {
    const int r = KeyFileSearch(handle, key, keyCapacity, valueLength, reference);
    // A result of 1 means that the value fits: valueLength is now the stored length and no larger
    // than the room given, so ReadValue stays within the caller's buffer.
    if (r != 1) return r;
    KeyFile* k = Handle(handle);
    if (const int v = ReadValue(*k, reference, valueLength, value)) return v;
    return 1;
}

int KeyFileInsert(int handle, const uint8_t* key, size_t keyCapacity, int32_t valueLength, const uint8_t* value,
                  int32_t& reference, bool write) {
    KeyFile* k = Handle(handle);
    if (!k) return kKeyErrHandle;
    if (k->flags & (kKeyFileReadOnly | kKeyFileValuesReadOnly)) return kKeyErrReadOnly;
    const int32_t keyLength = SearchKeyLength(*k, key, keyCapacity);
    if (keyLength <= 0) return kErrInvalidArgument;
    if (valueLength < 0 || (write && valueLength > 0 && !value)) return kErrInvalidArgument;
    // An insertion is an update group of its own. Called alone it is committed on return; inside
    // another group it is a savepoint and can fail without undoing the earlier changes of that
    // group.
    KeyFileBeginUpdate(handle);
    int r = MakeRoom(*k, key, keyLength);
    if (r == 0) r = InsertInPage(*k, key, keyLength, valueLength, value, reference, write);
    const int end = KeyFileEndUpdate(handle, r == 0);
    // The insertion's own error goes before one from ending the group, so the caller sees the
    // first cause.
    return r != 0 ? r : end;
}

int KeyFileStore(int handle, const uint8_t* key, size_t keyCapacity, int32_t valueLength, const uint8_t* value,
                 int32_t& reference) {
    return KeyFileInsert(handle, key, keyCapacity, valueLength, value, reference, true);
}

int KeyFileRemove(int handle, const uint8_t* key, size_t keyCapacity) {
    KeyFile* k = Handle(handle);
    if (!k) return kKeyErrHandle;
    // Removal negates the reference, and references into a reference file start at 4, so the sign
    // can always show it. A plain value offset can be 0, which has no negative, so key files
    // without references are refused.
    if (!(k->flags & kKeyFileRefs) || IsReadOnly(*k)) return kKeyErrHandle;
    KeyFileBeginUpdate(handle);
    // A stored key is never longer than a page.
    std::vector<uint8_t> copy(std::max(keyCapacity, static_cast<size_t>(k->pageSize)), 0);
    if (key) std::memcpy(copy.data(), key, keyCapacity);
    int32_t reference = 0, length = 0;
    // The flag 0x200 copies the stored key back: into a copy, never the caller's key.
    int r = Locate(*k, copy.data(), copy.size(), reference, length);
    if (r == 1) {
        const int released = ReleaseRef(*k, reference);
        if (released < 0) {
            r = released;
        } else {
            uint8_t* e = PageEntry(*k, k->entryCursor);
            // Reference 20 becomes -20, while the entry keeps its key and value length. With
            // unique keys a later insertion of the key takes the entry up again, and CompactPage
            // drops it for good. The flag set below is cleared by CompactPage as well.
            Put32(e, -reference);
            SetPageWord(*k, 12, 1);
            k->pageDirty = true;
        }
    }
    // A key that is not there is no failure: the group ends normally and 0 is returned, against 1
    // for a removed key.
    const int end = KeyFileEndUpdate(handle, r >= 0);
    return r < 0 ? r : (end ? end : r);
}

int KeyFileReserveRef(int handle, int32_t& reference) {
    KeyFile* k = Handle(handle);
    if (!k) return kKeyErrHandle;
    // Foretells the reference that the next new value will get and sets nothing aside: the lowest
    // free entry, the end of the reference file or the value end, as NewRef and InsertInPage would
    // choose. An insertion in between makes the answer stale.
    if (k->flags & kKeyFileRefs) {
        if (k->flags & kKeyFileRefsInMemory) {
            size_t bit = 0;
            while (bit < static_cast<size_t>(k->refCapacity) && bit / 32 < k->refBitmap.size() && BitUsed(*k, bit)) ++bit;
            reference = static_cast<int32_t>(kRefHead + bit * kRefEntry);
        } else {
            reference = static_cast<int32_t>(k->refFile.Length());
        }
        return 0;
    }
    // Without references, a value stored in place may keep its old position, so the next one
    // cannot be told beforehand.
    if (k->flags & kKeyFileInPlace) return kErrInvalidArgument;
    reference = k->valueEnd;
    return 0;
}

int KeyFileAddKey(int handle, const uint8_t* key, size_t keyCapacity, int32_t valueLength, int32_t reference) {
    KeyFile* k = Handle(handle);
    if (!k) return kKeyErrHandle;
    if (!(k->flags & kKeyFileRefs) || IsReadOnly(*k)) return kKeyErrHandle;
    const int32_t keyLength = SearchKeyLength(*k, key, keyCapacity);
    if (keyLength <= 0) return kErrInvalidArgument;
    KeyFileBeginUpdate(handle);
    // Gives a value that is already stored one more key. No value bytes are written, and
    // valueLength is stored as the caller gives it, so it must be the length of the value behind
    // `reference`.
    int r = MakeRoom(*k, key, keyLength);
    if (r == 0) {
        const SearchResult s = SearchPage(*k, key, static_cast<size_t>(keyLength));
        uint8_t* e = nullptr;
        if (s.found >= 0 && (k->flags & kKeyFileUnique)) {
            e = PageEntry(*k, s.found);
            Put32(e + 8, PlaceKey(k->page, key, keyLength));
            k->entryCursor = s.found;
        } else {
            const int at = s.found >= 0 ? s.found : s.lower >= 0 ? s.lower + 1 : std::max(s.upper, 0);
            e = OpenEntry(*k, at, key, keyLength);
            k->entryCursor = at;
        }
        Put32(e, reference);
        Put32(e + 4, valueLength);
        k->pageDirty = true;
        // Counted after the entry is placed: when the reference is invalid or free, the error
        // makes KeyFileEndUpdate undo the entry as well.
        r = AddRef(*k, reference);
    }
    const int end = KeyFileEndUpdate(handle, r == 0);
    return r != 0 ? r : end;
}

int KeyFileGetFiles(int handle, DictFile*& valueFile, DictFile*& pageFile) {
    KeyFile* k = Handle(handle);
    if (!k) return kKeyErrHandle;
    // The pointers still belong to the handle and end with KeyFileClose. In a single file both
    // name the same DictFile.
    valueFile = &k->valueFile;
    pageFile = k->pageFile;
    return 0;
}

int KeyFileCheckValues(int handle, const KeyValueLengthFunction& measure) {
    KeyFile* k = Handle(handle);
    if (!k || !measure) return kKeyErrHandle;
    constexpr uint32_t kAppendedInOrder = kKeyFileRefs | kKeyFileTwoFiles;
    // The check needs values appended one after another to a file of their own, with reference
    // entries that are not used again. Other layouts return 0 without being looked at.
    if ((k->flags & (kAppendedInOrder | kKeyFileRefsInMemory)) != kAppendedInOrder) return 0;
    // The entries up to the last one committed; a change that never committed may have
    // appended entries and values past them.
    const int64_t refLength = std::min<int64_t>(k->refFile.Length(), int64_t{k->refHighWater} + kRefEntry);
    const int64_t valueLength = k->valueFile.Length();
    std::vector<uint8_t> refs(static_cast<size_t>(std::max<int64_t>(refLength - kRefHead, 0)));
    if (!refs.empty() && ReadExact(k->refFile, kRefHead, refs.data(), refs.size()) != 0) return kErrRead;
    // The values pass through a window of the value file that holds the longest whole.
    constexpr int64_t kWindow = int64_t{1} << 20, kLongest = int64_t{1} << 16;
    std::vector<uint8_t> window;
    int64_t windowAt = 0, offset = 0;
    for (size_t at = 0; at + kRefEntry <= refs.size(); at += kRefEntry) {
        // An entry's offset must equal the sum of the lengths before it: with values of 10 and 6
        // bytes, the first three entries say 0, 10 and 16.
        if (Get32(&refs[at + 4]) != offset || offset >= valueLength) return kErrRead;
        const int64_t windowEnd = windowAt + static_cast<int64_t>(window.size());
        // A new window starts at the current value when fewer than 65536 bytes are left and the
        // file goes on: with a window from 0 to 1048576, offset 1000000 leaves 48576, so the
        // window is read again from 1000000.
        if (window.empty() || (windowEnd - offset < kLongest && windowEnd < valueLength)) {
            windowAt = offset;
            window.resize(static_cast<size_t>(std::min(kWindow, valueLength - offset)));
            if (ReadExact(k->valueFile, windowAt, window.data(), window.size()) != 0) return kErrRead;
        }
        const auto available = static_cast<size_t>(windowAt + static_cast<int64_t>(window.size()) - offset);
        const int32_t length = measure(static_cast<int32_t>(kRefHead + at), &window[static_cast<size_t>(offset - windowAt)],
                                       available);
        // The measured length moves the walk forward, so 0 would stop it from advancing, and a
        // length beyond the window would leave the next offset outside the bytes read.
        if (length <= 0 || static_cast<size_t>(length) > available) return kErrRead;
        offset += length;
    }
    return 0;
}

int KeyFileResolveRef(int handle, int32_t reference, int32_t& offset, int32_t& count) {
    KeyFile* k = Handle(handle);
    if (!k) return kKeyErrHandle;
    return RefRead(*k, reference, count, offset);
}

int KeyFileReadAt(int64_t position, void* buffer, int32_t length, int count, DictFile* stream) {
    if (!stream || length < 0 || count != 1) return kErrSeek;
    // A negative position means the stream's own. After a success the position stands behind the
    // bytes read, so repeated calls with -1 read on; a failure leaves it as it was.
    const int64_t at = position < 0 ? stream->position() : position;
    const int r = ReadExact(*stream, at, buffer, static_cast<size_t>(length));
    if (r == 0) stream->Seek(at + length);
    return r;
}

int KeyFileWriteAt(int64_t position, const void* buffer, int32_t length, int count, DictFile* stream) {
    if (!stream || length < 0 || count != 1) return kErrSeek;
    // Chooses and advances the position as KeyFileReadAt does, so reads and writes with -1 on one
    // stream continue each other.
    const int64_t at = position < 0 ? stream->position() : position;
    const int r = WriteExact(*stream, at, buffer, static_cast<size_t>(length));
    if (r == 0) stream->Seek(at + length);
    return r;
}

// Builds the journal and reference names the same way as OpenFiles and KeyFileOpenAt do; a change
// to the naming has to be made in both places, or the stamp would look at other files.
std::string KeyFileCommitStamp(const std::string& valuePath, const std::string& pagePath) {
    // Files a set does not use are not there: they only add to the mark.
    return DictCommitStamp(valuePath + "-journal", {valuePath, pagePath, RefPathOf(valuePath)});
}

}  // namespace tq
