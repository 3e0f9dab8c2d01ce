/*
 * Turns a class identifier into an object by reading its library path from the registry hive,
 * loading that library and asking its entry point for a class object. CoCreateInstance goes
 * through CoGetClassObject, which calls LoadServer under the mutex of the one server table;
 * CoFreeUnusedLibraries takes the same mutex to drop servers. Apartment state is per thread, and a
 * thread must have entered one before it can ask for a class object. The text functions need no
 * apartment and only read the hive or convert.
 */
#include "platform/com/runtime.h"

#include <dlfcn.h>

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/com/guid_text.h"
#include "platform/registry.h"

namespace {

using GetClassObjectFunction = HRESULT (*)(REFCLSID, REFIID, void**);
using CanUnloadNowFunction = HRESULT (*)();

struct LoadedServer {
    void* handle;
    GetClassObjectFunction getClassObject;
    // Null when the library does not export DllCanUnloadNow; such a server then stays in the table
    // for good.
    CanUnloadNowFunction canUnloadNow;
};

// The servers this process has loaded, kept until they can unload.
struct ServerTable {
    std::mutex mutex;
    std::vector<LoadedServer> servers;
};

ServerTable& Servers() {
    static ServerTable* table = new ServerTable;  // outlives every static destructor
    return *table;
}

struct Apartment {
    uint32_t entries = 0;
    uint32_t model = 0;
};
thread_local Apartment t_apartment;
// Counts threads, not calls: nested entries of one thread add nothing, so reaching zero means no
// thread is left in an apartment.
std::atomic<int32_t> g_threadsInApartments{0};

std::optional<std::string> Utf8Of(const OLECHAR* text) {
    if (!text) return std::nullopt;
    std::u16string_view units(text);
    try {
        return platform::Utf16ToUtf8(units);
    } catch (const platform::CodePageError&) {
        return std::nullopt;
    }
}

// The library of a loaded or newly loaded server; null with the failure in hr.
LoadedServer* LoadServer(const std::string& path, HRESULT& hr) {
    // The caller holds table.mutex for as long as it uses the returned pointer, since a later
    // push_back or erase can move the elements.
    ServerTable& table = Servers();
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        hr = CO_E_DLLNOTFOUND;
        return nullptr;
    }
    // dlopen gives the same handle for a library already loaded and counts one more reference;
    // giving that one back leaves the table exactly one per server, matching the single dlclose on
    // unloading.
    for (LoadedServer& s : table.servers) {
        if (s.handle == handle) {
            dlclose(handle);  // the table already holds it
            return &s;
        }
    }
    auto get = reinterpret_cast<GetClassObjectFunction>(dlsym(handle, "DllGetClassObject"));
    if (!get) {
        dlclose(handle);
        hr = CO_E_ERRORINDLL;
        return nullptr;
    }
    auto canUnload = reinterpret_cast<CanUnloadNowFunction>(dlsym(handle, "DllCanUnloadNow"));
    table.servers.push_back({handle, get, canUnload});
    return &table.servers.back();
}

}  // namespace

