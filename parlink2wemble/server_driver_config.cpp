/*
 * Turns the XML configuration into engine records inside a map that the caller owns. The earlier
 * sections fill lookup tables for texts, dictionary ids, products and the capability, dictionary
 * and option sets; the engines section then joins them by key, so a table read after it comes too
 * late for those engines. A direct engine enters the map only when its server is registered and
 * its server folder exists. Closing the load marks the dictionaries in use from the registry,
 * which needs the finished records, and then frees the tree.
 */
#include "parlink2wemble/server_driver_config.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "parlink2wemble/cp932_codec.h"
#include "parlink2wemble/text_functions.h"
#include "parlink2wemble/wemble_app.h"
#include "platform/automation/class_registry.h"
#include "platform/codepage.h"
#include "platform/registry.h"

namespace plk {

namespace fs = std::filesystem;

namespace {

// A configuration that passes the records' bounds is an error the installer must see: it
// goes to standard error whatever the trace level (the configuration is read before any
// client exists to be told).
constexpr int kTraceBoundExceeded = 0;

// The first child of that exact name.
const XmlElement* getElement(const XmlElement& parent, const char* name) {
    // The pointer belongs to the parent element and dies with the tree. Unlike SectionItems, the
    // comparison here heeds case.
    for (const auto& child : parent.children)
        if (child->name == name) return child.get();
    return nullptr;
}

// The children of a section in order, as long as they bear the name (without regard to case).
std::vector<const XmlElement*> SectionItems(const XmlElement& parent, const char* name) {
    std::vector<const XmlElement*> items;
    for (const auto& child : parent.children) {
        // A child of another name ends the list instead of being passed over: product, product,
        // note, product gives two items.
        if (!EqualsNoCase(child->name, name)) break;
        items.push_back(child.get());
    }
    return items;
}

// True when present and not empty, else true only for an optional attribute.
bool getAttribute(const XmlElement& element, const char* name, std::string& value, bool required) {
    const std::string* found = element.Attribute(name);
    // The value is overwritten in every case, so a missing optional attribute answers true with an
    // empty value. Callers that need a value test for empty as well.
    value = found ? *found : std::string();
    if (!value.empty()) return true;
    return !required;
}

// Text that is too long is dropped whole, not shortened: with maxUnits 31, a text of 32 units
// gives an empty result. Malformed UTF-8 gives the same instead of an exception.
std::u16string Utf16OrEmpty(const std::string& utf8, size_t maxUnits) {
    std::u16string wide;
    try {
        wide = platform::Utf8ToUtf16(utf8);
    } catch (const platform::CodePageError&) {
        return {};
    }
    if (wide.size() > maxUnits) return {};
    return wide;
}

bool Exists(const std::string& path, bool fileOnly) {
    // The error_code overload keeps an unreadable path from throwing; such a path counts as
    // absent.
    std::error_code ec;
    auto status = fs::status(path, ec);
    if (ec || !fs::exists(status)) return false;
    return !fileOnly || !fs::is_directory(status);
}

// An attribute value that must fit a 32-byte field of the records.
bool FitsId(const std::string& value, const char* what, const std::string& eid) {
    // The length is counted in bytes, not characters. The trace prints at most 40 bytes of the
    // value, so an oversized attribute cannot flood it.
    if (value.size() <= kMaxIdChars) return true;
    TraceLog(kTraceBoundExceeded, "TransvrConfig: %s '%.40s...' of engine '%.40s' is longer than %zu bytes; skipped",
             what, value.c_str(), eid.c_str(), kMaxIdChars);
    return false;
}

}  // namespace

int32_t DictTypeFromLetter(const std::string& type) {
    // Only the first letter counts. An empty type becomes a zero character and so ends in the
    // default, the user dictionary.
    char c = type.empty() ? '\0' : type[0];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    switch (c) {
        case 's': return PLK_DICT_SYSTEM;
        case 't': return PLK_DICT_TECHNICAL;
        case 'l': return PLK_DICT_LEARNING;
        default: return PLK_DICT_USER;
    }
}

// The map is held by reference and must outlive this object, since the destructor may still walk
// it through Close.
TransvrConfig::TransvrConfig(EngineMap& engines, std::string displayLanguage)
    : engines_(engines), displayLanguage_(std::move(displayLanguage)) {}

TransvrConfig::~TransvrConfig() {
    // A tree still held means a load that was not closed, for instance after an early return.
    // After Close or a failed load it is null, so the used dictionaries are not read a second
    // time.
    if (tree_) Close();
}

bool TransvrConfig::InitDocDir() {
    // The user's documents stand in the home folder here, as for tq.
    const char* home = std::getenv("HOME");
    std::string folder = home ? home : "";
    // An empty HOME is treated like an unset one and falls back to the password database. The
    // result of getpwuid lies in shared storage, so the folder is copied at once.
    if (folder.empty()) {
        if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) folder = pw->pw_dir;
    }
    if (folder.empty()) return false;
    docDir_ = folder;
    return true;
}

