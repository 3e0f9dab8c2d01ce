// What every collection of the object model shares: an ordered list of items that a
// worker may fill while the caller reads it (so it is guarded), Count, Item positions
// counted from 1, and _NewEnum over the items as VT_DISPATCH.
#pragma once

#include <mutex>
#include <vector>

#include "platform/com/com_ptr.h"
#include "platform/com/enum_variant.h"
#include "platform/com/object.h"

namespace parlink2 {

using platform::com::ComPtr;

template <class Item>
class ItemList {
  public:
    void Append(Item* item) {
        std::lock_guard lock(mutex_);
        items_.emplace_back(item);
    }
    uint32_t Count() const {
        std::lock_guard lock(mutex_);
        return static_cast<uint32_t>(items_.size());
    }
    // The item at a position counted from 0; null past the end.
    ComPtr<Item> At(size_t index) const {
        std::lock_guard lock(mutex_);
        return index < items_.size() ? items_[index] : ComPtr<Item>();
    }
    std::vector<ComPtr<Item>> Snapshot() const {
        std::lock_guard lock(mutex_);
        return items_;
    }
    // Item: null out E_POINTER, index 0 or less E_INVALIDARG, past the end E_FAIL.
    HRESULT Get(int32_t index, Item** out) const {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (index <= 0) return E_INVALIDARG;
        ComPtr<Item> item = At(static_cast<size_t>(index - 1));
        if (!item) return E_FAIL;
        *out = item.Detach();
        return S_OK;
    }

  private:
    mutable std::mutex mutex_;
    std::vector<ComPtr<Item>> items_;
};

template <class Interface, const platform::com::InterfaceInfo& Info, class Item>
class ObjectCollection : public platform::com::DispatchObject<Interface, Info>, public platform::com::VariantSource {
  public:
    HRESULT get__NewEnum(IUnknown** enumerator) override { return platform::com::NewEnum(this, enumerator); }
    HRESULT get_Count(int32_t* count) override {
        if (!count) return E_POINTER;
        *count = static_cast<int32_t>(items_.Count());
        return S_OK;
    }

    void Append(Item* item) { items_.Append(item); }
    const ItemList<Item>& Items() const { return items_; }

    IUnknown* SourceUnknown() override { return static_cast<Interface*>(this); }
    uint32_t SourceCount() override { return items_.Count(); }
    HRESULT CopyItem(uint32_t index, VARIANT* item) override {
        ComPtr<Item> found = items_.At(index);
        if (!found) return E_FAIL;
        item->vt = VT_DISPATCH;
        item->pdispVal = found.Detach();
        return S_OK;
    }

  protected:
    ItemList<Item> items_;
};

}  // namespace parlink2
