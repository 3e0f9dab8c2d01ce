/*
 * Reads and writes values under two maker keys of the current user's registry, and moves the
 * engine's dictionary paths when the user folder changes. Names and texts arrive in Shift-JIS, are
 * converted for the registry call, and strings read are converted back. ReadEngineRegString
 * answers through one static buffer without a lock, so calls on different threads must not
 * overlap. SyncJeEngineDictPaths bypasses that buffer: it takes whole values from
 * QueryEngineString and stores them with WriteEngineRegString.
 */
#include "tq/core/registry_utils.h"

#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "platform/cstring.h"
#include "platform/ini_file.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/registry_text.h"

namespace {

using platform::RegRoot;

constexpr const char kMakerKey[] = "Software\\Orvanta";
constexpr const char kEngineMakerKey[] = "Software\\Ulma";
constexpr size_t kMaxEngineString = 259;
constexpr LONG kErrorInvalidParameter = 87;
constexpr LONG kErrorCantWrite = 1013;

// "学習", the learning dictionary's folder.
constexpr const char kLearnFolder[] = "\x8A\x77\x8F\x4B";

// 260 bytes: the 259 a value may have and the terminating zero.
char g_engineString[kMaxEngineString + 1];

bool HasText(const char* s) {
    return s && *s;
}

// Joins Shift-JIS key names into a hive path; nullopt when a name does not convert.
std::optional<std::string> HivePath(std::string_view base, const char* product,
                                    const char* section) {
    std::string path(base);
    for (const char* part : {product, section}) {
        // A null or empty part adds no level: without a product, section "DICT" gives
        // Software\Ulma\DICT.
        if (!HasText(part)) continue;
        auto text = platform::SjisToHiveText(part);
        if (!text) return std::nullopt;
        path += "\\" + *text;
    }
    return path;
}

std::optional<std::string> EngineKeyPath(const char* product, const char* section) {
    // The product's key is used only together with a section.
    if (!HasText(section)) return std::string(kEngineMakerKey);
    return HivePath(kEngineMakerKey, product, section);
}

// The whole string value, in Shift-JIS; nullopt when missing.
std::optional<std::string> QueryEngineString(const char* product, const char* section,
                                             const char* valueName) {
    auto path = EngineKeyPath(product, section);
    auto name = platform::SjisToHiveText(valueName ? valueName : "");
    if (!path || !name) return std::nullopt;
    auto text = platform::Registry::Default().QueryString(RegRoot::CurrentUser, *path, *name);
    if (!text) return std::nullopt;
    return platform::HiveTextToSjis(*text);
}

// Returns the longest length up to max that does not split a two-byte character. With max 259 and
// a two-byte character starting at offset 258, 258 + 2 exceeds 259, so the cut is at 258. A lead
// byte at the very end counts as one byte.
size_t CutBetweenCharacters(std::string_view s, size_t max) {
    size_t i = 0;
    while (i < s.size()) {
        size_t len =
            platform::IsMbcsLeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size() ? 2 : 1;
        if (i + len > max) break;
        i += len;
    }
    return i;
}

// The text must not lie inside g_engineString, since memcpy does not allow overlapping ranges; an
// earlier answer therefore cannot be passed back in as a default.
const char* KeepEngineString(std::string_view text) {
    size_t n = CutBetweenCharacters(text, kMaxEngineString);
    std::memcpy(g_engineString, text.data(), n);
    g_engineString[n] = '\0';
    return g_engineString;
}

// Whether text at pos starts with prefix, letters compared without case; the two bytes
// of a Shift-JIS character compare exactly.
bool MatchesAt(std::string_view text, size_t pos, std::string_view prefix) {
    // pos must not exceed text.size(), or the unsigned subtraction wraps round. The callers pass 0
    // or an index below the size.
    if (text.size() - pos < prefix.size()) return false;
    return CString(text.substr(pos, prefix.size())).CompareNoCase(CString(prefix)) == 0;
}

// Replaces every occurrence of from, found without regard to case, by to.
std::string ReplaceNoCase(std::string_view text, std::string_view from, std::string_view to) {
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        if (MatchesAt(text, i, from)) {
            out += to;
            i += from.size();
            continue;
        }
        size_t len =
            platform::IsMbcsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size()
                ? 2
                : 1;
        // Copies a whole character, so no match can start at the second byte of one; that byte may
        // have the value of a letter or a backslash.
        out.append(text.substr(i, len));
        i += len;
    }
    return out;
}

}  // namespace

