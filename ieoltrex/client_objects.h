// Between the add-in and the client library: the implementation chosen in the settings,
// loaded once per process through the loader, and client objects, one PLK client each.
// Client-library failures travel as parlink::CParlinkWrapper::Exception with the HRESULT.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "parlinkloader/parlink_library.h"

namespace ieoltrex {

// Loads the implementation named by the "Implementation" setting unless one is loaded:
// IEO_SYSTEM_LDLIB with message kStrErrProductUnavailable when it is empty or does not
// load; IEO_RESOURCE_GET when string kStrDisplayLanguage is missing.
void LoadImplementationLibrary();
// Drops the process's reference; the library goes when no client holds it any more.
void UnloadImplementationLibrary();
// The loaded library with one more reference for the caller (null when none).
parlink::CParlinkLibrary* GetImplementationLibrary();
std::string GetDisplayLanguage();

// One PLK client on a library it holds a reference to.
class CIEOClient {
  public:
    // Throws the wrapper's exception: E_POINTER without a library, the result of a
    // failing PLK_CreateClient.
    CIEOClient(const std::string& displayLanguage, parlink::CParlinkLibrary* library);
    ~CIEOClient();
    CIEOClient(const CIEOClient&) = delete;
    CIEOClient& operator=(const CIEOClient&) = delete;

    // The raw result of PLK_SetEngine.
    HRESULT SetEngine(const std::string& engineId, bool validate);
    // Translates plain text (mode 0, flags 0): the translations of the sentences in order.
    std::vector<std::u16string> Translate(const std::u16string& text);
    std::vector<PLK_EngineDetail> GetEngineList(const PLK_EngineDetail& request);
    // The raw result of PLK_TranslateHtml (E_NOTIMPL without it); out holds the page the
    // library handed back, after a failure during the page the part translated so far.
    HRESULT TranslateHtml(const char* charset, const std::string& baseUrl, bool displayBoth,
                          const std::vector<PLK_UrlRewrite>& rewrites, const void* html, uint32_t length,
                          std::vector<char>& out);
    bool HasSettingsDialog() const;
    HRESULT CallSettingsDialog();

  private:
    parlink::CParlinkLibrary* library_ = nullptr;
    PLK_CLIENT client_ = nullptr;
};

// A client on the process's library with the display language; the caller owns it.
std::unique_ptr<CIEOClient> CreateClient();

// Whether the engine can be used (PLK_SetEngine with validation); otherwise shows why and
// answers false: message kStrErrServerConnect when an engine of the list cannot be reached
// or started, else kStrEngineUnavailable (caption "Error", information icon).
bool IsEngineAvailable(const std::string& engineId);

// The engine's own settings dialog.
class CIEOTranslationSettings {
  public:
    // Reports its own failures; the object then has no client.
    CIEOTranslationSettings();
    // A failing PLK_SetEngine is CIEOServerException.
    void setEngine(const std::string& engineId);
    bool isSettingsDialogAvailable() const;
    // Reports every failure; nothing propagates.
    void callSettingsDialog(const std::string& engineId);

  private:
    std::unique_ptr<CIEOClient> client_;
};

// "both" true, "xlatn" false, anything else IEO_REGISTRY_INVALID (exact comparison).
bool IsBothStyle(const std::string& style);
// "http://eid=<engine>,style=<style>/?{url}", nothing escaped.
std::string BuildTranslateUrlTemplate(const std::string& engineId, const std::string& style);

}  // namespace ieoltrex
