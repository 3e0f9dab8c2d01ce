// The key file: values of any length under sorted keys, in a small two-level tree. One
// index page, held in memory while the file is open, lists fixed-size leaf pages with
// their separator keys; a leaf page holds sorted 12-byte entries with the key bytes
// packed at its end. Values are appended to a value file; with the reference option a
// leaf entry points at an 8-byte entry of a reference file (<value file>.dir) holding
// the value's position and the count of keys that share it. Keys are opaque records:
// the caller gives a key-length function and a comparison when it opens the file.
//
// Page file: a 12-byte header {index offset, index length, value counter}, leaf pages
// {first-key offset, key-area start, count, compaction flag, entries {reference,
// length, key offset}...}, and the index page {index length, heap length, count,
// entries {page position, page length, heap key offset}...} followed by the key heap.
// All integers are 32-bit little-endian.
//
// Handles 0-31 index a process-wide table. Every operation answers 0 or a positive
// number on success and a negative code on failure. All writes of the files take part
// in the journal of dict_file.h: each changing operation (or a group of them between
// KeyFileBeginUpdate and KeyFileEndUpdate) is committed whole when it ends, synced
// when the file was opened with write-through (0x8000), and undone whole when it fails.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tq/core/error_codes.h"
#include "tq/dictionary/dict_file.h"

namespace tq {

// Open flags.
constexpr uint32_t kKeyFileRefs = 0x1;
constexpr uint32_t kKeyFileRefsInMemory = 0x2;
constexpr uint32_t kKeyFileUnique = 0x4;
constexpr uint32_t kKeyFileReadOnly = 0x8;
constexpr uint32_t kKeyFileTwoFiles = 0x10;
constexpr uint32_t kKeyFileValuesReadOnly = 0x20;
constexpr uint32_t kKeyFileCreate = 0x100;
constexpr uint32_t kKeyFileReturnKeys = 0x200;
constexpr uint32_t kKeyFileInPlace = 0x800;
constexpr uint32_t kKeyFileWriteThrough = 0x8000;

constexpr int kKeyFileHandles = 32;

// Result codes beside the shared ones (kErrNoMemory, kErrTooSmall, kErrOpen ... kErrWrite).
constexpr int kKeyErrHandle = -1004, kKeyErrHandles = -1005, kKeyErrReadOnly = -1007, kKeyErrRefCount = -10100;

// The length of the key record at `key`, of which `available` bytes may be read; 0 for
// an invalid key (one that does not fit them included).
using KeyLengthFunction = int32_t (*)(const uint8_t* key, size_t available);
// The searched key against a stored key, each with its length: negative, 0, positive.
using KeyCompareFunction = int (*)(const uint8_t* searched, size_t searchedLength, const uint8_t* stored,
                                   size_t storedLength);

struct KeyFile {
    bool open = false;
    uint32_t flags = 0;
    int32_t refCapacity = 0;
    int32_t refHighWater = 0;
    std::vector<uint8_t> refTable;    // entry area with 0x2
    std::vector<uint32_t> refBitmap;  // with 0x2: a bit per entry, most significant first
    int32_t pageSize = 0;
    KeyLengthFunction keyLength = nullptr;
    KeyCompareFunction compare = nullptr;
    int32_t valueEnd = 0;
    int32_t pageEnd = 0;
    int32_t indexCapacity = 0;
    int32_t currentPageOffset = 0;
    std::array<int32_t, 3> header{};  // index offset, index length, value counter
    std::vector<uint8_t> indexPage, page, heap;
    int32_t heapCapacity = 0;
    int32_t heapLength = 0;
    std::string valuePath, pagePath, refPath;
    DictFile valueFile, pageFileOwn, refFile;
    DictFile* pageFile = nullptr;
    int indexCursor = -1;  // index entry of the current page
    int entryCursor = -1;  // entry of the current page
    int32_t valueCounter = 0;

