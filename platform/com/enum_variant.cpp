#include "platform/com/enum_variant.h"

#include <atomic>
#include <new>

#include "platform/com/module.h"

namespace platform::com {
namespace {

class EnumVariant final : public IEnumVARIANT {
  public:
    EnumVariant(VariantSource* source, uint32_t position) : source_(source), position_(position) {
        source_->SourceUnknown()->AddRef();
        LockModule();
    }
    EnumVariant(const EnumVariant&) = delete;
    EnumVariant& operator=(const EnumVariant&) = delete;

    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (!object) return E_POINTER;
        *object = nullptr;
        if (iid != IID_IUnknown && iid != IID_IEnumVARIANT) return E_NOINTERFACE;
        AddRef();
        *object = static_cast<IEnumVARIANT*>(this);
        return S_OK;
    }
    uint32_t AddRef() override { return static_cast<uint32_t>(refs_.fetch_add(1, std::memory_order_relaxed) + 1); }
    uint32_t Release() override {
        int32_t left = refs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (left <= 0) {
            delete this;
            return 0;
        }
        return static_cast<uint32_t>(left);
    }

    HRESULT Next(uint32_t count, VARIANT* items, uint32_t* fetched) override {
        if (!items) return E_POINTER;
        if (count != 1 && !fetched) return E_POINTER;
        uint32_t copied = 0;
        uint32_t total = source_->SourceCount();
        while (copied < count && position_ < total) {
            VariantInit(&items[copied]);
            HRESULT hr = source_->CopyItem(position_, &items[copied]);
            if (FAILED(hr)) {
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

    std::atomic<int32_t> refs_{0};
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
