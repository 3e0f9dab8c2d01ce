// Values tq reads straight from the registry rather than through its profile: the
// per-product values under the maker's key Software\Orvanta, and the engine servers'
// settings under the engine maker's key Software\Ulma, which tq keeps in step with the
// user folder. All names and texts are Shift-JIS; keys are below HKEY_CURRENT_USER.
#pragma once

#include <cstdint>

#include "platform/win_types.h"

// The engine servers' product whose dictionary settings follow the user folder
// ("トヴァルJE/V4").
inline constexpr const char kJeEngineProduct[] =
    "\x83\x67\x83\x94\x83\x40\x83\x8B"
    "JE/V4";

// The 32-bit value Software\Orvanta\<product>\<section>\<valueName>, or, when settingsFile
// is not empty, the value of that .INI file (section, valueName) and never the registry.
// The default when the key or the value is missing.
int32_t ReadProductRegInt(const char* product, const char* section, const char* valueName,
                          int32_t defaultValue, const char* settingsFile);

// A string of at most 259 bytes (cut between characters) from Software\Ulma, or from
// Software\Ulma\<product>\<section> when a section is named; from the .INI file instead
// when settingsFile is not empty. The default when the key or the value is missing.
// The answer lives in a buffer of this module that the next call overwrites.
const char* ReadEngineRegString(const char* product, const char* section, const char* valueName,
                                const char* defaultText, const char* settingsFile);

// Writes text as a string value of Software\Ulma, extended by a subkey for the product and
// one for the section when each is named, creating the keys. 0 on success, else a
// registry status.
LONG WriteEngineRegString(const char* product, const char* section, const char* valueName,
                          const char* text);

// Moves the Japanese-to-English engine's dictionary settings from oldFolder to newFolder:
// the new-dictionary folder and the learning dictionary when they are set, and every
// dictionary path that begins with the old prefix (the folders themselves, or with
// userFlag their tova1/je/user subfolders).
void SyncJeEngineDictPaths(const char* oldFolder, const char* newFolder, BOOL userFlag);
