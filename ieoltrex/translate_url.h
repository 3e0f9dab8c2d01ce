// The translate URL "http://eid=<engine>,style=<style>/?<page>": a link or address of this
// form loads the page and translates it. Nothing in it is escaped.
#pragma once

#include <optional>
#include <string>

namespace ieoltrex {

struct TranslateUrl {
    std::string engineId;
    std::string style;
    std::string pageUrl;
};

// Fails when the prefix is not at the start or ",style=" or the "/?" after it is missing.
std::optional<TranslateUrl> ParseTranslateUrl(const std::string& url);
std::string BuildTranslateUrl(const std::string& engineId, const std::string& style, const std::string& pageUrl);
// The browser's error page for a translate URL it could not load.
bool IsTranslateErrorPage(const std::string& url);
// Only an http or https page may be opened from a translate URL: any other scheme
// (javascript:, file:, data: ...) would let a link choose what the add-in runs or reads.
bool IsWebPageUrl(const std::string& url);

}  // namespace ieoltrex
