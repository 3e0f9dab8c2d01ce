// The sentence pairs of a translation file (.EDR, .JDR) as lines of UTF-8 text, for
// reading a saved document outside the program.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace tq {

// One block per sentence: its number, the source line and the translation line
// indented below it. 0 and the listing, or the file reader's error code (kErrRead,
// kErrWrongVersion) with `out` untouched.
int16_t ListSentencePairs(std::span<const uint8_t> fileBytes, std::string* out);

}  // namespace tq
