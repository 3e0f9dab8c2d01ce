// The add-in's texts by number, from one string file per user-interface language beside
// the host ("Satellite1041.txt" for Japanese, "Satellite.txt" when no language fits).
// A file holds lines "<id>\t<text>" in UTF-8; "\n" in a text stands for a line break.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace ieoltrex {

class CIEOSatellite {
  public:
    // Loads for `language`, then its primary language with the default sublanguage, then
    // the neutral file; keeps the last attempt's language.
    CIEOSatellite(const std::filesystem::path& folder, uint16_t language);

    bool IsLoaded() const { return loaded_; }
    uint16_t Language() const { return language_; }
    std::optional<std::string> Find(uint32_t id) const;

  private:
    bool Load(const std::filesystem::path& file);

    std::map<uint32_t, std::string> strings_;
    bool loaded_ = false;
    uint16_t language_ = 0;
};

// The file of a language: "Satellite" + the decimal id unless 0 + ".txt".
std::string SatelliteFileName(uint16_t language);
// The language id of a POSIX locale name ("ja_JP.UTF-8" 1041, "en_GB" 2057, "en" 1033
// ...); 0 for "C", "POSIX" and languages without an id here.
uint16_t LanguageIdFromLocale(const std::string& locale);
// The user's language: LC_ALL, else LC_MESSAGES, else LANG.
uint16_t UserInterfaceLanguage();
// The folder of the string files: $IEOLTREX_STRINGS when set, else "ieoltrex/" beside the
// running program.
std::filesystem::path SatelliteFolder();

// The process's satellite, loaded on first use. Tests put their own in place.
const CIEOSatellite& GetSatellite();
void SetSatelliteForTesting(std::optional<CIEOSatellite> satellite);

// A string into at most size - 1 bytes: its length, 0 when missing (the text is cut at a
// character boundary).
size_t LoadSatelliteString(uint32_t id, std::string& out, size_t size);
// The string, or IEO_RESOURCE_GET when missing.
std::string LoadStringToBstr(uint32_t id);
// The string, empty when missing.
std::string LoadStringToStdString(uint32_t id);

}  // namespace ieoltrex
