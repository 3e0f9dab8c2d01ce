// Sentences of a Shift-JIS text as the segmenters cut them, and the offset arithmetic
// between the engine's bytes and the interface's characters.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "textscan/segment_reader.h"

namespace plk {

struct ByteRange {
    uint32_t start = 0;
    uint32_t length = 0;
};

// The sentence segmenter of a source language ("en" with the abbreviation lists of the
// install folder, "ja"); null for any other language. Messages go to the trace.
std::unique_ptr<textscan::SegmentReader> MakeSentenceSegmenter(const std::string& installFolder,
                                                               const std::string& language);

// The sentences of the text in order, each bounded by the text. A language without a
// segmenter gives the whole text as one sentence.
bool SegmentSentences(const std::string& installFolder, const std::string& language,
                      std::string_view text, std::vector<ByteRange>& sentences);

// Entry i: the index of the character that byte i belongs to (both bytes of a double-byte
// character share one).
std::vector<uint32_t> BuildByteToCharTable(std::string_view text);

// Orders PLK_Equiv records by group, side, start and length (qsort form).
int CompareEquiv(const void* a, const void* b);

}  // namespace plk