int32_t ReadProductRegInt(const char* product, const char* section, const char* valueName,
                          int32_t defaultValue, const char* settingsFile) {
    if (HasText(settingsFile)) {
        if (!section || !valueName) return defaultValue;
        return static_cast<int32_t>(
            GetPrivateProfileInt(section, valueName, defaultValue, settingsFile));
    }
    auto path = HivePath(kMakerKey, product, section);
    auto name = platform::SjisToHiveText(valueName ? valueName : "");
    if (!path || !name) return defaultValue;
    auto value = platform::Registry::Default().QueryDword(RegRoot::CurrentUser, *path, *name);
    // The stored 32 bits are taken as signed: 0xFFFFFFFF comes back as -1.
    return value ? static_cast<int32_t>(*value) : defaultValue;
}

const char* ReadEngineRegString(const char* product, const char* section, const char* valueName,
                                const char* defaultText, const char* settingsFile) {
    const char* fallback = defaultText ? defaultText : "";
    if (HasText(settingsFile)) {
        // Without a section or a name the file call would answer a list, not a value.
        if (!HasText(section) || !valueName) return KeepEngineString(fallback);
        GetPrivateProfileString(section, valueName, fallback, g_engineString, sizeof g_engineString,
                                settingsFile);
        return g_engineString;
    }
    auto text = QueryEngineString(product, section, valueName);
    // The default is copied into the buffer too, so the answer does not depend on the caller's
    // text staying alive.
    return KeepEngineString(text ? *text : std::string(fallback));
}

LONG WriteEngineRegString(const char* product, const char* section, const char* valueName,
                          const char* text) {
    // Built with HivePath, not EngineKeyPath: a product without a section writes to the product's
    // own key, whereas a read with the same arguments looks in Software\Ulma.
    auto path = HivePath(kEngineMakerKey, product, section);
    auto name = platform::SjisToHiveText(valueName ? valueName : "");
    auto value = platform::SjisToHiveText(text ? text : "");
    // A name or text that does not convert ends the call before anything is written.
    if (!path || !name || !value) return kErrorInvalidParameter;
    bool ok = platform::Registry::Default().SetString(RegRoot::CurrentUser, *path, *name, *value);
    return ok ? 0 : kErrorCantWrite;
}

void SyncJeEngineDictPaths(const char* oldFolder, const char* newFolder, BOOL userFlag) {
    const std::string oldDir = oldFolder ? oldFolder : "";
    const std::string newDir = newFolder ? newFolder : "";
    const std::string jeFolder = platform::JoinPath(newDir, "tova1/je");

    // Read whole values here: a path cut to the 259-byte limit must never be written back.
    auto isSet = [](const char* section, const char* name) {
        auto value = QueryEngineString(kJeEngineProduct, section, name);
        return value && !value->empty();
    };
    // LearnDic is the test here, so NewDicPath is written even when it had no value before.
    if (isSet("DICTLIST", "LearnDic"))
        WriteEngineRegString(kJeEngineProduct, "DICTLIST", "NewDicPath", jeFolder.c_str());
    const std::string learn = platform::JoinPath(jeFolder, kLearnFolder);
    for (const char* section : {"DICT", "DICTLIST"}) {
        if (isSet(section, "LearnDic"))
            WriteEngineRegString(kJeEngineProduct, section, "LearnDic", learn.c_str());
    }

    // With userFlag, a move from /home/a to /home/b turns /home/a/tova1/je/user/x.dic into
    // /home/b/tova1/je/user/x.dic, while /home/a/tova1/je/y.dic stays as it is.
    const std::string oldPrefix = userFlag ? platform::JoinPath(oldDir, "tova1/je/user") : oldDir;
    const std::string newPrefix = userFlag ? platform::JoinPath(newDir, "tova1/je/user") : newDir;
    // An empty prefix begins every path and would be "found" between every character.
    if (oldPrefix.empty() || oldPrefix == newPrefix) return;

    struct Range {
        const char* section;
        int count;
    };
    // Covers PATH0 to PATH127 in DICT and PATH0 to PATH11 in DICTLIST. A missing number is skipped
    // and does not end the search, so gaps do no harm.
    for (const Range& range : {Range{"DICT", 128}, Range{"DICTLIST", 12}}) {
        for (int n = 0; n < range.count; ++n) {
            const std::string name = "PATH" + std::to_string(n);
            auto value = QueryEngineString(kJeEngineProduct, range.section, name.c_str());
            if (!value || value->empty() || !MatchesAt(*value, 0, oldPrefix)) continue;
            // The old prefix must begin the value, but further occurrences later in it are
            // replaced as well.
            const std::string moved = ReplaceNoCase(*value, oldPrefix, newPrefix);
            WriteEngineRegString(kJeEngineProduct, range.section, name.c_str(), moved.c_str());
        }
    }
}
