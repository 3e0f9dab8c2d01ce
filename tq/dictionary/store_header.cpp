/*
 * Edits fixed fields of a header block in memory and moves the whole block to or from the start of
 * a file. The put routines change only the array, so nothing reaches the file until
 * StoreHeaderWrite. A put that would run past the block is dropped without a report.
 */
#include "tq/dictionary/store_header.h"

#include <cstring>

#include "platform/cstring.h"

namespace tq {

uint32_t StoreHeaderGet(const StoreHeader& header, size_t offset, size_t width) {
    if (width == 0 || width > 4 || offset + width > header.size()) return 0;
    uint32_t value = 0;
    for (size_t i = 0; i < width; ++i) value |= static_cast<uint32_t>(header[offset + i]) << (8 * i);
    return value;
}

// Low byte first: 0x1234 with width 2 stores 34 12. Value bits above the width are lost.
void StoreHeaderPut(StoreHeader& header, size_t offset, size_t width, uint32_t value) {
    if (width == 0 || width > 4 || offset + width > header.size()) return;
    for (size_t i = 0; i < width; ++i) header[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

void StoreHeaderPutText(StoreHeader& header, size_t offset, size_t limit, const char* text) {
    if (limit == 0 || offset + limit > header.size()) return;
    std::memset(&header[offset], 0, limit);
    if (!text) return;
    const size_t n = strnlen(text, limit - 1);
    std::memcpy(&header[offset], text, n);
}

void StoreHeaderPutTitle(StoreHeader& header, const char* title) {
    const char* text = title ? title : "";
    size_t cut = 0;
    for (size_t i = 0; text[i];) {
        const auto c = static_cast<unsigned char>(text[i]);
        const size_t next = i + (platform::IsMbcsLeadByte(c) && text[i + 1] ? 2 : 1);
        // Stops before the character that would pass 63 bytes: after 62 single bytes a double-byte
        // character would end at 64, so the cut stays at 62.
        if (next > 63) break;
        cut = i = next;
    }
    std::memset(&header[20], 0, 64);
    std::memcpy(&header[20], text, cut);
}

bool StoreHeaderIsIndex(const StoreHeader& header) {
    // Six bytes are compared, so the zero after the five letters must match too.
    return std::memcmp(header.data(), "TRIDX", 6) == 0;
}

bool StoreHeaderIsValue(const StoreHeader& header) {
    return std::memcmp(header.data(), "TRVAL", 6) == 0;
}

int StoreHeaderRead(DictFile& file, StoreHeader& header) {
    header.fill(0);
    const int64_t n = file.ReadAt(0, header.data(), header.size());
    if (n < 84) return -1;
    return StoreHeaderIsIndex(header) || StoreHeaderIsValue(header) ? 0 : -1;
}

int StoreHeaderWrite(DictFile& file, const StoreHeader& header) {
    return file.WriteAt(0, header.data(), header.size()) == 0 ? 0 : -1;
}

}  // namespace tq