bool TransvrConfig::Init(const std::string& path) {
    // The documents folder comes first because dictionary paths may name it through %DocDir%;
    // without it no load starts.
    if (!InitDocDir()) return false;
    tree_ = std::make_unique<XmlTree>();
    if (!tree_->LoadFile(path)) {
        const XmlTree::Error& e = tree_->error();
        if (e.code != 0) {
            TraceLog(3, "TransvrConfig::Init() scew_parser_load_file Expat error code = #%d (line %lu, column %lu): %s\n",
                     e.code, e.line, e.column, e.message.c_str());
        } else {
            TraceLog(3, "TransvrConfig::Init() scew_parser_load_file error code = #%d %s", e.code,
                     e.message.c_str());
        }
        // Without a tree, later Read calls answer false and the destructor does not run Close.
        tree_.reset();
        return false;
    }
    return true;
}

bool TransvrConfig::Read(const std::string& section) {
    if (!tree_ || !tree_->root()) return false;
    const XmlElement& root = *tree_->root();
    // Stands in for a section the file lacks: it has no children, so the reader finds nothing and
    // answers true. A missing section is therefore no error, while an unknown section name is. It
    // is static because the lambda returns a reference to it.
    static const XmlElement kEmpty;
    auto sectionOf = [&root](const char* name) -> const XmlElement& {
        const XmlElement* found = getElement(root, name);
        return found ? *found : kEmpty;
    };
    // The argument may be in either case, but the element in the file must bear the lower-case
    // name, since getElement compares exactly.
    if (EqualsNoCase(section, "localization")) return ReadLocalization(sectionOf("localization"));
    if (EqualsNoCase(section, "products")) return ReadProducts(sectionOf("products"));
    if (EqualsNoCase(section, "capabilitysets")) return ReadCapabilitySets(sectionOf("capabilitysets"));
    if (EqualsNoCase(section, "dictionarysets")) return ReadDictionarySets(sectionOf("dictionarysets"));
    if (EqualsNoCase(section, "optionsets")) return ReadOptionSets(sectionOf("optionsets"));
    if (EqualsNoCase(section, "engines")) return ReadEngines(sectionOf("engines"));
    return false;
}

void TransvrConfig::Close() {
    // Must run once the engines are read, as it marks slots in their records. It covers the whole
    // map, including records that were there before this load.
    ReadUsedDictionaries();
    tree_.reset();
    // Each direct engine's record holds its own copy of its product, so clearing the table leaves
    // the records intact.
    products_.clear();
}

const std::string* TransvrConfig::LocalText(const std::string& href) const {
    auto it = texts_.find(href);
    // The pointer leads into the table and is null for an unknown key; callers treat that as
    // having no name.
    return it == texts_.end() ? nullptr : &it->second;
}

bool TransvrConfig::ReadLocalization(const XmlElement& section) {
    for (const XmlElement* entry : SectionItems(section, "textentry")) {
        std::string href, did;
        // A missing href or lang, or an overlong did, ends the whole section with false; entries
        // stored before it remain.
        if (!getAttribute(*entry, "href", href, true)) return false;
        getAttribute(*entry, "did", did, false);
        // ReadUsedDictionaries cuts the registry list into pieces of two bytes, so a longer id
        // could never match.
        if (did.size() > 2) return false;
        const std::string* shown = nullptr;
        const std::string* japanese = nullptr;
        for (const XmlElement* text : SectionItems(*entry, "text")) {
            std::string lang;
            if (!getAttribute(*text, "lang", lang, true)) return false;
            if (lang == displayLanguage_) shown = &text->text;
            if (lang == "ja") japanese = &text->text;
        }
        // With display language "fr" and texts for "en" and "ja", the Japanese one is taken. An
        // entry with neither language is skipped together with its dictionary id, so dictionaries
        // with that code are later skipped too.
        if (!shown) shown = japanese;
        if (!shown) continue;
        texts_[href] = *shown;
        if (!did.empty()) dictIds_[href] = did;
    }
    return true;
}

