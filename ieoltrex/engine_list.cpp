/*
 * Supplies the engine list from memory, else from the cache file, else from the client library,
 * asked on a worker pool beside a progress dialog. LoadLocked makes that choice and derives the
 * product and settings flags, and the getters that need the list call it under the cache's mutex.
 * Registry settings link one run to the next: a fetch stores the cache file's path and whether
 * engine settings are available, and later loads read them. EnsureEngineList handles a library
 * that does not load by configuring the first installed implementation and loading again.
 */
#include "ieoltrex/engine_list.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "ieoltrex/client_objects.h"
#include "ieoltrex/csv_file.h"
#include "ieoltrex/ieo_exception.h"
#include "ieoltrex/progress_dialogs.h"
#include "ieoltrex/registry_settings.h"
#include "platform/codepage.h"

namespace ieoltrex {
namespace {

// Counts the terminating zero, so a path of 4095 bytes passes and one of 4096 is refused.
constexpr size_t kMaxPath = 4096;

// Stops at the first zero or at capacity, so an array filled to its end without a terminator is
// not overrun.
std::string Utf16Field(const PLK_WCHAR* text, size_t capacity) {
    size_t n = 0;
    while (n < capacity && text[n]) ++n;
    try {
        return platform::Utf16ToUtf8(std::u16string_view(text, n));
    } catch (const platform::CodePageError&) {
        // One name that cannot be converted becomes "?" instead of costing the whole list.
        return "?";
    }
}

}  // namespace

std::string EngineListCachePath() {
    std::string base;
    // Only an absolute path is accepted here; a relative or empty value falls back to HOME.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data == '/') {
        base = data;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = std::string(home) + "/.local/share";
    } else {
        throw CIEOException(IEO_INTERNAL_RANGE);
    }
    std::string path = base + "/orvanta/addins/ie/IEOltrexEngineList.csv";
    if (path.size() + 1 > kMaxPath) throw CIEOException(IEO_INTERNAL_RANGE);
    return path;
}

// Loading here and not in Run makes a library failure throw to the code that builds the task. That
// is how IEO_SYSTEM_LDLIB reaches EnsureEngineList.
CIEOEngineListTask::CIEOEngineListTask() { LoadImplementationLibrary(); }

void CIEOEngineListTask::Run() {
    if (cancelled_) return;
    RunKeepingCode([this] {
        std::unique_ptr<CIEOClient> client = CreateClient();
        PLK_EngineDetail request{};
        request.Flags = kEngineListRequestFlags;
        for (const PLK_EngineDetail& d : client->GetEngineList(request)) {
            CIEOEngineEntry entry;
            // The length is bounded by the array, as the id may fill it without a terminating
            // zero.
            entry.engineId.assign(d.Eid, strnlen(d.Eid, sizeof d.Eid));
            entry.displayName = Utf16Field(d.DisplayName, std::size(d.DisplayName));
            entry.productShort = Utf16Field(d.ProductNameShort, std::size(d.ProductNameShort));
            entry.flags = d.Flags;
            entry.fromLang.assign(d.FromLang, strnlen(d.FromLang, sizeof d.FromLang));
            entries.push_back(std::move(entry));
        }
        settingsDialog = client->HasSettingsDialog();
    }, IEO_UNKNOWN);
}

CIEOEngineListCache& CIEOEngineListCache::Instance() {
    static CIEOEngineListCache cache;
    return cache;
}

std::vector<CIEOEngineEntry> CIEOEngineListCache::GetList() {
    std::lock_guard lock(mutex_);
    LoadLocked();
    return entries_;
}

// The caller must hold mutex_. A filled list is kept as it is, while an empty one is tried again
// on each call; cancelled_ is cleared first, so it describes the latest load.
void CIEOEngineListCache::LoadLocked() {
    cancelled_ = false;
    if (!entries_.empty()) return;
    severalProducts_ = settingsAvailable_ = false;
    if (!ReadCacheFile()) {
        // Reading may have added rows before it met a bad one, and those must not stay.
        entries_.clear();
        cancelled_ = FetchEngineList();
        // A failed or cancelled fetch leaves nothing worth keeping: an empty file would
        // hide the engines from every later start.
        if (!cancelled_ && !entries_.empty()) WriteCacheFile();
    }
    // Read after the fetch, because FetchEngineList rewrites this setting.
    settingsAvailable_ = CIEORegistrySettings().GetDword("EngineSettingsAvailability", 0) == 1;
    for (const CIEOEngineEntry& e : entries_) {
        // Comparing with the first entry is enough: products A, A, B set the flag at the third,
        // and a single product never does.
        if (e.productShort != entries_.front().productShort) severalProducts_ = true;
    }
}

bool CIEOEngineListCache::HasSeveralProducts() {
    std::lock_guard lock(mutex_);
    LoadLocked();
    return severalProducts_;
}

bool CIEOEngineListCache::IsSettingsAvailable() {
    std::lock_guard lock(mutex_);
    LoadLocked();
    return settingsAvailable_;
}

uint32_t CIEOEngineListCache::GetEngineFlags(const std::string& engineId) {
    std::lock_guard lock(mutex_);
    LoadLocked();
    for (const CIEOEngineEntry& e : entries_) {
        if (e.engineId == engineId) return e.flags;
    }
    return 0;
}

bool CIEOEngineListCache::Holds(const std::string& engineId) {
    std::lock_guard lock(mutex_);
    return std::any_of(entries_.begin(), entries_.end(), [&](const CIEOEngineEntry& e) { return e.engineId == engineId; });
}

bool CIEOEngineListCache::Cancelled() {
    std::lock_guard lock(mutex_);
    return cancelled_;
}