extern "C" {

HRESULT CoInitializeEx(void*, uint32_t model) {
    // Only the apartment bit counts, so 0x6 and 0x2 ask for the same model.
    model &= COINIT_APARTMENTTHREADED;
    if (t_apartment.entries > 0) {
        if (t_apartment.model != model) return RPC_E_CHANGED_MODE;
        ++t_apartment.entries;
        return S_FALSE;
    }
    t_apartment.entries = 1;
    t_apartment.model = model;
    g_threadsInApartments.fetch_add(1);
    return S_OK;
}

HRESULT CoInitialize(void* reserved) { return CoInitializeEx(reserved, COINIT_APARTMENTTHREADED); }

void CoUninitialize() {
    if (t_apartment.entries == 0) return;
    if (--t_apartment.entries > 0) return;
    // fetch_sub answers the count before the subtraction, so 1 means this was the last thread.
    if (g_threadsInApartments.fetch_sub(1) == 1) CoFreeUnusedLibraries();
}

HRESULT CoGetClassObject(REFCLSID clsid, uint32_t context, void*, REFIID iid, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (t_apartment.entries == 0) return CO_E_NOTINITIALIZED;
    // CLSCTX_ALL (0x17) shares bits with the mask 0x3 and passes; CLSCTX_LOCAL_SERVER (0x4) alone
    // does not.
    if (!(context & (CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER))) return REGDB_E_CLASSNOTREG;
    std::string key = "CLSID\\" + platform::com::GuidToString(clsid) + "\\InprocServer32";
    auto path = platform::Registry::Default().QueryString(platform::RegRoot::ClassesRoot, key, "");
    if (!path || path->empty()) return REGDB_E_CLASSNOTREG;
    ServerTable& table = Servers();
    // Held while asking: a class object keeps its server loaded only once it is handed out.
    std::lock_guard lock(table.mutex);
    HRESULT hr = S_OK;
    LoadedServer* server = LoadServer(*path, hr);
    if (!server) return hr;
    return server->getClassObject(clsid, iid, object);
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, uint32_t context, REFIID iid, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    // An outer object needs the new object's own IUnknown to control its lifetime, so no other
    // interface can be asked for first.
    if (outer && iid != IID_IUnknown) return CLASS_E_NOAGGREGATION;
    IClassFactory* factory = nullptr;
    HRESULT hr = CoGetClassObject(clsid, context, nullptr, IID_IClassFactory, reinterpret_cast<void**>(&factory));
    if (FAILED(hr)) return hr;
    hr = factory->CreateInstance(outer, iid, object);
    factory->Release();
    return hr;
}

void CoFreeUnusedLibraries() {
    ServerTable& table = Servers();
    std::lock_guard lock(table.mutex);
    for (auto it = table.servers.begin(); it != table.servers.end();) {
        if (it->canUnloadNow && it->canUnloadNow() == S_OK) {
            dlclose(it->handle);
            it = table.servers.erase(it);
        } else {
            ++it;
        }
    }
}

HRESULT CLSIDFromString(const OLECHAR* text, CLSID* clsid) {
    if (!text || !clsid) return E_INVALIDARG;
    auto utf8 = Utf8Of(text);
    if (!utf8) return CO_E_CLASSSTRING;
    if (auto guid = platform::com::GuidFromString(*utf8)) {
        *clsid = *guid;
        return S_OK;
    }
    return CLSIDFromProgID(text, clsid);
}

HRESULT CLSIDFromProgID(const OLECHAR* progId, CLSID* clsid) {
    if (!progId || !clsid) return E_INVALIDARG;
    auto name = Utf8Of(progId);
    if (!name || name->empty()) return CO_E_CLASSSTRING;
    auto& hive = platform::Registry::Default();
    auto text = hive.QueryString(platform::RegRoot::ClassesRoot, *name + "\\CLSID", "");
    // A name with its own CLSID key wins; otherwise CurVer is followed one step only, e.g. CurVer
    // = ComTest.Counter.1 leads to ComTest.Counter.1\CLSID.
    if (!text) {
        if (auto current = hive.QueryString(platform::RegRoot::ClassesRoot, *name + "\\CurVer", "")) {
            text = hive.QueryString(platform::RegRoot::ClassesRoot, *current + "\\CLSID", "");
        }
    }
    if (!text) return CO_E_CLASSSTRING;
    auto guid = platform::com::GuidFromString(*text);
    if (!guid) return CO_E_CLASSSTRING;
    *clsid = *guid;
    return S_OK;
}

int StringFromGUID2(REFGUID guid, OLECHAR* buffer, int size) {
    std::string text = platform::com::GuidToString(guid);
    // The text is 38 characters, so size must be at least 39; on 0 the buffer is left untouched.
    if (!buffer || size < static_cast<int>(text.size()) + 1) return 0;
    for (size_t i = 0; i < text.size(); ++i) buffer[i] = static_cast<OLECHAR>(text[i]);
    buffer[text.size()] = 0;
    return static_cast<int>(text.size()) + 1;
}

}  // extern "C"
