// Pieces of the settings blocks inside bilingual files: 32-bit little-endian words and
// counted string records (u32 n = length + 1, the n bytes with the terminating zero,
// padding to a multiple of four).
#pragma once

#include "platform/cstring.h"
#include "platform/le_bytes.h"

namespace tq {

inline constexpr uint32_t kBlockMarker = 0xFFFFFFFFu;

void WriteCountedString(platform::ByteWriter& out, const CString& text);
// False (reader failed) when the record does not fit or n is not the text's length
// plus one.
bool ReadCountedString(platform::ByteReader& in, CString& text);

}  // namespace tq
