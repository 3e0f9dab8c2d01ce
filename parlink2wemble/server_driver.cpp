/*
 * Finds translation engines in the configuration and holds the session with the started one. Init
 * fills the engine map and must come before Start, which picks a record, connects, opens the
 * session and then sends settings, options and dictionary data. Client id, engine id and thread id
 * together describe the session, and EndSession resets them. Lock, Unlock, setTranOpts and the
 * destructor first call checkThreadAndReAttach, so that a call from another thread fetches the
 * running engine again.
 */
#include "parlink2wemble/server_driver.h"

#include <filesystem>

#include "parlink2wemble/installed_settings.h"
#include "parlink2wemble/text_functions.h"
#include "parlink2wemble/server_driver_config.h"
#include "parlink2wemble/wemble_app.h"

namespace plk {

Transvr::Transvr(const char* installFolder, std::unique_ptr<EngineConnector> connector)
    : installFolder_(installFolder ? installFolder : ""),
      connector_(connector ? std::move(connector) : MakeBusConnector()) {}

Transvr::~Transvr() {
    engines_.clear();
    if (m_pWemblesvr) {
        if (clientId_ >= 0) {
            // The destructor may run on a different thread than the start did, so the connection
            // is renewed before the session is ended through it.
            checkThreadAndReAttach();
            m_pWemblesvr->End(clientId_);
        }
        m_pWemblesvr->Release();
        m_pWemblesvr.reset();
    }
}

HRESULT Transvr::LoadConfiguration(EngineMap& map, const std::string& displayLanguage) {
    TransvrConfig config(map, displayLanguage);
    if (!config.Init(configPath_)) return PLK_E_CONFIGURATION;
    for (const char* section : {"localization", "products", "capabilitysets", "dictionarysets", "optionsets", "engines"}) {
        // The first section that fails ends the load and may leave the map partly filled, which is
        // why Reload passes a fresh one.
        if (!config.Read(section)) {
            TraceLog(3, "Transvr::Init() section '%s' of %s failed", section, configPath_.c_str());
            return PLK_E_CONFIGURATION;
        }
    }
    config.Close();
    return S_OK;
}

HRESULT Transvr::Init(const std::string& displayLanguage, const std::string& configPath) {
    m_pWemblesvr = std::make_unique<WemblesvrDriver>();
    displayLanguage_ = displayLanguage;
    configPath_ = configPath;
    return LoadConfiguration(engines_, displayLanguage_);
}

HRESULT Transvr::Reload(const std::string& displayLanguage) {
    // The new records are built aside, so a failed reload keeps the old map and display language.
    EngineMap fresh;
    HRESULT hr = LoadConfiguration(fresh, displayLanguage);
    if (FAILED(hr)) return hr;
    displayLanguage_ = displayLanguage;
    // The started engine keeps what its start imported.
    if (!engineId_.empty()) {
        auto it = fresh.find(LowerAscii(engineId_));
        if (it != fresh.end()) ImportUserSettings(*it->second);
    }
    // Replaces the records, so a pointer obtained earlier from StartedRecord may no longer be
    // valid.
    engines_ = std::move(fresh);
    return S_OK;
}

// Map keys are lower case, hence the conversion. Null means that no engine is started or that a
// reload no longer lists it.
EngineRecord* Transvr::StartedRecord() {
    if (engineId_.empty()) return nullptr;
    auto it = engines_.find(LowerAscii(engineId_));
    return it == engines_.end() ? nullptr : it->second.get();
}

void Transvr::EndSession() {
    // End needs the attached interface and so precedes Release. A second call finds the client id
    // at -1 and skips it.
    if (m_pWemblesvr && m_pWemblesvr->HasInterface() && clientId_ >= 0) m_pWemblesvr->End(clientId_);
    if (m_pWemblesvr) m_pWemblesvr->Release();
    clientId_ = -1;
    engineId_.clear();
    threadId_.reset();
}

HRESULT Transvr::Start(const char* engineId) {
    if (!m_pWemblesvr) return E_OUTOFMEMORY;
    // Switching engines ends the session with the previous one first, so that a failed
    // start leaves no engine half selected.
    EndSession();
    std::string id = LowerAscii(engineId ? engineId : "");
    auto it = engines_.find(id);
    if (it == engines_.end()) return PLK_E_ENGINE_UNAVAILABLE;
    EngineRecord* record = it->second.get();
    // An alias is followed one step only. From here on the target's record is used, so engineId_
    // later holds the target's Eid, not the id asked for.
    if (record->detail.Flags & PLK_ENGINE_ALIAS) {
        auto target = engines_.find(LowerAscii(record->aliasTarget));
        if (target == engines_.end()) return PLK_E_ENGINE_UNAVAILABLE;
        record = target->second.get();
    }
    std::string progId = FieldText(record->detail.Eid, sizeof record->detail.Eid);
    TraceLog(1, "Transvr::Start() ProgID(EID) = %s", progId.c_str());

    HRESULT hr = Connect(*record);
    if (FAILED(hr)) {
        EndSession();
        return hr;
    }
    // Set before setTranOpts runs, whose thread check then sees the current thread and keeps the
    // new connection.
    threadId_ = std::this_thread::get_id();
    engineId_ = progId;

    int32_t clientId = -1;
    // The id goes to a local first: after a refusal clientId_ is still -1, and EndSession does not
    // end a session that never began.
    if (m_pWemblesvr->Init(record->serverFolder, record->timeout, &clientId) != 0) {
        EndSession();
        return PLK_E_SESSION_REFUSED;
    }
    clientId_ = clientId;

    const std::string lang = FieldText(record->detail.FromLang, sizeof record->detail.FromLang);
    // User settings go into the record before setTranOpts builds its strings from it. A failure of
    // either is only traced; the dictionary step below is the one that ends the session.
    if (!ImportUserSettings(*record)) TraceLog(2, "user settings failed. lang=[%s]", lang.c_str());
    if (!setTranOpts(*record)) TraceLog(2, "setTranOpts() failed. lang=[%s]", lang.c_str());
    hr = initDictInfo();
    if (FAILED(hr)) {
        EndSession();
        return PLK_E_SESSION_REFUSED;
    }
    return S_OK;
}

HRESULT Transvr::Connect(const EngineRecord& record) {
    std::string progId = FieldText(record.detail.Eid, sizeof record.detail.Eid);
    // An unregistered class gets one start of its server program, which may register it, hence the
    // second test.
    if (!connector_->HasClassId(progId)) {
        HRESULT hr = runSvrProg(record);
        if (FAILED(hr)) return hr;
        if (!connector_->HasClassId(progId)) return PLK_E_CLASS_NOT_REGISTERED;
    }
    // An engine that is already running is preferred to creating another.
    if (auto running = connector_->GetActiveObject(progId)) {
        m_pWemblesvr->Attach(std::move(running));
        return S_OK;
    }
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (auto created = connector_->CreateDispatch(progId)) {
            m_pWemblesvr->Attach(std::move(created));
            return S_OK;
        }
        // A program that cannot be started does not end the loop, but one that started and left
        // the class unregistered does.
        if (SUCCEEDED(runSvrProg(record)) && !connector_->HasClassId(progId)) return PLK_E_CLASS_NOT_REGISTERED;
    }
    return PLK_E_ENGINE_UNAVAILABLE;
}

