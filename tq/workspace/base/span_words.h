// Correspondence arrays as the bilingual document takes them: a count word followed by
// three words per entry.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "tq/core/correspondence.h"

namespace tq {

using SpanWords = std::array<int16_t, 1 + 3 * kMaxCorrespondenceEntries>;

inline SpanWords ToSpanWords(const CorrespondenceArray& array) {
    SpanWords words{};
    int count = std::clamp<int>(array.count, 0, kMaxCorrespondenceEntries);
    words[0] = static_cast<int16_t>(count);
    for (int i = 0; i < count; ++i) {
        words[1 + 3 * i] = array.entries[i].first;
        words[2 + 3 * i] = array.entries[i].second;
        words[3 + 3 * i] = array.entries[i].third;
    }
    return words;
}

inline void FromSpanWords(const int16_t* words, CorrespondenceArray* array) {
    int count = std::clamp<int>(words[0], 0, kMaxCorrespondenceEntries);
    array->count = static_cast<int16_t>(count);
    for (int i = 0; i < count; ++i)
        array->entries[i] = {words[1 + 3 * i], words[2 + 3 * i], words[3 + 3 * i]};
}

}  // namespace tq
