// The time-out that means no time-out, for the waits that take one.
#pragma once

#include <chrono>

namespace platform {

inline constexpr std::chrono::milliseconds kWaitForever = std::chrono::milliseconds::max();

}  // namespace platform