HRESULT Transvr::runSvrProg(const EngineRecord& record) {
    // Always the full registered path: never a program of that name from the current folder.
    std::error_code ec;
    // With the error code, exists answers false on a file system error where it would otherwise
    // throw.
    if (record.serverProgram.empty() || !std::filesystem::exists(record.serverProgram, ec))
        return PLK_E_SERVER_MISSING;
    std::string progId = FieldText(record.detail.Eid, sizeof record.detail.Eid);
    return connector_->StartServerProgram(record.serverProgram, progId) ? S_OK : PLK_E_ENGINE_UNAVAILABLE;
}

// True only if a new connection was attached. False covers both the same thread and a failed
// attempt, and the old connection then stays in place.
bool Transvr::checkThreadAndReAttach() {
    if (threadId_ && *threadId_ == std::this_thread::get_id()) return false;
    if (engineId_.empty()) return false;
    if (!connector_->HasClassId(engineId_)) return false;
    auto running = connector_->GetActiveObject(engineId_);
    if (!running) return false;
    m_pWemblesvr->Attach(std::move(running));
    threadId_ = std::this_thread::get_id();
    return true;
}

int32_t Transvr::Lock() {
    checkThreadAndReAttach();
    return m_pWemblesvr->Lock(clientId_);
}

int32_t Transvr::Unlock() {
    checkThreadAndReAttach();
    return m_pWemblesvr->Unlock(clientId_);
}

// English source sends a mode string and then the word rows one by one; the first refusal stops
// it, with earlier rows already sent. Japanese source sends the mode string only, and any other
// language fails.
bool Transvr::setTranOpts(const EngineRecord& record) {
    const std::string lang = FieldText(record.detail.FromLang, sizeof record.detail.FromLang);
    const bool learning = record.dictionaries.learningPresent;
    if (EqualsNoCase(lang, "en")) {
        checkThreadAndReAttach();
        if (m_pWemblesvr->SetMode(clientId_, BuildEJModeString(record.options, learning,
                                                               !record.patternManager.empty())) != 0)
            return false;
        YakuModeRows rows;
        int n = BuildYakuModeRows(record.options, rows);
        for (int i = 0; i < n; ++i) {
            if (m_pWemblesvr->SetYakuMode(clientId_, rows.words[i], rows.partsOfSpeech[i], rows.notes[i],
                                          rows.translations[i]) != 0)
                return false;
        }
        return true;
    }
    if (EqualsNoCase(lang, "ja")) {
        checkThreadAndReAttach();
        return m_pWemblesvr->SetMode(clientId_, BuildJEModeString(record.options, learning)) == 0;
    }
    return false;
}

}  // namespace plk
