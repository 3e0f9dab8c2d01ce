// The compiled dictionary store: the value file <base>.jdc of variable-length records
// with its hash index <base>.idx (hash_index.h). It appends records, finds the records
// of a key, marks records deleted, walks the live records and counts keys and
// translations. Record bodies are items in 6-bit groups; attribute codes are stored as
// per-file local codes whose names the file's value-name page lists, so a file stays
// readable when the global code numbers change.
//
// Value file: a 1,024-byte header ("TRVAL\0"; alignment flag at 6; data start at 8;
// title at 20; flag byte at 84; record count at 85; store mode at 89; reserved at 90;
// value-name page offset at 94), four zero bytes at data offset 0, then records from
// data offset 4, the value-name page first. A record: a 16-byte head (stride, length,
// body offset, three user bytes, main-key offset, a user byte, six extra-key offsets),
// its NUL-terminated keys and its body.
//
// Every change is part of a transaction of the pair's journal (dict_file.h): each
// operation that changes the store commits when it is done (synced with write-through),
// and a failed one is rolled back whole, so the files never hold half of it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tq/dictionary/dict_file.h"
#include "tq/dictionary/hash_index.h"
#include "tq/dictionary/store_header.h"

namespace tq {

constexpr int kStoreCursorCount = 300;
constexpr size_t kStorePageSize = 128;
constexpr size_t kStorePageCount = 2000;
constexpr int kLocalCodeCount = 2048;
constexpr int32_t kValueNamePageStride = 0x7FFC;
// The longest record a store writes or reads: what a 16-bit stride can step over and
// what the value-name page occupies.
constexpr int32_t kStoreMaxRecord = 0x7FFC;

// Item tags and the answers of ValueCodeDecode.
constexpr uint8_t kValueTagCode = 0x40, kValueTagString = 0x80, kValueTagInteger = 0xC0;
constexpr int kValueCode = 101, kValueString = 98, kValueInteger = 105, kValueEnd = 64;

struct DictionaryStore;

// The handle of one record read into the page pool.
struct StoreCursor {
    StoreCursor* next = nullptr;
    int32_t offset = 0;  // data offset
    int16_t stride = 0;
    int16_t length = 0;
    uint8_t* record = nullptr;
    uint8_t* position = nullptr;
    uint8_t* end = nullptr;
    DictionaryStore* store = nullptr;
    // The pool reset the cursor was taken in: a cursor of an earlier reset is stale.
    uint64_t generation = 0;
};

struct DictionaryStore {
    std::string name;  // the last 127 characters of the base path
    std::string basePath;
    std::array<int16_t, kLocalCodeCount> localToGlobal{};
    std::array<int16_t, kLocalCodeCount> globalToLocal{};
    int32_t localCount = 1;
    int32_t storedCount = 1;
    int32_t slot = 0;
    DictFile file;
    HashIndex index;
    int32_t mode = 0;
    int32_t flag84 = 0;
    int32_t recordCount = 0;
    int32_t reserved90 = 0;
    int32_t dataStart = 1024;
    bool writeThrough = false;
    bool headerDirty = false;
    int32_t valueNamePageOffset = 0;
    StoreHeader header{};

    bool readOnly = false;
    // Why the last open failed: a code of the files (kDictErrNotRestored, -2004, -2000),
    // or -1.
    int openError = 0;
    std::unique_ptr<DictJournal> journal;
    int32_t updateDepth = 0;
    bool Aligned() const { return header[6] == 1; }
};

// The process-wide pools of cursors and record pages.
struct StorePools {
    std::array<StoreCursor, kStoreCursorCount> cursors{};
    StoreCursor* freeList = nullptr;
    std::vector<uint8_t> pages;
    size_t top = 0;
    uint64_t generation = 0;

