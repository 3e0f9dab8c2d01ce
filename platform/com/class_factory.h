// The class object of one creatable class. It lives as long as its server; references
// to it, and server locks taken through it, keep the server loaded.
#pragma once

#include <mutex>

#include "platform/com/interfaces.h"
#include "platform/com/module.h"
#include "platform/com/object.h"

namespace platform::com {

class ClassFactoryBase : public IClassFactory {
  public:
    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (!object) return E_POINTER;
        *object = nullptr;
        if (iid != IID_IUnknown && iid != IID_IClassFactory) return E_NOINTERFACE;
        AddRef();
        *object = static_cast<IClassFactory*>(this);
        return S_OK;
    }
    uint32_t AddRef() override {
        std::lock_guard lock(mutex_);
        if (refs_++ == 0) LockModule();
        return refs_;
    }
    uint32_t Release() override {
        std::lock_guard lock(mutex_);
        if (refs_ == 0) return 0;
        if (--refs_ == 0) UnlockModule();
        return refs_;
    }
    HRESULT LockServer(int32_t lock) override {
        if (lock) {
            LockModule();
        } else {
            UnlockModule();
        }
        return S_OK;
    }

  protected:
    ClassFactoryBase() = default;
    ~ClassFactoryBase() = default;

  private:
    std::mutex mutex_;
    uint32_t refs_ = 0;
};

template <class T>
class ClassFactory final : public ClassFactoryBase {
  public:
    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
        return platform::com::CreateInstance<T>(outer, iid, object);
    }
};

}  // namespace platform::com
