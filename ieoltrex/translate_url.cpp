/*
 * Builds translate URLs, splits them back into engine, style and page, and classifies addresses,
 * all by plain prefix and substring searches without shared state.
 */
#include "ieoltrex/translate_url.h"

#include <strings.h>

namespace ieoltrex {
namespace {

constexpr char kPrefix[] = "http://eid=";
constexpr char kStyle[] = ",style=";
constexpr char kPage[] = "/?";

}  // namespace

std::optional<TranslateUrl> ParseTranslateUrl(const std::string& url) {
    const std::string prefix = kPrefix;
    if (url.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
    const size_t style = url.find(kStyle, prefix.size());
    if (style == std::string::npos) return std::nullopt;
    const size_t styleStart = style + sizeof kStyle - 1;
    // The first "/?" after the style ends it, so the page address may hold further ones.
    const size_t page = url.find(kPage, styleStart);
    if (page == std::string::npos) return std::nullopt;
    return TranslateUrl{url.substr(prefix.size(), style - prefix.size()), url.substr(styleStart, page - styleStart),
                        url.substr(page + 2)};
}

std::string BuildTranslateUrl(const std::string& engineId, const std::string& style, const std::string& pageUrl) {
    return kPrefix + engineId + kStyle + style + kPage + pageUrl;
}

bool IsTranslateErrorPage(const std::string& url) {
    if (url.size() < 6 || strncasecmp(url.c_str(), "res://", 6) != 0) return false;
    size_t from = 7;
    for (const char* part : {"\\shdoclc.dll/", "#http://eid=", ",style=", "/?"}) {
        if (from > url.size()) return false;
        const size_t at = url.find(part, from);
        if (at == std::string::npos) return false;
        from = at + 1;
    }
    return true;
}

bool IsWebPageUrl(const std::string& url) {
    for (const char* scheme : {"http://", "https://"}) {
        const size_t n = std::char_traits<char>::length(scheme);
        // A bare scheme with nothing after it is refused.
        if (url.size() > n && strncasecmp(url.c_str(), scheme, n) == 0) return true;
    }
    return false;
}

}  // namespace ieoltrex