void CIEOEngineListCache::Reset() {
    std::lock_guard lock(mutex_);
    entries_.clear();
    std::error_code ec;
    // The error_code form keeps a file that is already absent from raising an exception.
    std::filesystem::remove(EngineListCachePath(), ec);
}

void CIEOEngineListCache::ClearForTesting() {
    std::lock_guard lock(mutex_);
    entries_.clear();
    cancelled_ = severalProducts_ = settingsAvailable_ = false;
}

void CIEOEngineListCache::OpenEngineSettings(const std::string& engineId) {
    CIEOTranslationSettings settings;
    settings.callSettingsDialog(engineId);
}

bool CIEOEngineListCache::ReadCacheFile() {
    std::string path;
    try {
        path = CIEORegistrySettings().GetRequiredString("EngineListCache");
    } catch (const CIEOException&) {
        return false;
    }
    CsvFile file = OpenCsvForRead(path);
    if (!file) return false;
    for (;;) {
        std::vector<std::string> fields;
        if (!ReadCsvLine(file.get(), fields)) return std::feof(file.get()) && fields.empty();
        // A row needs at least an id and a name; one short row rejects the file, and LoadLocked
        // then fetches. Rows of two or three fields leave product and flags at their defaults.
        if (fields.size() < 2) return false;
        CIEOEngineEntry entry{fields[0], fields[1], "", 0, ""};
        if (fields.size() >= 4) {
            entry.productShort = fields[2];
            // Base 0 accepts the "0x" prefix that WriteCacheFile puts there: "0x00030000" gives
            // 196608.
            entry.flags = static_cast<uint32_t>(std::strtoul(fields[3].c_str(), nullptr, 0));
        }
        // The source language follows, in files written since it is kept.
        if (fields.size() >= 5) entry.fromLang = fields[4];
        entries_.push_back(std::move(entry));
    }
}

void CIEOEngineListCache::WriteCacheFile() {
    try {
        const std::string path = EngineListCachePath();
        {
            CsvFile file = OpenCsvForWrite(path);
            if (!file) throw CIEOException(IEO_FILE_OPEN);
            for (const CIEOEngineEntry& e : entries_) {
                char flags[16];
                std::snprintf(flags, sizeof flags, "0x%08X", e.flags);
                if (!WriteCsvLine(file.get(), {e.engineId, e.displayName, e.productShort, flags, e.fromLang})) return;
            }
            // Forces buffered bytes out while a failure can still be noticed, since the closer
            // ignores the result of fclose.
            if (std::fflush(file.get()) != 0) return;
        }
        // Reached only after the rows are flushed and the file is closed, so a failed write does
        // not newly announce an incomplete file.
        CIEORegistrySettings().SetString("EngineListCache", path);
    } catch (...) {
        // The list stays in memory; the next start fetches it again.
    }
}

bool CIEOEngineListCache::FetchEngineList() {
    CIEORegistrySettings settings;
    // Cleared up front, so a failed or cancelled fetch does not leave an old 1 behind.
    settings.SetDword("EngineSettingsAvailability", 0);
    CIEOEngineListDlg dialog;
    bool cancelled = false;
    {
        CIEOEngineListTask task;  // outlives the pools that run it
        CIEOWorkerPool workPool;
        CIEOWorkerPool dialogPool;
        try {
            dialog.SetWorkPool(&workPool);
            dialog.ClearCancelled();
            dialogPool.Submit(&dialog);
            workPool.Submit(&task);
            // Blocks until the work pool is idle, and only then is the dialog asked to close and
            // its cancel state read.
            workPool.WaitIdle();
            dialog.RequestClose();
            cancelled = dialog.Cancelled();
            // The list is replaced only by a finished task; otherwise entries_ stays empty and
            // LoadLocked writes no file.
            if (task.done) {
                entries_ = task.entries;
                bool flagged = false;
                for (const CIEOEngineEntry& e : entries_) flagged |= (e.flags & kEngineSettingsFlags) != 0;
                // Both are required: the library must have a settings dialog and at least one
                // engine must carry a bit of kEngineSettingsFlags.
                settings.SetDword("EngineSettingsAvailability", task.settingsDialog && flagged ? 1 : 0);
            }
        } catch (...) {
            // The dialog still runs on dialogPool, so it is asked to close before the exception
            // unwinds the pools.
            dialog.RequestClose();
            throw;
        }
        // The pools end here, the work pool waiting for a cancelled task, before the task.
        dialogPool.WaitIdle();
        workPool.WaitIdle();
    }
    return cancelled;
}

void EnsureEngineList() {
    try {
        CIEOEngineListCache::Instance().GetList();
    } catch (const CIEOException& e) {
        // Only a library failure is answered with another implementation; other errors go to the
        // caller, as does a failure of the second GetList.
        if (e.GetCode() != IEO_SYSTEM_LDLIB) throw;
        std::vector<std::string> names;
        if (FAILED(parlink::EnumImplementations(names)) || names.empty()) throw CIEOException(IEO_SYSTEM_LDLIB);
        CIEORegistrySettings().SetString("Implementation", names.front());
        CIEOEngineListCache::Instance().GetList();
    }
}

std::vector<ComboItem> EngineComboItems(const std::vector<CIEOEngineEntry>& entries, bool showProducts) {
    std::vector<ComboItem> items;
    for (const CIEOEngineEntry& e : entries) {
        std::string text = e.displayName;
        if (showProducts) text += "  [" + e.productShort + "]";
        items.push_back({std::move(text), e.engineId});
    }
    return items;
}

}  // namespace ieoltrex
