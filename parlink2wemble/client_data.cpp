/*
 * Holds the state behind one client handle and forwards its work to a driver through the WSE_
 * functions. Init comes first: it settles the configuration path, has the driver created and lets
 * it read the configuration. An engine is then chosen with SetEngineId and brought up with
 * StartEngine, after which the translation and dictionary calls use the same driver. Results come
 * back as HRESULTs, and the forwarding methods do not store them as the last error themselves.
 */
#include "parlink2wemble/client_data.h"

#include <cstring>

#include "parlink2wemble/text_functions.h"
#include "parlink2wemble/server_driver_config.h"
#include "parlink2wemble/wemble_app.h"
#include "parlink2wemble/wse.h"
#include "platform/paths.h"

namespace {

constexpr const char* kServerInfo = "ServerInfo";
// Longest configuration path kept, terminator included.
constexpr size_t kMaxConfigPath = 4096;

// The zero fill and the limit of 31 bytes keep the field terminated whatever the length; a longer
// name is cut, and null gives an empty string.
void CopyLanguage(char (&field)[32], const char* language) {
    std::memset(field, 0, sizeof field);
    if (language) std::strncpy(field, language, sizeof field - 1);
}

}  // namespace

_PLK_ClientData::_PLK_ClientData() : m_pEngineDetail(std::make_unique<PLK_EngineDetail>()) {}

_PLK_ClientData::~_PLK_ClientData() { Term(); }

// Releasing the pointer first means the record no longer refers to the driver while it is being
// destroyed, and a second call, such as the destructor's, passes null. Init does not create
// m_pEngineDetail again, so LoadEngineDetail and CloneFrom must not follow Term.
void _PLK_ClientData::Term() {
    m_pEngineDetail.reset();
    plk::Transvr* driver = m_pTransvr.release();
    WSE_DestoryTransvr(driver);
}

bool _PLK_ClientData::ReadServerInfo(platform::RegRoot root) {
    auto value = platform::Registry::Default().QueryValue(root, plk::kWembleKey, kServerInfo);
    // Cleared before the checks, so a failed read leaves the path empty and not at its old value.
    configPath.clear();
    if (!value || value->type != platform::REG_SZ || value->data.empty()) return false;
    std::string text(value->data.begin(), value->data.end());
    // Registry string data may include its terminator: six bytes "a.xml\0" become the five of
    // "a.xml". strnlen stays within the data when there is none.
    text.resize(strnlen(text.c_str(), text.size()));
    if (text.empty() || text.size() >= kMaxConfigPath) return false;
    configPath = text;
    return true;
}

// Writes to the current user's key, which Init tries before the machine's. The member changes
// after the registry has accepted the value; a driver already running is not reloaded here.
bool _PLK_ClientData::WriteServerInfo(const std::string& utf8) {
    if (utf8.size() >= kMaxConfigPath) return false;
    if (!platform::Registry::Default().SetString(platform::RegRoot::CurrentUser, plk::kWembleKey, kServerInfo, utf8))
        return false;
    configPath = utf8;
    return true;
}

HRESULT _PLK_ClientData::Init(const char* displayLanguage) {
    std::string installFolder;
    HRESULT hr = plk::GetInstallFolder(installFolder);
    if (FAILED(hr)) return hr;
    // The machine's value is read when the user's is missing or refused. If both fail, the default
    // name applies, so the path is not empty at this point.
    if (!ReadServerInfo(platform::RegRoot::CurrentUser) && !ReadServerInfo(platform::RegRoot::LocalMachine))
        configPath = kDefaultConfigFile;
    configPath = plk::NativeSeparators(configPath);
    // A relative path counts from the install folder. The separators are converted beforehand
    // because this test recognises an absolute path by its leading slash.
    if (configPath[0] != '/') configPath = platform::JoinPath(installFolder, configPath);
    hr = WSE_CreateTransvr(this, installFolder.c_str());
    if (FAILED(hr)) return hr;
    // The configuration is read in the caller's display language.
    CopyLanguage(displayLang, displayLanguage ? displayLanguage : "ja");
    std::memset(engineId, 0, sizeof engineId);
    hr = WSE_InitTransvr(m_pTransvr.get(), displayLang, configPath.c_str());
    if (FAILED(hr)) return hr;
    lastErrorCode = 0;
    lastErrorMessage.clear();
    return S_OK;
}

