// The sentence pairs of a translation file (.EDR, .JDR) as lines of UTF-8 text, for
// reading a saved document outside the program.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace tq {

// One block per sentence: its number, the source line and the translation line
// indented below it. 0 and the listing, or the file reader's error code (kErrRead,
// kErrWrongVersion) with `out` untouched.
int16_t ListSentencePairs(std::span<const uint8_t> fileBytes, std::string* out);
// The same listing handed to `write` in blocks of about 64 KiB, so that a long one is
// never held whole; a damaged file is found before any block is written.
int16_t ListSentencePairs(std::span<const uint8_t> fileBytes,
                          const std::function<void(std::string_view)>& write);

}  // namespace tq
