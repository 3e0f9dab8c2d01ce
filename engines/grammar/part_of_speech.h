// Tag codes of the word table (0 none, 1 punct, 2 art, ... 69 phrase) chosen from the
// word and the class the parse gave it.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace gcs {

std::array<uint8_t, 3> PartOfSpeechCodes(const std::string& word, const std::string& subscript);

}  // namespace gcs
