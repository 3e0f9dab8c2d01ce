// Engine calls of the dictionary windows: a server that left the bus during a call
// answers as the engine client answers for a lost server, instead of raising.
#pragma once

#include <cstdint>

#include "platform/automation/dispatch_types.h"

namespace tq::detail {

constexpr int32_t kEngineGone = -112;

template <class Call>
int32_t GuardedEngineCall(Call call) {
    try {
        return call();
    } catch (const platform::automation::DispatchException&) {
        return kEngineGone;
    }
}

}  // namespace tq::detail
