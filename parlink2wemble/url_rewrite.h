// The URL-rewrite entries of an HTML page translation: a caller (the browser add-in) asks
// for the links of the translated page in a form of its own, a template in which "{url}"
// stands for the link's absolute address, so that following a link translates the next
// page too.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "parlink2wemble/parlink2wemble.h"

namespace plk {

// The entry flag that asks for the links (href of a and area elements).
inline constexpr uint32_t kRewriteLinks = 0x200;

// The reference resolved against an absolute base URL (RFC 3986, section 5.2); nullopt
// when the base has no scheme.
std::optional<std::string> ResolveUrl(std::string_view base, std::string_view reference);

// Gives every link of the page (UTF-8 HTML) that leads to another web page (http or
// https, not a place in the same page, not already of the template's form) the address
// of the first entry with kRewriteLinks, "{url}" replaced by the link's absolute address.
// Comments, scripts and style sheets are left alone. Answers the number of links changed.
size_t ApplyUrlRewrites(std::string& html, std::string_view baseUrl, const PLK_UrlRewrite* rewrites,
                        uint32_t rewriteCount);

}  // namespace plk