    static StorePools& Instance();
    // Chains every cursor into the free list and empties the page stack: every cursor
    // still held becomes invalid.
    void ResetPools();
};

// The files of a compiled dictionary: <base>.jdc and <base>.idx, the extensions in the
// letter case found on disk (".JDC"/".IDX" where only those exist). A base that ends in
// ".jdc" or ".JDC" itself names the value file, and gives the case of both.
struct JdcPaths {
    std::string base, value, index, indexExtension;
};
JdcPaths JdcFilePaths(const std::string& basePath);

// Mode letters 'r' read only, 'u' update, 'w' create; mode 0, 1 or 2 applies only when
// creating. The store, or null. An existing pair is checked as it opens: its records
// must run to the end of the value file, as many live as its header counts, and every
// slot of the index (whose table must be whole) must name one of them.
DictionaryStore* DictionaryStoreOpen(DictionaryStore& store, const char* basePath, const char* modeLetters,
                                     int32_t slot, int32_t mode, bool writeThrough);
int DictionaryStoreClose(DictionaryStore& store);
StoreCursor* DictionaryStoreFind(DictionaryStore& store, const char* key, int32_t keyLength, int32_t& counter);
// The caller has filled head bytes 4 to 15, the keys and the body. 0, or -1 when the
// record is malformed or too long, or a write or an index entry failed (nothing is then
// stored).
int DictionaryStoreAppend(DictionaryStore& store, uint8_t* record, int32_t length);
int DictionaryStoreDelete(DictionaryStore& store, StoreCursor* cursor);
int DictionaryStoreMarkDeleted(DictionaryStore& store, int32_t dataOffset);
StoreCursor* DictionaryStoreReadRecord(DictionaryStore& store, int32_t dataOffset, bool skipDeleted);
void DictionaryStoreReleaseRecord(StoreCursor* cursor);
// Visits every live record but the value-name page in file order. The walk keeps its
// place itself, so a visitor may read, write or reset the pools.
void DictionaryStoreScan(DictionaryStore& store, const std::function<void(StoreCursor*)>& visit);
int DictionaryStoreStatistics(DictionaryStore& store, int32_t* keyCount, int32_t* translationCount);

// A group of changes that commits as one: operations nest, and the outermost commits
// when it ends with success or rolls everything back.
int DictionaryStoreBeginUpdate(DictionaryStore& store);
// 0, or -1 when the commit failed (everything since the outermost begin is then undone).
int DictionaryStoreEndUpdate(DictionaryStore& store, bool success);

// Value code. Each writer returns the address after the bytes written, or null when
// they do not fit before `end` (or the store cannot hand out another local code).
uint8_t* ValueCodeEncode(uint32_t value, uint8_t tag, uint8_t* out, const uint8_t* end);
uint8_t* ValueCodePutCode(DictionaryStore& store, int16_t globalCode, uint8_t* out, const uint8_t* end);
uint8_t* ValueCodePutString(const char* text, size_t length, uint8_t* out, const uint8_t* end);
uint8_t* ValueCodePutInteger(uint32_t value, uint8_t* out, const uint8_t* end);
// 101 code (value: the global code), 98 string (value: its length, at most 255; the
// text NUL-terminated in textBuffer of 256 bytes), 105 integer, 64 at the end.
int ValueCodeDecode(StoreCursor* cursor, uint32_t& value, char* textBuffer);
// The same with strings of up to 2,047 bytes (textBuffer of 2,048).
int ValueCodeDecodeLong(StoreCursor* cursor, uint32_t& value, char* textBuffer);
int16_t ValueCodeGlobal(const StoreCursor* cursor, int32_t localCode);

// Headers of files at a path, the file opened for the call. Read: 0, or -1.
int DictionaryStoreReadHeader(const char* path, StoreHeader& buffer);
int DictionaryStoreWriteHeader(const char* path, const StoreHeader& buffer);
// Header byte 89 of <base>.jdc, or -1.
int JdcGetMode(const char* basePath);
// At most size - 1 bytes of the title; out always ends with NUL.
int JdcGetTitle(const char* basePath, int size, char* out);
int JdcSetTitle(const char* basePath, const char* title);
// The commit mark (DictCommitStamp) of the pair a base path names: "" when it cannot tell.
std::string JdcCommitStamp(const char* basePath);

}  // namespace tq