bool TransvrConfig::ReadProducts(const XmlElement& section) {
    for (const XmlElement* element : SectionItems(section, "product")) {
        std::string pid, oid, rkey;
        if (!getAttribute(*element, "pid", pid, true) || !getAttribute(*element, "oid", oid, true)) return false;
        getAttribute(*element, "rkey", rkey, false);
        ProductRecord product;
        // An overlong pid is left out of the record, though the table key keeps it whole. Engines
        // naming such a pid are refused by FitsId before the look-up.
        product.pid = pid.size() <= kMaxIdChars ? pid : std::string();
        if (!rkey.empty()) {
            // At most 4095 bytes are taken. When no value is found the folder stays empty, and
            // getSvrInfo later derives it from the place of the server program.
            if (auto folder = ReadRegString(rkey, "", 4096)) product.installFolder = NativeSeparators(*folder);
        }
        // The short name hangs on pid and the full name on oid. A text above 31 or 127 units
        // leaves its name empty.
        if (const std::string* text = LocalText(pid)) product.shortName = Utf16OrEmpty(*text, 31);
        if (const std::string* text = LocalText(oid)) product.name = Utf16OrEmpty(*text, 127);
        products_[pid] = std::move(product);
    }
    return true;
}

bool TransvrConfig::ReadCapabilitySets(const XmlElement& section) {
    static const std::pair<const char*, uint32_t> kCapabilities[] = {
        {"Translate", PLK_ENGINE_TRANSLATE},
        {"TranslatePhrase", PLK_ENGINE_TRANSLATE_PHRASE},
        {"TranslateEquiv", PLK_ENGINE_TRANSLATE_EQUIV},
        {"DictionaryLookup", PLK_ENGINE_DICTIONARY_LOOKUP},
    };
    for (const XmlElement* set : SectionItems(section, "capabilityset")) {
        std::string type;
        if (!getAttribute(*set, "type", type, true)) continue;
        // Each set starts as direct and translating, and its entries then set or clear single
        // flags. Translate "false" with DictionaryLookup "TRUE" leaves direct and look-up. A value
        // other than true or false changes nothing.
        uint32_t flags = PLK_ENGINE_DIRECT | PLK_ENGINE_TRANSLATE;
        for (const XmlElement* capability : SectionItems(*set, "capability")) {
            std::string name, value;
            if (!getAttribute(*capability, "name", name, true) ||
                !getAttribute(*capability, "value", value, true))
                continue;
            for (const auto& [known, bit] : kCapabilities) {
                if (name != known) continue;
                if (EqualsNoCase(value, "true")) flags |= bit;
                if (EqualsNoCase(value, "false")) flags &= ~bit;
            }
        }
        // Keys are stored in lower case and looked up the same way, so "Std" and "STD" are one
        // set, and the later one replaces the earlier.
        capabilitySets_[LowerAscii(type)] = flags;
    }
    return true;
}

bool TransvrConfig::ReadDictionarySets(const XmlElement& section) {
    for (const XmlElement* set : SectionItems(section, "dictionaryset")) {
        std::string type;
        if (!getAttribute(*set, "type", type, true)) continue;
        std::vector<DictionarySetEntry> entries;
        for (const XmlElement* dictionary : SectionItems(*set, "dictionary")) {
            DictionarySetEntry entry;
            if (!getAttribute(*dictionary, "code", entry.code, true) ||
                !getAttribute(*dictionary, "type", entry.type, true))
                continue;
            // The path is kept with its placeholders, because engines sharing the set can have
            // different install folders.
            getAttribute(*dictionary, "path", entry.path, false);
            entries.push_back(std::move(entry));
        }
        dictionarySets_[LowerAscii(type)] = std::move(entries);
    }
    return true;
}

