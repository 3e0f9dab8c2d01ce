/*
 * Finds, loads and lists the implementation libraries that lie beside the COM front. The folder
 * comes from the front's registered type library path, and an implementation's file name is built
 * from its short name. CreateParlinkLibrary resolves the path, loads the file and binds its
 * functions into a reference-counted object, which CParlinkWrapper keeps alive while it calls
 * through the bound pointers. Listing goes through the registry instead and keeps the names whose
 * files exist.
 */
#include "parlinkloader/parlink_library.h"

#include <dlfcn.h>
#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <new>

namespace parlink {
namespace {

// The COM front's library file, the last part of its registered type library's path.
constexpr const char* kFrontFileName = "libParlink2.so";
constexpr const char* kTypeLibraryKey = "TypeLib\\{89572223-B652-46DD-AD80-2843463D6A7E}\\1.0\\0\\win32";
constexpr const char* kImplementationsKey = "Software\\Orvanta\\Parlink2";
// The path checks count the terminating null: 259 characters pass, 260 do not.
constexpr size_t kMaxPath = 260;
// These codes are positive, so FAILED() would not catch them; callers of GetParlinkFolder compare
// its answer with 0.
constexpr int32_t kErrorFileNotFound = 2;
constexpr int32_t kErrorInvalidData = 13;

// Guards g_traceSink, both when it is replaced and while it runs.
std::mutex g_traceMutex;
std::function<void(const std::string&)> g_traceSink;

template <class F>
bool Bind(void* module, const char* name, F& pointer) {
    // A missing symbol leaves the pointer null, which is how the optional functions are marked as
    // absent.
    pointer = reinterpret_cast<F>(dlsym(module, name));
    return pointer != nullptr;
}

}  // namespace

HRESULT CParlinkLibrary::QueryInterface(REFIID iid, void** object) {
    return platform::com::QueryUnknownOnly(this, iid, object);
}

uint32_t CParlinkLibrary::AddRef() { return refs_.Add(); }

uint32_t CParlinkLibrary::Release() {
    // The count is kept in a local variable because the object may be gone by the time it is
    // returned.
    uint32_t left = refs_.Drop();
    if (left == 0) delete this;
    return left;
}

CParlinkLibrary::~CParlinkLibrary() {
    if (module_) dlclose(module_);
}

HRESULT CParlinkLibrary::Load(const std::string& path) {
    // RTLD_NOW makes unresolved symbols fail here and not in a later call. RTLD_LOCAL keeps the
    // exported names, which are the same in each implementation, out of the lookup of other
    // libraries.
    module_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module_) {
        const char* text = dlerror();
        TraceDebugString("Failed to load library '%s': %d, %.512s", path.c_str(), errno, text ? text : "");
        return E_FAIL;
    }
    ParlinkFunctions& f = functions_;
    const char* missing = nullptr;
// Stringises the name for dlsym and uses it again as the member of f. After the first miss the
// remaining lookups are skipped, so missing names the first absent function.
#define PLK_BIND_REQUIRED(name) \
    if (!missing && !Bind(module_, #name, f.name)) missing = #name;
    PLK_BIND_REQUIRED(PLK_CreateClient)
    PLK_BIND_REQUIRED(PLK_DestroyClient)
    PLK_BIND_REQUIRED(PLK_CloneClient)
    PLK_BIND_REQUIRED(PLK_GetLastError)
    PLK_BIND_REQUIRED(PLK_SetDisplayLang)
    PLK_BIND_REQUIRED(PLK_GetEngineList)
    PLK_BIND_REQUIRED(PLK_SetEngine)
    PLK_BIND_REQUIRED(PLK_GetEngine)
    PLK_BIND_REQUIRED(PLK_Translate)
    PLK_BIND_REQUIRED(PLK_LookupFormatted)
    PLK_BIND_REQUIRED(PLK_GetProperties)
    PLK_BIND_REQUIRED(PLK_SetProperties)
    PLK_BIND_REQUIRED(PLK_GetDictionariesAvailable)
    PLK_BIND_REQUIRED(PLK_GetDictionaries)
    PLK_BIND_REQUIRED(PLK_SetDictionaries)
    PLK_BIND_REQUIRED(PLK_FreeMemory)
    PLK_BIND_REQUIRED(PLK_FreeSentences)
    PLK_BIND_REQUIRED(PLK_FreeProperties)
#undef PLK_BIND_REQUIRED
    if (missing) {
        TraceDebugString("Failed to load library '%s': function '%s' doesn't exist", path.c_str(), missing);
        dlclose(module_);
        // Without this the destructor would close the same handle a second time.
        module_ = nullptr;
        return E_FAIL;
    }
    // A client library runs threads of its own (its bus connection) that outlive its
    // clients; unmapping it under them would crash the process. Once it is known to be
    // an implementation, it stays mapped for the life of the process; dlclose still
    // balances the load.
    if (void* pinned = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE)) dlclose(pinned);
    // These four are optional: a missing one doesn't fail the load, so a caller must test the
    // pointer before use, as CParlinkWrapper::TranslateHtml does.
    Bind(module_, "PLK_TranslateHtml", f.PLK_TranslateHtml);
    Bind(module_, "PLK_ClearLastError", f.PLK_ClearLastError);
    Bind(module_, "PLK_CallSettingsDialog", f.PLK_CallSettingsDialog);
    Bind(module_, "PLK_SetStopFlag", f.PLK_SetStopFlag);
    return S_OK;
}

// Example: "ABC" gives "libParlink2ABC.so".
std::string ImplementationFileName(const std::string& name) { return "libParlink2" + name + ".so"; }

int32_t GetParlinkFolder(std::string* folder) {
    if (!folder) return E_POINTER;
    auto value = platform::Registry::Default().QueryValue(platform::RegRoot::ClassesRoot, kTypeLibraryKey, "");
    if (!value) return kErrorFileNotFound;
    if (value->type != platform::REG_SZ) return kErrorInvalidData;
    std::string path(value->data.begin(), value->data.end());
    // Registry string data may include its terminator; the path ends at the first null.
    if (auto zero = path.find('\0'); zero != std::string::npos) path.resize(zero);
    const size_t bytes = path.size() + 1;
    if (bytes <= 4 || bytes > kMaxPath) return kErrorInvalidData;
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return kErrorInvalidData;
    // The last part must be the front's own file, compared without regard to case. A registered
    // "/opt/plk/libParlink2.so" then yields "/opt/plk/", with the slash, so that a file name can
    // be appended directly.
    if (strcasecmp(path.c_str() + slash + 1, kFrontFileName) != 0) return kErrorInvalidData;
    *folder = path.substr(0, slash + 1);
    return 0;
}

// size is a limit that includes the terminating null. "/opt/plk/" (9) and "libParlink2ABC.so" (17)
// need 27, so a size of 26 answers E_FAIL. *path is written on success alone.
HRESULT GetImplementationPath(std::string* path, size_t size, const char* name) {
    if (!path || !name) return E_POINTER;
    std::string folder;
    if (GetParlinkFolder(&folder) != 0) return E_FAIL;
    std::string file = ImplementationFileName(name);
    if (file.size() + 1 > kMaxPath) return E_FAIL;
    if (folder.size() + file.size() + 1 > size) return E_FAIL;
    *path = folder + file;
    return S_OK;
}

HRESULT CreateParlinkLibrary(const char* name, CParlinkLibrary** library) {
    if (!name || !library) return E_POINTER;
    *library = nullptr;
    std::string path;
    HRESULT hr = GetImplementationPath(&path, kMaxPath, name);
    if (FAILED(hr)) return hr;
    auto* created = new (std::nothrow) CParlinkLibrary;
    if (!created) return E_OUTOFMEMORY;
    // On success this reference passes to the caller, who must Release it; on failure the Release
    // below gives it back and destroys the object.
    created->AddRef();
    hr = created->Load(path);
    if (FAILED(hr)) {
        created->Release();
        return hr;
    }
    *library = created;
    return S_OK;
}

// With keep set, the new names are added to those already in the vector, and the answer counts
// both. A missing key adds nothing and is not an error.
uint32_t EnumRegistrySubkeys(platform::RegRoot root, const std::string& key, std::vector<std::string>& names,
                             bool keep) {
    if (!keep) names.clear();
    auto& hive = platform::Registry::Default();
    if (hive.KeyExists(root, key)) {
        for (std::string& name : hive.EnumKeys(root, key)) {
            if (name.size() <= kMaxPath) names.push_back(std::move(name));
        }
    }
    return static_cast<uint32_t>(names.size());
}

// Writes names that each end in a null, with one more null closing the list, and answers the bytes
// needed even when the buffer is too small; 0 means failure. Example: "AB" and "CDE" take 3 and 4
// bytes, so position ends at 7 and the answer is 8.
uint32_t ListImplementations(char* buffer, uint32_t size) {
    std::string folder;
    if (!buffer || GetParlinkFolder(&folder) != 0) return 0;
    std::vector<std::string> names;
    EnumRegistrySubkeys(platform::RegRoot::LocalMachine, kImplementationsKey, names, false);
    // Sorting must use the same case-blind comparison as std::unique below, which drops just
    // neighbouring duplicates.
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) < 0; });
    names.erase(std::unique(names.begin(), names.end(),
                            [](const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }),
                names.end());
    uint32_t position = 0;
    for (const std::string& name : names) {
        std::error_code ec;
        // A name may be registered without its library being there; such names are left out.
        if (!std::filesystem::exists(folder + ImplementationFileName(name), ec)) continue;
        const auto length = static_cast<uint32_t>(name.size());
        // The 2 covers the name's own null and the one that closes the list.
        if (position + length + 2 <= size) {
            std::memcpy(buffer + position, name.c_str(), length + 1);
            // Closes the list after each copied name, so a buffer that runs out still holds a
            // well-formed shorter list.
            buffer[position + length + 1] = '\0';
        }
        // Advances even when the name didn't fit, so the needed size keeps adding up. Once one
        // name is refused, position has reached size and no later name is copied.
        position += length + 1;
    }
    if (position < size) buffer[position] = '\0';
    return position + 1;
}

