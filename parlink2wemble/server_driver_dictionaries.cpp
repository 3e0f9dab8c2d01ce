// Engine list, dictionaries and look-up of the server driver.
#include <cstring>
#include <filesystem>

#include "parlink2wemble/cp932_codec.h"
#include "parlink2wemble/server_driver.h"
#include "parlink2wemble/server_driver_config.h"
#include "parlink2wemble/text_functions.h"
#include "parlink2wemble/wemble_app.h"
#include "platform/codepage.h"
#include "platform/error_codes.h"

namespace plk {

namespace fs = std::filesystem;

namespace {

using platform::error_codes::kErrNotRegistered;

std::string Field(const char (&field)[32]) { return FieldText(field, sizeof field); }

// The first directory entry the name finds that is not a folder (names compare without
// case, as a directory search on Windows does).
bool MatchesFile(const std::string& path) {
    if (path.empty()) return false;
    std::error_code ec;
    if (fs::exists(path, ec)) return !fs::is_directory(path, ec);
    fs::path p(path);
    fs::path folder = p.has_parent_path() ? p.parent_path() : fs::path(".");
    std::string name = p.filename().string();
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        if (EqualsNoCase(entry.path().filename().string(), name) && !entry.is_directory(ec)) return true;
    }
    return false;
}

// A path the engine reads: Shift-JIS as the interface carries it.
std::string EnginePath(const std::string& utf8) {
    std::string sjis;
    if (platform::TryUtf8ToSjis(utf8, sjis)) return sjis;
    return utf8;
}

}  // namespace

bool Transvr::isEngineDetail(const PLK_EngineDetail& request, const PLK_EngineDetail& detail) {
    auto same = [](const char (&a)[32], const char (&b)[32]) {
        std::string wanted = Field(a);
        return wanted.empty() || EqualsNoCase(wanted, Field(b));
    };
    if (!same(request.Eid, detail.Eid) || !same(request.FromLang, detail.FromLang) ||
        !same(request.ToLang, detail.ToLang))
        return false;
    if (request.Flags == 0) return true;
    uint32_t capabilities = request.Flags & 0x700FF;
    uint32_t kinds = request.Flags & 0x3C00;
    return (detail.Flags & capabilities) == capabilities && (detail.Flags & kinds) != 0;
}

bool Transvr::isEngineDetail(const PLK_EngineDetail& request, const char* eid) {
    if (Field(request.Eid) != eid) return false;
    std::string what = Field(request.FromLang);
    return EqualsNoCase(what, "ProductName") || EqualsNoCase(what, "OfficialProductName");
}

HRESULT Transvr::GetEngineCount(const PLK_EngineDetail& request, uint32_t* count) {
    if (engines_.empty()) return PLK_E_CONFIGURATION;
    uint32_t n = 0;
    for (const auto& [key, record] : engines_)
        if (isEngineDetail(request, record->detail)) ++n;
    *count = n;
    return S_OK;
}

