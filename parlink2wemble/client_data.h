// The client record behind a client handle: its server driver, configuration path,
// display language, engine id and last error.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "parlink2wemble/parlink2wemble.h"
#include "parlink2wemble/server_driver.h"
#include "platform/registry.h"

inline constexpr const char* kDefaultConfigFile = "Parlink2Wemble.xml";

struct _PLK_ClientData {
    _PLK_ClientData();
    ~_PLK_ClientData();
    _PLK_ClientData(const _PLK_ClientData&) = delete;
    _PLK_ClientData& operator=(const _PLK_ClientData&) = delete;

    // Finds the install folder and the configuration, creates the driver and reads the
    // configuration with the display language.
    HRESULT Init(const char* displayLanguage);
    void Term();
    HRESULT CloneFrom(const _PLK_ClientData& source);
    // Names already read are read again in the new language.
    void SetDisplayLang(const char* language);
    void SetEngineId(const char* id);
    HRESULT StartEngine();
    void SetLastError(int32_t code, const char16_t* message = nullptr);
    bool ReadServerInfo(platform::RegRoot root);
    bool WriteServerInfo(const std::string& utf8);
    bool LoadEngineDetail(const char* property);

    HRESULT GetEngineCount(const PLK_EngineDetail& request, uint32_t* count);
    HRESULT GetEngineDetails(const PLK_EngineDetail& request, uint32_t capacity, PLK_EngineDetail* out);
    // The whole text, ended early once `stopFlag` is set.
    HRESULT Translate(BSTR text, uint32_t flags, int32_t* count, PLK_Sentence** sentences);
    HRESULT TranslateHtml(const char* charset, const char* targetName, const char* baseUrl, bool displayBoth,
                          const PLK_UrlRewrite* rewrites, uint32_t rewriteCount, const void* html,
                          uint32_t htmlLength, char** text, int32_t* length);
    HRESULT GetDictReference(std::string_view word, std::u16string& entry);
    HRESULT GetDictListCount(int32_t kind, int32_t* count);
    HRESULT GetDictLists(int32_t kind, int32_t* count, PLK_Dictionary* out);
    HRESULT SetDictLists(int32_t kind, int32_t count, const PLK_Dictionary* records);

    bool HasEngine() const { return engineId[0] != '\0'; }

    std::unique_ptr<plk::Transvr> m_pTransvr;
    std::unique_ptr<PLK_EngineDetail> m_pEngineDetail;
    std::string configPath;  // UTF-8
    char displayLang[32] = {};
    char engineId[32] = {};
    int32_t lastErrorCode = 0;
    // The caller's flag (PLK_SetStopFlag), read between the sentences of a translation.
    const int32_t* stopFlag = nullptr;
    std::u16string lastErrorMessage;
};
