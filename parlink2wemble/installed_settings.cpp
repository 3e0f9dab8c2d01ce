/*
 * Reads the translation options and dictionary choices that an installed translator keeps in the
 * registry and writes them over those of an engine record. The kind name selects a table row,
 * which says what subkeys to read and how their values are named. Both imports fetch name and
 * value maps through ReadRegistryValueList; options are then renamed or recoded and passed to
 * OptionList::Set, while dictionary values are brought to common names for BuildDictionaryList.
 * Set ignores names the list lacks, so the option list must be filled before the import runs.
 */
#include "parlink2wemble/installed_settings.h"

#include <cstdio>
#include <cstring>

#include "parlink2wemble/cp932_codec.h"
#include "parlink2wemble/text_functions.h"
#include "platform/le_bytes.h"
#include "platform/registry.h"
#include "platform/registry_text.h"

namespace plk {

namespace {

using ValueList = std::map<std::string, std::string>;

enum class OptionReading { AsStored, EnglishSource, JapaneseSource, ConjunctionShift };
// ListKey kinds number their entries ID0, ID1 and so on in two separate keys; TwoKey kinds use
// ID00, ID01 in the subkeys \A and \P.
enum class DictionaryReading { ListKey, TwoKey };

// The key lists hold paths appended to the caller's key. ImportDictionaries picks dictionaryKeys
// by index, so their order carries meaning.
struct Kind {
    const char* name;
    // ConjunctionShift reads both of its keys in this order, and the later one wins for a name
    // found in both.
    std::vector<const char*> optionKeys;
    OptionReading options;
    // For ListKey: the ids in use with the LearnDic path, the numbered dictionary list, then the
    // key with the learning switches. For TwoKey: the parent of \A and \P, then an optional key
    // that fills in missing learning values.
    std::vector<const char*> dictionaryKeys;
    DictionaryReading dictionaries;
};

const std::vector<Kind>& Kinds() {
    // Built at the first call and kept for the life of the process, so the pointers FindKind
    // returns stay valid.
    static const std::vector<Kind> kinds = {
        {"ox13ej", {"\\MODE\\EJ"}, OptionReading::AsStored, {"\\DICT\\EJ"}, DictionaryReading::TwoKey},
        {"ox13je", {"\\MODE\\JE"}, OptionReading::AsStored, {"\\DICT\\JE"}, DictionaryReading::TwoKey},
        {"tq6ej", {"\\MODE_EJ"}, OptionReading::EnglishSource,
         {"\\DICTUSED_EJ", "\\DICTLIST_EJ", "\\MODE_EJ"}, DictionaryReading::ListKey},
        {"tq6je", {"\\MODE_JE"}, OptionReading::JapaneseSource,
         {"\\DICTUSED_JE", "\\DICTLIST_JE", "\\MODE_JE"}, DictionaryReading::ListKey},
        {"ox12ej", {"\\MODE", "\\MODE\\EJ"}, OptionReading::ConjunctionShift, {"\\DICT\\EJ", "\\MODE"},
         DictionaryReading::TwoKey},
        {"ox12je", {"\\MODE", "\\MODE\\JE"}, OptionReading::ConjunctionShift, {"\\DICT\\JE", "\\MODE"},
         DictionaryReading::TwoKey},
        {"ox11ej", {"\\MODE"}, OptionReading::EnglishSource, {"\\DICT", "\\DICTLIST", "\\MODE"},
         DictionaryReading::ListKey},
        {"ox11je", {"\\MODE"}, OptionReading::JapaneseSource, {"\\DICT", "\\DICTLIST", "\\MODE"},
         DictionaryReading::ListKey},
    };
    return kinds;
}

// Ignores case. Null for an unknown kind makes both import functions answer false before they read
// the registry.
const Kind* FindKind(const std::string& kind) {
    for (const Kind& k : Kinds())
        if (EqualsNoCase(kind, k.name)) return &k;
    return nullptr;
}

// Text that does not start with a number gives 0, and trailing text is dropped: "12x" gives 12.
int32_t Number(const std::string& text) { return static_cast<int32_t>(std::strtol(text.c_str(), nullptr, 10)); }

// CONJ04..CONJ06 of an installed translator are CONJ05..CONJ07 here.
bool ShiftConjunction(const std::string& name, const std::string& value, OptionList& options) {
    // CONJ05 to CONJ07 are the first three "or" rows of the table in option_list.cpp; CONJ04, its
    // fourth "and" row, gets no value from here. The comma expression drops Set's answer, so true
    // means the name was recognised, not that an entry changed.
    if (name == "CONJ04") return options.Set("CONJ05", value), true;
    if (name == "CONJ05") return options.Set("CONJ06", value), true;
    if (name == "CONJ06") return options.Set("CONJ07", value), true;
    return false;
}

// Callers pass TranAuto or TMSrch, so the else branch handles TMSrch, a bit mask split into three
// options: 5 sets TMSrchExact and TMSrchPattern to "1" and TMSrchNear to "0".
void SetSearchOptions(const std::string& name, const std::string& value, OptionList& options) {
    if (name == "TranAuto") {
        options.Set("TMSrchOltrex", value);
    } else {
        int32_t n = Number(value);
        options.Set("TMSrchExact", (n & 0x1) ? "1" : "0");
        options.Set("TMSrchNear", (n & 0x2) ? "1" : "0");
        options.Set("TMSrchPattern", (n & 0x4) ? "1" : "0");
    }
}

// The empty branches matter: ShiftConjunction does its work inside the condition, and the two
// learning switches are left to ImportDictionaries, which reads them from the same key.
void ReadEnglishSource(const ValueList& values, OptionList& options) {
    for (const auto& [name, value] : values) {
        if (name == "TranAuto" || name == "TMSrch") {
            SetSearchOptions(name, value, options);
        } else if (ShiftConjunction(name, value, options)) {
        } else if (name == "UseLearn" || name == "LearnReadOnly") {
        } else {
            options.Set(name, value);
        }
    }
}

void ReadJapaneseSource(const ValueList& values, OptionList& options) {
    static const std::pair<const char*, const char*> kRenamed[] = {
        {"sSyugo", "SyugoStr"},     {"iSyugo", "SyugoIndex"},   {"YakuSiteiru", "Siteiru"},
        {"YakuMokuteki", "Mokuteki"}, {"sMokuteki", "MokutekiStr"}, {"iMokuteki", "MokutekiIndex"},
        {"NotShort", "NotShort"},   {"UKToRoman", "UnknownRoman"},
    };
    for (const auto& [name, value] : values) {
        if (name == "YakuSyugo") {
            // One stored number covers two options. Up to 3 it is Syugo itself; from 4 on Syugo
            // stays 3 and the rest goes to ShugoRyaku. A stored 5 gives "3" and "2", which
            // BuildJEModeString turns back into 5.
            int32_t n = Number(value);
            options.Set("Syugo", n >= 4 ? "3" : std::to_string(n));
            options.Set("ShugoRyaku", n >= 4 ? std::to_string(n - 3) : "0");
            continue;
        }
        if (name == "TranAuto" || name == "TMSrch") {
            SetSearchOptions(name, value, options);
            continue;
        }
        if (name == "UseLearn" || name == "LearnReadOnly") continue;
        const char* target = name.c_str();
        for (const auto& [from, to] : kRenamed)
            if (name == from) target = to;
        options.Set(target, value);
    }
}

// Unlike the English reading, this one does not recode search options, and the learning values it
// skips have the names BuildDictionaryList uses.
void ReadConjunctionShift(const ValueList& values, OptionList& options) {
    for (const auto& [name, value] : values) {
        if (ShiftConjunction(name, value, options)) continue;
        if (name == "UseLearnDic" || name == "LearnDicReadOnly") continue;
        options.Set(name, value);
    }
}

std::string Numbered(const char* prefix, int n, bool twoDigits) {
    char name[32];
    std::snprintf(name, sizeof name, twoDigits ? "%s%02d" : "%s%d", prefix, n);
    return name;
}

// Ids are compared as two characters: "1" becomes "01" and "123" is cut to "12". An empty id stays
// empty.
std::string TwoCharacterId(std::string id) {
    if (id.size() == 1) id = "0" + id;
    return id.substr(0, 2);
}

const std::string* Find(const ValueList& list, const std::string& name) {
    auto it = list.find(name);
    return it == list.end() ? nullptr : &it->second;
}

// Builds the dictionary part from the three lists; keeps the record's part when the
// lists name no dictionary in use.
void BuildDictionaryList(const ValueList& learning, const ValueList& inUse, const ValueList& list,
                         bool twoDigits, DictionaryPart& part) {
    // A key that does not open also arrives as an empty map, so an absent translator leaves the
    // record's dictionaries alone. The learning values are then dropped too.
    if (inUse.empty() || list.empty()) return;
    // Everything is gathered in a local part, so the caller's part is either replaced whole or not
    // touched.
    DictionaryPart built;
    // The basic dictionary does not come from the stored list; it takes the first slot under the
    // fixed id 01.
    DictionaryPart::Slot system;
    system.id = "01";
    system.record.Type = PLK_DICT_SYSTEM;
    CopyToField(system.record.Code, sizeof system.record.Code, "SYSTEM");
    CopyToField(system.record.Name, 128, u"基本語辞書");
    system.inUse = 1;
    built.slots.push_back(std::move(system));

    // Entries must be numbered from 0 without gaps: the first number lacking one of its four
    // values ends the list. The system slot above counts towards kMaxDictionaries.
    for (int k = 0; built.slots.size() < static_cast<size_t>(kMaxDictionaries); ++k) {
        const std::string* id = Find(list, Numbered("ID", k, twoDigits));
        const std::string* kind = Find(list, Numbered("KIND", k, twoDigits));
        const std::string* name = Find(list, Numbered("NAME", k, twoDigits));
        const std::string* path = Find(list, Numbered("PATH", k, twoDigits));
        if (!id || !kind || !name || !path) break;
        DictionaryPart::Slot slot;
        slot.id = TwoCharacterId(*id);
        slot.path = NativeSeparators(Cp932ToUtf8(*path));
        // Paths stored on Windows separate with backslashes, ours with '/'.
        size_t slash = path->find_last_of("\\/");
        std::string code = slash == std::string::npos ? *path : path->substr(slash);
        CopyToField(slot.record.Code, sizeof slot.record.Code, code.substr(0, kMaxIdChars));
        std::u16string wide = Cp932ToUtf16(*name);
        CopyToField(slot.record.Name, 128, std::u16string_view(wide).substr(0, kMaxNameUnits));
        // Kind 1 is in use even if the in-use list does not name it; the others depend on the loop
        // below. An unknown kind still gets a slot, with Type 0.
        switch (Number(*kind)) {
            case 1:
                slot.record.Type = PLK_DICT_SYSTEM;
                slot.inUse = 1;
                break;
            case 2:
            case 3:
                slot.record.Type = PLK_DICT_USER;
                break;
            case 4:
                slot.record.Type = PLK_DICT_TECHNICAL;
                break;
            default:
                slot.record.Type = 0;
                break;
        }
        built.slots.push_back(std::move(slot));
    }

    // A missing number or the id "0" ends the list: "3" followed by "0" gives the single id "03".
    // The test must come before TwoCharacterId, which would turn "0" into "00". An id without a
    // matching slot still enters inUseOrder.
    for (int n = 0;; ++n) {
        const std::string* id = Find(inUse, Numbered("ID", n, twoDigits));
        if (!id || *id == "0") break;
        std::string used = TwoCharacterId(*id);
        built.inUseOrder.push_back(used);
        for (auto& slot : built.slots)
            if (EqualsNoCase(slot.id, used)) slot.inUse = 1;
    }

    // A stored path marks the learning dictionary as present. UseLearnDic is looked at afterwards,
    // so a stored 0 switches it off again.
    if (const std::string* path = Find(learning, "LearnDic")) {
        built.learningId = "02";
        built.learningPath = NativeSeparators(Cp932ToUtf8(*path));
        built.learningPresent = true;
    }
    if (const std::string* use = Find(learning, "UseLearnDic")) built.learningPresent = Number(*use) != 0;
    if (const std::string* readOnly = Find(learning, "LearnDicReadOnly"))
        built.learningReadOnly = Number(*readOnly) != 0;

    // The system slot keeps slots from being empty, so in effect the ids in use decide whether the
    // caller's part is replaced.
    if (!built.slots.empty() && !built.inUseOrder.empty()) part = std::move(built);
}

}  // namespace

std::map<std::string, std::string> ReadRegistryValueList(const std::string& key) {
    ValueList values;
    auto hiveKey = platform::SjisToHiveText(key);
    if (!hiveKey) return values;
    auto& hive = platform::Registry::Default();
    for (const std::string& name : hive.EnumValues(platform::RegRoot::CurrentUser, *hiveKey)) {
        auto value = hive.QueryValue(platform::RegRoot::CurrentUser, *hiveKey, name);
        if (!value) continue;
        if (value->type == platform::REG_DWORD) {
            platform::ByteReader reader(value->data);
            uint32_t n = reader.U32();
            if (!reader.ok()) continue;
            values[name] = std::to_string(n);
            continue;
        }
        // Strings live in the hive as UTF-8; the engines work in Shift-JIS. Everything
        // else is taken as its bytes, up to a stored terminator.
        std::string bytes(value->data.begin(), value->data.end());
        // Cuts at the first zero byte, so a value made of several zero-separated strings keeps its
        // first one.
        bytes.resize(strnlen(bytes.c_str(), bytes.size()));
        if (value->type == platform::REG_SZ || value->type == platform::REG_EXPAND_SZ) {
            if (auto sjis = platform::HiveTextToSjis(bytes)) bytes = *sjis;
        }
        values[name] = bytes;
    }
    return values;
}

// The answer depends on the kind alone: a missing subkey gives an empty list, the options keep
// their values and the call still returns true.
bool ImportOptions(const std::string& key, const std::string& kind, OptionList& options) {
    const Kind* k = FindKind(kind);
    if (!k) return false;
    switch (k->options) {
        case OptionReading::AsStored:
            for (const auto& [name, value] : ReadRegistryValueList(key + k->optionKeys[0])) options.Set(name, value);
            break;
        case OptionReading::EnglishSource:
            ReadEnglishSource(ReadRegistryValueList(key + k->optionKeys[0]), options);
            break;
        case OptionReading::JapaneseSource:
            ReadJapaneseSource(ReadRegistryValueList(key + k->optionKeys[0]), options);
            break;
        case OptionReading::ConjunctionShift:
            for (const char* sub : k->optionKeys) ReadConjunctionShift(ReadRegistryValueList(key + sub), options);
            break;
    }
    return true;
}

bool ImportDictionaries(const std::string& key, const std::string& kind, DictionaryPart& part) {
    const Kind* k = FindKind(kind);
    if (!k) return false;
    if (k->dictionaries == DictionaryReading::ListKey) {
        ValueList first = ReadRegistryValueList(key + k->dictionaryKeys[0]);
        ValueList third = ReadRegistryValueList(key + k->dictionaryKeys[2]);
        // These kinds spread the learning values over two keys, partly under other names; here
        // they get the names BuildDictionaryList looks up.
        ValueList learning;
        if (const std::string* v = Find(first, "LearnDic")) learning["LearnDic"] = *v;
        if (const std::string* v = Find(third, "UseLearn")) learning["UseLearnDic"] = *v;
        if (const std::string* v = Find(third, "LearnReadOnly")) learning["LearnDicReadOnly"] = *v;
        BuildDictionaryList(learning, first, ReadRegistryValueList(key + k->dictionaryKeys[1]), false, part);
        return true;
    }
    std::string dictKey = key + k->dictionaryKeys[0];
    ValueList learning = ReadRegistryValueList(dictKey);
    // emplace does not replace, so a value already found under the \DICT key wins over the same
    // name under \MODE.
    if (k->dictionaryKeys.size() > 1) {
        // The ox12 kinds keep some of these values under \MODE.
        for (const auto& [name, value] : ReadRegistryValueList(key + k->dictionaryKeys[1]))
            learning.emplace(name, value);
    }
    BuildDictionaryList(learning, ReadRegistryValueList(dictKey + "\\A"), ReadRegistryValueList(dictKey + "\\P"),
                        true, part);
    return true;
}

bool ImportUserSettings(EngineRecord& record) {
    if (record.importRegKey.empty() || record.importRegType.empty()) return true;
    // Both calls run before their answers are combined; joining the calls themselves with && would
    // skip the dictionaries after a failed option import.
    bool options = ImportOptions(record.importRegKey, record.importRegType, record.options);
    bool dictionaries = ImportDictionaries(record.importRegKey, record.importRegType, record.dictionaries);
    return options && dictionaries;
}

}  // namespace plk
