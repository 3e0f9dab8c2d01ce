/*
 * Reads and writes a program's settings as registry values under Software, the registry key, the
 * profile name and the section. Callers pass Shift-JIS; SectionPath and SjisToHiveText turn it
 * into hive text, and stored strings are converted back on reading. Both names have to be set
 * before use: until then reads give the default or FALSE and writes return FALSE. Current hands
 * out one shared profile, created at its first use.
 */
#include "platform/profile.h"

#include <mutex>

#include "platform/registry_text.h"

namespace platform {

namespace {
constexpr RegRoot kRoot = RegRoot::CurrentUser;

// Guards the creation and removal of g_current, not the work done on the profile through the
// reference Current returns.
std::mutex g_currentMutex;
std::unique_ptr<AppProfile> g_current;
}  // namespace

AppProfile::AppProfile() = default;

// Only the address is kept, so the hive must outlive this profile.
AppProfile::AppProfile(Registry& hive) : hive_(&hive) {}

void AppProfile::SetRegistryKey(const char* registryKey) {
    registryKey_ = registryKey ? registryKey : "";
}

void AppProfile::SetProfileName(const char* applicationName) {
    profileName_ = applicationName ? applicationName : "";
}

Registry& AppProfile::Hive() {
    return hive_ ? *hive_ : Registry::Default();
}

// An empty result means that a name did not convert; SectionPath checks for it before adding the
// section.
std::string AppProfile::AppKeyPath() const {
    auto key = SjisToHiveText(registryKey_.str());
    auto app = SjisToHiveText(profileName_.str());
    if (!key || !app) return std::string();
    return "Software\\" + *key + "\\" + *app;
}

std::optional<std::string> AppProfile::SectionPath(const char* section) const {
    // Without a section, or with names that are not Shift-JIS, there is no key to use; an
    // empty application key would put values straight under Software.
    if (!section || !*section || registryKey_.IsEmpty() || profileName_.IsEmpty())
        return std::nullopt;
    std::string app = AppKeyPath();
    auto sec = SjisToHiveText(section);
    if (app.empty() || !sec) return std::nullopt;
    // With key "Maker", profile "App" and section "Window" the path is Software\Maker\App\Window.
    return app + "\\" + *sec;
}

UINT AppProfile::GetProfileInt(const char* section, const char* entry, int defaultValue) {
    auto path = SectionPath(section);
    // A null entry is converted as "" just to avoid passing null on; the test below then rejects
    // it. An entry that is "" passes that test and reaches the hive as an empty name.
    auto name = SjisToHiveText(entry ? entry : "");
    if (!path || !entry || !name) return static_cast<UINT>(defaultValue);
    auto value = Hive().QueryDword(kRoot, *path, *name);
    // Negative numbers travel as their 32-bit pattern: -1 is stored as 0xFFFFFFFF, and the caller
    // gets it back by casting the result to int.
    return value ? *value : static_cast<UINT>(defaultValue);
}

CString AppProfile::GetProfileString(const char* section, const char* entry,
                                     const char* defaultValue) {
    CString fallback(defaultValue ? defaultValue : "");
    auto path = SectionPath(section);
    auto name = SjisToHiveText(entry ? entry : "");
    if (!path || !entry || !name) return fallback;
    auto text = Hive().QueryString(kRoot, *path, *name);
    if (!text) return fallback;
    // A string another program stored with characters tq cannot hold reads as absent.
    auto sjis = HiveTextToSjis(*text);
    return sjis ? CString(std::move(*sjis)) : fallback;
}

BOOL AppProfile::GetProfileBinary(const char* section, const char* entry, std::vector<BYTE>& data) {
    // Cleared before any test, so a FALSE answer leaves no old bytes in data.
    data.clear();
    auto path = SectionPath(section);
    auto name = SjisToHiveText(entry ? entry : "");
    if (!path || !entry || !name) return FALSE;
    auto value = Hive().QueryValue(kRoot, *path, *name);
    if (!value || value->type != REG_BINARY) return FALSE;
    data = std::move(value->data);
    return TRUE;
}

BOOL AppProfile::WriteProfileInt(const char* section, const char* entry, int value) {
    auto path = SectionPath(section);
    auto name = SjisToHiveText(entry ? entry : "");
    if (!path || !entry || !name) return FALSE;
    return Hive().SetDword(kRoot, *path, *name, static_cast<uint32_t>(value)) ? TRUE : FALSE;
}

// Null arguments select a deletion: no entry removes the section, an entry without a value removes
// that value. An empty string is not null and is stored as an empty text.
BOOL AppProfile::WriteProfileString(const char* section, const char* entry, const char* value) {
    auto path = SectionPath(section);
    if (!path) return FALSE;
    if (!entry) {
        // The section goes with whatever lies below it.
        return Hive().DeleteTree(kRoot, *path) ? TRUE : FALSE;
    }
    auto name = SjisToHiveText(entry);
    if (!name) return FALSE;
    if (!value) return Hive().DeleteValue(kRoot, *path, *name) ? TRUE : FALSE;
    auto text = SjisToHiveText(value);
    if (!text) return FALSE;
    return Hive().SetString(kRoot, *path, *name, *text) ? TRUE : FALSE;
}

BOOL AppProfile::WriteProfileBinary(const char* section, const char* entry, const BYTE* data,
                                    UINT bytes) {
    auto path = SectionPath(section);
    auto name = SjisToHiveText(entry ? entry : "");
    // Null data is accepted with a count of 0, which stores an empty value; the copy below is then
    // skipped.
    if (!path || !entry || !name || (!data && bytes > 0)) return FALSE;
    std::vector<uint8_t> copy;
    if (bytes > 0) copy.assign(data, data + bytes);
    return Hive().SetBinary(kRoot, *path, *name, copy) ? TRUE : FALSE;
}

AppProfile& AppProfile::Current() {
    std::lock_guard lock(g_currentMutex);
    if (!g_current) g_current = std::make_unique<AppProfile>();
    return *g_current;
}

// Destroys the shared profile, so references obtained from Current must not be used afterwards.
// The next call of Current makes a new one, whose names have to be set again.
void AppProfile::Reset() {
    std::lock_guard lock(g_currentMutex);
    g_current.reset();
}

}  // namespace platform