HRESULT _PLK_ClientData::CloneFrom(const _PLK_ClientData& source) {
    // Init gives the copy a driver of its own. The fields are copied afterwards because Init
    // clears the engine id and the last error. The engine itself is not started here.
    HRESULT hr = Init(source.displayLang);
    if (FAILED(hr)) return hr;
    *m_pEngineDetail = *source.m_pEngineDetail;
    configPath = source.configPath;
    std::memcpy(displayLang, source.displayLang, sizeof displayLang);
    std::memcpy(engineId, source.engineId, sizeof engineId);
    lastErrorCode = source.lastErrorCode;
    lastErrorMessage = source.lastErrorMessage;
    return S_OK;
}

void _PLK_ClientData::SetDisplayLang(const char* language) {
    char previous[32];
    std::memcpy(previous, displayLang, sizeof previous);
    CopyLanguage(displayLang, language);
    // Compares the stored, possibly shortened names, so a change beyond byte 31 causes no reload.
    // If the reload fails, the new language stays recorded.
    if (std::strcmp(previous, displayLang) == 0 || !m_pTransvr) return;
    if (FAILED(m_pTransvr->Reload(displayLang)))
        plk::TraceLog(2, "SetDisplayLang: the configuration could not be read again; names stay");
}

// Unlike the language, the id must not be null.
void _PLK_ClientData::SetEngineId(const char* id) {
    std::memset(engineId, 0, sizeof engineId);
    std::strncpy(engineId, id, sizeof engineId - 1);
}

HRESULT _PLK_ClientData::StartEngine() {
    HRESULT hr = WSE_StartTransvr(m_pTransvr.get(), engineId);
    // A failed start leaves no engine selected.
    if (FAILED(hr)) std::memset(engineId, 0, sizeof engineId);
    return hr;
}

void _PLK_ClientData::SetLastError(int32_t code, const char16_t* message) {
    lastErrorCode = code;
    lastErrorMessage = message ? message : u"";
}

// The old detail is wiped first, so a failed query cannot leave another engine's data behind. The
// property name travels in the FromLang field of the request, and one record is asked for.
bool _PLK_ClientData::LoadEngineDetail(const char* property) {
    PLK_EngineDetail request{};
    *m_pEngineDetail = PLK_EngineDetail{};
    std::memcpy(request.Eid, engineId, sizeof request.Eid);
    plk::CopyToField(request.FromLang, sizeof request.FromLang, property);
    return SUCCEEDED(GetEngineDetails(request, 1, m_pEngineDetail.get()));
}

// This and the calls below borrow the driver: m_pTransvr keeps ownership.
HRESULT _PLK_ClientData::GetEngineCount(const PLK_EngineDetail& request, uint32_t* count) {
    return WSE_GetEngineCount(m_pTransvr.get(), &request, count);
}

HRESULT _PLK_ClientData::GetEngineDetails(const PLK_EngineDetail& request, uint32_t capacity,
                                          PLK_EngineDetail* out) {
    return WSE_GetEngineDetails(m_pTransvr.get(), &request, capacity, out);
}

HRESULT _PLK_ClientData::Translate(BSTR text, uint32_t flags, int32_t* count, PLK_Sentence** sentences) {
    // stopFlag goes along as a pointer, so the caller can set it during the run; it must stay
    // valid until the call returns.
    return WSE_Translate(m_pTransvr.get(), text, flags, stopFlag, count, sentences);
}

HRESULT _PLK_ClientData::TranslateHtml(const char* charset, const char* targetName, const char* baseUrl,
                                       bool displayBoth, const PLK_UrlRewrite* rewrites, uint32_t rewriteCount,
                                       const void* html, uint32_t htmlLength, char** text, int32_t* length) {
    return WSE_TranslateHtml(m_pTransvr.get(), charset, targetName, baseUrl, displayBoth, rewrites, rewriteCount,
                             html, htmlLength, text, length);
}

HRESULT _PLK_ClientData::GetDictReference(std::string_view word, std::u16string& entry) {
    return WSE_GetDictReference(m_pTransvr.get(), word, entry);
}

HRESULT _PLK_ClientData::GetDictListCount(int32_t kind, int32_t* count) {
    return WSE_GetDictListCount(m_pTransvr.get(), kind, count);
}

HRESULT _PLK_ClientData::GetDictLists(int32_t kind, int32_t* count, PLK_Dictionary* out) {
    return WSE_GetDictLists(m_pTransvr.get(), kind, count, out);
}

HRESULT _PLK_ClientData::SetDictLists(int32_t kind, int32_t count, const PLK_Dictionary* records) {
    return WSE_SetDictLists(m_pTransvr.get(), kind, count, records);
}
