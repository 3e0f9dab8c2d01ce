/*
 * Scans an HTML page for start tags and replaces the href values of links by addresses built from
 * a template. Each value is decoded, cleaned of blanks, resolved against the page's address and
 * tested; if it qualifies, it is put into the template, encoded and written back in double quotes.
 * Resolving splits both addresses into parts, picks parts from one or the other, removes dot
 * segments and joins the result. The scan reads the page unchanged and collects the new text
 * separately, so offsets stay valid until the page is swapped at the end.
 */
#include "parlink2wemble/url_rewrite.h"

#include <cctype>
#include <cstring>
#include <vector>

#include "parlink2wemble/text_functions.h"

namespace plk {
namespace {

struct UrlParts {
    std::optional<std::string> scheme;
    std::optional<std::string> authority;
    std::string path;
    std::optional<std::string> query;
    std::optional<std::string> fragment;
};

bool IsSchemeText(std::string_view text) {
    if (text.empty() || !std::isalpha(static_cast<unsigned char>(text[0]))) return false;
    for (char c : text) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return false;
    }
    return true;
}

// RFC 3986, appendix B.
UrlParts SplitUrl(std::string_view url) {
    UrlParts parts;
    const size_t colon = url.find(':');
    // A colon behind the first "/", "?" or "#" belongs to a later part, as in "page?t=a:b". With
    // none of these the search gives npos, which is larger than any offset, so the comparison
    // still holds.
    if (colon != std::string_view::npos && colon < url.find_first_of("/?#") && IsSchemeText(url.substr(0, colon))) {
        parts.scheme = LowerAscii(std::string(url.substr(0, colon)));
        url.remove_prefix(colon + 1);
    }
    if (url.substr(0, 2) == "//") {
        const size_t end = url.find_first_of("/?#", 2);
        parts.authority = std::string(url.substr(2, end == std::string_view::npos ? std::string_view::npos : end - 2));
        url.remove_prefix(end == std::string_view::npos ? url.size() : end);
    }
    // The fragment comes off before the query, since a "?" behind "#" is part of the fragment:
    // "a#b?c" has no query.
    if (const size_t hash = url.find('#'); hash != std::string_view::npos) {
        parts.fragment = std::string(url.substr(hash + 1));
        url = url.substr(0, hash);
    }
    if (const size_t question = url.find('?'); question != std::string_view::npos) {
        parts.query = std::string(url.substr(question + 1));
        url = url.substr(0, question);
    }
    parts.path = std::string(url);
    return parts;
}

// RFC 3986, section 5.2.4.
std::string RemoveDotSegments(std::string_view input) {
    // Segments move from the front of `input` to `output`, each with its leading slash. For
    // "/b/c/../g" the output grows to "/b/c", the ".." cuts it back to "/b", and "/g" makes it
    // "/b/g".
    std::string output;
    while (!input.empty()) {
        if (input.substr(0, 3) == "../") {
            input.remove_prefix(3);
        } else if (input.substr(0, 2) == "./") {
            input.remove_prefix(2);
        } else if (input.substr(0, 3) == "/./") {
            input.remove_prefix(2);
        } else if (input == "/.") {
            input = "/";
        } else if (input.substr(0, 4) == "/../" || input == "/..") {
            // The slash is kept for what follows, so "/b/c/.." ends as "/b/".
            input = input.size() == 3 ? std::string_view("/") : input.substr(3);
            const size_t slash = output.rfind('/');
            // With nothing left to cut the output stays empty, so surplus ".." cannot climb above
            // the root.
            output.resize(slash == std::string::npos ? 0 : slash);
        } else if (input == "." || input == "..") {
            input = {};
        } else {
            // Searching from 1 skips the segment's own leading slash. At least one character is
            // taken, so the loop always advances.
            const size_t next = input.find('/', input[0] == '/' ? 1 : 0);
            const size_t n = next == std::string_view::npos ? input.size() : next;
            output.append(input.substr(0, n));
            input.remove_prefix(n);
        }
    }
    return output;
}

std::string JoinUrl(const UrlParts& parts) {
    std::string url;
    if (parts.scheme) url += *parts.scheme + ":";
    if (parts.authority) url += "//" + *parts.authority;
    url += parts.path;
    if (parts.query) url += "?" + *parts.query;
    if (parts.fragment) url += "#" + *parts.fragment;
    return url;
}

// An href as the browser reads it: surrounding blanks dropped, tabs and line breaks
// inside removed.
std::string CleanHref(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t\n\r\f");
    if (first == std::string_view::npos) return {};
    const size_t last = text.find_last_not_of(" \t\n\r\f");
    std::string out;
    for (char c : text.substr(first, last - first + 1)) {
        // Spaces and form feeds inside the address stay; they are dropped at the ends alone.
        if (c != '\t' && c != '\n' && c != '\r') out += c;
    }
    return out;
}

void AppendUtf8(std::string& out, unsigned long code) {
    // Zero, surrogates and values beyond Unicode have no usable character here and become U+FFFD.
    if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) code = 0xFFFD;
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        // For example, 0xE9 gives the bytes C3 A9.
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// The character references an attribute value may hold; others stay as written.
std::string DecodeAttribute(std::string_view value) {
    // The names include the semicolon, so "&amp" without one is left as written.
    static const std::pair<const char*, const char*> kNamed[] = {
        {"amp;", "&"}, {"quot;", "\""}, {"apos;", "'"}, {"lt;", "<"}, {"gt;", ">"}};
    std::string out;
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '&') {
            out += value[i];
            continue;
        }
        std::string_view rest = value.substr(i + 1);
        bool done = false;
        for (const auto& [name, text] : kNamed) {
            if (rest.substr(0, std::strlen(name)) == name) {
                out += text;
                // This lands on the semicolon, and the loop's own step moves past it.
                i += std::strlen(name);
                done = true;
                break;
            }
        }
        if (done) continue;
        if (!rest.empty() && rest[0] == '#') {
            const bool hex = rest.size() > 1 && (rest[1] == 'x' || rest[1] == 'X');
            size_t k = hex ? 2 : 1;
            unsigned long code = 0;
            const size_t digits = k;
            while (k < rest.size() && (hex ? std::isxdigit(static_cast<unsigned char>(rest[k]))
                                           : std::isdigit(static_cast<unsigned char>(rest[k])))) {
                const unsigned char c = static_cast<unsigned char>(rest[k]);
                const unsigned long digit = std::isdigit(c) ? c - '0' : std::tolower(c) - 'a' + 10;
                // Once the value is above the Unicode range further digits are ignored, so a long
                // row of them cannot overflow; AppendUtf8 then writes U+FFFD.
                if (code <= 0x10FFFF) code = code * (hex ? 16 : 10) + digit;
                ++k;
            }
            // Without any digit this is no reference, and the "&" is kept as plain text below.
            if (k > digits) {
                AppendUtf8(out, code);
                // `k` counts from behind the "&", so this lands on the last digit, or on the
                // semicolon if there is one.
                i += k + (k < rest.size() && rest[k] == ';' ? 1 : 0);
                continue;
            }
        }
        out += '&';
    }
    return out;
}

