/*
 * Searches and rewrites entry-line text that mixes one-byte and two-byte characters. The searches
 * step by whole characters from the start of the text, so the second byte of a pair is not
 * mistaken for a mark such as a backslash. The rewriting functions pass a CString through shared
 * text routines and return a plain string.
 */
#include "tq/dictionary_ui/detail/page_text.h"

#include <string_view>

#include "platform/cstring.h"
#include "tq/core/dialog_text_utils.h"

namespace tq::detail {

namespace {

// The text as far as its first NUL, which ends an entry line.
std::string_view LineOf(const std::string& text) {
    return std::string_view(text.c_str());
}

}  // namespace

size_t SjCharLength(std::string_view text, size_t at) {
    // A lead byte that ends the text counts as one byte, so a walk cannot step past the end.
    return platform::IsMbcsLeadByte(static_cast<unsigned char>(text[at])) && at + 1 < text.size() ? 2 : 1;
}

size_t SjBoundaryAtOrAfter(std::string_view text, size_t start) {
    // Boundaries can only be found from the front: with a two-byte character at 0, a start of 1
    // gives 2.
    size_t at = 0;
    while (at < start && at < text.size()) at += SjCharLength(text, at);
    return at;
}

// Each search walks the text once, from its start: entry lines may be long.
int SjFind(const std::string& text, const char* what, int start) {
    const std::string_view line = LineOf(text);
    // An empty line ends here with -1, even for an empty search text.
    if (start >= static_cast<int>(line.size())) return -1;
    const std::string_view sought(what);
    for (size_t at = SjBoundaryAtOrAfter(line, start < 0 ? 0 : static_cast<size_t>(start));
         at + sought.size() <= line.size() && at < line.size(); at += SjCharLength(line, at)) {
        if (line.compare(at, sought.size(), sought) == 0) return static_cast<int>(at);
    }
    return -1;
}

int FindUnescapedIn(const std::string& text, const char* what, int start) {
    const std::string_view line = LineOf(text);
    const std::string_view sought(what);
    // Backslashes just before the place, counted from `start` on: an odd number escapes it.
    size_t backslashes = 0;
    for (size_t at = SjBoundaryAtOrAfter(line, start < 0 ? 0 : static_cast<size_t>(start));
         at < line.size() && at + sought.size() <= line.size();) {
        if (backslashes % 2 == 0 && line.compare(at, sought.size(), sought) == 0) return static_cast<int>(at);
        const size_t length = SjCharLength(line, at);
        // Two backslashes before a mark cancel out and the mark is found; one or three hide it.
        // Any other character resets the run.
        backslashes = length == 1 && line[at] == '\\' ? backslashes + 1 : 0;
        at += length;
    }
    return -1;
}

std::string EscapeEntryField(const std::string& text) {
    CString s(text.c_str());
    EscapeBackslashes(s, "\\:([{<,|");
    return s.GetString();
}

std::string QuoteEntry(const std::string& text) {
    CString s(text.c_str());
    QuoteEntryString(s);
    return s.GetString();
}

std::string Unquote(const std::string& text) {
    CString s(text.c_str());
    ContainsQuote(s);
    return s.GetString();
}

std::string TrimCollapse(const std::string& text) {
    CString collapsed;
    CollapseBlanksInString(collapsed, text);
    CString trimmed;
    AssignTrimmed(trimmed, std::string(collapsed.GetString()));
    return trimmed.GetString();
}

}  // namespace tq::detail
