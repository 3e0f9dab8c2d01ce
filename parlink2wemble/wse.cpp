/*
 * Passes calls on to a server driver, adding the process-wide engine lock where engine servers are
 * involved. A driver is created first, then initialised and started, before it is asked to
 * translate or look up. Starting, translating, look-up and setting dictionary lists take the lock;
 * creation, initialisation and the queries for engines and dictionary lists run without it.
 */
#include "parlink2wemble/wse.h"

#include <mutex>
#include <new>

#include "parlink2wemble/client_data.h"
#include "parlink2wemble/server_driver.h"
#include "parlink2wemble/wemble_app.h"

namespace {

// The lock is returned by value and lasts until the caller's variable goes out of scope. The mutex
// is not recursive, so a function that holds it must not call another one here that takes it.
std::unique_lock<std::mutex> EngineLock() {
    return std::unique_lock<std::mutex>(plk::CWembleApp::Instance().TransvrMutex());
}

}  // namespace

HRESULT WSE_CreateTransvr(_PLK_ClientData* client, const char* installFolder) {
    if (!installFolder) return E_POINTER;
    // nothrow turns a failed allocation of the driver object into a null pointer, answered as
    // E_OUTOFMEMORY.
    auto* driver = new (std::nothrow) plk::Transvr(installFolder, plk::CWembleApp::Instance().NewConnector());
    if (!driver) return E_OUTOFMEMORY;
    // From here the client record owns the driver, and one it held before is replaced.
    client->m_pTransvr.reset(driver);
    return S_OK;
}

HRESULT WSE_DestoryTransvr(plk::Transvr* driver) {
    // A null driver is accepted, since delete ignores it.
    delete driver;
    return S_OK;
}

HRESULT WSE_InitTransvr(plk::Transvr* driver, const char* displayLanguage, const char* configPath) {
    // Null strings become empty ones, so Init never sees a null pointer.
    return driver->Init(displayLanguage ? displayLanguage : "", configPath ? configPath : "");
}

HRESULT WSE_StartTransvr(plk::Transvr* driver, const char* engineId) {
    auto lock = EngineLock();
    return driver->Start(engineId);
}

HRESULT WSE_GetEngineCount(plk::Transvr* driver, const PLK_EngineDetail* request, uint32_t* count) {
    return driver->GetEngineCount(*request, count);
}

HRESULT WSE_GetEngineDetails(plk::Transvr* driver, const PLK_EngineDetail* request, uint32_t capacity,
                             PLK_EngineDetail* out) {
    return driver->GetEngineDetails(*request, capacity, out);
}

HRESULT WSE_Translate(plk::Transvr* driver, BSTR text, uint32_t flags, const int32_t* stop, int32_t* count,
                      PLK_Sentence** sentences) {
    auto lock = EngineLock();
    // The length comes from the BSTR and not from a search for a terminator, so null characters
    // inside the text are kept. stop moves to the last place in the driver's parameter order.
    return driver->Translate(std::u16string_view(text, SysStringLen(text)), flags, count, sentences, stop);
}

HRESULT WSE_TranslateHtml(plk::Transvr* driver, const char* charset, const char* targetName, const char* baseUrl,
                          bool displayBoth, const PLK_UrlRewrite* rewrites, uint32_t rewriteCount,
                          const void* html, uint32_t htmlLength, char** text, int32_t* length) {
    auto lock = EngineLock();
    return driver->TranslateHtml(charset, targetName, baseUrl, displayBoth, rewrites, rewriteCount, html, htmlLength,
                                 text, length);
}

HRESULT WSE_GetDictReference(plk::Transvr* driver, std::string_view word, std::u16string& entry) {
    auto lock = EngineLock();
    return driver->GetDictReference(word, entry);
}

HRESULT WSE_GetDictListCount(plk::Transvr* driver, int32_t kind, int32_t* count) {
    return driver->GetDictListCount(kind, count);
}

HRESULT WSE_GetDictLists(plk::Transvr* driver, int32_t kind, int32_t* count, PLK_Dictionary* out) {
    return driver->GetDictLists(kind, count, out);
}

HRESULT WSE_SetDictLists(plk::Transvr* driver, int32_t kind, int32_t count, const PLK_Dictionary* records) {
    // It sends the new list to the engine: one client at a time talks to the servers.
    auto lock = EngineLock();
    return driver->SetDictLists(kind, count, records);
}
