// Result codes of the document storage: 0 or a count on success, negative on failure.
#pragma once

#include <cstdint>

namespace tq {

inline constexpr int16_t kResultOk = 0;
inline constexpr int16_t kErrBadArgument = -1;
inline constexpr int16_t kErrNoMemory = -1000;
inline constexpr int16_t kErrOpen = -2000;
inline constexpr int16_t kErrRead = -2002;
inline constexpr int16_t kErrSeek = -2003;
inline constexpr int16_t kErrWrite = -2004;
inline constexpr int16_t kErrSentenceLimit = -5000;

}  // namespace tq
