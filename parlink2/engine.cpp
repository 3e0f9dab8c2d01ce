/*
 * Binds an engine to its own clone of a client and starts translations and lookups on it. Attach
 * selects the engine at once when it is given a detail object; given only an id it stores the id,
 * and Run, as a job, fetches the detail and makes the selection. Result objects are handed out
 * before they are filled, so the caller waits through the shared thread members. detail_ is
 * guarded by mutex_ because a worker may store it while a caller reads it.
 */
#include "parlink2/engine.h"

#include <cstring>

#include "parlink2/results.h"
#include "parlink2/text.h"

namespace parlink2 {

HRESULT Engine::Attach(CClientRef* client, const VARIANT& engine) {
    // The clone gives this engine a handle of its own, so selecting an engine on it doesn't change
    // the caller's client.
    HRESULT hr = thread_.SetClient(client, true);
    if (FAILED(hr)) return hr;
    // Reading punkVal serves both types, since IDispatch derives from IUnknown and the two
    // pointers share storage.
    if ((engine.vt == VT_UNKNOWN || engine.vt == VT_DISPATCH) && engine.punkVal) {
        ComPtr<IEngineDetail> detail;
        hr = engine.punkVal->QueryInterface(IID_IEngineDetail, reinterpret_cast<void**>(detail.Put()));
        if (FAILED(hr)) return hr;
        {
            std::lock_guard lock(mutex_);
            detail_ = detail;
        }
        BSTR eid = nullptr;
        hr = detail->get_Eid(&eid);
        if (FAILED(hr)) return hr;
        hr = BstrToUtf8(eid, engineId_, sizeof engineId_);
        // Freed before the result is tested, so a failed conversion doesn't leak the string.
        SysFreeString(eid);
        if (FAILED(hr)) return hr;
        // Remembered so that a clone made after a cancel gets the same engine.
        thread_.SetEngineId(engineId_);
        CClientRef* own = thread_.Client();
        hr = own->Functions().PLK_SetEngine(own->Handle(), engineId_, 0);
        return FAILED(hr) ? hr : S_OK;
    }
    if (engine.vt == VT_BSTR && engine.bstrVal) {
        if (FAILED(BstrToUtf8(engine.bstrVal, engineId_, sizeof engineId_))) return E_FAIL;
        thread_.SetEngineId(engineId_);
        // Tells the caller that the id is stored but the engine is neither looked up nor selected
        // yet; that is Run's part.
        return S_FALSE;
    }
    return E_INVALIDARG;
}

HRESULT Engine::Run(CRequestThread*) {
    {
        std::lock_guard lock(mutex_);
        // Attach had a detail object and has already selected the engine.
        if (detail_) return S_OK;
    }
    CClientRef* client = thread_.Client();
    if (!client) return E_POINTER;
    const parlink::ParlinkFunctions& f = client->Functions();
    // Only the id is set; the other fields stay zero.
    PLK_EngineDetail request{};
    std::memcpy(request.Eid, engineId_, sizeof request.Eid);
    uint32_t count = 0;
    PLK_EngineDetail* engines = nullptr;
    HRESULT hr = f.PLK_GetEngineList(client->Handle(), &request, &count, &engines);
    if (FAILED(hr)) {
        f.PLK_FreeMemory(engines);
        return hr;
    }
    // The id must match exactly one engine: no match and two matches both fail.
    if (count != 1 || !engines) {
        f.PLK_FreeMemory(engines);
        return E_FAIL;
    }
    ComPtr<EngineDetail> detail;
    hr = platform::com::CreateObject(detail.Put());
    if (FAILED(hr)) {
        f.PLK_FreeMemory(engines);
        return hr;
    }
    detail->CopyIn(engines[0]);
    f.PLK_FreeMemory(engines);
    {
        std::lock_guard lock(mutex_);
        detail_ = ComPtr<IEngineDetail>(detail.Get());
    }
    hr = f.PLK_SetEngine(client->Handle(), engineId_, 0);
    return FAILED(hr) ? hr : S_OK;
}

HRESULT Engine::get_Detail(IEngineDetail** detail) {
    if (!detail) return E_POINTER;
    std::lock_guard lock(mutex_);
    *detail = nullptr;
    // Null until Run has stored the detail of an engine given by id.
    if (!detail_) return E_PENDING;
    *detail = detail_.Copy();
    return S_OK;
}

// A result object bound to the engine's client and filled by a request on its worker;
// handed out at once.
template <class Result, class Interface, class... Args>
HRESULT Engine::StartResult(Interface** result, Args... args) {
    *result = nullptr;
    if (thread_.RequestRunning()) return E_PENDING;
    // Has to precede Bind, because it may replace the client that the result is bound to. The same
    // call inside StartRequest then finds nothing to do.
    HRESULT hr = thread_.RecoverFromCancel();
    if (FAILED(hr)) return hr;
    ComPtr<Result> created;
    hr = platform::com::CreateObject(created.Put());
    if (FAILED(hr)) return hr;
    hr = created->Bind(thread_.Client(), args...);
    if (FAILED(hr)) return hr;
    hr = thread_.StartRequest(created.Get());
    // On each failure the smart pointer drops the new object, and the caller's pointer stays null.
    if (FAILED(hr)) return hr;
    *result = created.Detach();
    return S_OK;
}

HRESULT Engine::Translate(BSTR Original, int32_t Options, ITranslateResult** result) {
    if (!Original || !result) return E_POINTER;
    return StartResult<TranslateResult>(result, Original, Options);
}

HRESULT Engine::Lookup(BSTR Word, ILookupResult** result) {
    if (!Word || !result) return E_POINTER;
    return StartResult<LookupResult>(result, Word);
}

HRESULT Engine::get_Properties(IOrvantaProperties** properties) {
    return OrvantaProperties::Cached(properties_, thread_.Client(), properties);
}

HRESULT Engine::get_DictionariesAvailable(IDictionaries** dictionaries) {
    if (!dictionaries) return E_POINTER;
    *dictionaries = nullptr;
    // Each call makes a new collection, and nothing is added to it here.
    Dictionaries* created = nullptr;
    HRESULT hr = platform::com::CreateObject(&created);
    *dictionaries = created;
    return hr;
}

HRESULT Engine::get_DictionariesInUse(IDictionaries** dictionaries) { return get_DictionariesAvailable(dictionaries); }

HRESULT Engine::CallSettingsDialog() {
    CClientRef* client = thread_.Client();
    // An engine a client made itself has no client library to ask.
    if (!client) return E_UNEXPECTED;
    auto dialog = client->Functions().PLK_CallSettingsDialog;
    // The library may come without a settings dialog; the pointer is then null.
    if (!dialog) return E_NOTIMPL;
    return dialog(client->Handle());
}

}  // namespace parlink2
