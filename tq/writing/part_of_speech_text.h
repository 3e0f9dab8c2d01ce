// The part-of-speech view of a checked sentence: each word centred over its tag text,
// in blocks no wider than 65 characters.
#pragma once

#include <cstdint>
#include <string>

// The grammar library's records stay in the .cpp files that bind it.
struct GcsUser;

namespace tq {

inline constexpr int kPartOfSpeechLineWidth = 65;

// The tag name of a code 0-68 ("" for codes outside the table).
const char* PartOfSpeechName(uint8_t code);
// "(" + names joined by " + " + ")" from up to three codes (the first always).
std::string PartOfSpeechTag(const uint8_t codes[3]);
// At most kPartOfSpeechBytes - 1 bytes.
std::string BuildPartOfSpeechText(const GcsUser& user);

}  // namespace tq
