/*
 * Searches, tests and rewrites Shift-JIS strings byte by byte. The two functions that add and
 * remove backslashes step over double-byte characters as units, because a second byte can have the
 * value of a backslash. The blank tests need no such care for blank, tab, CR and LF, whose values
 * are below any second byte. The one piece of shared state is the installed quoting function,
 * without which QuoteEntryString fails.
 */
#include "tq/core/dialog_text_utils.h"

#include <atomic>
#include <vector>

#include "tq/core/sjis_chars.h"

namespace tq {
namespace {

// Null until a writer is installed; atomic, so installing and reading it from different threads is
// not a data race.
std::atomic<QuoteEntryTextFn> g_quoteEntryText{nullptr};

bool IsLead(unsigned char c) {
    return platform::IsMbcsLeadByte(c);
}

bool IsBlankOrTab(char c) {
    return c == ' ' || c == '\t';
}

}  // namespace

void SetQuoteEntryTextFunction(QuoteEntryTextFn fn) {
    g_quoteEntryText = fn;
}

bool QuoteEntryString(CString& text) {
    // Read once into a local, so the function tested for null is the one called.
    QuoteEntryTextFn fn = g_quoteEntryText;
    if (!fn || text.GetLength() > 1021) return false;
    // One byte more than the text, two quotes and a NUL need. For "abc" that is 7 bytes; the
    // quoted form ends at offset 5, and 5 bytes are taken over below.
    std::vector<char> out(static_cast<size_t>(text.GetLength()) + 4, '\0');
    char* end = fn(text.GetString(), out.data());
    // The end must lie inside the buffer, as the length is computed from it. The string is still
    // unchanged at this point.
    if (!end || end < out.data() || end >= out.data() + out.size()) return false;
    text = CString(out.data(), static_cast<int>(end - out.data()));
    return true;
}

void ContainsQuote(CString& text) {
    const std::string& s = text.str();
    if (s.find('"') == std::string::npos && s.find('\'') == std::string::npos) return;
    std::string& raw = text.str();
    // The removed bytes are not compared with a quote: ab"c becomes b". A string of one quote is
    // empty after this step, hence the second test.
    if (!raw.empty()) raw.pop_back();
    if (!raw.empty()) raw.erase(0, 1);
}

// An even number of backslashes is a row of escaped pairs and leaves the match unescaped. In a\"b"
// a search for the quote from 0 skips position 2, which has one backslash before it, and returns
// 4.
int FindUnescaped(const CString& text, const char* what, int start) {
    if (start < 0) start = 0;
    int from = start;
    for (;;) {
        int pos = text.Find(what, from);
        if (pos < 0) return -1;
        int backslashes = 0;
        for (int i = pos - 1; i >= start && text.GetAt(i) == '\\'; --i) ++backslashes;
        if (backslashes % 2 == 0) return pos;
        from = pos + 1;
    }
}

// Makes one pass for each character of the list, over the result of the pass before. A backslash
// in the list must therefore come first: with the quote first, a" becomes a\" and then a\\".
void EscapeBackslashes(CString& text, const char* chars) {
    if (!chars) return;
    for (const char* c = chars; *c; ++c) {
        std::string& s = text.str();
        std::string out;
        out.reserve(s.size() + 8);
        for (size_t i = 0; i < s.size(); ++i) {
            unsigned char b = static_cast<unsigned char>(s[i]);
            // Copies both bytes unexamined, since the second may equal the character sought: 0x95
            // 0x5C ends in the backslash value. A lead byte at the very end has no partner and is
            // treated as a single byte.
            if (IsLead(b) && i + 1 < s.size()) {
                out += s[i];
                out += s[++i];
                continue;
            }
            if (s[i] == *c) out += '\\';
            out += s[i];
        }
        s = std::move(out);
    }
}

void UnescapeBackslashes(CString& text) {
    std::string& s = text.str();
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        unsigned char b = static_cast<unsigned char>(s[i]);
        if (IsLenientLeadByte(b)) {
            out += s[i];
            if (i + 1 < s.size()) out += s[++i];
            continue;
        }
        if (s[i] == '\\') {
            // Of a pair, one backslash is kept and both are consumed. Any other backslash is
            // dropped and the next byte goes through the loop as usual, so a double-byte character
            // after it is still copied whole. A backslash at the end vanishes.
            if (i + 1 < s.size() && s[i + 1] == '\\') out += s[++i];
            continue;
        }
        out += s[i];
    }
    s = std::move(out);
}

// Changes nothing, it only tests. A tab or line break gives false here, unlike in IsBlankText.
bool TrimBlanks(const CString& text) {
    const std::string& s = text.str();
    for (size_t i = 0; i < s.size();) {
        if (s[i] == ' ') {
            ++i;
        } else if (i + 1 < s.size() && static_cast<unsigned char>(s[i]) == 0x81 &&
                   static_cast<unsigned char>(s[i + 1]) == 0x40) {
            i += 2;
        } else {
            return false;
        }
    }
    return true;
}

// A run is remembered and written as one blank when the next character or the end comes. Leading
// runs are dropped and a trailing one is kept as one blank: "  a \t b  " becomes "a b ".
// Full-width spaces are copied as they are.
std::string CollapseBlanks(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    bool pendingBlank = false;
    for (char c : text) {
        if (IsBlankOrTab(c)) {
            if (!out.empty()) pendingBlank = true;
            continue;
        }
        if (pendingBlank) out += ' ';
        pendingBlank = false;
        out += c;
    }
    if (pendingBlank) out += ' ';
    return out;
}

void CollapseBlanksInString(CString& out, std::string_view text) {
    out = CString(CollapseBlanks(text));
}

// Moves both ends inwards until they meet non-white bytes; all-white text makes them meet and
// gives an empty string. Full-width spaces are not trimmed.
void AssignTrimmed(CString& out, std::string_view text) {
    auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    size_t b = 0, e = text.size();
    while (b < e && isSpace(text[b])) ++b;
    while (e > b && isSpace(text[e - 1])) --e;
    out = CString(text.substr(b, e - b));
}

bool IsBlankText(std::string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
        if (i + 1 < text.size() && static_cast<unsigned char>(c) == 0x81 &&
            static_cast<unsigned char>(text[i + 1]) == 0x40) {
            ++i;
            continue;
        }
        return false;
    }
    return true;
}

void InsertPrefix(std::string& text, std::string_view prefix) {
    text.insert(0, prefix);
}

}  // namespace tq