bool TransvrConfig::ReadOptionSets(const XmlElement& section) {
    for (const XmlElement* set : SectionItems(section, "optionset")) {
        std::string type;
        if (!getAttribute(*set, "type", type, true)) continue;
        OptionList options;
        for (const XmlElement* option : SectionItems(*set, "option")) {
            std::string name, value, kind;
            if (!getAttribute(*option, "name", name, true) || !getAttribute(*option, "default", value, true) ||
                !getAttribute(*option, "type", kind, true))
                continue;
            // Only options of type string are converted to code page 932; other values stay as the
            // file has them.
            if (EqualsNoCase(kind, "string")) value = Utf16ToCp932(platform::Utf8ToUtf16(value));
            options.Add(name, value, value, kind);
        }
        optionSets_[LowerAscii(type)] = std::move(options);
    }
    return true;
}

bool TransvrConfig::ReadEngines(const XmlElement& section) {
    for (const XmlElement* element : SectionItems(section, "engine")) {
        auto record = std::make_unique<EngineRecord>();
        // A refused engine costs only itself; the rest of the section is still read.
        if (!ReadEngine(*element, *record)) continue;
        std::string key = LowerAscii(FieldText(record->detail.Eid, sizeof record->detail.Eid));
        // A second engine with the same eid, without regard to case, replaces the first and
        // destroys its record, so pointers to the old record must not be kept across a load.
        engines_[key] = std::move(record);
    }
    return true;
}

bool TransvrConfig::ReadEngine(const XmlElement& element, EngineRecord& record) {
    std::string eid, type;
    if (!getAttribute(element, "eid", eid, true)) return false;
    if (!FitsId(eid, "eid", eid)) return false;
    CopyToField(record.detail.Eid, sizeof record.detail.Eid, eid);
    if (!getAttribute(element, "type", type, true)) return false;

    // An alias stores just the name of its target. Whether that engine exists is not checked here,
    // and the target may stand later in the file.
    if (EqualsNoCase(type, "alias")) {
        std::string use;
        if (!getAttribute(element, "use", use, true) || !FitsId(use, "use", eid)) return false;
        record.detail.Flags = PLK_ENGINE_ALIAS | PLK_ENGINE_TRANSLATE;
        record.aliasTarget = use;
        return true;
    }
    // An engine of any other type is still entered, with no flags and without server, options or
    // dictionaries.
    if (!EqualsNoCase(type, "direct")) {
        record.detail.Flags = 0;
        return true;
    }

    std::string from, to, pid;
    if (!getAttribute(element, "from", from, true) || !getAttribute(element, "to", to, true) ||
        !getAttribute(element, "pid", pid, true))
        return false;
    if (!FitsId(from, "from", eid) || !FitsId(to, "to", eid) || !FitsId(pid, "pid", eid)) return false;
    CopyToField(record.detail.FromLang, sizeof record.detail.FromLang, from);
    CopyToField(record.detail.ToLang, sizeof record.detail.ToLang, to);
    // An unknown product does not refuse the engine: the record gets the bare pid, and getSvrInfo
    // fills in the install folder.
    if (auto it = products_.find(pid); it != products_.end()) {
        record.product = it->second;
    } else {
        record.product.pid = pid;
    }

    // Must precede the path work below, since it may supply the install folder that replaces
    // %InstallDir%. With "/opt/x", the path "%InstallDir%/svr" becomes "/opt/x/svr".
    if (!getSvrInfo(record)) {
        TraceLog(3, "TransvrConfig: engine '%s' has no registered server; skipped", eid.c_str());
        return false;
    }

    std::string path;
    if (!getAttribute(element, "path", path, true)) return false;
    ReplaceToken(path, "%InstallDir%", record.product.installFolder);
    path = NativeSeparators(path);
    if (!Exists(path, false)) {
        TraceLog(3, "TransvrConfig: server folder '%s' of engine '%s' does not exist; skipped", path.c_str(),
                 eid.c_str());
        return false;
    }
    record.serverFolder = path;

    // Stands when the attribute is missing or empty. Otherwise strtol takes the leading number:
    // "250ms" gives 250, and text without a number gives 0.
    record.timeout = 6000;
    std::string timeout;
    if (getAttribute(element, "timeout", timeout, false) && !timeout.empty())
        record.timeout = static_cast<int32_t>(std::strtol(timeout.c_str(), nullptr, 10));

    std::string importType, importKey;
    getAttribute(element, "importRegType", importType, false);
    getAttribute(element, "importRegKey", importKey, false);
    record.importRegType = importType;
    if (!importKey.empty()) record.importRegKey = Utf16ToCp932(platform::Utf8ToUtf16(importKey));

    std::string patternManager;
    if (getAttribute(element, "pathPatMgr", patternManager, false) && !patternManager.empty()) {
        ReplaceToken(patternManager, "%InstallDir%", record.product.installFolder);
        patternManager = NativeSeparators(patternManager);
        // The attribute is optional, but once given it must name something that exists and is no
        // directory; otherwise the whole engine is refused.
        if (!Exists(patternManager, true)) return false;
        record.patternManager = patternManager;
    }

    std::string dispname;
    if (getAttribute(element, "dispname", dispname, false) && !dispname.empty()) {
        if (const std::string* text = LocalText(dispname)) {
            std::u16string name = Utf16OrEmpty(*text, kMaxNameUnits);
            if (name.empty() && !text->empty())
                TraceLog(kTraceBoundExceeded, "TransvrConfig: display name of engine '%s' is longer than %zu characters",
                         eid.c_str(), kMaxNameUnits);
            CopyToField(record.detail.DisplayName, 128, name);
        }
    }

    record.detail.Flags = PLK_ENGINE_DIRECT | PLK_ENGINE_TRANSLATE;
    if (const XmlElement* set = getElement(element, "capabilityset")) {
        std::string setType;
        if (getAttribute(*set, "type", setType, true)) {
            // The flags of a known set replace the default as a whole. A set name that is not in
            // the table leaves the default.
            if (auto it = capabilitySets_.find(LowerAscii(setType)); it != capabilitySets_.end())
                record.detail.Flags = it->second;
        }
    }

    getDictionarySet(element, record);

    // The built-in defaults depend on the source language and are loaded before the configured
    // sets are merged in. Source languages other than en and ja get no defaults.
    if (EqualsNoCase(from, "en")) record.options.LoadEJDefaults();
    if (EqualsNoCase(from, "ja")) record.options.LoadJEDefaults();
    getOptionSet(element, record);
    return true;
}