    // Commit state.
    std::unique_ptr<DictJournal> journal;
    int updateDepth = 0;
    bool pageDirty = false;
    bool directoryDirty = false;
    int32_t indexWrittenAt = -1;
    std::array<int32_t, 3> writtenHeader{};
    int32_t writtenRefHighWater = 0;
    bool refTableDirty = false;
    // The arguments of the open, for KeyFileReopen.
    int32_t openIndexCapacity = 0, openHeapCapacity = 0;
};

// The process-wide handle table.
struct KeyFileTable {
    std::array<std::unique_ptr<KeyFile>, kKeyFileHandles> handles;
    static KeyFileTable& Instance();
};

// An existing file set is checked as it opens: every page the index names is read, the
// keys must stand in order, packed in their pages as inserts and splits leave them, the
// pages and separators must fill the page file and the key heap as they are appended,
// every live entry's reference and value must lie inside their files, and every
// reference entry must count the keys that point at it. A set cut
// short, damaged, or whose page file is gone while values remain, is refused with -2002.
// A commit log left behind that cannot be used is moved aside: kDictErrNotRestored
// (dict_file.h), the files as they were found. Read-only opens see the last commit.
int KeyFileOpen(uint32_t flags, const char* valuePath, const char* pagePath, int32_t pageSize,
                KeyLengthFunction keyLength, KeyCompareFunction compare, int32_t indexCapacity, int32_t heapCapacity,
                int32_t refCapacity);
int KeyFileOpenAt(int handle, uint32_t flags, const char* valuePath, const char* pagePath, int32_t pageSize,
                  KeyLengthFunction keyLength, KeyCompareFunction compare, int32_t indexCapacity,
                  int32_t heapCapacity, int32_t refCapacity);
int KeyFileClose(int handle);
// The commit mark (DictCommitStamp) of the file set of a value file and a page file.
std::string KeyFileCommitStamp(const std::string& valuePath, const std::string& pagePath);
int KeyFileReopen(int handle);
bool KeyFileIsOpen(int handle);

// Enumeration in key order. `key` receives the stored key with 0x200 (at most
// keyCapacity bytes, else -1002); valueLength is in/out; 1 with an entry, 0 at the end.
int KeyFileFirst(int handle, uint8_t* key, size_t keyCapacity, int32_t& valueLength, uint8_t* value,
                 int32_t& reference);
int KeyFileNext(int handle, uint8_t* key, size_t keyCapacity, int32_t& valueLength, uint8_t* value,
                int32_t& reference);
// 1 found, 0 not found, -1002 when the value is longer than valueLength (which is then
// set to the value's length). With 0x200 the stored key replaces the searched one in
// `key` (keyCapacity bytes).
int KeyFileSearch(int handle, uint8_t* key, size_t keyCapacity, int32_t& valueLength, int32_t& reference);
int KeyFileGet(int handle, uint8_t* key, size_t keyCapacity, int32_t& valueLength, uint8_t* value,
               int32_t& reference);
int KeyFileInsert(int handle, const uint8_t* key, size_t keyCapacity, int32_t valueLength, const uint8_t* value,
                  int32_t& reference, bool write);
int KeyFileStore(int handle, const uint8_t* key, size_t keyCapacity, int32_t valueLength, const uint8_t* value,
                 int32_t& reference);
int KeyFileRemove(int handle, const uint8_t* key, size_t keyCapacity);
int KeyFileReserveRef(int handle, int32_t& reference);
int KeyFileAddKey(int handle, const uint8_t* key, size_t keyCapacity, int32_t valueLength, int32_t reference);
int KeyFileGetFiles(int handle, DictFile*& valueFile, DictFile*& pageFile);
// position -1: the stream's current position. 0, -2003, -2002 (short read) or -2004.
int KeyFileReadAt(int64_t position, void* buffer, int32_t length, int count, DictFile* stream);
int KeyFileWriteAt(int64_t position, const void* buffer, int32_t length, int count, DictFile* stream);
// The length of the value of a reference at `value`, of which `available` bytes may be
// read; 0 for bytes that are no whole value.
using KeyValueLengthFunction = std::function<int32_t(int32_t reference, const uint8_t* value, size_t available)>;
// With a reference file on disk (0x1 without 0x2) and a value file of its own (0x10),
// every value appended gets the next reference entry: the entries up to the last one
// committed must name, in order, the values of the value file one after another (each at
// most 64 KB, as `measure` finds them) from its start. 0, or -2002.
int KeyFileCheckValues(int handle, const KeyValueLengthFunction& measure);
// The value offset and count of a reference (through the reference file with 0x1).
int KeyFileResolveRef(int handle, int32_t reference, int32_t& offset, int32_t& count);

// Changes between the two commit (or are undone) as one. Every changing operation
// opens and closes such a group itself. End: 0, or the error of a failed commit.
int KeyFileBeginUpdate(int handle);
int KeyFileEndUpdate(int handle, bool success);

}  // namespace tq