HRESULT Transvr::GetEngineDetails(const PLK_EngineDetail& request, uint32_t capacity, PLK_EngineDetail* out) {
    if (engines_.empty()) return PLK_E_CONFIGURATION;
    uint32_t i = 0;
    for (const auto& [key, record] : engines_) {
        const std::string eid = Field(record->detail.Eid);
        if (isEngineDetail(request, eid.c_str())) {
            if (i >= capacity) return S_OK;
            bool shortName = EqualsNoCase(Field(request.FromLang), "ProductName");
            const std::u16string& name = shortName ? record->product.shortName : record->product.name;
            CopyToField(out[i].DisplayName, shortName ? 32 : 128, name);
            return S_OK;
        }
        if (!isEngineDetail(request, record->detail) || i >= capacity) continue;
        PLK_EngineDetail& o = out[i++];
        if (!(record->detail.Flags & PLK_ENGINE_ALIAS)) {
            std::memcpy(o.Eid, record->detail.Eid, sizeof o.Eid);
            std::memcpy(o.FromLang, record->detail.FromLang, sizeof o.FromLang);
            std::memcpy(o.ToLang, record->detail.ToLang, sizeof o.ToLang);
            o.Flags = record->detail.Flags;
            std::memcpy(o.DisplayName, record->detail.DisplayName, sizeof o.DisplayName);
            CopyToField(o.ProductName, 128, record->product.name);
            CopyToField(o.ProductNameShort, 32, record->product.shortName);
            continue;
        }
        auto target = engines_.find(LowerAscii(record->aliasTarget));
        if (target == engines_.end()) continue;  // stays zeroed
        const EngineRecord& t = *target->second;
        std::memcpy(o.Eid, record->detail.Eid, sizeof o.Eid);
        std::memcpy(o.FromLang, t.detail.FromLang, sizeof o.FromLang);
        std::memcpy(o.ToLang, t.detail.ToLang, sizeof o.ToLang);
        o.Flags = (record->detail.Flags | t.detail.Flags) & ~PLK_ENGINE_DIRECT;
        std::memcpy(o.DisplayName, t.detail.DisplayName, sizeof o.DisplayName);
        CopyToField(o.ProductName, 128, record->product.name);
        CopyToField(o.ProductNameShort, 32, record->product.shortName);
    }
    return S_OK;
}

HRESULT Transvr::GetDictListCount(int32_t kind, int32_t* count) {
    if (engines_.empty()) return PLK_E_CONFIGURATION;
    *count = 0;
    if (kind != 0 && kind != 1) return PLK_E_DICTIONARY_KIND;
    const EngineRecord* record = StartedRecord();
    if (!record) return S_OK;
    for (const auto& slot : record->dictionaries.slots)
        if (kind == 0 || slot.inUse) ++*count;
    return S_OK;
}

HRESULT Transvr::GetDictLists(int32_t kind, int32_t* count, PLK_Dictionary* out) {
    if (engines_.empty()) return PLK_E_CONFIGURATION;
    const int32_t capacity = *count;
    int32_t copied = 0;
    if (const EngineRecord* record = StartedRecord()) {
        for (const auto& slot : record->dictionaries.slots) {
            if (copied >= capacity) break;
            if (kind == 0 || (kind == 1 && slot.inUse)) out[copied++] = slot.record;
        }
    }
    *count = copied;
    return S_OK;
}

HRESULT Transvr::SetDictLists(int32_t kind, int32_t count, const PLK_Dictionary* records) {
    if (engines_.empty()) return PLK_E_CONFIGURATION;
    if (kind != 1 && kind != 2) return PLK_E_DICTIONARY_KIND;
    if (EngineRecord* record = StartedRecord()) {
        DictionaryPart& part = record->dictionaries;
        for (auto& slot : part.slots)
            if (slot.record.Type != PLK_DICT_SYSTEM) slot.inUse = kind == 1 ? 0 : 1;
        std::vector<std::string> chosen;
        for (int32_t i = 0; i < count; ++i) {
            std::string code = FieldText(records[i].Code, sizeof records[i].Code);
            for (auto& slot : part.slots) {
                if (slot.record.Type == PLK_DICT_SYSTEM ||
                    !EqualsNoCase(FieldText(slot.record.Code, sizeof slot.record.Code), code))
                    continue;
                slot.inUse = kind == 1 ? 1 : 0;
                if (kind == 1) chosen.push_back(slot.id);
            }
        }
        // What is reported is what the engine uses: the order of use is rebuilt before it
        // is sent, system dictionaries first as they were ordered, then the others.
        std::vector<std::string> order;
        auto inUse = [&part](const std::string& id, bool system) {
            for (const auto& slot : part.slots)
                if (EqualsNoCase(slot.id, id) && slot.inUse && (slot.record.Type == PLK_DICT_SYSTEM) == system)
                    return true;
            return false;
        };
        auto add = [&order](const std::string& id) {
            for (const std::string& have : order)
                if (EqualsNoCase(have, id)) return;
            order.push_back(id);
        };
        for (const std::string& id : part.inUseOrder)
            if (inUse(id, true)) add(id);
        for (const auto& slot : part.slots)
            if (slot.record.Type == PLK_DICT_SYSTEM && slot.inUse) add(slot.id);
        const std::vector<std::string>& others = kind == 1 ? chosen : part.inUseOrder;
        for (const std::string& id : others)
            if (inUse(id, false)) add(id);
        // The stored value is the whole order, system dictionaries included, so that a
        // later load reads back exactly what is in use now (an empty choice included).
        std::string value;
        for (const std::string& id : order) value += id;
        part.inUseOrder = std::move(order);
        TransvrConfig::WriteRegString(std::string(kWembleKey) + "\\" + record->product.pid + "\\" +
                                          Field(record->detail.Eid),
                                      "usedic", value);
    }
    return initDictInfo();
}

