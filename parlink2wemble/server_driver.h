// Transvr: the server driver of one client record. It reads the XML configuration into
// its engine map, finds or starts the engine server of the engine the client selects,
// holds the session with it, and runs the engine work of the interface on top: sentence
// translation with correspondences, engine list, dictionaries and look-up, and HTML page
// translation.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "parlink2wemble/engine_connection.h"
#include "parlink2wemble/engine_record.h"
#include "parlink2wemble/html_page.h"
#include "parlink2wemble/parlink2wemble.h"
#include "parlink2wemble/sentence_text.h"
#include "parlink2wemble/wemblesvr_driver.h"

namespace plk {

class Transvr {
  public:
    // A null or empty install folder leaves it empty. A null connector uses the bus.
    explicit Transvr(const char* installFolder, std::unique_ptr<EngineConnector> connector = nullptr);
    virtual ~Transvr();
    Transvr(const Transvr&) = delete;
    Transvr& operator=(const Transvr&) = delete;

    // Keeps the display language (read when the configuration is) and loads the
    // configuration: PLK_E_CONFIGURATION when it cannot be read.
    HRESULT Init(const std::string& displayLanguage, const std::string& configPath);
    // Reads the configuration again with another display language; the started engine
    // and its session stay.
    HRESULT Reload(const std::string& displayLanguage);

    // Selects and connects an engine. On failure no engine stays selected.
    HRESULT Start(const char* engineId);
    HRESULT runSvrProg(const EngineRecord& record);
    bool checkThreadAndReAttach();
    int32_t Lock();
    int32_t Unlock();

    // Sentence translation (text in UTF-16 units), the whole text in one call. A `stop`
    // flag the caller sets meanwhile (read between sentences) ends it after the sentence
    // under way: S_OK, with the sentences translated by then.
    HRESULT Translate(std::u16string_view text, uint32_t flags, int32_t* count, PLK_Sentence** sentences,
                      const int32_t* stop = nullptr);

    // Engine list, dictionaries and look-up.
    HRESULT GetEngineCount(const PLK_EngineDetail& request, uint32_t* count);
    HRESULT GetEngineDetails(const PLK_EngineDetail& request, uint32_t capacity, PLK_EngineDetail* out);
    static bool isEngineDetail(const PLK_EngineDetail& request, const PLK_EngineDetail& detail);
    static bool isEngineDetail(const PLK_EngineDetail& request, const char* eid);
    HRESULT GetDictListCount(int32_t kind, int32_t* count);
    HRESULT GetDictLists(int32_t kind, int32_t* count, PLK_Dictionary* out);
    HRESULT SetDictLists(int32_t kind, int32_t count, const PLK_Dictionary* records);
    HRESULT initDictInfo();
    // word in code page 932; entry in UTF-16 (empty when the headword is not found).
    HRESULT GetDictReference(std::string_view word, std::u16string& entry);

    // HTML page translation as PLK_TranslateHtml asks for it (the target name and HTML
    // length are not used; the links get the URL-rewrite entries, relative ones resolved
    // against the base URL); the result is zero-terminated UTF-8 from the library's heap.
    // A failed engine call answers its failure with the page as far as it was translated.
    HRESULT TranslateHtml(const char* charset, const char* targetName, const char* baseUrl, bool displayBoth,
                          const PLK_UrlRewrite* rewrites, uint32_t rewriteCount, const void* html,
                          uint32_t htmlLength, char** outText, int32_t* outLength);
    // The same on a page in code page 932, with the page in code page 932 as result. A
    // sentence the engine refuses stays as the page has it (E_FAIL); an engine that cannot
    // be reached ends the page there (PLK_E_ENGINE_UNAVAILABLE).
    HRESULT TranslatePage(std::string page, bool displayBoth, std::string& out);

    // The dictionary list sent to the engine at start.
    std::string BuildDictList(const EngineRecord& record) const;

    const EngineMap& engines() const { return engines_; }
    EngineMap& engines() { return engines_; }
    const std::string& engineId() const { return engineId_; }
    int32_t clientId() const { return clientId_; }
    const std::string& installFolder() const { return installFolder_; }
    const std::string& configPath() const { return configPath_; }
    // The record of the started engine, or null.
    EngineRecord* StartedRecord();
    WemblesvrDriver& driver() { return *m_pWemblesvr; }

  private:
    bool setTranOpts(const EngineRecord& record);
    // One sentence of a page; with pairs, its tags travel through the engine and take
    // their places in the translation from its answer.
    int32_t translateSimple(int32_t hint, std::string_view sentence, std::string& translation,
                            std::vector<TagPair>* pairs, bool japaneseSource);
    // Reads the correspondences of the sentence just translated into its Equivs; false
    // when the array cannot be allocated.
    bool CollectEquivs(std::string_view source, std::string_view translation, PLK_Sentence& sentence);
    HRESULT LoadConfiguration(EngineMap& map, const std::string& displayLanguage);
    HRESULT Connect(const EngineRecord& record);
    // Ends the session and drops the connection and the selection.
    void EndSession();
    int32_t referDict(std::string_view word, int32_t* length, std::string& entry);
    int32_t browseDict(std::string_view word, int32_t* length, std::string& entry);

    std::string installFolder_;
    EngineMap engines_;
    std::unique_ptr<EngineConnector> connector_;
    std::unique_ptr<WemblesvrDriver> m_pWemblesvr;
    std::string displayLanguage_;
    std::string configPath_;
    int32_t clientId_ = -1;
    std::string engineId_;
    std::optional<std::thread::id> threadId_;
};

}  // namespace plk