void TransvrConfig::getOptionSet(const XmlElement& engine, EngineRecord& record) {
    const XmlElement* set = getElement(engine, "optionset");
    if (!set) return;
    // Set names are read from type, type2, type3 and so on up to the first one missing or empty:
    // with type, type2 and type4, only two sets are merged. A name not in the table is passed over
    // without ending the loop.
    for (int n = 1;; ++n) {
        std::string attribute = n == 1 ? "type" : "type" + std::to_string(n);
        std::string name;
        if (!getAttribute(*set, attribute.c_str(), name, true)) break;
        if (auto it = optionSets_.find(LowerAscii(name)); it != optionSets_.end()) record.options.Merge(it->second);
    }
}

bool TransvrConfig::AddDictionarySlot(EngineRecord& record, const std::string& id, const std::string& code,
                                      int32_t type, const std::string& path, const std::string& nameKey) {
    auto& slots = record.dictionaries.slots;
    // Ids must be unique within an engine because the in-use list refers to slots by id; the first
    // one stays. Testing this before the limit keeps a repeated dictionary from being reported as
    // one too many.
    for (const auto& slot : slots)
        if (EqualsNoCase(slot.id, id)) return false;
    const std::string eid = FieldText(record.detail.Eid, sizeof record.detail.Eid);
    if (slots.size() >= static_cast<size_t>(kMaxDictionaries)) {
        TraceLog(kTraceBoundExceeded, "TransvrConfig: engine '%s' has more than %d dictionaries; '%s' skipped", eid.c_str(),
                 kMaxDictionaries, code.c_str());
        return false;
    }
    DictionaryPart::Slot slot;
    if (!CopyToField(slot.record.Code, sizeof slot.record.Code, code)) {
        TraceLog(kTraceBoundExceeded, "TransvrConfig: dictionary code '%.40s...' of engine '%s' is longer than %zu bytes; skipped",
                 code.c_str(), eid.c_str(), kMaxIdChars);
        return false;
    }
    slot.id = id;
    slot.record.Type = type;
    slot.path = path;
    // The name is optional: a dictionary without a text is still added.
    if (const std::string* text = LocalText(nameKey))
        CopyToField(slot.record.Name, 128, Utf16OrEmpty(*text, kMaxNameUnits));
    slots.push_back(std::move(slot));
    return true;
}

