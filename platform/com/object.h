// The shared part of every automation object a server hands out: the reference count,
// the module lock, aggregation, QueryInterface over the interface's chain and IDispatch
// from the compiled type table.
//
// Aggregation: an aggregated object's interfaces delegate QueryInterface, AddRef and
// Release to the outer object; the outer object holds the inner unknown, whose operations
// do the real work. A standalone object answers IUnknown with its default interface.
#pragma once

#include <atomic>
#include <new>

#include "platform/com/dispatch.h"
#include "platform/com/module.h"

namespace platform::com {

template <class Interface, const InterfaceInfo& Info>
class DispatchObject : public DispatchImpl<Interface, Info> {
  public:
    HRESULT QueryInterface(REFIID iid, void** object) override {
        return outer_ ? outer_->QueryInterface(iid, object) : InnerQueryInterface(iid, object);
    }
    uint32_t AddRef() override { return outer_ ? outer_->AddRef() : InnerAddRef(); }
    uint32_t Release() override { return outer_ ? outer_->Release() : InnerRelease(); }

    // The object's own unknown: what an outer object holds.
    IUnknown* InnerUnknown() { return &inner_; }
    // Set by the class factory before anything else touches an aggregated object.
    void SetOuter(IUnknown* outer) { outer_ = outer; }
    // The last step of creation; a failure destroys the object.
    virtual HRESULT FinalConstruct() { return S_OK; }

    HRESULT InnerQueryInterface(REFIID iid, void** object) {
        if (!object) return E_POINTER;
        *object = nullptr;
        IUnknown* found = nullptr;
        if (iid == IID_IUnknown) {
            found = outer_ ? static_cast<IUnknown*>(&inner_) : static_cast<Interface*>(this);
        } else if (iid == IID_IDispatch || InterfaceChainHas(Info, iid)) {
            found = static_cast<Interface*>(this);
        } else {
            return E_NOINTERFACE;
        }
        found->AddRef();
        *object = found;
        return S_OK;
    }
    uint32_t InnerAddRef() { return static_cast<uint32_t>(refs_.fetch_add(1, std::memory_order_relaxed) + 1); }
    uint32_t InnerRelease() {
        int32_t left = refs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (left <= 0) {
            delete this;
            return 0;
        }
        return static_cast<uint32_t>(left);
    }

  protected:
    DispatchObject() { LockModule(); }
    virtual ~DispatchObject() { UnlockModule(); }
    DispatchObject(const DispatchObject&) = delete;
    DispatchObject& operator=(const DispatchObject&) = delete;

  private:
    class Inner final : public IUnknown {
      public:
        explicit Inner(DispatchObject* owner) : owner_(owner) {}
        HRESULT QueryInterface(REFIID iid, void** object) override { return owner_->InnerQueryInterface(iid, object); }
        uint32_t AddRef() override { return owner_->InnerAddRef(); }
        uint32_t Release() override { return owner_->InnerRelease(); }

      private:
        DispatchObject* owner_;
    };

    Inner inner_{this};
    std::atomic<int32_t> refs_{0};
    IUnknown* outer_ = nullptr;
};

// Creation as a class factory does it: a new T (aggregated when outer is given, which
// then must ask for IUnknown), its final construction, the asked interface.
template <class T>
HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (outer && iid != IID_IUnknown) return CLASS_E_NOAGGREGATION;
    T* created = new (std::nothrow) T();
    if (!created) return E_OUTOFMEMORY;
    if (outer) created->SetOuter(outer);
    created->InnerAddRef();
    HRESULT hr = created->FinalConstruct();
    if (SUCCEEDED(hr)) hr = created->InnerQueryInterface(iid, object);
    created->InnerRelease();
    return hr;
}

// Creation of an object the server uses itself: a new T with its final construction done
// and one reference for the caller.
template <class T>
HRESULT CreateObject(T** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    T* created = new (std::nothrow) T();
    if (!created) return E_OUTOFMEMORY;
    created->InnerAddRef();
    HRESULT hr = created->FinalConstruct();
    if (FAILED(hr)) {
        created->InnerRelease();
        return hr;
    }
    *object = created;
    return S_OK;
}

}  // namespace platform::com
