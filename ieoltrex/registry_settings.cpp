/*
 * Reads a setting from the user's key first and then the machine's, and writes to the user's
 * alone, so a saved value hides the machine's from then on. The getters that take a default return
 * it when neither key has the value, while GetRequiredString and the setters throw CIEOException.
 * BuildTranslationCss takes its font settings through the same getters and joins them into one
 * style sheet.
 */
#include "ieoltrex/registry_settings.h"

#include <cstdio>

#include "ieoltrex/ieo_exception.h"

namespace ieoltrex {
namespace {

std::string Format(const char* format, uint32_t value) {
    char buffer[16];
    const int n = std::snprintf(buffer, sizeof buffer, format, value);
    // snprintf returns the length it needed, so a text that does not fit throws instead of
    // reaching the style sheet cut short.
    if (n < 0 || n >= static_cast<int>(sizeof buffer)) throw CIEOException(IEO_INTERNAL_OTHER);
    return buffer;
}

}  // namespace

CIEORegistrySettings::CIEORegistrySettings()
    : user_(platform::RegRoot::CurrentUser, kSettingsKey), machine_(platform::RegRoot::LocalMachine, kSettingsKey) {}

std::string CIEORegistrySettings::GetString(const std::string& name, const std::string& defaultValue) const {
    std::string value;
    // An empty string in the user's key counts as found and hides both the machine's value and the
    // default.
    if (user_.GetString(name, value) || machine_.GetString(name, value)) return value;
    return defaultValue;
}

std::string CIEORegistrySettings::GetRequiredString(const std::string& name) const {
    std::string value;
    if (user_.GetString(name, value) || machine_.GetString(name, value)) return value;
    throw CIEOException(IEO_REGISTRY_GET);
}

uint32_t CIEORegistrySettings::GetDword(const std::string& name, uint32_t defaultValue) const {
    uint32_t value = 0;
    if (user_.GetDword(name, value) || machine_.GetDword(name, value)) return value;
    return defaultValue;
}

void CIEORegistrySettings::SetString(const std::string& name, const std::string& value) const {
    if (!user_.SetString(name, value)) throw CIEOException(IEO_REGISTRY_SET);
}

void CIEORegistrySettings::SetDword(const std::string& name, uint32_t value) const {
    if (!user_.SetDword(name, value)) throw CIEOException(IEO_REGISTRY_SET);
}

std::string CIEORegistrySettings::BuildTranslationCss() const {
    const std::string weight = GetString("TranslateFontWeight", "normal");
    const std::string style = GetString("TranslateFontStyle", "normal");
    const uint32_t size = GetDword("TranslateFontSize", 100);
    const uint32_t color = GetDword("TranslateFontColor", kDefaultFontColor);
    // The default colour 0xA52A00 becomes "#a52a00", and the padding to six digits turns 0xFF into
    // "#0000ff"; a size of 100 becomes "100%".
    const std::string d = "color: " + Format("#%06x", color) + " !important;" + "font-size: " +
                          Format("%d%%", size) + " !important;" + "font-weight: " + weight + " !important;" +
                          "font-style: " + style + " !important;";
    // The font rules are repeated for links because a page rule that matches the link itself would
    // beat what it inherits from the span.
    return "span.OVHTML_TXN {" + d + "display: inline !important;" + "visibility: visible !important;" +
           "position: static !important;" + "}" + "span.OVHTML_TXN a:link {" + d +
           "text-decoration: underline !important; }" + "span.OVHTML_TXN a:visited {" + d +
           "text-decoration: underline !important; }";
}

}  // namespace ieoltrex