std::string EncodeAttribute(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            // The caller puts the result in double quotes, so this quote has to be escaped while a
            // single one may stay.
            case '"': out += "&quot;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            default: out += c;
        }
    }
    return out;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// Offsets point into the page itself. For an unquoted value both ranges are the same; for a quoted
// one the span is wider, so replacing it also replaces the quotes.
struct Attribute {
    std::string name;  // lower case
    size_t valueStart = 0;
    size_t valueEnd = 0;  // the value without its quotes
    size_t spanStart = 0;
    size_t spanEnd = 0;  // the value with its quotes
    bool hasValue = false;
};

// Reads the attributes of the start tag whose name ends at `at`; answers the offset just
// past its '>' (the text's end when it has none).
size_t ReadAttributes(std::string_view html, size_t at, std::vector<Attribute>& attributes) {
    while (at < html.size()) {
        while (at < html.size() && (IsSpace(html[at]) || html[at] == '/')) ++at;
        if (at >= html.size()) break;
        if (html[at] == '>') return at + 1;
        Attribute attribute;
        const size_t nameStart = at;
        // A "=" in first place counts as part of the name, which keeps the name from being empty
        // and the loop from standing still.
        while (at < html.size() && !IsSpace(html[at]) && html[at] != '>' && html[at] != '/' &&
               (html[at] != '=' || at == nameStart)) {
            ++at;
        }
        attribute.name = LowerAscii(std::string(html.substr(nameStart, at - nameStart)));
        // Blanks may stand before the "=". `at` moves past them just when a "=" follows; otherwise
        // the attribute has no value and the next one starts there.
        size_t look = at;
        while (look < html.size() && IsSpace(html[look])) ++look;
        if (look < html.size() && html[look] == '=') {
            at = look + 1;
            while (at < html.size() && IsSpace(html[at])) ++at;
            attribute.hasValue = true;
            attribute.spanStart = at;
            if (at < html.size() && (html[at] == '"' || html[at] == '\'')) {
                const char quote = html[at];
                const size_t close = html.find(quote, at + 1);
                attribute.valueStart = at + 1;
                // A value whose quote is never closed runs to the end of the page, so the tag does
                // too. A ">" inside quotes does not end the tag.
                attribute.valueEnd = close == std::string_view::npos ? html.size() : close;
                at = close == std::string_view::npos ? html.size() : close + 1;
            } else {
                attribute.valueStart = at;
                while (at < html.size() && !IsSpace(html[at]) && html[at] != '>') ++at;
                attribute.valueEnd = at;
            }
            attribute.spanEnd = at;
        }
        attributes.push_back(std::move(attribute));
    }
    return html.size();
}

