// One client handle of the client library, shared by counted references from the
// caller's thread and the workers. The holder keeps a reference to the loaded library,
// so the library stays loaded while any client of it exists.
#pragma once

#include "parlinkloader/parlink_library.h"
#include "platform/com/ref_count.h"

namespace parlink2 {

class CClientRef final : public IUnknown {
  public:
    // PLK_CreateClient with the display language; one reference for the caller.
    static HRESULT CreateClientRef(parlink::CParlinkLibrary* library, const char* displayLanguage,
                                   CClientRef** holder);

    HRESULT QueryInterface(REFIID iid, void** object) override;
    uint32_t AddRef() override;
    uint32_t Release() override;

    // PLK_CloneClient: a new holder of the same library; one reference for the caller.
    HRESULT Clone(CClientRef** holder);

    const parlink::ParlinkFunctions& Functions() const { return library_->Functions(); }
    PLK_CLIENT Handle() const { return handle_; }

  private:
    CClientRef(parlink::CParlinkLibrary* library, PLK_CLIENT handle);
    ~CClientRef();

    platform::com::RefCount refs_;
    parlink::CParlinkLibrary* library_;
    PLK_CLIENT handle_;
};

}  // namespace parlink2
