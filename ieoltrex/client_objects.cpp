/*
 * Shares one client library across the process and builds client objects on it. The library
 * pointer and the display language are globals under one mutex; code that wants the library gets a
 * counted reference, and a client keeps its own, so unloading leaves live clients working.
 * LoadImplementationLibrary has to succeed before CreateClient can, because a null library makes
 * the client's constructor throw. Client calls hand back the raw HRESULT or throw it in the
 * wrapper's exception, and CIEOTranslationSettings turns such failures into reported messages.
 */
#include "ieoltrex/client_objects.h"

#include <mutex>

#include "ieoltrex/engine_list.h"
#include "ieoltrex/ieo_exception.h"
#include "ieoltrex/registry_settings.h"
#include "ieoltrex/satellite_strings.h"
#include "ieoltrex/string_ids.h"
#include "platform/codepage.h"

namespace ieoltrex {
namespace {

using WrapperException = parlink::CParlinkWrapper::Exception;

// Guards both globals below. It is not recursive, so code holding it must not call another
// function here that takes it.
std::mutex g_loadMutex;
parlink::CParlinkLibrary* g_ParlinkLibrary = nullptr;
std::string g_displayLanguage;

}  // namespace

void LoadImplementationLibrary() {
    std::lock_guard lock(g_loadMutex);
    if (g_ParlinkLibrary) return;
    // Filled before the library is looked up, so it is set even when the load then fails. Until
    // the first load the language is an empty string.
    g_displayLanguage = LoadStringToBstr(kStrDisplayLanguage);
    const std::string name = CIEORegistrySettings().GetString("Implementation", "");
    if (name.empty()) throw CIEOException(IEO_SYSTEM_LDLIB, kStrErrProductUnavailable);
    // A local pointer takes the result, so a failed load leaves the global null and the next call
    // tries again.
    parlink::CParlinkLibrary* library = nullptr;
    if (FAILED(parlink::CreateParlinkLibrary(name.c_str(), &library))) {
        throw CIEOException(IEO_SYSTEM_LDLIB, kStrErrProductUnavailable);
    }
    g_ParlinkLibrary = library;
}

void UnloadImplementationLibrary() {
    std::lock_guard lock(g_loadMutex);
    if (g_ParlinkLibrary) g_ParlinkLibrary->Release();
    g_ParlinkLibrary = nullptr;
}

parlink::CParlinkLibrary* GetImplementationLibrary() {
    std::lock_guard lock(g_loadMutex);
    // Counted while the lock is held; otherwise an unload on another thread could release the last
    // reference between reading the pointer and counting it.
    if (g_ParlinkLibrary) g_ParlinkLibrary->AddRef();
    return g_ParlinkLibrary;
}

std::string GetDisplayLanguage() {
    std::lock_guard lock(g_loadMutex);
    return g_displayLanguage;
}

CIEOClient::CIEOClient(const std::string& displayLanguage, parlink::CParlinkLibrary* library) {
    if (!library) throw WrapperException{E_POINTER};
    const HRESULT hr = library->Functions().PLK_CreateClient(displayLanguage.c_str(), &client_);
    if (hr < 0) throw WrapperException{hr};
    // The reference is taken only after the client exists. A constructor that throws gets no
    // destructor call, so a reference taken earlier would be lost.
    library_ = library;
    library_->AddRef();
}

CIEOClient::~CIEOClient() {
    // The client goes first: the function that destroys it belongs to the library that the Release
    // below may unload.
    if (client_) library_->Functions().PLK_DestroyClient(client_);
    if (library_) library_->Release();
}

HRESULT CIEOClient::SetEngine(const std::string& engineId, bool validate) {
    return library_->Functions().PLK_SetEngine(client_, engineId.c_str(), validate ? 1 : 0);
}

std::vector<std::u16string> CIEOClient::Translate(const std::u16string& text) {
    const parlink::ParlinkFunctions& f = library_->Functions();
    // The length is passed explicitly, so text with embedded zero characters goes over whole.
    BSTR source = SysAllocStringLen(text.data(), static_cast<uint32_t>(text.size()));
    std::vector<std::u16string> out;
    // A library may hand a long text out in batches: mode 0 starts, mode 1 asks for the next.
    for (int32_t mode = 0;; mode = 1) {
        int32_t count = 0;
        PLK_Sentence* sentences = nullptr;
        const HRESULT hr = f.PLK_Translate(client_, mode, source, 0, &count, &sentences);
        // Each round appends its batch. If mode 0 yields 3 sentences with PLK_S_MORE_SENTENCES and
        // mode 1 yields 2 with S_OK, out ends with 5 in order.
        for (int32_t i = 0; SUCCEEDED(hr) && i < count; ++i) {
            BSTR t = sentences[i].Translation;
            // A null translation still adds an empty string, so positions in the result keep
            // matching the sentences.
            out.emplace_back(t ? std::u16string(t, SysStringLen(t)) : std::u16string());
        }
        // Runs on failure too, whenever an array was handed out. A negative count is passed as 0,
        // since as an unsigned number it would become huge.
        if (sentences) f.PLK_FreeSentences(static_cast<uint32_t>(count < 0 ? 0 : count), sentences);
        if (hr == PLK_S_MORE_SENTENCES) continue;
        SysFreeString(source);
        // Any other code, even a success code, ends in the exception, and batches gathered so far
        // are dropped.
        if (hr != S_OK) throw WrapperException{hr};
        return out;
    }
}

std::vector<PLK_EngineDetail> CIEOClient::GetEngineList(const PLK_EngineDetail& request) {
    const parlink::ParlinkFunctions& f = library_->Functions();
    uint32_t count = 0;
    PLK_EngineDetail* engines = nullptr;
    const HRESULT hr = f.PLK_GetEngineList(client_, &request, &count, &engines);
    if (hr != S_OK) {
        f.PLK_FreeMemory(engines);
        throw WrapperException{hr};
    }
    // The entries are copied out so that the library's own buffer can be released before
    // returning.
    std::vector<PLK_EngineDetail> out(engines, engines + count);
    f.PLK_FreeMemory(engines);
    return out;
}

HRESULT CIEOClient::TranslateHtml(const char* charset, const std::string& baseUrl, bool displayBoth,
                                  const std::vector<PLK_UrlRewrite>& rewrites, const void* html, uint32_t length,
                                  std::vector<char>& out) {
    out.clear();
    const parlink::ParlinkFunctions& f = library_->Functions();
    if (!f.PLK_TranslateHtml) return E_NOTIMPL;
    char* text = nullptr;
    int32_t size = 0;
    const HRESULT hr = f.PLK_TranslateHtml(client_, charset, "", baseUrl.c_str(), displayBoth ? 1 : 0,
                                           rewrites.empty() ? nullptr : rewrites.data(),
                                           static_cast<uint32_t>(rewrites.size()), html, length, &text, &size);
    // Catching an allocation failure here lets the library's buffer still be released below; out
    // is then empty and hr is returned unchanged.
    try {
        if (text && size > 0) out.assign(text, text + size);
    } catch (const std::bad_alloc&) {
        out.clear();
    }
    f.PLK_FreeMemory(text);
    return hr;
}

bool CIEOClient::HasSettingsDialog() const { return library_->Functions().PLK_CallSettingsDialog != nullptr; }

HRESULT CIEOClient::CallSettingsDialog() {
    auto call = library_->Functions().PLK_CallSettingsDialog;
    return call ? call(client_) : E_NOTIMPL;
}

std::unique_ptr<CIEOClient> CreateClient() {
    parlink::CParlinkLibrary* library = GetImplementationLibrary();
    // Gives back the reference from GetImplementationLibrary on return and also when the client's
    // constructor throws. By the time a client is returned it holds a reference of its own.
    struct Drop {
        parlink::CParlinkLibrary* l;
        ~Drop() {
            if (l) l->Release();
        }
    } drop{library};
    return std::make_unique<CIEOClient>(GetDisplayLanguage(), library);
}

bool IsEngineAvailable(const std::string& engineId) {
    HRESULT hr = E_FAIL;
    try {
        // The client is a temporary that lives only for this validation. Any exception on the way
        // counts as E_FAIL and leads to the general message.
        hr = CreateClient()->SetEngine(engineId, true);
    } catch (...) {
        hr = E_FAIL;
    }
    if (hr == 0) return true;
    // An engine of the list whose server cannot be started or reached is no wrong choice:
    // the user is told what happened, not to choose another engine.
    const bool unreachable = hr == PLK_E_SERVER_MISSING || hr == PLK_E_ENGINE_UNAVAILABLE ||
                             hr == PLK_E_CLASS_NOT_REGISTERED || hr == PLK_E_SESSION_REFUSED;
    // Holds looks only at the list in memory, so reporting a failure cannot start a fetch.
    // PLK_E_SERVER_MISSING for a listed engine shows the connection message; for an unlisted one
    // it falls through to the general message.
    if (unreachable && CIEOEngineListCache::Instance().Holds(engineId)) {
        try {
            ShowMessageBox(kStrErrServerConnect, platform::MessageIcon::Error);
        } catch (...) {
            ReportCurrentException("IsEngineAvailable");
        }
        return false;
    }
    std::string text = LoadStringToStdString(kStrEngineUnavailable);
    std::string sjis;
    platform::GetMessageUi().ShowMessageBox(platform::TryUtf8ToSjis(text, sjis) ? sjis : text, "Error",
                                            platform::MessageIcon::Information, platform::MessageButtons::Ok);
    return false;
}

CIEOTranslationSettings::CIEOTranslationSettings() {
    // A client-library failure is reported as an unknown error (code 0x604), as any
    // exception not of the add-in's own.
    try {
        // Must come before CreateClient, which has no library to work on otherwise. It does
        // nothing when one is already loaded.
        LoadImplementationLibrary();
        client_ = CreateClient();
    } catch (...) {
        ReportCurrentException("CIEOTranslationSettings::CONSTRUCTOR");
    }
}

// Without a client (its constructor failed and reported) there is nothing to set.
void CIEOTranslationSettings::setEngine(const std::string& engineId) {
    if (!client_) throw CIEOException(IEO_INTERNAL_OTHER);
    const HRESULT hr = client_->SetEngine(engineId, false);
    if (hr != 0) throw CIEOServerException(hr);
}

bool CIEOTranslationSettings::isSettingsDialogAvailable() const { return client_ && client_->HasSettingsDialog(); }

void CIEOTranslationSettings::callSettingsDialog(const std::string& engineId) {
    try {
        // Selects the engine whose dialog is to open, and throws when there is no client, which
        // keeps the next line from using a null pointer.
        setEngine(engineId);
        const HRESULT hr = client_->CallSettingsDialog();
        if (hr != 0) throw WrapperException{hr};
    } catch (...) {
        ReportCurrentException("CIEOTranslationSettings::callSettingsDialog");
    }
}

bool IsBothStyle(const std::string& style) {
    if (style == "both") return true;
    if (style == "xlatn") return false;
    throw CIEOException(IEO_REGISTRY_INVALID);
}

std::string BuildTranslateUrlTemplate(const std::string& engineId, const std::string& style) {
    std::string url = "http://eid=" + engineId + ",style=" + style + "/?{url}";
    // The fixed parts take 25 bytes, so with style "both" an engine id of up to 995 bytes fits
    // uncut. A longer one costs the template its end, where {url} stands.
    if (url.size() > 1024) url.resize(1024);
    return url;
}

}  // namespace ieoltrex
