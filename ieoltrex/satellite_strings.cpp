/*
 * Loads the add-in's texts from a string file chosen by the user's language and hands them out by
 * number. GetSatellite builds the shared instance on first use, so later changes to the
 * environment have no effect on it. LoadSatelliteString finds a text there and cuts it to the
 * caller's size; of the two functions built on it, LoadStringToBstr throws when it gets nothing
 * and LoadStringToStdString returns an empty string.
 */
#include "ieoltrex/satellite_strings.h"

#include <cstdlib>
#include <fstream>
#include <mutex>

#include "ieoltrex/ieo_exception.h"
#include "platform/paths.h"

namespace ieoltrex {
namespace {

// In a Windows language id the low ten bits are the primary language and the bits above them the
// sublanguage.
constexpr uint16_t kPrimaryMask = 0x3FF;
constexpr uint16_t kDefaultSublanguage = 0x400;

std::mutex g_satelliteMutex;
std::optional<CIEOSatellite> g_satellite;

// One pass from the left, so an escaped backslash followed by "n" gives a backslash and an "n",
// not a line break. Other escapes and a backslash at the end stay as they are.
std::string Unescape(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == 'n' || text[i + 1] == '\\')) {
            out += text[i + 1] == 'n' ? '\n' : '\\';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Cuts UTF-8 text to at most n bytes without splitting a character.
void CutAtCharacter(std::string& text, size_t n) {
    // text[n] is the first byte to drop; while it continues a character, the cut moves back. "aé"
    // has three bytes, and cutting it to two leaves "a".
    if (text.size() <= n) return;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    text.resize(n);
}

}  // namespace

std::string SatelliteFileName(uint16_t language) {
    return language == 0 ? "Satellite.txt" : "Satellite" + std::to_string(language) + ".txt";
}

CIEOSatellite::CIEOSatellite(const std::filesystem::path& folder, uint16_t language) {
    // 2057 (0x809) is tried first, then 9 | 0x400 = 1033, then the neutral file.
    const uint16_t attempts[] = {language, static_cast<uint16_t>((language & kPrimaryMask) | kDefaultSublanguage), 0};
    for (uint16_t attempt : attempts) {
        language_ = attempt;
        if (Load(folder / SatelliteFileName(attempt))) return;
    }
}

bool CIEOSatellite::Load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    strings_.clear();
    std::string line;
    while (std::getline(in, line)) {
        // The file is read in binary mode, so a Windows line end leaves its "\r" here.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t tab = line.find('\t');
        if (line.empty() || line[0] == '#' || tab == std::string::npos) continue;
        char* end = nullptr;
        const unsigned long id = std::strtoul(line.c_str(), &end, 10);
        // The number must reach right up to the tab: "12x" before it skips the line.
        if (end != line.c_str() + tab) continue;
        // When an id occurs twice, the later line wins.
        strings_[static_cast<uint32_t>(id)] = Unescape(line.substr(tab + 1));
    }
    // A file that opens counts as loaded even if no line in it was usable, and no further language
    // is tried.
    loaded_ = true;
    return true;
}

std::optional<std::string> CIEOSatellite::Find(uint32_t id) const {
    auto it = strings_.find(id);
    if (it == strings_.end()) return std::nullopt;
    return it->second;
}

uint16_t LanguageIdFromLocale(const std::string& locale) {
    struct Row {
        const char* prefix;
        uint16_t id;
    };
    // Longest forms first: a country picks the sublanguage.
    static const Row kRows[] = {
        {"ja", 1041},    {"en_US", 1033}, {"en_GB", 2057}, {"en_AU", 3081}, {"en_CA", 4105}, {"en", 1033},
        {"de_DE", 1031}, {"de", 1031},    {"fr_FR", 1036}, {"fr", 1036},    {"zh_CN", 2052}, {"zh_TW", 1028},
        {"ko", 1042},
    };
    for (const Row& row : kRows) {
        const std::string prefix = row.prefix;
        if (locale.compare(0, prefix.size(), prefix) != 0) continue;
        const char next = locale.size() > prefix.size() ? locale[prefix.size()] : '\0';
        // The prefix must end where a locale part ends, so "eng" does not match "en". "en_NZ" has
        // no row of its own and gets 1033 from "en".
        if (next == '\0' || next == '_' || next == '.' || next == '@') return row.id;
    }
    return 0;
}

uint16_t UserInterfaceLanguage() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        // The first variable that is not empty decides alone: with LC_ALL=C the answer is 0 and
        // LANG is not asked.
        if (value && *value) return LanguageIdFromLocale(value);
    }
    return 0;
}

std::filesystem::path SatelliteFolder() {
    if (const char* dir = std::getenv("IEOLTREX_STRINGS"); dir && *dir) return dir;
    return platform::ExecutablePath().parent_path() / "ieoltrex";
}

const CIEOSatellite& GetSatellite() {
    // The lock spans the loading, so two threads asking first do not both load.
    std::lock_guard lock(g_satelliteMutex);
    if (!g_satellite) g_satellite.emplace(SatelliteFolder(), UserInterfaceLanguage());
    return *g_satellite;
}

// Callers of GetSatellite hold references to this object, so none may be in use during the swap.
// Passing nullopt makes the next call load from the folder again.
void SetSatelliteForTesting(std::optional<CIEOSatellite> satellite) {
    std::lock_guard lock(g_satelliteMutex);
    g_satellite = std::move(satellite);
}

size_t LoadSatelliteString(uint32_t id, std::string& out, size_t size) {
    std::optional<std::string> text = GetSatellite().Find(id);
    // The test for 0 keeps size - 1 from wrapping around to a huge limit.
    if (!text || size == 0) return 0;
    CutAtCharacter(*text, size - 1);
    out = std::move(*text);
    return out.size();
}

std::string LoadStringToBstr(uint32_t id) {
    std::string text;
    // Leaves room for 1,024 bytes of text. A text that is present but empty also has length 0 and
    // throws.
    if (LoadSatelliteString(id, text, 1025) == 0) throw CIEOException(IEO_RESOURCE_GET);
    return text;
}

std::string LoadStringToStdString(uint32_t id) {
    std::string text;
    LoadSatelliteString(id, text, 8192);
    return text;
}

}  // namespace ieoltrex
