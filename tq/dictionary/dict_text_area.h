// DictTextArea: the string heap of an entry record. Texts are NUL-terminated and live
// before or after one free gap; slots hold their byte offsets. Removing a text moves the
// gap over it, so the heap never fragments.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace tq {

class DictTextArea {
  public:
    // `capacity` text bytes (offset 0 is never used) and `strings` slots.
    DictTextArea(int capacity, int strings);

    int16_t capacity = 0;
    int16_t gapStart = 1;
    int16_t gapLength = 0;
    int16_t reserved = 0;
    int16_t slotCount = 0;  // strings + 1
    // Slot 0 heads the free-slot list (negated links, 0 at the end); a used slot holds
    // its text's offset.
    std::vector<int16_t> slots;
    // capacity bytes and one NUL behind them that is never written, so that a read
    // from any offset below capacity ends inside the area.
    std::vector<char> text;
};

std::unique_ptr<DictTextArea> DictTextAreaCreate(int capacity, int strings);
void DictTextAreaClear(DictTextArea& area);
// Slot of the new text, or 0 when the gap or the slots are exhausted.
int DictTextAreaAdd(DictTextArea& area, const char* text);
// Slots outside 1 to strings and free slots are ignored.
void DictTextAreaRemove(DictTextArea& area, int slot);
// Text of a used slot, or null.
const char* DictTextAreaText(const DictTextArea& area, int slot);

}  // namespace tq
