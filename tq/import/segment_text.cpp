/*
 * Flattens, splits and classifies short pieces of Shift-JIS text, byte by byte. The functions
 * share no state and work on their arguments alone, except IsJapaneseDisabled, which reads the
 * profile. Loops that interpret a backslash must step over double-byte characters as pairs,
 * because a trail byte can have the same value as a backslash.
 */
#include "tq/import/segment_text.h"

#include <string_view>

#include "platform/profile.h"
#include "tq/core/sjis_chars.h"

namespace tq::imports {
namespace {

bool IsPrintableAscii(unsigned char c) { return c >= 0x21 && c <= 0x7E; }

constexpr std::string_view kClaimHeadings[] = {
    "Claim:",   "What is claimed is:", "What I claim is:", "What we claim is:",
    "What We claim is:", "I claim:", "We claim:", "we claim:",
    "- claim:",
};

}  // namespace

int32_t NormalizeSegmentText(std::string_view source, std::string* out, bool english) {
    out->clear();
    const auto* p = reinterpret_cast<const unsigned char*>(source.data());
    const size_t n = source.size();
    // Starting as if after a blank suppresses leading spaces in English and gives Japanese its
    // space before single-byte text at the start of the line.
    bool blank = true;
    for (size_t i = 0; i < n; ++i) {
        unsigned char c = p[i];
        if (IsSjisLeadByte(c) && i + 1 < n) {
            unsigned char trail = p[i + 1];
            ++i;
            // Leaves blank as it was, so the neighbours join: in Japanese mode "A", a full-width
            // space and "B" give " AB", while an ASCII space between them gives " A B".
            if (!english && c == 0x81 && trail == 0x40) continue;  // full-width space
            out->push_back(static_cast<char>(c));
            out->push_back(static_cast<char>(trail));
            blank = false;
        } else if (IsPrintableAscii(c)) {
            if (!english && c == '\\' && i + 1 < n && p[i + 1] == '|') {
                ++i;
                continue;
            }
            if (!english && blank) out->push_back(' ');
            out->push_back(static_cast<char>(c));
            blank = false;
        } else if (IsBlankChar(c)) {
            if (!blank) {
                blank = true;
                if (english) out->push_back(' ');
            }
        }
        // Every other byte (control bytes, half-width katakana, a lone lead byte) is dropped.
    }
    // A run of blanks adds one space at most, so removing one byte is enough.
    if (english && !out->empty() && out->back() == ' ') out->pop_back();
    return static_cast<int32_t>(out->size());
}

const char* GetLineFromMemory(std::string* line, const char* text, size_t maxLength,
                              int* state) {
    line->clear();
    if (!text || !*text) {
        *state = -1;
        return nullptr;
    }
    const char* p = text;
    while (*p && *p != '\n' && *p != '\r') ++p;
    // With maxLength 10, a line of 11 bytes passes and one of 12 is refused; `line` is then left
    // empty.
    if (static_cast<size_t>(p - text) > maxLength + 1) {
        *state = -1;
        return nullptr;
    }
    line->assign(text, static_cast<size_t>(p - text));
    if (!*p) {
        *state = 0;
        // Points at the terminating zero, so the next call ends with null and state -1.
        return p;
    }
    // CR LF counts as one break. Reading p[1] stays within the text, since the terminating zero
    // comes after the CR at the latest.
    if (*p == '\r' && p[1] == '\n') ++p;
    *state = 1;
    return p + 1;
}

int UnescapeSegment(std::string* text, bool escaped) {
    if (!escaped) {
        // One letter or one byte from 0x80 up makes the segment translatable: "12-34" is literal,
        // "12a" is not.
        for (unsigned char c : *text) {
            if (c >= 0x80 || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return 0;
        }
    }
    std::string result;
    result.reserve(text->size());
    const std::string& t = *text;
    for (size_t i = 0; i < t.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(t[i]);
        if (c >= 0x80) {
            result.push_back(t[i]);
            // The trail byte is copied along with its lead. Examined by itself, a trail byte 0x5C
            // before "[" would pass for an escape.
            if (i + 1 < t.size()) result.push_back(t[++i]);
        } else if (c == '\\' && i + 1 < t.size() && (t[i + 1] == '[' || t[i + 1] == ']')) {
            // Together with the loop's own step this skips backslash and bracket, so "a\[b"
            // becomes "ab".
            ++i;
        } else {
            result.push_back(t[i]);
        }
    }
    *text = std::move(result);
    return 1;
}

int IsClaimHeading(const char* line) {
    if (!line) return 0;
    std::string_view text(line);
    for (std::string_view heading : kClaimHeadings) {
        // The whole line has to be equal, so "Claim:" followed by a space is no heading.
        if (heading == text) return 1;
    }
    return 0;
}

int IsJapaneseDisabled() {
    return platform::AppProfile::Current().GetProfileInt("SYSTEM", "HASJPN", 0) == 0 ? 1 : 0;
}

bool IsBlankText(std::string_view text) {
    for (unsigned char c : text) {
        if (!IsBlankChar(c)) return false;
    }
    return true;
}

bool EndsWithSentencePunctuation(std::string_view text) {
    if (text.empty()) return false;
    char c = text.back();
    // These five bytes lie below 0x40, where Shift-JIS has no trail bytes, so the last byte cannot
    // be half of a double-byte character.
    return c == '.' || c == '?' || c == '!' || c == ':' || c == ';';
}

}  // namespace tq::imports
