// Japanese texts of the dictionary windows are written in UTF-8 in the sources and
// handed to the rest of the program in Shift-JIS.
#pragma once

#include <string>

namespace tq::detail {

// The Shift-JIS form of a UTF-8 literal, converted once and kept for the program's life.
const char* Sj(const char* utf8);

}  // namespace tq::detail