size_t FindNoCase(std::string_view text, std::string_view what, size_t from) {
    for (size_t i = from; i + what.size() <= text.size(); ++i) {
        if (EqualsNoCase(text.substr(i, what.size()), what)) return i;
    }
    return std::string_view::npos;
}

// The new address of a link, or nullopt when it keeps its own.
std::optional<std::string> RewrittenHref(std::string_view raw, std::string_view baseUrl, std::string_view tmpl) {
    // Decoding goes first, so that a tab or line break written as a reference is removed as well.
    const std::string href = CleanHref(DecodeAttribute(raw));
    if (href.empty() || href[0] == '#') return std::nullopt;
    const std::optional<std::string> target = ResolveUrl(baseUrl, href);
    if (!target) return std::nullopt;
    // Tested after resolving, because a relative link has its scheme from the page. This drops
    // "mailto:" and "javascript:" links.
    if (!StartsWithNoCase(*target, "http://") && !StartsWithNoCase(*target, "https://")) return std::nullopt;
    const size_t slot = tmpl.find("{url}");
    // Without "{url}" in the template `slot` is npos and the prefix is the whole template.
    const std::string_view prefix = tmpl.substr(0, slot);
    // Keeps a link from being wrapped twice. An empty prefix would match every address, so the
    // test is skipped when the template begins with "{url}".
    if (!prefix.empty() && target->compare(0, prefix.size(), prefix) == 0) return std::nullopt;
    std::string address(tmpl);
    ReplaceAll(address, "{url}", *target);
    return address;
}

}  // namespace

