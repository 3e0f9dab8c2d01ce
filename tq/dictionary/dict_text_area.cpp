/*
 * Keeps short texts in one fixed buffer and hands out slot numbers that stay valid while the texts
 * themselves move. Add writes at the start of the single free gap and takes the head of the
 * free-slot list; Remove slides the texts between the removed one and the gap, corrects their
 * slots and gives the slot back. Text looks the offset up afresh, so a pointer it returned must
 * not be kept across a Remove or Clear.
 */
#include "tq/dictionary/dict_text_area.h"

#include <cstring>

namespace tq {

DictTextArea::DictTextArea(int capacityBytes, int strings)
    : capacity(static_cast<int16_t>(capacityBytes)),
      slotCount(static_cast<int16_t>(strings + 1)),
      slots(static_cast<size_t>(strings) + 1),
      text(static_cast<size_t>(capacityBytes) + 1) {
    DictTextAreaClear(*this);
}

std::unique_ptr<DictTextArea> DictTextAreaCreate(int capacity, int strings) {
    if (capacity < 2 || capacity > 32000 || strings < 1 || strings > 32000) return nullptr;
    return std::make_unique<DictTextArea>(capacity, strings);
}

void DictTextAreaClear(DictTextArea& area) {
    std::fill(area.text.begin(), area.text.end(), 0);
    area.gapStart = 1;
    area.gapLength = static_cast<int16_t>(area.capacity - 1);
    area.reserved = 0;
    const int last = area.slotCount - 1;
    // Each free slot links to the next by its negated number, so slot 1 is handed out first. With
    // 3 strings the slots become -1, -2, -3, 0.
    for (int i = 0; i < last; ++i) area.slots[static_cast<size_t>(i)] = static_cast<int16_t>(-(i + 1));
    area.slots[static_cast<size_t>(last)] = 0;
}

int DictTextAreaAdd(DictTextArea& area, const char* text) {
    if (!text) text = "";
    const size_t n = std::strlen(text);
    const int slot = -area.slots[0];
    // The comparison leaves at least one byte of gap after each add. A fresh area of capacity 100
    // has a gap of 99 and takes a text of at most 97 bytes plus its NUL.
    if (n + 1 >= static_cast<size_t>(area.gapLength) || slot <= 0 || slot >= area.slotCount) return 0;
    area.slots[0] = area.slots[static_cast<size_t>(slot)];
    std::memcpy(&area.text[static_cast<size_t>(area.gapStart)], text, n + 1);
    area.slots[static_cast<size_t>(slot)] = area.gapStart;
    area.gapStart = static_cast<int16_t>(area.gapStart + n + 1);
    area.gapLength = static_cast<int16_t>(area.gapLength - (n + 1));
    return slot;
}

void DictTextAreaRemove(DictTextArea& area, int slot) {
    if (slot < 1 || slot >= area.slotCount) return;
    // With capacity 100, "abc" in slot 1 lies at 1, "de" in slot 2 at 5, and the gap runs from 8
    // for 92 bytes. Removing slot 1 moves 3 bytes from 5 to 97, sets slot 2 to 97 and leaves a gap
    // at 1 of 96.
    const int offset = area.slots[static_cast<size_t>(slot)];
    if (offset <= 0) return;
    char* bytes = area.text.data();
    const int size = static_cast<int>(std::strlen(bytes + offset)) + 1;
    const int gapEnd = area.gapStart + area.gapLength;
    if (offset < area.gapStart) {
        // The texts between this one and the gap move up behind the gap.
        const int from = offset + size;
        const int length = area.gapStart - from;
        if (length < 0) return;  // a text running into the gap: not one of ours
        std::memmove(bytes + from + area.gapLength, bytes + from, static_cast<size_t>(length));
        for (int i = 1; i < area.slotCount; ++i) {
            int16_t& s = area.slots[static_cast<size_t>(i)];
            if (s >= from && s < area.gapStart) s = static_cast<int16_t>(s + area.gapLength);
        }
        area.gapStart = static_cast<int16_t>(offset);
    } else if (offset >= gapEnd) {
        // The texts between the gap and this one move down to the gap's start.
        const int length = offset - gapEnd;
        std::memmove(bytes + area.gapStart, bytes + gapEnd, static_cast<size_t>(length));
        for (int i = 1; i < area.slotCount; ++i) {
            int16_t& s = area.slots[static_cast<size_t>(i)];
            if (s >= gapEnd && s < offset) s = static_cast<int16_t>(s - area.gapLength);
        }
        area.gapStart = static_cast<int16_t>(area.gapStart + length);
    } else {
        return;  // an offset inside the gap names no text
    }
    area.gapLength = static_cast<int16_t>(area.gapLength + size);
    std::memset(bytes + area.gapStart, 0, static_cast<size_t>(area.gapLength));
    // The freed slot becomes the head of the list, so the next add takes it first.
    area.slots[static_cast<size_t>(slot)] = area.slots[0];
    area.slots[0] = static_cast<int16_t>(-slot);
}

const char* DictTextAreaText(const DictTextArea& area, int slot) {
    if (slot < 1 || slot >= area.slotCount) return nullptr;
    const int offset = area.slots[static_cast<size_t>(slot)];
    if (offset <= 0 || offset >= area.capacity) return nullptr;
    if (offset >= area.gapStart && offset < area.gapStart + area.gapLength) return nullptr;
    return area.text.data() + offset;
}

}  // namespace tq
