// The row primitives of the entry record, generic over its tables.
#pragma once

#include "tq/dictionary/dict_entry_state.h"

namespace tq {

// Takes a row off the free chain, which starts at row 0 and stores its links negated. With -3 in
// row 0 and -5 in row 3, the call returns 3 and leaves -5 in row 0. Row 0 is never handed out, so
// 0 can mean that the table is full.
template <class Row, size_t N>
int DictEntryAllocRow(std::array<Row, N>& table) {
    const int row = -table[0].Link();
    if (row <= 0 || row >= static_cast<int>(N)) {
        SetDictEntryError(kEntryErrTranslationsFull);
        return 0;
    }
    table[0].Link() = table[static_cast<size_t>(row)].Link();
    table[static_cast<size_t>(row)] = Row();
    return row;
}

// Puts the row at the front of the free chain, so it is the next one handed out. Its link is
// overwritten, so unlink it from its list first.
template <class Row, size_t N>
void DictEntryFreeRow(std::array<Row, N>& table, int row) {
    if (row < 1 || row >= static_cast<int>(N)) return;
    table[static_cast<size_t>(row)] = Row();
    table[static_cast<size_t>(row)].Link() = table[0].Link();
    table[0].Link() = static_cast<int16_t>(-row);
}

// Inserts behind the row at `position`, or in front for a negative position, and returns the new
// row's index. In a list of three, position 1 gives index 2; a position past the end appends.
template <class Row, size_t N>
int DictEntryLinkRow(std::array<Row, N>& table, ListHeader& list, int position, int row) {
    Row& r = table[static_cast<size_t>(row)];
    if (position < 0 || list.count <= 0 || list.head <= 0) {
        r.Link() = list.count > 0 ? list.head : 0;
        list.head = static_cast<int16_t>(row);
        ++list.count;
        return 0;
    }
    int after = list.head;
    int at = 0;
    while (at < position && at + 1 < list.count) {
        const int next = table[static_cast<size_t>(after)].Link();
        if (next <= 0 || next >= static_cast<int>(N)) break;
        after = next;
        ++at;
    }
    r.Link() = table[static_cast<size_t>(after)].Link();
    table[static_cast<size_t>(after)].Link() = static_cast<int16_t>(row);
    ++list.count;
    return at + 1;
}

template <class Row, size_t N>
int DictEntryNthRow(const std::array<Row, N>& table, int head, int n) {
    int row = head;
    for (int i = 0; row > 0 && row < static_cast<int>(N); ++i) {
        if (i == n) return row;
        // This bound ends the walk even if the links form a loop.
        if (i >= static_cast<int>(N)) break;
        row = table[static_cast<size_t>(row)].Link();
    }
    return 0;
}

}  // namespace tq
