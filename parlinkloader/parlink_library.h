// The loader of the client library: programs that offer the client library to others
// (the COM front, the browser add-in) never link it. Implementations lie beside the COM
// front as "libParlink2<name>.so", listed as subkeys of HKEY_LOCAL_MACHINE
// "Software\Orvanta\Parlink2"; the folder is that of the COM front's registered type
// library. One is loaded by name with dlopen and its PLK_ functions are bound by name.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "parlink2wemble/parlink2wemble.h"
#include "platform/com/ref_count.h"
#include "platform/registry.h"

namespace parlink {

// Not part of the client library's header: an implementation may offer it.
using PLK_CallSettingsDialogFunction = HRESULT (*)(PLK_CLIENT client);

// The bound functions, in the table's order; an optional one is null when missing.
struct ParlinkFunctions {
    decltype(&::PLK_CreateClient) PLK_CreateClient = nullptr;
    decltype(&::PLK_DestroyClient) PLK_DestroyClient = nullptr;
    decltype(&::PLK_CloneClient) PLK_CloneClient = nullptr;
    decltype(&::PLK_GetLastError) PLK_GetLastError = nullptr;
    decltype(&::PLK_ClearLastError) PLK_ClearLastError = nullptr;  // optional
    decltype(&::PLK_SetDisplayLang) PLK_SetDisplayLang = nullptr;
    decltype(&::PLK_GetEngineList) PLK_GetEngineList = nullptr;
    decltype(&::PLK_SetEngine) PLK_SetEngine = nullptr;
    decltype(&::PLK_GetEngine) PLK_GetEngine = nullptr;
    decltype(&::PLK_Translate) PLK_Translate = nullptr;
    decltype(&::PLK_LookupFormatted) PLK_LookupFormatted = nullptr;
    decltype(&::PLK_GetProperties) PLK_GetProperties = nullptr;
    decltype(&::PLK_SetProperties) PLK_SetProperties = nullptr;
    decltype(&::PLK_GetDictionariesAvailable) PLK_GetDictionariesAvailable = nullptr;
    decltype(&::PLK_GetDictionaries) PLK_GetDictionaries = nullptr;
    decltype(&::PLK_SetDictionaries) PLK_SetDictionaries = nullptr;
    decltype(&::PLK_FreeMemory) PLK_FreeMemory = nullptr;
    decltype(&::PLK_FreeSentences) PLK_FreeSentences = nullptr;
    decltype(&::PLK_FreeProperties) PLK_FreeProperties = nullptr;
    decltype(&::PLK_TranslateHtml) PLK_TranslateHtml = nullptr;  // optional
    PLK_CallSettingsDialogFunction PLK_CallSettingsDialog = nullptr;  // optional
    decltype(&::PLK_SetStopFlag) PLK_SetStopFlag = nullptr;  // optional
};

// One loaded implementation, counted by reference from several threads; the library
// stays loaded while the object lives, so a bound pointer is valid while a reference is
// held.
class CParlinkLibrary final : public IUnknown {
  public:
    CParlinkLibrary() = default;
    CParlinkLibrary(const CParlinkLibrary&) = delete;
    CParlinkLibrary& operator=(const CParlinkLibrary&) = delete;

    // Answers only IUnknown.
    HRESULT QueryInterface(REFIID iid, void** object) override;
    uint32_t AddRef() override;
    uint32_t Release() override;

    // Loads the library at path and binds the table: E_FAIL (with a trace line) when it
    // does not load or lacks a required function, and then nothing stays loaded.
    HRESULT Load(const std::string& path);

    const ParlinkFunctions& Functions() const { return functions_; }

  private:
    ~CParlinkLibrary();

    platform::com::RefCount refs_;
    void* module_ = nullptr;
    ParlinkFunctions functions_;
};

// The library file name of an implementation: "libParlink2" + name + ".so".
std::string ImplementationFileName(const std::string& name);

// 0 with the folder of the implementations (ending in '/'); E_POINTER for null; 2 when the
// type library's registration is missing; 13 when its value is not a text of 5 to 260
// bytes (terminator included) holding a '/' and ending in the COM front's file name
// (compared without regard to case).
int32_t GetParlinkFolder(std::string* folder);
// The full path of the named implementation into path, which may hold size bytes with
// the terminator: E_POINTER for null; E_FAIL when the folder is unknown, the file name
// exceeds 260 bytes or the whole does not fit.
HRESULT GetImplementationPath(std::string* path, size_t size, const char* name);
// Loads the named implementation; the caller holds one reference.
HRESULT CreateParlinkLibrary(const char* name, CParlinkLibrary** library);

// The names of the installed implementations whose file exists, sorted without regard to
// case and each once, every name followed by a zero byte and the list by one more: the
// bytes the whole list needs (names that do not fit are counted, not written); 0 when
// buffer is null or the folder is unknown.
uint32_t ListImplementations(char* buffer, uint32_t size);
// S_OK when the whole list fits in size bytes; E_FAIL otherwise (never a truncated list).
HRESULT GetImplementationList(char* buffer, uint32_t size);
// The list as strings, read through an 8192-byte buffer.
HRESULT EnumImplementations(std::vector<std::string>& names);
// Appends the subkey names of root\key (clearing names first unless keep); answers how
// many names the vector holds.
uint32_t EnumRegistrySubkeys(platform::RegRoot root, const std::string& key, std::vector<std::string>& names,
                             bool keep);

// The loader's diagnostic line, formatted into at most 1000 characters and ended with a
// line feed; goes to standard error, or to the sink a test sets.
void TraceDebugString(const char* format, ...) __attribute__((format(printf, 1, 2)));
void SetTraceSinkForTesting(std::function<void(const std::string&)> sink);

// The add-in's session with one implementation: a reference to the library and one
// client. Calls that fail throw Exception with the call's HRESULT.
class CParlinkWrapper {
  public:
    struct Exception {
        HRESULT hr;
    };

    // Takes a reference to library; the client stays the caller's.
    CParlinkWrapper(CParlinkLibrary* library, PLK_CLIENT client);
    ~CParlinkWrapper();
    CParlinkWrapper(const CParlinkWrapper&) = delete;
    CParlinkWrapper& operator=(const CParlinkWrapper&) = delete;

    // Translates an HTML page; out receives the UTF-8 page with its terminating zero.
    void TranslateHtml(const char* charset, const char* targetName, const char* baseUrl, bool displayBoth,
                       const std::vector<PLK_UrlRewrite>& rewrites, const void* html, uint32_t htmlLength,
                       std::vector<char>& out);

  private:
    CParlinkLibrary* library_;
    PLK_CLIENT client_;
};

}  // namespace parlink
