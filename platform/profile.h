// The application's profile: the framework's GetProfile*/WriteProfile* calls over the
// registry hive, with the layout
//   HKEY_CURRENT_USER\Software\<registry key>\<application name>\<section>\<entry>.
// Sections, entries, names and strings are Shift-JIS as tq holds them; the hive keeps
// them as UTF-8 (see registry_text.h). One profile serves the process (Current()); tests
// point ORVANTA_REGISTRY at their own hive and call Reset().
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/cstring.h"
#include "platform/registry.h"
#include "platform/win_types.h"

namespace platform {

// The maker's key and the application name tq keeps its settings under
// ("トヴァル V6" in code page 932).
inline constexpr const char kDefaultRegistryKey[] = "Orvanta";
inline constexpr const char kDefaultProfileName[] = "\x83\x67\x83\x94\x83\x40\x83\x8B V6";

class AppProfile {
public:
    // Uses the process's hive (Registry::Default()) at each call.
    AppProfile();
    // Uses the given hive, which must outlive the profile.
    explicit AppProfile(Registry& hive);

    // As the framework: the registry key of the maker; the application name stays.
    void SetRegistryKey(const char* registryKey);
    void SetProfileName(const char* applicationName);
    const CString& GetRegistryKey() const { return registryKey_; }
    const CString& GetProfileName() const { return profileName_; }
    // "Software\<registry key>\<application name>" below HKEY_CURRENT_USER, in hive text.
    std::string AppKeyPath() const;

    // A missing value, or one of another type, gives the default.
    UINT GetProfileInt(const char* section, const char* entry, int defaultValue);
    CString GetProfileString(const char* section, const char* entry,
                             const char* defaultValue = nullptr);
    // FALSE (and data emptied) when the value is missing or not binary.
    BOOL GetProfileBinary(const char* section, const char* entry, std::vector<BYTE>& data);

    BOOL WriteProfileInt(const char* section, const char* entry, int value);
    // A null value deletes the entry; a null entry deletes the whole section.
    BOOL WriteProfileString(const char* section, const char* entry, const char* value);
    BOOL WriteProfileBinary(const char* section, const char* entry, const BYTE* data, UINT bytes);

    // The profile of this process, created on first use with the default names.
    static AppProfile& Current();
    // Forgets the process's profile (names set by SetRegistryKey included).
    static void Reset();

private:
    Registry& Hive();
    // Hive path of a section key; nullopt when a name does not convert.
    std::optional<std::string> SectionPath(const char* section) const;

    Registry* hive_ = nullptr;
    CString registryKey_ = kDefaultRegistryKey;
    CString profileName_ = kDefaultProfileName;
};

}  // namespace platform
