/*
 * Stores dictionary entries as records in a value file, with a hash index in a second file that
 * leads from keys to record offsets. Open settles the journal and loads the header, code table and
 * index; Find and Scan then read records into a shared page pool and hand out cursors, whose
 * bodies the decode functions walk item by item. Changes run between BeginUpdate and EndUpdate,
 * and the outermost EndUpdate writes names, header and index and commits, or rolls back and
 * reloads. Cursors must be released newest first, and opening a store invalidates those of all
 * stores.
 */
#include "tq/dictionary/dictionary_store.h"

#include <strings.h>

#include <algorithm>
#include <cstring>

#include "tq/dictionary/attribute_vocabulary.h"
#include "tq/dictionary/dict_entry_state.h"
#include "tq/dictionary/disk_case.h"

namespace tq {

namespace {

// A record starts with 16 bytes: stride at 0, used length at 2, body offset at 4 (0 marks a
// deleted record), first key offset at 8 and up to six more at 10 to 15, ended by a 0. These
// offsets count from the record's start, so one below 16 would point into the head itself.
constexpr size_t kHeadSize = 16;
// Records are read 128 bytes at first; only a longer one costs a second read.
constexpr size_t kFirstRead = 128;
constexpr int32_t kMaxLocalCode = kLocalCodeCount - 1;

uint16_t U16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
void PutU16(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

// Needs s.header filled beforehand. A later change to one of these fields must also be put into
// the header bytes, because only those are written to the file.
void LoadHeaderFields(DictionaryStore& s) {
    s.dataStart = static_cast<int32_t>(StoreHeaderGet(s.header, 8, 4));
    s.flag84 = static_cast<int32_t>(StoreHeaderGet(s.header, 84, 1));
    s.recordCount = static_cast<int32_t>(StoreHeaderGet(s.header, 85, 4));
    s.mode = static_cast<int32_t>(StoreHeaderGet(s.header, 89, 1));
    s.reserved90 = static_cast<int32_t>(StoreHeaderGet(s.header, 90, 4));
    s.valueNamePageOffset = static_cast<int32_t>(StoreHeaderGet(s.header, 94, 4));
}

// A record of a store read at a data offset into `out`: the bytes read, or -1.
int64_t ReadRaw(DictionaryStore& s, int32_t dataOffset, uint8_t* out, size_t count) {
    if (dataOffset < 0) return -1;
    // Data offsets count from dataStart, so with a dataStart of 1024 offset 4 is file position
    // 1028.
    return s.file.ReadAt(static_cast<int64_t>(s.dataStart) + dataOffset, out, count);
}

// The name of a code as the value-name page lists it.
const char* ValueName(int16_t code) {
    const AttrCodeRow* row = AttrCodeEntry(code);
    if (!row) return nullptr;
    if (!row->codeName.empty()) return row->codeName.c_str();
    if (!row->jpName.empty()) return row->jpName.c_str();
    return nullptr;
}

int16_t HandOutLocal(DictionaryStore& s, int16_t global) {
    // A global code outside the table gets local 0, which decodes back to 0. Valid codes get the
    // next free number, starting at 1, and keep it; -1 means that the numbers have run out. The
    // new pair exists only in memory until WriteValueNames stores its name.
    if (global <= 0 || global >= kLocalCodeCount) return 0;
    if (s.globalToLocal[static_cast<size_t>(global)] == 0) {
        if (s.localCount > kMaxLocalCode) return -1;
        s.localToGlobal[static_cast<size_t>(s.localCount)] = global;
        s.globalToLocal[static_cast<size_t>(global)] = static_cast<int16_t>(s.localCount);
        ++s.localCount;
    }
    return s.globalToLocal[static_cast<size_t>(global)];
}

// Reads one item of a body: its tag and number, the cursor moving past it (and past a
// string's bytes, of which at most `limit` are copied to `text`).
int DecodeItem(StoreCursor* c, uint32_t& value, char* text, size_t limit) {
    value = 0;
    if (!c || !c->position || c->position >= c->end) {
        if (text) text[0] = 0;
        return kValueEnd;
    }
    uint32_t v = 0;
    int shift = 0;
    uint8_t last = 0;
    bool ended = false;
    while (c->position < c->end) {
        last = *c->position++;
        // Each byte carries six bits, lowest group first, and a byte with either top bit set ends
        // the number. Groups beyond 32 bits are consumed but not added, since shifting a 32-bit
        // value that far is undefined.
        if (shift < 32) v |= static_cast<uint32_t>(last & 0x3F) << shift;
        shift += 6;
        if (last & 0xC0) {
            ended = true;
            break;
        }
    }
    value = v;
    // A body that ends inside an item ends it as a code.
    const uint8_t tag = ended ? static_cast<uint8_t>(last & 0xC0) : kValueTagCode;
    if (tag == kValueTagCode) {
        // Codes in a body are local to their store, so the caller receives the global code, or 0
        // when the table has none.
        value = static_cast<uint32_t>(static_cast<uint16_t>(ValueCodeGlobal(c, static_cast<int32_t>(v))));
        return kValueCode;
    }
    if (tag == kValueTagInteger) return kValueInteger;
    const size_t available = static_cast<size_t>(c->end - c->position);
    // A string length that claims more than the body holds is cut to what is there. The cursor
    // then skips the whole string, while value tells only how many bytes were copied, so a longer
    // string is shortened without upsetting the next item.
    const size_t whole = std::min<size_t>(v, available);
    const size_t copied = std::min(whole, limit);
    if (text) {
        std::memcpy(text, c->position, copied);
        text[copied] = 0;
    }
    c->position += whole;
    value = static_cast<uint32_t>(copied);
    return kValueString;
}

int LoadValueNames(DictionaryStore& s) {
    // Local numbers are not stored anywhere: the first name on the page is local code 1, the
    // second 2, and so on. The order of the page must therefore never change. A store without a
    // page is valid and starts with an empty table.
    s.localToGlobal.fill(0);
    s.globalToLocal.fill(0);
    s.localCount = 1;
    s.storedCount = 1;
    if (s.valueNamePageOffset == 0) return 0;
    StoreCursor* page = DictionaryStoreReadRecord(s, s.valueNamePageOffset, true);
    if (!page) return -1;
    // The lookup by name below runs in name mode 1, and both the mode and the last error are put
    // back at the end so that loading leaves no trace for the caller.
    const int previousMode = SetNameMode(1);
    const int previousError = DictEntryLastError();
    int rc = 0;
    char name[256];
    // The page's own codes mean nothing: it only lists names.
    for (;;) {
        uint8_t* before = page->position;
        if (before >= page->end) break;
        // Read the item raw: a code item here would be mapped through the table being built.
        uint32_t v = 0;
        int shift = 0;
        uint8_t last = 0;
        bool ended = false;
        while (page->position < page->end) {
            last = *page->position++;
            if (shift < 32) v |= static_cast<uint32_t>(last & 0x3F) << shift;
            shift += 6;
            if (last & 0xC0) {
                ended = true;
                break;
            }
        }
        // An item that is not a finished string is passed over without using up a local number.
        if (!ended || (last & 0xC0) != kValueTagString) continue;
        const size_t available = static_cast<size_t>(page->end - page->position);
        const size_t whole = std::min<size_t>(v, available);
        const size_t copied = std::min<size_t>(whole, 255);
        std::memcpy(name, page->position, copied);
        name[copied] = 0;
        page->position += whole;
        if (s.localCount > kMaxLocalCode) {
            rc = -1;
            break;
        }
        int16_t code = 0;
        // A name this vocabulary does not know still takes its local number, mapped to global 0.
        // Skipping it would shift all later names by one and make bodies decode to wrong codes.
        if (!DictEntryFindCode(name, &code) || code <= 0 || code >= kLocalCodeCount) code = 0;
        s.localToGlobal[static_cast<size_t>(s.localCount)] = code;
        // When two names lead to the same global code, both local numbers decode to it and the
        // later one is used for encoding.
        if (code) s.globalToLocal[static_cast<size_t>(code)] = static_cast<int16_t>(s.localCount);
        ++s.localCount;
    }
    SetDictEntryError(previousError);
    SetNameMode(previousMode);
    // What came from the page counts as stored, so the next write adds only codes handed out after
    // this point.
    s.storedCount = s.localCount;
    DictionaryStoreReleaseRecord(page);
    return rc;
}

// Writes the names of the local codes handed out since the last write. 0 or -1.
int WriteValueNames(DictionaryStore& s) {
    if (s.storedCount >= s.localCount) return 0;
    // The page has a fixed stride and can grow in place: new names go behind the used bytes and
    // the whole page is written back over itself.
    std::vector<uint8_t> page(static_cast<size_t>(kValueNamePageStride), 0);
    size_t used = kHeadSize;
    int32_t pageOffset = s.valueNamePageOffset;
    if (pageOffset != 0) {
        if (ReadRaw(s, pageOffset, page.data(), page.size()) < static_cast<int64_t>(kHeadSize)) return -1;
        used = U16(&page[2]);
        if (used < kHeadSize || used > page.size() || page[4] == 0) return -1;
    } else {
        page[4] = kHeadSize;
        // The first page goes to the end of the value file. In a new store that is file position
        // 1028, which gives data offset 4.
        pageOffset = static_cast<int32_t>(s.file.Length() - s.dataStart);
    }
    uint8_t* out = page.data() + used;
    const uint8_t* end = page.data() + page.size();
    for (int32_t local = s.storedCount; local < s.localCount; ++local) {
        const char* name = ValueName(s.localToGlobal[static_cast<size_t>(local)]);
        // A code without a name cannot be written; nor can a page that would overflow.
        if (!name) return -1;
        out = ValueCodePutString(name, std::strlen(name), out, end);
        if (!out) return -1;
    }
    used = static_cast<size_t>(out - page.data());
    PutU16(&page[0], static_cast<uint32_t>(kValueNamePageStride));
    PutU16(&page[2], static_cast<uint32_t>(used));
    if (s.file.WriteAt(static_cast<int64_t>(s.dataStart) + pageOffset, page.data(), page.size()) != 0) return -1;
    // Only a newly placed page changes the header. Setting headerDirty here is why names must be
    // written before the header.
    if (s.valueNamePageOffset != pageOffset) {
        s.valueNamePageOffset = pageOffset;
        StoreHeaderPut(s.header, 94, 4, static_cast<uint32_t>(pageOffset));
        s.headerDirty = true;
    }
    s.storedCount = s.localCount;
    return 0;
}

// Writes what the store holds in memory and commits. 0 or -1; a failure undoes the
// whole transaction.
int Checkpoint(DictionaryStore& s) {
    if (s.readOnly || !s.file.IsOpen()) return 0;
    // The order matters: writing names can change the header, and the commit must come last so
    // that names, header and index take effect together. A step that fails keeps the later ones
    // from running.
    bool ok = WriteValueNames(s) == 0;
    if (ok && s.headerDirty) {
        ok = StoreHeaderWrite(s.file, s.header) == 0;
        if (ok) s.headerDirty = false;
    }
    if (ok) ok = HashIndexFlush(s.index) == 0;
    if (ok && s.journal) ok = s.journal->Commit() == 0;
    if (ok) return 0;
    // The update depth is 0 whenever this runs, so the call takes the branch for failures outside
    // an update: it rolls the journal back and reloads.
    DictionaryStoreEndUpdate(s, false);
    return -1;
}

// Brings the memory back to the files after a rollback.
void Reload(DictionaryStore& s) {
    // The name table is loaded after the header because it needs valueNamePageOffset and dataStart
    // from there. Local codes handed out during the undone update disappear with it.
    if (StoreHeaderRead(s.file, s.header) == 0) LoadHeaderFields(s);
    s.headerDirty = false;
    LoadValueNames(s);
    HashIndexReload(s.index);
}

void GiveInitialLocalCodes(DictionaryStore& s) {
    // These kinds get the lowest local numbers in a new store. A local code below 64 fits in one
    // byte of a body, one from 64 to 4095 in two.
    for (int kind : {kKindPos, kKindIt}) {
        for (int code = 1; code <= attr::kLastCode; ++code)
            if (AttrKindOf(code) == kind) HandOutLocal(s, static_cast<int16_t>(code));
    }
}

// Key bytes of a record read (`have` bytes at `record`): whether the key at `offset`
// equals the search key, or -1 when more of the record has to be read to tell.
int KeyMatches(const uint8_t* record, size_t have, size_t offset, const char* key, int32_t keyLength) {
    if (offset < kHeadSize) return 0;
    // The terminating NUL is part of the comparison, so a key that only begins with the search
    // text does not match. A key at offset 100 with 30 bytes needs 131 bytes, more than the first
    // read of 128, and gives -1.
    const size_t need = offset + static_cast<size_t>(keyLength) + 1;
    if (need > have) return -1;
    return std::memcmp(record + offset, key, static_cast<size_t>(keyLength)) == 0 &&
                   record[offset + static_cast<size_t>(keyLength)] == 0
               ? 1
               : 0;
}

}  // namespace

JdcPaths JdcFilePaths(const std::string& basePath) {
    JdcPaths p;
    const size_t n = basePath.size();
    // The extension counts in any letter case, and a bare ".jdc" is not taken as a named file.
    // "a.JDC" is used as it stands, while "a" becomes "a.jdc" before the disk is asked.
    const bool named = n > 4 && basePath[n - 4] == '.' && strcasecmp(basePath.c_str() + n - 3, "jdc") == 0;
    // A value file named with its extension keeps that name's case when it is not there yet.
    std::string value = FileInDiskCase(named ? basePath : basePath + ".jdc");
    if (value.empty()) value = named ? basePath : basePath + ".jdc";
    const bool upper = ExtensionIsUpper(value);
    // The extension is four bytes long on each path that reaches this line, so cutting four leaves
    // the stem.
    p.base = value.substr(0, value.size() - 4);
    p.value = value;
    p.index = PartInDiskCase(p.base, ".idx", upper);
    // The index is opened as base plus extension: a match whose stem differs in case cannot be.
    if (p.index.compare(0, p.base.size(), p.base) != 0) p.index = p.base + (upper ? ".IDX" : ".idx");
    p.indexExtension = p.index.substr(p.base.size());
    return p;
}

StorePools& StorePools::Instance() {
    // One pool serves all stores in the process: a single block of bytes used as a stack for
    // records, and a fixed set of cursors on a free list.
    static StorePools pools;
    if (pools.pages.empty()) {
        pools.pages.assign(kStorePageSize * kStorePageCount, 0);
        pools.ResetPools();
    }
    return pools;
}

void StorePools::ResetPools() {
    freeList = nullptr;
    // Linking from the last cursor back to the first makes cursor 0 the first one handed out.
    for (int i = kStoreCursorCount - 1; i >= 0; --i) {
        cursors[static_cast<size_t>(i)] = StoreCursor();
        cursors[static_cast<size_t>(i)].next = freeList;
        freeList = &cursors[static_cast<size_t>(i)];
    }
    top = 0;
    // Cursors remember the generation they were made in. Raising it makes Release ignore cursors
    // from before the reset, which would otherwise set top to a place that no longer belongs to
    // them.
    ++generation;
}

// ---- value code ----

uint8_t* ValueCodeEncode(uint32_t value, uint8_t tag, uint8_t* out, const uint8_t* end) {
    // Null passes straight through, so several calls can be chained and checked once at the end.
    if (!out) return nullptr;
    do {
        if (out >= end) return nullptr;
        const auto group = static_cast<uint8_t>(value & 0x3F);
        // The byte holding the last group also carries the tag. The value 100 becomes 36 and then
        // 1 with the tag; 0 still takes one byte, the tag alone.
        value >>= 6;
        *out++ = value == 0 ? static_cast<uint8_t>(group | tag) : group;
    } while (value != 0);
    return out;
}

uint8_t* ValueCodePutCode(DictionaryStore& store, int16_t globalCode, uint8_t* out, const uint8_t* end) {
    // Encoding can change the store, since a code used for the first time receives its local
    // number here. That number must reach the name page, which happens at the next checkpoint.
    const int16_t local = HandOutLocal(store, globalCode);
    if (local < 0) return nullptr;
    return ValueCodeEncode(static_cast<uint32_t>(local), kValueTagCode, out, end);
}

uint8_t* ValueCodePutString(const char* text, size_t length, uint8_t* out, const uint8_t* end) {
    // The byte length goes first and the text follows without a NUL. On null the bytes already
    // written at out are left behind, so the caller has to discard them.
    out = ValueCodeEncode(static_cast<uint32_t>(length), kValueTagString, out, end);
    if (!out || static_cast<size_t>(end - out) < length) return nullptr;
    std::memcpy(out, text, length);
    return out + length;
}

uint8_t* ValueCodePutInteger(uint32_t value, uint8_t* out, const uint8_t* end) {
    return ValueCodeEncode(value, kValueTagInteger, out, end);
}

int ValueCodeDecode(StoreCursor* cursor, uint32_t& value, char* textBuffer) {
    // textBuffer needs 256 bytes here and 2048 in the long variant, for the limit and a NUL. It
    // may be null when the text is not wanted, and code and integer items leave it untouched.
    return DecodeItem(cursor, value, textBuffer, 255);
}

int ValueCodeDecodeLong(StoreCursor* cursor, uint32_t& value, char* textBuffer) {
    return DecodeItem(cursor, value, textBuffer, 2047);
}

int16_t ValueCodeGlobal(const StoreCursor* cursor, int32_t localCode) {
    if (!cursor || !cursor->store || localCode <= 0 || localCode >= kLocalCodeCount) return 0;
    return cursor->store->localToGlobal[static_cast<size_t>(localCode)];
}

// ---- records ----

StoreCursor* DictionaryStoreReadRecord(DictionaryStore& store, int32_t dataOffset, bool skipDeleted) {
    auto& pools = StorePools::Instance();
    // The room test covers the full first read, even if the record turns out shorter. The read
    // lands at top, but the room is claimed only further down, so the early returns have nothing
    // to give back.
    if (!store.file.IsOpen() || pools.pages.size() - pools.top < kFirstRead + 1) return nullptr;
    uint8_t* record = pools.pages.data() + pools.top;
    const int64_t n = ReadRaw(store, dataOffset, record, kFirstRead);
    if (n < static_cast<int64_t>(kHeadSize)) return nullptr;
    if (skipDeleted && record[4] == 0) return nullptr;
    const size_t length = U16(&record[2]);
    if (length < kHeadSize || pools.top + length >= pools.pages.size()) return nullptr;
    // Near the end of the file the first read may return fewer than 128 bytes, which is fine as
    // long as the record itself is complete.
    if (length > static_cast<size_t>(n)) {
        const auto rest = static_cast<int64_t>(length) - n;
        if (ReadRaw(store, dataOffset + static_cast<int32_t>(n), record + n, static_cast<size_t>(rest)) != rest)
            return nullptr;
    }
    StoreCursor* cursor = pools.freeList;
    if (!cursor) return nullptr;
    pools.freeList = cursor->next;
    // Only the used length is claimed; bytes of the first read beyond it may be overwritten by the
    // next record.
    pools.top += length;
    cursor->next = nullptr;
    cursor->offset = dataOffset;
    // The 16-bit fields are kept signed in the cursor, so Scan casts them back to unsigned before
    // it adds them up.
    cursor->stride = static_cast<int16_t>(U16(&record[0]));
    cursor->length = static_cast<int16_t>(length);
    cursor->record = record;
    // For a deleted record byte 4 is 0, so position points at the head itself. Callers that read
    // with skipDeleted false must look at that byte before decoding.
    cursor->position = record + std::min<size_t>(record[4], length);
    cursor->end = record + length;
    cursor->store = &store;
    cursor->generation = pools.generation;
    return cursor;
}

void DictionaryStoreReleaseRecord(StoreCursor* cursor) {
    auto& pools = StorePools::Instance();
    // The cleared record pointer makes a second release of the same cursor do nothing.
    if (!cursor || cursor->generation != pools.generation || !cursor->record) return;
    // The pool is a stack: top falls back to this record's start, which also gives up the room of
    // records read after it. Release in the reverse order of reading.
    pools.top = static_cast<size_t>(cursor->record - pools.pages.data());
    cursor->record = nullptr;
    cursor->next = pools.freeList;
    pools.freeList = cursor;
}

StoreCursor* DictionaryStoreFind(DictionaryStore& store, const char* key, int32_t keyLength, int32_t& counter) {
    if (!key || keyLength < 0 || keyLength > 254) return nullptr;
    // A counter of 0 starts a new search; passing the same counter again continues to the next
    // record with the key. The probe position lives in store.index, so another search on the same
    // store must not come between two such calls.
    if (counter == 0) {
        if (HashIndexFindFirst(store.index, key, keyLength) != 0) return nullptr;
        ++counter;
    }
    auto& pools = StorePools::Instance();
    for (;;) {
        // The index only proposes candidates. Each one is checked against the keys in the record,
        // and the loop goes on until one matches or the index returns 0.
        const uint32_t candidate = HashIndexProbe(store.index);
        if (candidate == 0) return nullptr;
        const auto dataOffset =
            static_cast<int64_t>(candidate) * (store.Aligned() ? 2 : 1);
        // The index of an aligned store holds half offsets, so candidate 50 means data offset 100.
        // The product is formed in 64 bits, and one beyond the 32-bit offset range is skipped.
        if (dataOffset > 0x7FFFFFFF) continue;
        if (pools.pages.size() - pools.top < kFirstRead + 1) return nullptr;
        // The head is read into free pool room without claiming it. A match is read again through
        // ReadRecord, which claims the room and supplies the cursor.
        uint8_t* head = pools.pages.data() + pools.top;
        const int64_t n = ReadRaw(store, static_cast<int32_t>(dataOffset), head, kFirstRead);
        if (n < static_cast<int64_t>(kHeadSize)) return nullptr;
        if (head[4] == 0) continue;
        const size_t length = U16(&head[2]);
        std::array<size_t, 7> offsets{head[8]};
        size_t keys = 1;
        // The first key offset stands alone at 8; the others follow at 10 to 15 up to the first 0,
        // making at most seven keys.
        for (int k = 10; k < 16 && head[k]; ++k) offsets[keys++] = head[k];
        bool matched = false;
        bool needWhole = false;
        for (size_t k = 0; k < keys && !matched; ++k) {
            if (offsets[k] >= length) continue;
            const int m = KeyMatches(head, std::min(static_cast<size_t>(n), length), offsets[k], key, keyLength);
            if (m == 1) matched = true;
            // This does not end the loop, since another key of the same record may still match
            // within the bytes at hand and save the longer read.
            if (m < 0) needWhole = true;
        }
        if (!matched && needWhole && length > static_cast<size_t>(n)) {
            // A long key runs past the first read: compare it in the whole record.
            StoreCursor* whole = DictionaryStoreReadRecord(store, static_cast<int32_t>(dataOffset), true);
            if (!whole) continue;
            for (size_t k = 0; k < keys && !matched; ++k) {
                if (offsets[k] < length &&
                    KeyMatches(whole->record, length, offsets[k], key, keyLength) == 1)
                    matched = true;
            }
            // This cursor already has its position at the body, so it can be returned directly. It
            // is released only when no key matched.
            if (matched) return whole;
            DictionaryStoreReleaseRecord(whole);
            continue;
        }
        if (matched) {
            StoreCursor* cursor = DictionaryStoreReadRecord(store, static_cast<int32_t>(dataOffset), true);
            if (cursor) return cursor;
        }
    }
}

int DictionaryStoreBeginUpdate(DictionaryStore& store) {
    if (store.readOnly || !store.file.IsOpen()) return -1;
    // Updates nest, and only the outermost one starts the journal. Append and MarkDeleted can thus
    // run alone or as steps of a larger update that is committed as a whole.
    if (store.updateDepth++ == 0 && store.journal) store.journal->Begin();
    return 0;
}

int DictionaryStoreEndUpdate(DictionaryStore& store, bool success) {
    if (store.updateDepth <= 0) {
        // A failed checkpoint outside of any update.
        if (!success && store.journal) {
            // With no update open this undoes what the journal holds and brings the memory back in
            // line with the files.
            store.journal->Rollback();
            Reload(store);
        }
        return success ? 0 : -1;
    }
    // An inner end only counts down and reports; it neither commits nor rolls back. The outer
    // caller must pass a failure on as success = false, or the parts already written would be
    // committed.
    if (--store.updateDepth > 0) return success ? 0 : -1;
    if (success) return Checkpoint(store);
    if (store.journal) store.journal->Rollback();
    Reload(store);
    return -1;
}

int DictionaryStoreAppend(DictionaryStore& store, uint8_t* record, int32_t length) {
    if (!record || length < static_cast<int32_t>(kHeadSize) || length > kStoreMaxRecord || store.readOnly) return -1;
    // Body and keys must lie inside the record, every key terminated and short enough
    // for the index.
    if (record[4] < kHeadSize || record[4] > length || record[8] < kHeadSize) return -1;
    // The same key layout as in Find. The offsets are collected once and used again below for the
    // index entries.
    std::array<uint8_t, 7> keyOffsets{record[8]};
    size_t keys = 1;
    for (int k = 10; k < 16 && record[k]; ++k) keyOffsets[keys++] = record[k];
    for (size_t k = 0; k < keys; ++k) {
        const size_t at = keyOffsets[k];
        if (at < kHeadSize || at >= static_cast<size_t>(length)) return -1;
        const auto* p = reinterpret_cast<const char*>(record + at);
        const size_t len = strnlen(p, static_cast<size_t>(length) - at);
        // Finding no NUL within the record makes len equal to the bytes left. The limit of 254 is
        // the one Find applies, so a longer key could not be looked up.
        if (len >= static_cast<size_t>(length) - at || len > 254) return -1;
    }
    if (DictionaryStoreBeginUpdate(store) != 0) return -1;
    const bool padded = store.Aligned() && (length % 2) == 1;
    // Length and stride are written into the caller's buffer, replacing what was there. In an
    // aligned store a record of 35 bytes gets stride 36 and a zero byte behind it, so the next
    // record starts at an even offset again.
    PutU16(&record[2], static_cast<uint32_t>(length));
    PutU16(&record[0], static_cast<uint32_t>(length + (padded ? 1 : 0)));
    const int64_t position = store.file.Length();
    // New records go to the end of the file; room left by deleted ones is not reused.
    const int64_t dataOffset = position - store.dataStart;
    bool ok = dataOffset > 0 && dataOffset <= 0x7FFFFFFF &&
              store.file.WriteAt(position, record, static_cast<size_t>(length)) == 0;
    if (ok && padded) {
        const uint8_t zero = 0;
        ok = store.file.WriteAt(position + length, &zero, 1) == 0;
    }
    if (ok) {
        ++store.recordCount;
        StoreHeaderPut(store.header, 85, 4, static_cast<uint32_t>(store.recordCount));
        store.headerDirty = true;
        // Halving loses nothing because aligned stores begin at offset 4 and use even strides.
        const auto value = static_cast<uint32_t>(store.Aligned() ? dataOffset / 2 : dataOffset);
        // Each key gets its own index entry with the same value, so the record is found under any
        // of them. The first insert that fails ends the loop and makes the whole update fail.
        for (size_t k = 0; k < keys && ok; ++k)
            ok = HashIndexInsert(store.index, reinterpret_cast<const char*>(record + keyOffsets[k]), value) == 0;
    }
    return DictionaryStoreEndUpdate(store, ok);
}

int DictionaryStoreMarkDeleted(DictionaryStore& store, int32_t dataOffset) {
    if (store.readOnly || dataOffset <= 0) return -1;
    uint8_t head[kHeadSize];
    if (ReadRaw(store, dataOffset, head, kHeadSize) != static_cast<int64_t>(kHeadSize)) return -1;
    // A record deleted already is not counted off twice.
    if (head[4] == 0) return 0;
    if (DictionaryStoreBeginUpdate(store) != 0) return -1;
    // Clearing the body offset is the whole deletion. Stride and length stay, so Scan can still
    // step over the record, and its bytes remain in the file.
    head[4] = 0;
    const bool ok = store.file.WriteAt(static_cast<int64_t>(store.dataStart) + dataOffset, head, kHeadSize) == 0;
    if (ok) {
        --store.recordCount;
        StoreHeaderPut(store.header, 85, 4, static_cast<uint32_t>(store.recordCount));
        store.headerDirty = true;
    }
    return DictionaryStoreEndUpdate(store, ok);
}

int DictionaryStoreDelete(DictionaryStore& store, StoreCursor* cursor) {
    // The cursor must still be held and belong to this store, because keys and offset are taken
    // from it.
    if (!cursor || !cursor->record || cursor->store != &store) return -1;
    if (DictionaryStoreBeginUpdate(store) != 0) return -1;
    const uint8_t* r = cursor->record;
    const auto length = static_cast<size_t>(cursor->length);
    // Has to be computed just as in Append, since the index entry is identified by key and value
    // together.
    const auto value = static_cast<uint32_t>(store.Aligned() ? cursor->offset / 2 : cursor->offset);
    std::array<std::string, 7> keys;
    size_t count = 0;
    auto take = [&](size_t at) {
        if (at < kHeadSize || at >= length) return;
        keys[count++].assign(reinterpret_cast<const char*>(r + at), strnlen(reinterpret_cast<const char*>(r + at), length - at));
    };
    take(r[8]);
    for (int k = 10; k < 16 && r[k]; ++k) take(r[k]);
    const int32_t offset = cursor->offset;
    // The results are not checked. An entry left behind would not bring the record back, because
    // Find passes over records whose body offset is 0.
    for (size_t k = 0; k < count; ++k) HashIndexRemove(store.index, keys[k].c_str(), value);
    const int rc = DictionaryStoreMarkDeleted(store, offset);
    // MarkDeleted ran as an inner update, so its failure is passed on here to roll back the index
    // changes as well.
    return DictionaryStoreEndUpdate(store, rc == 0) == 0 ? rc : -1;
}

void DictionaryStoreScan(DictionaryStore& store, const std::function<void(StoreCursor*)>& visit) {
    // Data offset 0 stands for "none", so the first record of a store is at 4.
    int64_t offset = 4;
    auto& pools = StorePools::Instance();
    while (offset <= 0x7FFFFFFF) {
        StoreCursor* cursor = DictionaryStoreReadRecord(store, static_cast<int32_t>(offset), false);
        if (!cursor) break;
        // Both are copied before the visit, because the callback may release the cursor and the
        // step to the next record still needs the stride.
        const auto stride = static_cast<uint16_t>(cursor->stride);
        const auto length = static_cast<uint16_t>(cursor->length);
        // A damaged head would make the walk stand still or run wild.
        if (stride < kHeadSize || length > stride) {
            DictionaryStoreReleaseRecord(cursor);
            break;
        }
        // Deleted records and the name page are stepped over but not shown to the callback.
        const bool live = cursor->record[4] != 0 && offset != store.valueNamePageOffset;
        if (live) {
            cursor->position = cursor->record + std::min<size_t>(cursor->record[4], length);
            cursor->end = cursor->record + length;
            visit(cursor);
        }
        // If the callback opened a store, the pools were reset and the cursor is no longer this
        // loop's to release.
        if (cursor->generation == pools.generation) DictionaryStoreReleaseRecord(cursor);
        offset += stride;
    }
}

int DictionaryStoreStatistics(DictionaryStore& store, int32_t* keyCount, int32_t* translationCount) {
    int32_t keys = 0, translations = 0;
    DictionaryStoreScan(store, [&](StoreCursor* c) {
        int n = 1;
        for (int k = 10; k < 16 && c->record[k]; ++k) ++n;
        keys += n;
        int yaku = 0;
        uint32_t value = 0;
        for (int r = ValueCodeDecode(c, value, nullptr); r != kValueEnd; r = ValueCodeDecode(c, value, nullptr))
            if (r == kValueCode && value == static_cast<uint32_t>(attr::kYakuBegin)) ++yaku;
        // An entry without a kYakuBegin code counts as one translation, so the total is never
        // below the number of live records.
        translations += yaku ? yaku : 1;
    });
    if (keyCount) *keyCount = keys;
    if (translationCount) *translationCount = translations;
    return 0;
}

// Checks an existing pair against the value file's header and the sizes of both files
// as it is opened: the records must follow one another to the end of the value file,
// as many live as the header counts, and every slot of the index must name one of them.
// A pair cut short would otherwise open with its entries gone and take new records
// where the index still points at old ones. 0, or -1.
int CheckStoreFiles(DictionaryStore& s) {
    const int64_t dataLength = s.file.Length() - s.dataStart;
    if (dataLength < 4) return -1;

    // The data offsets the index names, in order: the primary table whole, and whatever
    // the overflow areas behind it hold.
    HashIndex& ix = s.index;
    const int64_t tableEnd = ix.tableOffset + 4 * static_cast<int64_t>(ix.size);
    const int64_t indexLength = ix.stream.Length();
    if (indexLength < tableEnd) return -1;
    // The table in memory is used when it is complete. Otherwise its words are read from the file,
    // four bytes each with the lowest first.
    std::vector<uint32_t> words = ix.table;
    auto readWords = [&](int64_t from, int64_t to) {
        std::vector<uint8_t> bytes(static_cast<size_t>((to - from) / 4 * 4));
        if (ix.stream.ReadAt(from, bytes.data(), bytes.size()) != static_cast<int64_t>(bytes.size())) return false;
        for (size_t i = 0; i + 4 <= bytes.size(); i += 4)
            words.push_back(static_cast<uint32_t>(bytes[i] | (bytes[i + 1] << 8) | (bytes[i + 2] << 16)) |
                            (static_cast<uint32_t>(bytes[i + 3]) << 24));
        return true;
    };
    if (words.size() != static_cast<size_t>(ix.size)) {
        words.clear();
        if (!readWords(ix.tableOffset, tableEnd)) return -1;
    }
    if (indexLength > tableEnd && !readWords(tableEnd, indexLength)) return -1;
    std::vector<int64_t> named;
    for (const uint32_t word : words) {
        if (word <= 1) continue;  // never used, or deleted
        // A stored word is the value plus 1. In an aligned store the word 3 means value 2 and so
        // data offset 4. With the top bit set, only the low 24 bits belong to the value.
        const uint32_t v = word - 1;
        const uint32_t value = (v & 0x80000000u) ? (v & 0x00FFFFFFu) : v;
        named.push_back(static_cast<int64_t>(value) * (s.Aligned() ? 2 : 1));
    }
    if (static_cast<int64_t>(named.size()) != ix.entryCount) return -1;
    std::sort(named.begin(), named.end());
    // The name page is a record too but has no index entry. Adding its offset in sorted order
    // makes the walk below confirm that it starts at a record boundary.
    if (s.valueNamePageOffset != 0) named.insert(std::lower_bound(named.begin(), named.end(), s.valueNamePageOffset),
                                                 s.valueNamePageOffset);

    // The records, one after another to the end of the file; every offset named is one's start.
    auto next = named.begin();
    int64_t live = 0;
    constexpr size_t kBlock = 1 << 20;
    std::vector<uint8_t> block;
    int64_t blockAt = 0;
    int64_t offset = 4;
    while (offset < dataLength) {
        if (offset + static_cast<int64_t>(kHeadSize) > dataLength) return -1;
        // Only heads are needed, so the file is read in blocks of up to 1 MiB, each starting at
        // the current record. A new block is fetched when the next head would not lie wholly
        // inside the present one.
        if (block.empty() || offset + static_cast<int64_t>(kHeadSize) > blockAt + static_cast<int64_t>(block.size())) {
            block.resize(static_cast<size_t>(std::min<int64_t>(kBlock, dataLength - offset)));
            if (ReadRaw(s, static_cast<int32_t>(offset), block.data(), block.size()) != static_cast<int64_t>(block.size()))
                return -1;
            blockAt = offset;
        }
        const uint8_t* head = &block[static_cast<size_t>(offset - blockAt)];
        const int64_t stride = U16(head), length = U16(head + 2);
        if (stride < static_cast<int64_t>(kHeadSize) || length < static_cast<int64_t>(kHeadSize) || length > stride ||
            offset + stride > dataLength)
            return -1;
        // Both sequences ascend, so a single pass matches them. A record with three keys is named
        // three times, and the loop after this takes all its entries at once.
        if (next != named.end() && *next < offset) return -1;  // inside a record
        while (next != named.end() && *next == offset) ++next;
        if (head[4] != 0 && offset != s.valueNamePageOffset) ++live;
        offset += stride;
    }
    // Offsets left over would point past the last record, and a different live count means that
    // header and records disagree.
    return next == named.end() && live == s.recordCount ? 0 : -1;
}

// ---- open and close ----

DictionaryStore* DictionaryStoreOpen(DictionaryStore& store, const char* basePath, const char* modeLetters,
                                     int32_t slot, int32_t mode, bool writeThrough) {
    store.openError = 0;
    if (!basePath || std::strlen(basePath) > 255) return nullptr;
    DictionaryStoreClose(store);
    auto& pools = StorePools::Instance();
    // This resets the pools shared by all stores, so cursors held on any other open store become
    // invalid as well.
    pools.ResetPools();
    store.file.Close();
    store.journal.reset();
    const JdcPaths paths = JdcFilePaths(basePath);
    store.basePath = paths.base;
    const std::string base = paths.base;
    store.name = base.size() > 127 ? base.substr(base.size() - 127) : base;
    store.localToGlobal.fill(0);
    store.globalToLocal.fill(0);
    store.localCount = store.storedCount = 1;
    store.header.fill(0);
    store.headerDirty = false;
    store.recordCount = store.reserved90 = store.valueNamePageOffset = 0;
    store.updateDepth = 0;
    store.writeThrough = writeThrough;

    const std::string valuePath = paths.value;
    const std::string journalPath = valuePath + "-journal";
    const char* letters = modeLetters && *modeLetters ? modeLetters : "r";
    char opened = 0;
    // The letters are tried in order until one opens the value file: "ur" asks for writing first
    // and falls back to reading. Other letters are ignored, and null or empty means "r".
    for (const char* p = letters; *p && !opened; ++p) {
        DictFileMode fileMode;
        switch (*p) {
            case 'r':
                store.flag84 = 1;
                fileMode = DictFileMode::kRead;
                break;
            case 'u': fileMode = DictFileMode::kUpdate; break;
            // Emptied once a log left behind has been dealt with.
            case 'w': fileMode = DictFileMode::kUpdateOrCreate; break;
            default: continue;
        }
        if (store.file.Open(valuePath, fileMode) == 0) opened = *p;
    }
    // Here openError stays 0, which tells a value file that could not be opened from the later
    // failures, where fail sets a code.
    if (!opened) return nullptr;
    store.readOnly = opened == 'r';
    bool indexStarted = false;
    auto fail = [&](int error) -> DictionaryStore* {
        store.openError = error;
        if (indexStarted) HashIndexClose(store.index);
        store.index.stream.Close();
        store.journal.reset();
        store.file.Close();
        return nullptr;
    };
    // The value file's lock keeps other writers out of the pair.
    const DictFileMode indexMode = opened == 'r'   ? DictFileMode::kRead
                                   : opened == 'u' ? DictFileMode::kUpdate
                                                   : DictFileMode::kUpdateOrCreate;
    if (store.index.stream.Open(paths.index, indexMode, false) != 0) return fail(-1);
    if (store.readOnly) {
        // A reader takes no part in recovery; it only joins the journal, while the branch below
        // settles it for a writer.
        if (const int rc = DictJournal::Share(journalPath, {&store.file, &store.index.stream})) return fail(rc);
    } else {
        store.journal = std::make_unique<DictJournal>(journalPath, writeThrough);
        store.journal->Attach(store.file);
        store.journal->Attach(store.index.stream);
        // Recovery comes before the header or index is read, because both may still hold the state
        // of an interrupted commit.
        int rc = store.journal->Recover();
        if (opened == 'w') {
            // What a damaged log held is given up with the rest.
            if (rc == kDictErrNotRestored) rc = 0;
            if (rc == 0) rc = store.journal->Empty();
        }
        if (rc != 0) return fail(rc);
    }

    if (opened == 'w') {
        store.mode = mode;
        store.flag84 = mode == 1 ? 0 : 1;
        // The header takes the first 1024 bytes. Header byte 6 is 1 only for mode 0, and opening
        // an existing store accepts nothing above 1 there.
        store.dataStart = 1024;
        std::memcpy(store.header.data(), "TRVAL", 6);
        store.header[6] = mode == 0 ? 1 : 0;
        StoreHeaderPut(store.header, 8, 4, 1024);
        StoreHeaderPut(store.header, 84, 1, static_cast<uint32_t>(store.flag84));
        StoreHeaderPut(store.header, 85, 4, 0);
        StoreHeaderPut(store.header, 89, 1, static_cast<uint32_t>(mode));
        if (StoreHeaderWrite(store.file, store.header) != 0) return fail(-1);
        const uint8_t gap[4] = {};
        // These four bytes keep data offset 0 free, so that 0 can mean "no page" or "no candidate"
        // and the first record lands at 4.
        if (store.file.WriteAt(1024, gap, 4) != 0) return fail(-1);
        GiveInitialLocalCodes(store);
        if (WriteValueNames(store) != 0) return fail(-1);
    } else {
        if (StoreHeaderRead(store.file, store.header) != 0 || !StoreHeaderIsValue(store.header) ||
            store.header[6] > 1)
            return fail(-1);
        // Must come before LoadValueNames, which finds the page through dataStart and
        // valueNamePageOffset.
        LoadHeaderFields(store);
        if (store.dataStart < 1024 || store.dataStart > (1 << 30) || store.valueNamePageOffset < 0) return fail(-1);
        if (LoadValueNames(store) != 0) return fail(-1);
    }
    // The index is read only now, after both files were settled by the journal. CheckStoreFiles in
    // turn needs the loaded index.
    if (HashIndexOpenOn(store.index, base.c_str(), opened, 0, true, writeThrough) != 0) return fail(-1);
    indexStarted = true;
    if (opened != 'w' && CheckStoreFiles(store) != 0) return fail(-1);
    // For a new store this writes the header again, now with the offset of the name page, flushes
    // the index and commits everything.
    if (store.journal && Checkpoint(store) != 0) return fail(-1);
    store.slot = slot;
    return &store;
}

int DictionaryStoreClose(DictionaryStore& store) {
    if (!store.file.IsOpen()) {
        store.journal.reset();
        return 0;
    }
    // Closing ends updates still open, and the checkpoint commits what they have written so far.
    // The depth must be 0 so that a failing checkpoint takes the rollback branch in EndUpdate.
    store.updateDepth = 0;
    int rc = Checkpoint(store);
    const int indexRc = HashIndexClose(store.index);
    store.journal.reset();
    store.file.Close();
    // Everything is closed even when the checkpoint failed, and its error goes before that of the
    // index.
    return rc != 0 ? rc : indexRc;
}

// ---- headers by path ----

int DictionaryStoreReadHeader(const char* path, StoreHeader& buffer) {
    if (!path) return -1;
    DictFile file;
    if (file.Open(path, DictFileMode::kRead) != 0) return -1;
    // As the last commit left it, also while a writer's blocks wait for their place.
    if (DictJournal::Share(std::string(path) + "-journal", {&file}) != 0) return -1;
    return StoreHeaderRead(file, buffer);
}

int DictionaryStoreWriteHeader(const char* path, const StoreHeader& buffer) {
    if (!path) return -1;
    // The log of the pair names the index too: a log left behind is dealt with for both.
    const JdcPaths paths = JdcFilePaths(path);
    DictFile file, index;
    if (file.Open(path, DictFileMode::kUpdate) != 0) return -1;
    const bool withIndex = index.Open(paths.index, DictFileMode::kUpdate, false) == 0;
    DictJournal journal(std::string(path) + "-journal", true);
    journal.Attach(file);
    if (withIndex) journal.Attach(index);
    // Recovery has to precede the write, or restoring old blocks afterwards could overwrite the
    // new header.
    if (journal.Recover() != 0) return -1;
    if (StoreHeaderWrite(file, buffer) != 0) {
        journal.Rollback();
        return -1;
    }
    return journal.Commit() == 0 ? 0 : -1;
}

int JdcGetMode(const char* basePath) {
    if (!basePath || std::strlen(basePath) > 255) return -1;
    StoreHeader header{};
    const std::string path = JdcFilePaths(basePath).value;
    if (DictionaryStoreReadHeader(path.c_str(), header) != 0 || !StoreHeaderIsValue(header)) return -1;
    // The mode is the single byte at 89, so a valid file gives 0 to 255 and -1 can only mean
    // failure.
    return header[89];
}

int JdcGetTitle(const char* basePath, int size, char* out) {
    if (!out || size <= 0) return -1;
    // Set first so that a failure further down leaves an empty string. A size of 0 or less returns
    // before out is touched.
    out[0] = 0;
    if (!basePath || std::strlen(basePath) > 255) return -1;
    StoreHeader header{};
    const std::string path = JdcFilePaths(basePath).value;
    if (DictionaryStoreReadHeader(path.c_str(), header) != 0) return -1;
    // The title field is 64 bytes from 20 and need not end in a NUL, hence the bounded length. A
    // size of 10 gives at most 9 bytes of title.
    const size_t n = std::min<size_t>(strnlen(reinterpret_cast<const char*>(&header[20]), 64),
                                      static_cast<size_t>(size - 1));
    std::memcpy(out, &header[20], n);
    out[n] = 0;
    out[size - 1] = 0;
    return 0;
}

std::string JdcCommitStamp(const char* basePath) {
    if (!basePath || std::strlen(basePath) > 255) return {};
    const JdcPaths paths = JdcFilePaths(basePath);
    // The stamp is formed from the journal path and both files of the pair, so the index counts as
    // well as the value file.
    return DictCommitStamp(paths.value + "-journal", {paths.value, paths.index});
}

int JdcSetTitle(const char* basePath, const char* title) {
    if (!basePath || std::strlen(basePath) > 255) return -1;
    const std::string path = JdcFilePaths(basePath).value;
    StoreHeader header{};
    // The whole header is read, changed and written back. A store that is open on the same file
    // keeps its own copy and would put the old title back with its next header write.
    if (DictionaryStoreReadHeader(path.c_str(), header) != 0) return -1;
    StoreHeaderPutTitle(header, title);
    return DictionaryStoreWriteHeader(path.c_str(), header);
}

}  // namespace tq
