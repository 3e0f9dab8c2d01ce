/*
 * Ties the life of a client handle to a counted COM object. Both ways to make one get the handle
 * from the library first and wrap it second, so a holder is built only around a handle the library
 * granted. While it lives, the holder also keeps a reference to the library and a lock on this
 * module.
 */
#include "parlink2/client_ref.h"

#include <new>

#include "platform/com/module.h"

namespace parlink2 {

CClientRef::CClientRef(parlink::CParlinkLibrary* library, PLK_CLIENT handle) : library_(library), handle_(handle) {
    library_->AddRef();
    platform::com::LockModule();
}

CClientRef::~CClientRef() {
    // The handle goes first: the function that destroys it comes from the library released next.
    if (handle_) library_->Functions().PLK_DestroyClient(handle_);
    library_->Release();
    platform::com::UnlockModule();
}

HRESULT CClientRef::CreateClientRef(parlink::CParlinkLibrary* library, const char* displayLanguage,
                                    CClientRef** holder) {
    if (!library || !holder) return E_POINTER;
    *holder = nullptr;
    PLK_CLIENT handle = nullptr;
    HRESULT hr = library->Functions().PLK_CreateClient(displayLanguage, &handle);
    if (FAILED(hr)) return hr;
    auto* created = new (std::nothrow) CClientRef(library, handle);
    if (!created) {
        // No holder exists to destroy the handle in its destructor, so it is given back here.
        library->Functions().PLK_DestroyClient(handle);
        return E_OUTOFMEMORY;
    }
    created->AddRef();
    *holder = created;
    return S_OK;
}

HRESULT CClientRef::Clone(CClientRef** holder) {
    if (!holder) return E_POINTER;
    *holder = nullptr;
    PLK_CLIENT handle = nullptr;
    HRESULT hr = Functions().PLK_CloneClient(handle_, &handle);
    if (FAILED(hr)) return hr;
    auto* created = new (std::nothrow) CClientRef(library_, handle);
    if (!created) {
        Functions().PLK_DestroyClient(handle);
        return E_OUTOFMEMORY;
    }
    created->AddRef();
    *holder = created;
    return S_OK;
}

HRESULT CClientRef::QueryInterface(REFIID iid, void** object) {
    return platform::com::QueryUnknownOnly(this, iid, object);
}

uint32_t CClientRef::AddRef() { return refs_.Add(); }

uint32_t CClientRef::Release() {
    uint32_t left = refs_.Drop();
    // The count is kept in a local because the members are gone after the delete.
    if (left == 0) delete this;
    return left;
}

}  // namespace parlink2
