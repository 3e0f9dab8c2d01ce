// The 32,824-byte entry image: the form in which entries pass between the engine
// servers, the registration cursor and the look-up view. Little-endian, field by field:
// bytes 0-3 reserved, the record's tables from byte 4, the text-area pointer slot at
// 27,808 (meaningless, written as 0), the text area from 27,812.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "tq/dictionary/dict_entry_record.h"

namespace tq {

constexpr size_t kEntryImageSize = 32824;
constexpr size_t kEntryImagePointerSlot = 27808;

// A zeroed image with the record written from byte 4.
std::vector<uint8_t> DictEntrySaveImage(const DictEntryRecord& record);
// Writes bytes 4 to 32,823 into the buffer; bytes 0-3 stay as they are.
void DictEntryWriteImage(const DictEntryRecord& record, std::span<uint8_t, kEntryImageSize> image);
// Loads an image from an engine or a file. The image is checked whole before the record
// is touched: row and slot numbers in range, every list and free list walkable without
// a cycle and owning its rows alone, text offsets below 4,000, every text terminated.
// 0, -1001 for an image of the wrong size, -3002 for a damaged one (the record is left
// unchanged).
int DictEntryLoadImage(DictEntryRecord& record, std::span<const uint8_t> image);
// The same check on a record in memory: true when every list can be walked safely.
bool DictEntryIsConsistent(const DictEntryRecord& record);

}  // namespace tq
