// The reference count of an object that several threads hold: interlocked, and the
// object goes when the count falls to zero (or below, after an unbalanced release).
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/oleaut.h"

namespace platform::com {

class RefCount {
  public:
    uint32_t Add() { return static_cast<uint32_t>(refs_.fetch_add(1, std::memory_order_relaxed) + 1); }
    // The count left; 0 tells the caller to delete the object.
    uint32_t Drop() {
        int32_t left = refs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
        return left <= 0 ? 0 : static_cast<uint32_t>(left);
    }

  private:
    std::atomic<int32_t> refs_{0};
};

// QueryInterface of an object that is only an IUnknown: itself with one more reference
// for IID_IUnknown, E_NOINTERFACE (and null) for anything else.
inline HRESULT QueryUnknownOnly(IUnknown* self, REFIID iid, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (iid != IID_IUnknown) return E_NOINTERFACE;
    self->AddRef();
    *object = self;
    return S_OK;
}

}  // namespace platform::com
