// Engine calls of the dictionary windows: a server that left the bus during a call
// answers as the engine client answers for a lost server, instead of raising.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/automation/dispatch_types.h"
#include "tq/core/transrv.h"

namespace tq::detail {

template <class Call>
int32_t GuardedEngineCall(Call call) {
    try {
        return call();
    } catch (const platform::automation::DispatchException&) {
        return kErrEngineConnection;
    }
}

// GetEntry of `headword` into `buffer`, which the caller keeps from one read to the next
// (a fresh buffer of tens of kilobytes for every read made the heap grow and shrink back
// each time): the engine's result, with `length` the bytes it filled, 0 to `capacity`.
// Only those bytes are ever read from the buffer.
inline int32_t GuardedGetEntry(Transrv& engine, const char* headword, std::vector<uint8_t>& buffer,
                               int32_t capacity, int32_t& length) {
    buffer.resize(static_cast<size_t>(capacity));
    length = capacity;
    const int32_t rc = GuardedEngineCall([&] { return engine.GetEntry(headword, &length, buffer.data()); });
    length = std::clamp<int32_t>(length, 0, capacity);
    return rc;
}

}  // namespace tq::detail
