/*
 * Finds which installed implementations of the client library load, keeps one of them in use and
 * hands out engine lists and engines made from its client. Construction fills the list first, then
 * tries the saved setting, then the listed names in order, each through put_Implementation, which
 * replaces library, client and name only after the new ones exist. Engine lists, and engines asked
 * for by id, are filled by requests on the factory's worker through thread_; without a client
 * these calls return E_ABORT.
 */
#include "parlink2/factory.h"

#include <cstring>

#include "parlink2/engine.h"
#include "parlink2/text.h"
#include "platform/registry.h"

namespace parlink2 {
namespace {

constexpr const char* kSettingKey = "SOFTWARE\\Orvanta\\Parlink2";
constexpr const char* kSettingValue = "Implementation";

}  // namespace

Implementations::~Implementations() {
    for (BSTR name : names_) SysFreeString(name);
}

HRESULT Implementations::FinalConstruct() {
    // The whole list, however long: a list longer than a fixed buffer used to make the
    // factory uncreatable.
    std::vector<char> buffer(260);
    // The return value is the size the whole list needs, so a result above 260 leads to a second
    // call with a buffer of that size. If the list has grown again in between, the second check
    // gives up rather than read a partial list.
    uint32_t needed = parlink::ListImplementations(buffer.data(), static_cast<uint32_t>(buffer.size()));
    if (needed == 0) return E_OUTOFMEMORY;
    if (needed > buffer.size()) {
        buffer.assign(needed, '\0');
        needed = parlink::ListImplementations(buffer.data(), needed);
        if (needed == 0 || needed > buffer.size()) return E_OUTOFMEMORY;
    }
    // The names lie one after another, each with its own zero, and an empty name ends the list:
    // for ab, zero, c, zero, zero, p moves by 3, then by 2, and stops on the last zero.
    for (const char* p = buffer.data(); *p; p += std::strlen(p) + 1) {
        BSTR name = Utf8ToBstr(p);
        if (!name) return E_OUTOFMEMORY;
        // A trial load that keeps no library. On success names_ takes over the string and the
        // destructor frees it; a name that does not load is freed here and skipped without failing
        // the list.
        if (SUCCEEDED(LoadImplementation(name, nullptr))) {
            names_.push_back(name);
        } else {
            SysFreeString(name);
        }
    }
    return S_OK;
}

HRESULT Implementations::get__NewEnum(IUnknown** enumerator) {
    return platform::com::NewEnum(this, enumerator);
}

HRESULT Implementations::get_Item(int32_t Index, BSTR* name) {
    if (!name) return E_POINTER;
    *name = nullptr;
    // With three names, 1 is names_[0] and 3 the last, while 4 gives E_FAIL. Position 0 has to be
    // refused here: it would pass the next test and read before the first name.
    if (Index <= 0) return E_INVALIDARG;
    if (static_cast<size_t>(Index) > names_.size()) return E_FAIL;
    *name = CopyBstr(names_[Index - 1]);
    return *name ? S_OK : E_OUTOFMEMORY;
}

HRESULT Implementations::get_Count(int32_t* count) {
    if (!count) return E_POINTER;
    *count = static_cast<int32_t>(names_.size());
    return S_OK;
}

HRESULT Implementations::CopyItem(uint32_t index, VARIANT* item) {
    // Unlike get_Item, index counts from 0 here.
    if (index >= names_.size()) return E_FAIL;
    BSTR copy = CopyBstr(names_[index]);
    if (!copy) return E_OUTOFMEMORY;
    item->vt = VT_BSTR;
    item->bstrVal = copy;
    return S_OK;
}

bool Implementations::FindImplementation(BSTR* name) const {
    for (BSTR stored : names_) {
        if (!EqualNoCase(View(stored), View(*name))) continue;
        if (View(stored) != View(*name)) {
            // The caller's string is freed only once its replacement exists; if the copy fails,
            // the name still counts as found and keeps the caller's spelling.
            BSTR copy = CopyBstr(stored);
            if (copy) {
                SysFreeString(*name);
                *name = copy;
            }
        }
        return true;
    }
    return false;
}

HRESULT Implementations::LoadImplementation(BSTR name, parlink::CParlinkLibrary** library) {
    char narrow[260];
    if (FAILED(BstrToUtf8(name, narrow, sizeof narrow))) return E_FAIL;
    parlink::CParlinkLibrary* loaded = nullptr;
    HRESULT hr = parlink::CreateParlinkLibrary(narrow, &loaded);
    if (FAILED(hr)) return hr;
    if (library) {
        *library = loaded;
    } else {
        loaded->Release();
    }
    return S_OK;
}

HRESULT Implementations::ReadImplementationSetting(BSTR* name) const {
    *name = nullptr;
    auto& hive = platform::Registry::Default();
    for (auto root : {platform::RegRoot::CurrentUser, platform::RegRoot::LocalMachine}) {
        auto text = hive.QueryString(root, kSettingKey, kSettingValue);
        // A text of 259 bytes is the longest taken, to leave room for the zero in 260. A longer
        // one counts as missing, and the next root is asked.
        if (!text || text->size() + 1 > 260) continue;
        *name = Utf8ToBstr(text->c_str());
        return *name ? S_OK : E_OUTOFMEMORY;
    }
    if (names_.empty()) return S_FALSE;
    *name = CopyBstr(names_.front());
    return *name ? S_OK : E_OUTOFMEMORY;
}

HRESULT Implementations::WriteImplementationSetting(BSTR name) {
    char narrow[128];
    if (FAILED(BstrToUtf8(name, narrow, sizeof narrow))) return E_FAIL;
    return platform::Registry::Default().SetString(platform::RegRoot::CurrentUser, kSettingKey, kSettingValue, narrow)
               ? S_OK
               : E_UNEXPECTED;
}

EngineFactory::~EngineFactory() {
    SysFreeString(implementationName_);
    implementations_.Reset();
    properties_.Reset();
    if (library_) library_->Release();
}

HRESULT EngineFactory::FinalConstruct() {
    // An empty string stands for no choice yet, so get_Implementation has a string to copy from
    // the start.
    implementationName_ = SysAllocStringLen(nullptr, 0);
    if (!implementationName_) return E_OUTOFMEMORY;
    HRESULT hr = platform::com::CreateObject(implementations_.Put());
    if (FAILED(hr)) return hr;
    BSTR setting = nullptr;
    if (implementations_->ReadImplementationSetting(&setting) == S_OK && setting) {
        hr = put_Implementation(setting);
        SysFreeString(setting);
        if (SUCCEEDED(hr)) return S_OK;
    }
    int32_t count = 0;
    implementations_->get_Count(&count);
    for (int32_t i = 1; i <= count; ++i) {
        BSTR name = nullptr;
        if (FAILED(implementations_->get_Item(i, &name))) continue;
        hr = put_Implementation(name);
        SysFreeString(name);
        if (SUCCEEDED(hr)) break;
    }
    // Success even when nothing could be chosen: the caller can still read the list and set an
    // implementation later.
    return S_OK;
}

HRESULT EngineFactory::get_Implementations(IImplementations** implementations) {
    if (!implementations) return E_POINTER;
    *implementations = implementations_.Copy();
    return S_OK;
}

HRESULT EngineFactory::get_Implementation(BSTR* name) {
    if (!name) return E_POINTER;
    *name = CopyBstr(implementationName_);
    return *name ? S_OK : E_OUTOFMEMORY;
}

HRESULT EngineFactory::put_Implementation(BSTR name) {
    if (!name) return E_POINTER;
    // Naming the current implementation in other case changes nothing, not even the stored
    // spelling.
    if (EqualNoCase(View(name), View(implementationName_))) return S_OK;
    BSTR stored = CopyBstr(name);
    if (!stored) return E_OUTOFMEMORY;
    if (!implementations_->FindImplementation(&stored)) {
        SysFreeString(stored);
        return E_INVALIDARG;
    }
    parlink::CParlinkLibrary* library = nullptr;
    HRESULT hr = Implementations::LoadImplementation(stored, &library);
    if (FAILED(hr)) {
        SysFreeString(stored);
        return hr;
    }
    ComPtr<CClientRef> client;
    hr = CClientRef::CreateClientRef(library, displayLanguage_, client.Put());
    if (FAILED(hr)) {
        library->Release();
        SysFreeString(stored);
        return hr;
    }
    // Two spellings are in play: stored, from the list, is used for loading and for the setting,
    // while get_Implementation gives back the caller's own. This is the last step that can fail,
    // so the old state is still whole up to here.
    BSTR spelled = CopyBstr(name);
    if (!spelled) {
        library->Release();
        SysFreeString(stored);
        return E_OUTOFMEMORY;
    }
    SysFreeString(implementationName_);
    implementationName_ = spelled;
    if (library_) library_->Release();
    library_ = library;
    thread_.SetClient(client.Get(), false);
    // The result is not looked at: the switch stands even if the choice could not be saved.
    Implementations::WriteImplementationSetting(stored);
    SysFreeString(stored);
    return S_OK;
}

HRESULT EngineFactory::get_DisplayLanguage(BSTR* language) {
    if (!language) return E_POINTER;
    *language = Utf8ToBstr(displayLanguage_);
    return *language ? S_OK : E_OUTOFMEMORY;
}

HRESULT EngineFactory::put_DisplayLanguage(BSTR language) {
    if (!language) return E_POINTER;
    if (FAILED(BstrToUtf8(language, displayLanguage_, sizeof displayLanguage_))) return E_FAIL;
    // Without a client the language just waits in displayLanguage_, and put_Implementation passes
    // it to the next client it creates.
    if (CClientRef* client = thread_.Client())
        return client->Functions().PLK_SetDisplayLang(client->Handle(), displayLanguage_);
    return S_OK;
}

HRESULT EngineFactory::get_Properties(IOrvantaProperties** properties) {
    return OrvantaProperties::Cached(properties_, thread_.Client(), properties);
}

HRESULT EngineFactory::GetEngineList(BSTR Eid, BSTR From, BSTR To, int32_t Flags, IEngineDetails** details) {
    if (!details) return E_POINTER;
    *details = nullptr;
    if (!thread_.Client()) return E_ABORT;
    if (thread_.RequestRunning()) return E_PENDING;
    PLK_EngineDetail request{};
    if (FAILED(BstrToUtf8(Eid, request.Eid, sizeof request.Eid)) ||
        FAILED(BstrToUtf8(From, request.FromLang, sizeof request.FromLang)) ||
        FAILED(BstrToUtf8(To, request.ToLang, sizeof request.ToLang)))
        return E_FAIL;
    // The cast keeps the bits: -1 from a script becomes 0xFFFFFFFF.
    request.Flags = static_cast<uint32_t>(Flags);
    HRESULT hr = thread_.RecoverFromCancel();
    if (FAILED(hr)) return hr;
    ComPtr<EngineDetails> created;
    hr = platform::com::CreateObject(created.Put());
    if (FAILED(hr)) return hr;
    // The request must be bound before StartRequest, since the worker may run it at once.
    hr = created->Bind(thread_.Client(), request);
    if (FAILED(hr)) return hr;
    hr = thread_.StartRequest(created.Get());
    if (FAILED(hr)) return hr;
    *details = created.Detach();
    return S_OK;
}

HRESULT EngineFactory::GetEngine(VARIANT Engine, IEngine** engine) {
    if (!engine) return E_POINTER;
    *engine = nullptr;
    if (!thread_.Client()) return E_ABORT;
    // The word class is needed because the parameter Engine hides the type of that name.
    ComPtr<class Engine> created;
    HRESULT hr = platform::com::CreateObject(created.Put());
    if (FAILED(hr)) return hr;
    hr = created->Attach(thread_.Client(), Engine);
    if (FAILED(hr)) return hr;
    // S_FALSE means an engine id: the new engine itself is the request, and its Run looks the
    // detail up on this factory's worker. For an IEngineDetail Attach has already selected the
    // engine and no request is started.
    if (hr == S_FALSE) {
        hr = thread_.StartRequest(created.Get());
        if (FAILED(hr)) return hr;
    }
    *engine = created.Detach();
    return S_OK;
}

}  // namespace parlink2
