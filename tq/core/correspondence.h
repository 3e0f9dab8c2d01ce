// Word-correspondence arrays as they travel to and from the engine servers: a 16-bit
// count followed by entries of three 16-bit integers. An array goes to a server only
// while count x 6 + 2 stays below 200 bytes, so it holds at most 32 entries.
#pragma once

#include <cstdint>

namespace tq {

struct CorrespondenceEntry {
    int16_t first = 0;
    int16_t second = 0;
    int16_t third = 0;
};

inline constexpr int kMaxCorrespondenceEntries = 32;

struct CorrespondenceArray {
    int16_t count = 0;
    CorrespondenceEntry entries[kMaxCorrespondenceEntries];
};

}  // namespace tq