HRESULT GetImplementationList(char* buffer, uint32_t size) {
    uint32_t needed = ListImplementations(buffer, size);
    // An answer above size means the list was cut short, which counts as failure. An empty list
    // needs 1 byte and succeeds.
    return needed != 0 && needed <= size ? S_OK : E_FAIL;
}

HRESULT EnumImplementations(std::vector<std::string>& names) {
    names.clear();
    // A list that needs more than 8192 bytes makes the call fail instead of returning part of the
    // names.
    std::vector<char> buffer(8192);
    HRESULT hr = GetImplementationList(buffer.data(), static_cast<uint32_t>(buffer.size()));
    if (FAILED(hr)) return hr;
    // Steps from string to string until the empty one that closes the list.
    for (const char* p = buffer.data(); *p; p += std::strlen(p) + 1) names.emplace_back(p);
    return S_OK;
}

void TraceDebugString(const char* format, ...) {
    char text[1000];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    std::string line = text;
    // Added after formatting, so a message cut to 999 characters still ends its line.
    if (line.empty() || line.back() != '\n') line.push_back('\n');
    // Held while the sink runs: a sink must not trace or replace the sink itself, because the
    // mutex is not recursive.
    std::lock_guard lock(g_traceMutex);
    if (g_traceSink) {
        g_traceSink(line);
    } else {
        std::fputs(line.c_str(), stderr);
    }
}

