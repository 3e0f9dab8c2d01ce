// The hash index <base>.idx of a compiled dictionary: an open-addressing table of
// 32-bit slots in a file that maps key strings to 32-bit values (the data offsets of
// the records in <base>.jdc). Each occupied slot carries a 7-bit signature of its key,
// so most wrong candidates fall away without reading the value file; the caller still
// compares the real keys. Keys themselves are never stored.
//
// File: a 1,024-byte header ("TRIDX\0", table offset at 8, entry count at 85, table
// size at 89, all little-endian), then the slots from the table offset. Slot words:
// 0 never used, 1 deleted, v + 1 occupied. A probe sequence walks at most 100 slots of
// the primary table and then goes on in overflow areas of the same size behind it.
#pragma once

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "tq/dictionary/dict_file.h"

namespace tq {

constexpr int32_t kHashIndexDefaultSize = 75011;
constexpr int32_t kHashIndexHeaderSize = 1024;
// Largest table a file may name: values are 24-bit offsets, so no useful table is larger.
constexpr int32_t kHashIndexMaxSize = 1 << 24;

struct HashIndex {
    DictFile stream;
    bool readOnly = false;
    int32_t size = 0;
    bool keepInMemory = false;
    bool writeThrough = false;
    int32_t tableOffset = kHashIndexHeaderSize;
    // The primary table in native order, or empty.
    std::vector<uint32_t> table;
    bool tableDirty = false;
    // Chunks of 128 slots of the table in memory that changed since the last flush.
    std::set<int32_t> dirtyChunks;

    // Probe state.
    int32_t slot = 0;
    int32_t area = 0;
    int32_t remaining = 0;
    uint32_t hash = 0;
    uint32_t signature = 0;
    bool started = false;
    bool exhausted = false;
    // The last slot read from the file, so that a walk of a tiny table reads it once.
    int64_t cachedSlot = -1;
    uint32_t cachedWord = 0;

    int32_t entryCount = 0;
    std::string path;
    std::array<uint8_t, kHashIndexHeaderSize> header{};
};

// Mode letters: 'r' read only, 'u' update, 'w' create; tried left to right, "" is "r".
// 0, or -1 (long path, no file, a foreign or damaged header, an unreadable table).
int HashIndexOpen(HashIndex& index, const char* basePath, const char* modeLetters, int32_t expectedKeys,
                  bool keepInMemory, bool writeThrough, const char* extension = ".idx");
// As HashIndexOpen, on the stream the caller opened as `letter` says ('w': emptied).
int HashIndexOpenOn(HashIndex& index, const char* basePath, char letter, int32_t expectedKeys, bool keepInMemory,
                    bool writeThrough);
// Writes the table back; 0 or -1.
int HashIndexClose(HashIndex& index);
// Writes the changed parts of the table in memory and the header (the entry count);
// 0 or -1. The store calls it at every commit.
int HashIndexFlush(HashIndex& index);
// Reads the header and the table again from the file (after a rolled-back commit).
int HashIndexReload(HashIndex& index);

int HashIndexFindFirst(HashIndex& index, const char* key, int32_t keyLength);
// The next candidate value of the key, or 0 when there is none.
uint32_t HashIndexProbe(HashIndex& index);
// The key: a NUL-terminated string of at most 254 bytes. 0 or -1.
int HashIndexInsert(HashIndex& index, const char* key, uint32_t value);
int HashIndexRemove(HashIndex& index, const char* key, uint32_t value);

uint32_t HashIndexHashKey(const char* bytes, int32_t length);
int32_t HashIndexTableSize(int32_t expectedKeys);

}  // namespace tq
