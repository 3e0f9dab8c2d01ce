// Result codes of the document storage: 0 or a count on success, the negative error
// codes of tq core on failure.
#pragma once

#include <cstdint>

#include "tq/core/error_codes.h"

namespace tq {

inline constexpr int16_t kResultOk = 0;

}  // namespace tq
