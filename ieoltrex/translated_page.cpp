/*
 * Decides whether a translation changed anything by reducing the source page and each translation
 * span to visible text, then looking the spans up in the source from left to right. The helpers
 * scan the HTML by string search and build no tree, so unclosed markup runs to the end of the
 * input.
 */
#include "ieoltrex/translated_page.h"

#include <strings.h>

#include <string_view>

namespace ieoltrex {
namespace {

constexpr std::string_view kSpanClass = "class=\"OVHTML_TXN\"";

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// The text of HTML without its tags and comments, each run of blanks one space, trimmed.
std::string VisibleText(std::string_view html) {
    std::string text;
    for (size_t i = 0; i < html.size();) {
        // A comment leaves no space behind but a tag does: "a<!--x-->b" gives "ab", while "a<br>b"
        // gives "a b".
        if (html.compare(i, 4, "<!--") == 0) {
            const size_t end = html.find("-->", i + 4);
            i = end == std::string_view::npos ? html.size() : end + 3;
        } else if (html[i] == '<') {
            const size_t end = html.find('>', i + 1);
            i = end == std::string_view::npos ? html.size() : end + 1;
            if (!text.empty() && text.back() != ' ') text += ' ';
        } else if (IsBlank(html[i])) {
            if (!text.empty() && text.back() != ' ') text += ' ';
            ++i;
        } else {
            text += html[i++];
        }
    }
    if (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

bool StartsWithNoCase(std::string_view text, size_t at, std::string_view prefix) {
    // `at` must not lie beyond the text, or the unsigned subtraction would wrap round.
    return text.size() - at >= prefix.size() && strncasecmp(text.data() + at, prefix.data(), prefix.size()) == 0;
}

// The inside of the span whose start tag ends just before `from`: up to its own end tag.
std::string_view SpanInside(std::string_view html, size_t from) {
    // Depth 1 stands for the span already open. In "a<span>b</span>c</span>d" it goes to 2, 1 and
    // 0, giving "a<span>b</span>c".
    int depth = 1;
    for (size_t i = from; (i = html.find('<', i)) != std::string_view::npos; ++i) {
        if (StartsWithNoCase(html, i, "</span")) {
            if (--depth == 0) return html.substr(from, i - from);
        } else if (StartsWithNoCase(html, i, "<span") && i + 5 < html.size() &&
                   (IsBlank(html[i + 5]) || html[i + 5] == '>')) {
            ++depth;
        }
    }
    return html.substr(from);
}

}  // namespace

bool PageCameBackUnchanged(const std::string& sourceHtml, const std::string& translatedHtml) {
    const std::string source = VisibleText(sourceHtml);
    const std::string_view page = translatedHtml;
    size_t from = 0;
    int translations = 0;
    for (size_t at = page.find(kSpanClass); at != std::string_view::npos; at = page.find(kSpanClass, at + 1)) {
        const size_t tagEnd = page.find('>', at);
        if (tagEnd == std::string_view::npos) break;
        const std::string text = VisibleText(SpanInside(page, tagEnd + 1));
        if (text.empty()) continue;
        // Searching on from the end of the last match enforces the order: with source "A B" and
        // translations "B", "A", the first match moves `from` to 3 and "A" is no longer found.
        const size_t found = source.find(text, from);
        if (found == std::string::npos) return false;
        from = found + text.size();
        ++translations;
    }
    // With no span that holds text there is nothing to judge by, and the answer is false.
    return translations > 0;
}

}  // namespace ieoltrex