void SetTraceSinkForTesting(std::function<void(const std::string&)> sink) {
    std::lock_guard lock(g_traceMutex);
    g_traceSink = std::move(sink);
}

CParlinkWrapper::CParlinkWrapper(CParlinkLibrary* library, PLK_CLIENT client) : library_(library), client_(client) {
    // Keeps the library object, and with it the function pointers, valid for the life of the
    // wrapper, even if the creator releases its own reference.
    if (library_) library_->AddRef();
}

CParlinkWrapper::~CParlinkWrapper() {
    if (library_) library_->Release();
}

void CParlinkWrapper::TranslateHtml(const char* charset, const char* targetName, const char* baseUrl,
                                    bool displayBoth, const std::vector<PLK_UrlRewrite>& rewrites, const void* html,
                                    uint32_t htmlLength, std::vector<char>& out) {
    out.clear();
    const ParlinkFunctions& f = library_->Functions();
    // This function is one of the optional ones, so an implementation may lack it.
    if (!f.PLK_TranslateHtml) throw Exception{E_NOTIMPL};
    char* text = nullptr;
    int32_t length = 0;
    HRESULT hr = f.PLK_TranslateHtml(client_, charset, targetName, baseUrl, displayBoth ? 1 : 0,
                                     rewrites.empty() ? nullptr : rewrites.data(),
                                     static_cast<uint32_t>(rewrites.size()), html, htmlLength, &text, &length);
    // Any code other than S_OK is thrown, including success codes such as S_FALSE. The text is
    // handed back first, since the throw would skip the release at the end.
    if (hr != S_OK) {
        f.PLK_FreeMemory(text);
        throw Exception{hr};
    }
    // The text was allocated by the implementation and must go back through its PLK_FreeMemory.
    // Catching bad_alloc makes sure that line is reached; the caller then gets an empty result
    // instead of an exception.
    try {
        if (text && length > 0) out.assign(text, text + length);
    } catch (const std::bad_alloc&) {
        out.clear();
    }
    f.PLK_FreeMemory(text);
}

}  // namespace parlink
