// One translation engine of the chosen implementation, selected on a client handle of
// its own (a clone of the factory's); translation and look-up run on its own worker.
#pragma once

#include <mutex>

#include "parlink2/client_thread.h"
#include "parlink2/details.h"
#include "parlink2/type_library.h"

namespace parlink2 {

class Engine final : public platform::com::DispatchObject<IEngine, kIEngineInfo>, public IRequestJob {
  public:
    uint32_t AddRef() override { return DispatchObject::AddRef(); }
    uint32_t Release() override { return DispatchObject::Release(); }

    // Takes a clone of client and selects the engine: at once for an IEngineDetail
    // (S_OK), later by Run for an engine id (S_FALSE); E_INVALIDARG for anything else.
    HRESULT Attach(CClientRef* client, const VARIANT& engine);
    // Finds the engine's detail by its id and selects it (on the factory's worker).
    HRESULT Run(CRequestThread* worker) override;

    PARLINK2_CLIENT_THREAD_MEMBERS
    HRESULT get_Detail(IEngineDetail** detail) override;
    HRESULT Translate(BSTR Original, int32_t Options, ITranslateResult** result) override;
    HRESULT Lookup(BSTR Word, ILookupResult** result) override;
    HRESULT get_Properties(IOrvantaProperties** properties) override;
    HRESULT get_DictionariesAvailable(IDictionaries** dictionaries) override;
    HRESULT get_DictionariesInUse(IDictionaries** dictionaries) override;
    HRESULT CallSettingsDialog() override;

    ClientThread& Thread() { return thread_; }

  private:
    template <class Result, class Interface, class... Args>
    HRESULT StartResult(Interface** result, Args... args);

    ClientThread thread_;
    char engineId_[32] = {};
    std::mutex mutex_;  // guards the detail, which the factory's worker may set
    ComPtr<IEngineDetail> detail_;
    ComPtr<OrvantaProperties> properties_;
};

}  // namespace parlink2
