// The engines of the configured implementation: asked of the client library once (it may
// start the engine servers), kept for the process and in a cache file read at later
// starts. A failed fetch is never cached.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "ieoltrex/worker_pool.h"
#include "parlink2wemble/parlink2wemble.h"

namespace ieoltrex {

struct CIEOEngineEntry {
    std::string engineId;
    std::string displayName;
    std::string productShort;
    uint32_t flags = 0;
    std::string fromLang;  // the source language ("en", "ja"); "" when not known
};

// The engines that may translate: the Translate capability and a direct or matching kind.
inline constexpr uint32_t kEngineListRequestFlags = 0xC01;
// Engines that offer their own settings dialog.
inline constexpr uint32_t kEngineSettingsFlags = 0x30000;

class CIEOEngineListTask : public CIEOTask {
  public:
    CIEOEngineListTask();
    void Run() override;
    std::vector<CIEOEngineEntry> entries;
    bool settingsDialog = false;
};

class CIEOEngineListCache {
  public:
    static CIEOEngineListCache& Instance();

    std::vector<CIEOEngineEntry> GetList();
    bool HasSeveralProducts();
    bool IsSettingsAvailable();
    uint32_t GetEngineFlags(const std::string& engineId);
    // Whether the list in memory names the engine; never fetches.
    bool Holds(const std::string& engineId);
    bool Cancelled();
    void Reset();
    void OpenEngineSettings(const std::string& engineId);

    // Tests start from an empty list.
    void ClearForTesting();

  private:
    void LoadLocked();
    bool ReadCacheFile();
    void WriteCacheFile();
    bool FetchEngineList();

    std::recursive_mutex mutex_;
    std::vector<CIEOEngineEntry> entries_;
    bool cancelled_ = false;
    bool severalProducts_ = false;
    bool settingsAvailable_ = false;
};

// $XDG_DATA_HOME (else ~/.local/share) + "/orvanta/addins/ie/IEOltrexEngineList.csv";
// IEO_INTERNAL_RANGE when it exceeds 4,095 bytes.
std::string EngineListCachePath();
// Called when the add-in starts: configures the first installed implementation when none
// is, and loads the list.
void EnsureEngineList();

// The engine combo's items: (display text, engine id); with several products each text
// names its product in brackets.
struct ComboItem {
    std::string text;
    std::string value;
};
std::vector<ComboItem> EngineComboItems(const std::vector<CIEOEngineEntry>& entries, bool showProducts);

}  // namespace ieoltrex
