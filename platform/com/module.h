// The lock count of the in-process server this code is linked into: every live object,
// every held class object and every server lock counts, and DllCanUnloadNow answers from
// it. Each shared library carries its own count.
#pragma once

#include <cstdint>

namespace platform::com {

void LockModule();
void UnlockModule();
int32_t ModuleLockCount();

}  // namespace platform::com
