// The add-in's settings: named values under "Software\Orvanta\IEOltrex" of the user, with
// the machine's as the fallback. The machine key is never written.
#pragma once

#include <cstdint>
#include <string>

#include "ieoltrex/reg_key.h"

namespace ieoltrex {

inline constexpr char kSettingsKey[] = "Software\\Orvanta\\IEOltrex";
inline constexpr uint32_t kDefaultFontColor = 0xA52A00;

class CIEORegistrySettings {
  public:
    CIEORegistrySettings();

    std::string GetString(const std::string& name, const std::string& defaultValue) const;
    // IEO_REGISTRY_GET when neither key holds the value.
    std::string GetRequiredString(const std::string& name) const;
    uint32_t GetDword(const std::string& name, uint32_t defaultValue) const;
    // IEO_REGISTRY_SET when the write fails.
    void SetString(const std::string& name, const std::string& value) const;
    void SetDword(const std::string& name, uint32_t value) const;

    // The style sheet of the translated spans, from the four font settings.
    std::string BuildTranslationCss() const;

  private:
    CIEORegKey user_;
    CIEORegKey machine_;
};

}  // namespace ieoltrex
