// The enumerator a collection's _NewEnum answers: walks the collection's items by
// position, handing each out as a VARIANT.
#pragma once

#include <cstdint>

#include "platform/com/interfaces.h"

namespace platform::com {

// What an enumerator reads; implemented by collections. The enumerator keeps the
// collection alive through SourceUnknown.
class VariantSource {
  public:
    virtual IUnknown* SourceUnknown() = 0;
    virtual uint32_t SourceCount() = 0;
    // The item at index (from 0) as a new VARIANT the caller owns.
    virtual HRESULT CopyItem(uint32_t index, VARIANT* item) = 0;

  protected:
    ~VariantSource() = default;
};

// A new enumerator at position over source, with one reference for the caller.
HRESULT CreateEnumVariant(VariantSource* source, uint32_t position, IEnumVARIANT** enumerator);
// What a collection's _NewEnum answers: a new enumerator from the start, as IUnknown.
HRESULT NewEnum(VariantSource* source, IUnknown** enumerator);

}  // namespace platform::com