std::string Transvr::BuildDictList(const EngineRecord& record) const {
    const bool japanese = EqualsNoCase(Field(record.detail.FromLang), "ja");
    const char* learnExtension = japanese ? ".JLD" : ".LDC";
    const char* userExtension = japanese ? ".JDC" : ".UDC";
    const DictionaryPart& part = record.dictionaries;
    std::string list;
    if (part.learningPresent && !part.learningId.empty() && !part.learningPath.empty() &&
        (MatchesFile(part.learningPath + learnExtension) || MatchesFile(part.learningPath))) {
        list += "\tM" + part.learningId + EnginePath(part.learningPath);
    }
    for (const std::string& id : part.inUseOrder) {
        for (const auto& slot : part.slots) {
            if (!EqualsNoCase(slot.id, id) || !slot.inUse) continue;
            switch (slot.record.Type) {
                case PLK_DICT_SYSTEM:
                    list += "\tS" + slot.id;
                    break;
                case PLK_DICT_USER:
                    if (MatchesFile(slot.path + userExtension)) list += "\tU" + slot.id + EnginePath(slot.path);
                    break;
                case PLK_DICT_TECHNICAL:
                    if (MatchesFile(slot.path + userExtension)) list += "\tO" + slot.id + EnginePath(slot.path);
                    break;
                default:
                    break;
            }
        }
    }
    return list;
}

HRESULT Transvr::initDictInfo() {
    EngineRecord* record = StartedRecord();
    if (!record) return E_FAIL;
    std::string list = BuildDictList(*record);
    Lock();
    checkThreadAndReAttach();
    int32_t answer = m_pWemblesvr->SetDictName(clientId_, list, 1);
    if (answer == WemblesvrDriver::kAutomationError && list.size() > 1 && list[1] == 'M') {
        list[1] = 'L';
        answer = m_pWemblesvr->SetDictName(clientId_, list, 1);
    }
    Unlock();
    return answer == WemblesvrDriver::kAutomationError ? PLK_E_SESSION_REFUSED : S_OK;
}

int32_t Transvr::referDict(std::string_view word, int32_t* length, std::string& entry) {
    checkThreadAndReAttach();
    return m_pWemblesvr->ReferDict(clientId_, word, length, entry, 1);
}

int32_t Transvr::browseDict(std::string_view word, int32_t* length, std::string& entry) {
    checkThreadAndReAttach();
    return m_pWemblesvr->BrowseDict(clientId_, word, length, entry);
}

HRESULT Transvr::GetDictReference(std::string_view word, std::u16string& entry) {
    entry.clear();
    EngineRecord* record = StartedRecord();
    if (!record) return E_FAIL;
    const std::string lang = Field(record->detail.FromLang);
    int32_t length = WemblesvrDriver::kBufferBytes;
    std::string bytes;
    int32_t answer = WemblesvrDriver::kAutomationError;
    Lock();
    checkThreadAndReAttach();
    m_pWemblesvr->ApplySettings(clientId_);
    if (EqualsNoCase(lang, "en")) answer = referDict(word, &length, bytes);
    if (EqualsNoCase(lang, "ja")) answer = browseDict(word, &length, bytes);
    Unlock();
    if (answer == kErrNotRegistered) return S_OK;
    if (answer < 0) return E_FAIL;
    entry = Cp932ToUtf16(bytes);
    return S_OK;
}

}  // namespace plk