void TransvrConfig::getDictionarySet(const XmlElement& engine, EngineRecord& record) {
    record.dictionaries.slots.clear();
    const XmlElement* child = getElement(engine, "dictionaryset");
    if (!child) return;
    std::string type;
    if (!getAttribute(*child, "type", type, true)) return;
    auto set = dictionarySets_.find(LowerAscii(type));
    if (set == dictionarySets_.end()) return;
    for (const DictionarySetEntry& entry : set->second) {
        // Works on a copy, so the shared set keeps its placeholders for the next engine.
        std::string path = entry.path;
        ReplaceToken(path, "%DocDir%", docDir_);
        ReplaceToken(path, "%InstallDir%", record.product.installFolder);
        path = NativeSeparators(path);
        int32_t kind = DictTypeFromLetter(entry.type);
        // For a technical dictionary the code "*" means that the path names a list file of
        // dictionaries, not a dictionary. A missing list file is simply passed over.
        if (entry.code == "*" && kind == PLK_DICT_TECHNICAL) {
            if (Exists(path, true)) getTecDictInfoLocalFile(path, record);
            continue;
        }
        auto id = dictIds_.find(entry.code);
        if (id == dictIds_.end()) {
            TraceLog(3, "Dictionary code '%s' is not defined in the xml file.", entry.code.c_str());
            continue;
        }
        // The learning dictionary has fields of its own and takes no slot, so it does not count
        // towards the limit. If a set names several, the last one stands.
        if (kind == PLK_DICT_LEARNING) {
            record.dictionaries.learningPresent = true;
            record.dictionaries.learningPath = path;
            record.dictionaries.learningId = id->second;
            record.dictionaries.learningReadOnly = false;
            continue;
        }
        AddDictionarySlot(record, id->second, entry.code, kind, path, entry.code);
    }
}

bool TransvrConfig::getTecDictInfoLocalFile(const std::string& path, EngineRecord& record) {
    auto text = ReadFileText(path);
    if (!text) return false;
    std::vector<std::string> lines;
    SplitString(*text, lines, "\n");
    for (std::string& line : lines) {
        // The split is at line feeds, so files with CR LF line ends leave a carriage return that
        // would otherwise become part of the name.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#' || line[0] == ';') continue;
        size_t equals = line.find('=');
        if (equals == std::string::npos || equals == 0) continue;
        std::string value = line.substr(equals + 1);
        size_t first = value.find_first_not_of(" \t");
        size_t last = value.find_last_not_of(" \t");
        // Trims blanks and tabs. From "1 = C:\dic\med " the value is "C:\dic\med" and the name,
        // after the last separator, "med", which is the key for the id and the shown text. What
        // stands before the equals sign is not used.
        value = first == std::string::npos ? std::string() : value.substr(first, last - first + 1);
        // Lists written on Windows separate with '\'; ours with '/'.
        size_t slash = value.find_last_of("\\/");
        // A value without a folder part is skipped. One that ends in a separator gives an empty
        // name, which has no id, and is dropped below.
        if (slash == std::string::npos) continue;
        std::string name = value.substr(slash + 1);
        auto id = dictIds_.find(name);
        if (id == dictIds_.end()) continue;
        // The result is ignored on purpose of the loop: a duplicate or a dictionary beyond the
        // limit skips that line alone.
        AddDictionarySlot(record, id->second, name, PLK_DICT_TECHNICAL, NativeSeparators(value), name);
    }
    return true;
}

