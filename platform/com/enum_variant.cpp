/*
 * Walks a VariantSource by position and hands out its items as VARIANTs. NewEnum and Clone both go
 * through CreateEnumVariant, so an enumerator starts with one reference and has its own position
 * over the shared source. Next and Skip read the source's count afresh, so items added or removed
 * between calls change where the walk ends. Only the reference count is atomic; threads sharing
 * one enumerator must serialize the calls that use the position.
 */
#include "platform/com/enum_variant.h"

#include <new>

#include "platform/com/module.h"
#include "platform/com/ref_count.h"

namespace platform::com {
namespace {

class EnumVariant final : public IEnumVARIANT {
  public:
    // The raw source pointer stays usable only while the source's unknown is held, so the
    // reference taken here is given back in the destructor, as is the module lock.
    EnumVariant(VariantSource* source, uint32_t position) : source_(source), position_(position) {
        source_->SourceUnknown()->AddRef();
        LockModule();
    }
    EnumVariant(const EnumVariant&) = delete;
    EnumVariant& operator=(const EnumVariant&) = delete;

    HRESULT QueryInterface(REFIID iid, void** object) override {
        // IEnumVARIANT is the object itself.
        return QueryUnknownOnly(this, iid == IID_IEnumVARIANT ? IID_IUnknown : iid, object);
    }
    uint32_t AddRef() override { return refs_.Add(); }
    uint32_t Release() override {
        uint32_t left = refs_.Drop();
        if (left == 0) delete this;
        return left;
    }

    HRESULT Next(uint32_t count, VARIANT* items, uint32_t* fetched) override {
        if (!items) return E_POINTER;
        // A null fetched is accepted only for a single item, where S_OK or S_FALSE alone tells
        // whether it arrived.
        if (count != 1 && !fetched) return E_POINTER;
        uint32_t copied = 0;
        uint32_t total = source_->SourceCount();
        while (copied < count && position_ < total) {
            VariantInit(&items[copied]);
            HRESULT hr = source_->CopyItem(position_, &items[copied]);
            if (FAILED(hr)) {
                // A failed call hands out nothing and does not advance: starting at 3 and failing
                // on the third item, it clears two items and moves the position from 5 back to 3.
                for (uint32_t i = 0; i < copied; ++i) VariantClear(&items[i]);
                position_ -= copied;
                if (fetched) *fetched = 0;
                return hr;
            }
            ++copied;
            ++position_;
        }
        if (fetched) *fetched = copied;
        return copied == count ? S_OK : S_FALSE;
    }
    HRESULT Skip(uint32_t count) override {
        uint32_t total = source_->SourceCount();
        // The position can lie past the end if the source has shrunk, and the unsigned subtraction
        // would wrap. Comparing count with what is left also avoids overflow in position_ + count.
        uint32_t left = position_ < total ? total - position_ : 0;
        if (count > left) {
            position_ = total;
            return S_FALSE;
        }
        position_ += count;
        return S_OK;
    }
    HRESULT Reset() override {
        position_ = 0;
        return S_OK;
    }
    HRESULT Clone(IEnumVARIANT** copy) override { return CreateEnumVariant(source_, position_, copy); }

  private:
    ~EnumVariant() {
        source_->SourceUnknown()->Release();
        UnlockModule();
    }

    RefCount refs_;
    VariantSource* source_;
    uint32_t position_;
};

}  // namespace

HRESULT CreateEnumVariant(VariantSource* source, uint32_t position, IEnumVARIANT** enumerator) {
    if (!enumerator) return E_POINTER;
    *enumerator = nullptr;
    if (!source) return E_POINTER;
    auto* created = new (std::nothrow) EnumVariant(source, position);
    if (!created) return E_OUTOFMEMORY;
    // The count starts at 0, so this is the caller's reference.
    created->AddRef();
    *enumerator = created;
    return S_OK;
}

HRESULT NewEnum(VariantSource* source, IUnknown** enumerator) {
    if (!enumerator) return E_POINTER;
    IEnumVARIANT* created = nullptr;
    HRESULT hr = CreateEnumVariant(source, 0, &created);
    *enumerator = created;
    return hr;
}

}  // namespace platform::com
