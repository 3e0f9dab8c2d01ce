// Dictionary ids as exactly two base-36 characters ('0'-'9', 'A'-'Z'), high digit
// first, as they travel in the dictionary list sent to the engines and in the engines'
// answers. A pair holds 0 to 1,295; no zero byte belongs to it.
#pragma once

#include <cstdint>

namespace tq {

// Writes both characters; a digit outside 0-35 is written as a blank and gives -1.
int32_t EncodeBase36Pair(char* out, int32_t value);

// -1 for a null text or a character other than '0'-'9', 'A'-'Z'.
int32_t DecodeBase36Pair(const char* text);

}  // namespace tq