void TransvrConfig::ReadUsedDictionaries() {
    for (auto& [key, record] : engines_) {
        DictionaryPart& part = record->dictionaries;
        std::string eid = FieldText(record->detail.Eid, sizeof record->detail.Eid);
        std::string regKey = std::string(kWembleKey) + "\\" + record->product.pid + "\\" + eid;
        part.inUseOrder.clear();
        // Size 257 allows 256 bytes, that is 128 ids of two bytes. "S1U2" gives S1 and then U2; an
        // odd byte at the end is ignored.
        if (auto used = ReadRegString(regKey, "usedic", 257)) {
            for (size_t i = 0; i + 2 <= used->size(); i += 2) {
                std::string id = used->substr(i, 2);
                for (auto& slot : part.slots)
                    if (EqualsNoCase(slot.id, id)) slot.inUse = 1;
                // The id joins the order even when no slot bears it, so readers of the list must
                // expect ids without a slot.
                part.inUseOrder.push_back(id);
            }
            // A stored list replaces the defaults entirely, even if none of its ids match a slot.
            continue;
        }
        // Without a stored list all user dictionaries are in use, followed by all system ones.
        // Technical dictionaries stay off until a list names them.
        for (int32_t kind : {PLK_DICT_USER, PLK_DICT_SYSTEM}) {
            for (auto& slot : part.slots) {
                if (slot.record.Type != kind) continue;
                slot.inUse = 1;
                part.inUseOrder.push_back(slot.id);
            }
        }
    }
}

bool TransvrConfig::getSvrInfo(EngineRecord& record) {
    std::string eid = FieldText(record.detail.Eid, sizeof record.detail.Eid);
    if (eid.empty()) return false;
    // The engine id doubles as the ProgID under which its server is registered.
    auto clsid = platform::automation::ClsidFromProgId(eid);
    if (!clsid || clsid->empty()) return false;
    auto program = platform::automation::LocalServerPath(*clsid);
    if (!program) return false;
    std::string name = program->filename().string();
    if (name.empty()) return false;
    record.serverFile = name;
    record.serverProgram = program->string();
    // A folder from the product's registry key takes precedence over the derived one.
    if (record.product.installFolder.empty()) {
        // Two levels above the server's folder.
        fs::path folder = program->parent_path() / ".." / ".." / ".";
        std::error_code ec;
        // For a server at /opt/p/engine/bin/svr this gives "/opt/p/", with the separator at the
        // end. The dots are resolved on the text alone, so symbolic links are not followed.
        fs::path full = fs::absolute(folder, ec);
        if (ec) return false;
        record.product.installFolder = full.lexically_normal().string();
    }
    return true;
}

std::optional<std::string> TransvrConfig::ReadRegString(const std::string& key, const std::string& value,
                                                        size_t size) {
    if (key.empty()) return std::nullopt;
    auto& hive = platform::Registry::Default();
    for (platform::RegRoot root : {platform::RegRoot::CurrentUser, platform::RegRoot::LocalMachine}) {
        auto found = hive.QueryValue(root, key, value);
        // A value that is missing, of another type or empty under the current user does not end
        // the search; the local machine is asked next.
        if (!found || found->type != platform::REG_SZ || found->data.empty()) continue;
        std::string text(found->data.begin(), found->data.end());
        // A terminator stored with the value ends it.
        text.resize(strnlen(text.c_str(), text.size()));
        if (text.empty()) continue;
        // Size 0 means no limit; otherwise one byte is held back, as for a terminator.
        if (size > 0 && text.size() > size - 1) text.resize(size - 1);
        return text;
    }
    return std::nullopt;
}

bool TransvrConfig::WriteRegString(const std::string& key, const std::string& value, const std::string& data) {
    if (key.empty()) return false;
    // Writes for the current user alone, where ReadRegString looks first, so a non-empty value
    // written here hides the machine-wide one.
    return platform::Registry::Default().SetString(platform::RegRoot::CurrentUser, key, value, data);
}

void TransvrConfig::ReplaceToken(std::string& buffer, const std::string& token, const std::string& value) {
    // The token must match exactly, case included. Without a match the buffer stays as it is, and
    // the inserted value is not searched again.
    size_t at = buffer.find(token);
    if (at != std::string::npos) buffer.replace(at, token.size(), value);
}

}  // namespace plk
