// The 1,024-byte headers of the compiled-dictionary files (<base>.jdc "TRVAL",
// <base>.idx "TRIDX"): the field routines that read and write them byte by byte, and
// the readers and writers of a whole header on an open file.
#pragma once

#include <array>
#include <cstdint>

#include "tq/dictionary/dict_file.h"

namespace tq {

constexpr size_t kStoreHeaderSize = 1024;
using StoreHeader = std::array<uint8_t, kStoreHeaderSize>;

// An unsigned little-endian field of 1 to 4 bytes; 0 for a field outside the header.
uint32_t StoreHeaderGet(const StoreHeader& header, size_t offset, size_t width);
void StoreHeaderPut(StoreHeader& header, size_t offset, size_t width, uint32_t value);
// A text field: at most `limit` - 1 bytes of text, the rest of the field zeroed.
void StoreHeaderPutText(StoreHeader& header, size_t offset, size_t limit, const char* text);

// The title at 20-83: at most 63 bytes, never half of a double-byte character.
void StoreHeaderPutTitle(StoreHeader& header, const char* title);

// Reads the header at offset 0: 0, or -1 when fewer than 84 bytes arrive or the magic
// is neither "TRIDX" nor "TRVAL". Bytes past the end of a short file read as 0.
int StoreHeaderRead(DictFile& file, StoreHeader& header);
// 0, or -1 when the write fails.
int StoreHeaderWrite(DictFile& file, const StoreHeader& header);
bool StoreHeaderIsIndex(const StoreHeader& header);
bool StoreHeaderIsValue(const StoreHeader& header);

}  // namespace tq
