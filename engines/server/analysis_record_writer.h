// Analysis records of a translated sentence, in the two forms the clients decode: the
// tree record of English-to-Japanese and the packed list of Japanese-to-English.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engines/server/word_translator.h"

namespace engines {

std::vector<uint8_t> WriteTreeRecord(const Translation& translation);
std::vector<uint8_t> WritePackedList(const Translation& translation);
// What a record of either form says of its sentence: the two texts and, word by word,
// the spans in each. nullopt for bytes that are not a record this server wrote.
struct RecordedAlignment {
    struct Span {
        int srcStart, srcLen, dstStart, dstLen;
    };
    std::string source;
    std::string text;
    std::vector<Span> words;
};
std::optional<RecordedAlignment> ReadTreeRecord(std::span<const uint8_t> record);
std::optional<RecordedAlignment> ReadPackedList(std::span<const uint8_t> record);

// One packed integer (-1, or 0 to 0x1FFFFFFF).
void AppendPackedInt(std::vector<uint8_t>& out, int32_t value);

}  // namespace engines