std::optional<std::string> ResolveUrl(std::string_view base, std::string_view reference) {
    const UrlParts r = SplitUrl(reference);
    UrlParts t;
    if (r.scheme) {
        t = r;
        // A reference with its own scheme takes nothing from the base, and so works even with an
        // empty base.
        t.path = RemoveDotSegments(r.path);
        return JoinUrl(t);
    }
    const UrlParts b = SplitUrl(base);
    if (!b.scheme) return std::nullopt;
    t.scheme = b.scheme;
    // The fragment is taken from the reference in every case; the base's own is never carried
    // over.
    t.fragment = r.fragment;
    if (r.authority) {
        t.authority = r.authority;
        t.path = RemoveDotSegments(r.path);
        t.query = r.query;
        return JoinUrl(t);
    }
    t.authority = b.authority;
    if (r.path.empty()) {
        t.path = b.path;
        // "?y" keeps the base path with a new query, while an empty reference or "#s" keeps the
        // base query too.
        t.query = r.query ? r.query : b.query;
    } else {
        if (r.path[0] == '/') {
            t.path = RemoveDotSegments(r.path);
        } else if (b.authority && b.path.empty()) {
            t.path = RemoveDotSegments("/" + r.path);
        } else {
            const size_t slash = b.path.rfind('/');
            // What follows the last slash of the base path is replaced: "/b/c/d;p" with "../g"
            // gives "/b/c/../g", then "/b/g".
            t.path = RemoveDotSegments((slash == std::string::npos ? "" : b.path.substr(0, slash + 1)) + r.path);
        }
        t.query = r.query;
    }
    return JoinUrl(t);
}

size_t ApplyUrlRewrites(std::string& html, std::string_view baseUrl, const PLK_UrlRewrite* rewrites,
                        uint32_t rewriteCount) {
    const char* tmpl = nullptr;
    // The first entry that has both the flag and a template wins, and later ones are not looked
    // at.
    for (uint32_t i = 0; rewrites && i < rewriteCount && !tmpl; ++i) {
        if ((rewrites[i].Flags & kRewriteLinks) && rewrites[i].Url) tmpl = rewrites[i].Url;
    }
    if (!tmpl) return 0;
    size_t changed = 0;
    std::string out;
    size_t copied = 0;
    size_t at = 0;
    while ((at = html.find('<', at)) != std::string::npos) {
        if (html.compare(at, 4, "<!--") == 0) {
            const size_t end = html.find("-->", at + 4);
            // An unclosed comment hides the rest of the page from the scan.
            at = end == std::string::npos ? html.size() : end + 3;
            continue;
        }
        size_t nameEnd = at + 1;
        while (nameEnd < html.size() && std::isalnum(static_cast<unsigned char>(html[nameEnd]))) ++nameEnd;
        // No name follows, as in an end tag or a bare "<" in text, so the scan steps over this one
        // character.
        if (nameEnd == at + 1) {
            ++at;
            continue;
        }
        const std::string name = LowerAscii(html.substr(at + 1, nameEnd - at - 1));
        std::vector<Attribute> attributes;
        const size_t tagEnd = ReadAttributes(html, nameEnd, attributes);
        if (name == "script" || name == "style") {
            const size_t close = FindNoCase(html, "</" + name, tagEnd);
            // `at` stops on the "<" of the end tag, which the next round steps over. Without an
            // end tag the rest of the page counts as script or style text.
            at = close == std::string::npos ? html.size() : close;
            continue;
        }
        if (name == "a" || name == "area") {
            for (const Attribute& attribute : attributes) {
                if (attribute.name != "href" || !attribute.hasValue) continue;
                const std::string_view raw(html.data() + attribute.valueStart, attribute.valueEnd - attribute.valueStart);
                if (std::optional<std::string> address = RewrittenHref(raw, baseUrl, tmpl)) {
                    // `copied` marks how far the page has been taken over; the piece up to the old
                    // value is added unchanged, and the old value is then skipped.
                    out.append(html, copied, attribute.spanStart - copied);
                    out += '"' + EncodeAttribute(*address) + '"';
                    copied = attribute.spanEnd;
                    ++changed;
                }
                // The first href with a value decides, whether it was changed or not; a repeated
                // one is left as it is.
                break;
            }
        }
        // Going on behind the whole tag keeps a "<" inside a quoted attribute from being read as a
        // tag.
        at = tagEnd;
    }
    if (changed == 0) return 0;
    out.append(html, copied, std::string::npos);
    html = std::move(out);
    return changed;
}

}  // namespace plk
