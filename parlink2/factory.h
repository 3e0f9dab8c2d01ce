// The object a client creates first: it chooses the implementation of the client
// library, holds its client, lists engines and hands out engines. Implementations is the
// list of installed implementations whose library loads.
#pragma once

#include <vector>

#include "parlink2/client_thread.h"
#include "parlink2/details.h"
#include "parlink2/type_library.h"
#include "platform/com/enum_variant.h"

namespace parlink2 {

class Implementations final : public platform::com::DispatchObject<IImplementations, kIImplementationsInfo>,
                              public platform::com::VariantSource {
  public:
    ~Implementations() override;
    // Lists the installed implementations and keeps those that load.
    HRESULT FinalConstruct() override;

    HRESULT get__NewEnum(IUnknown** enumerator) override;
    HRESULT get_Item(int32_t Index, BSTR* name) override;
    HRESULT get_Count(int32_t* count) override;

    // Whether name is in the list (without regard to case); name then gets the stored
    // spelling.
    bool FindImplementation(BSTR* name) const;
    // Loads the named implementation; with library null it is released at once.
    static HRESULT LoadImplementation(BSTR name, parlink::CParlinkLibrary** library);
    // The user's choice, else the machine's, else the first of the list (S_FALSE and no
    // name when the list is empty).
    HRESULT ReadImplementationSetting(BSTR* name) const;
    static HRESULT WriteImplementationSetting(BSTR name);

    IUnknown* SourceUnknown() override { return static_cast<IImplementations*>(this); }
    uint32_t SourceCount() override { return static_cast<uint32_t>(names_.size()); }
    HRESULT CopyItem(uint32_t index, VARIANT* item) override;

  private:
    std::vector<BSTR> names_;
};

class EngineFactory final : public platform::com::DispatchObject<IEngineFactory, kIEngineFactoryInfo> {
  public:
    ~EngineFactory() override;
    // Chooses the implementation of the user's setting, else the first that works.
    HRESULT FinalConstruct() override;

    PARLINK2_CLIENT_THREAD_MEMBERS
    HRESULT get_Implementations(IImplementations** implementations) override;
    HRESULT get_Implementation(BSTR* name) override;
    HRESULT put_Implementation(BSTR name) override;
    HRESULT get_DisplayLanguage(BSTR* language) override;
    HRESULT put_DisplayLanguage(BSTR language) override;
    HRESULT get_Properties(IOrvantaProperties** properties) override;
    HRESULT GetEngineList(BSTR Eid, BSTR From, BSTR To, int32_t Flags, IEngineDetails** details) override;
    HRESULT GetEngine(VARIANT Engine, IEngine** engine) override;

    ClientThread& Thread() { return thread_; }

  private:
    ClientThread thread_;
    char displayLanguage_[32] = "en";
    parlink::CParlinkLibrary* library_ = nullptr;
    ComPtr<OrvantaProperties> properties_;
    ComPtr<Implementations> implementations_;
    BSTR implementationName_ = nullptr;
};

}  // namespace parlink2
