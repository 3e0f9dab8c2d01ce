// Find in one side of the sentences, forwards or backwards, comparing Shift-JIS text
// character class by character class so that a double-byte character never matches
// half of another one.
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "tq/core/sjis_chars.h"
#include "tq/document/bilingual_document.h"
#include "tq/document/result_codes.h"
#include "tq/script/regex/regexp.h"

namespace tq {
namespace {

// The four members run in parallel: index k in each describes the same scanned byte. Hidden bytes
// may be left out, so k is not a text offset, and positions leads back to the text.
struct Scanned {
    std::vector<unsigned char> bytes;    // as compared
    std::vector<unsigned char> classes;  // 0 single, 1 lead, 2 trail
    std::vector<int32_t> positions;      // byte index in the text
    std::string raw;                     // as stored (for regular expressions)
};

unsigned char Fold(unsigned char b, bool matchCase) {
    return (!matchCase && b >= 'a' && b <= 'z') ? static_cast<unsigned char>(b - 'a' + 'A') : b;
}

void ScanText(const SideView& view, bool visibleOnly, bool matchCase, Scanned* out) {
    out->bytes.clear();
    out->classes.clear();
    out->positions.clear();
    out->raw.clear();
    if (!view.valid()) return;
    for (int32_t i = 0; i < view.length; ++i) {
        if (visibleOnly && !view.Visible(i)) continue;
        unsigned char b = view.Byte(i);
        uint16_t cls = view.words[i] & kAttrClassMask;
        unsigned char compared;
        unsigned char klass;
        // Anything in the blank class is compared as a space, so it matches a space typed in the
        // pattern.
        if (cls >= kAttrControl) {
            compared = cls == kAttrBlank ? ' ' : b;
            klass = 0;
        } else if (cls == kAttrTrail) {
            // Trail bytes are not folded. Their range includes the codes of the ASCII letters, and
            // folding them would make two different double-byte characters equal.
            compared = b;
            klass = 2;
        } else if (cls == kAttrLead) {
            compared = b;
            klass = 1;
        } else {
            compared = Fold(b, matchCase);
            klass = 0;
        }
        out->bytes.push_back(compared);
        out->classes.push_back(klass);
        out->positions.push_back(i);
        out->raw.push_back(static_cast<char>(b));
    }
}

// Bytes and classes must both agree: the pattern "A", byte 0x41 with class 0, does not match the
// trail byte of 0x83 0x41, which has class 2.
bool MatchesAt(const Scanned& text, size_t at, const std::vector<unsigned char>& bytes,
               const std::vector<unsigned char>& classes) {
    if (at + bytes.size() > text.bytes.size()) return false;
    for (size_t k = 0; k < bytes.size(); ++k) {
        if (text.bytes[at + k] != bytes[k] || text.classes[at + k] != classes[k]) return false;
    }
    return true;
}

}  // namespace

// Returns the length of the last non-empty subexpression and sets offset to its start, so a group
// takes precedence over the whole match: "a(b+)" on "xabb" gives length 2 at offset 2, not 3 at 1.
// The walk stops at the first unset subexpression. A pattern that does not compile, no match and
// an empty match all give 0.
int32_t BilingualDocument::RegexFindInText(int32_t, const char* pattern, const char* text,
                                           int32_t* offset) {
    if (pattern == nullptr || text == nullptr) return 0;
    alignas(RegProgram) unsigned char buffer[1024] = {};
    RegProgram* program = RegCompile(pattern, buffer, sizeof(buffer));
    if (program == nullptr || RegExecute(program, text) != 1) return 0;
    int32_t result = 0;
    for (int i = 0; i < kRegSubexpressions; ++i) {
        if (program->startp[i] == nullptr || program->endp[i] == nullptr) break;
        auto length = static_cast<int32_t>(program->endp[i] - program->startp[i]);
        if (length >= 1 && length <= 1023) {
            result = length;
            if (offset) *offset = static_cast<int32_t>(program->startp[i] - text);
        }
    }
    return result;
}

// Searches from the given place and, on a hit, moves position and offset to the start of the
// match, returning 1 or, for a regular expression, the matched length. When the texts run out the
// result is 0 and the pair is moved to the end of the last text, or to position 1 and offset 0
// when going backwards. Empty arguments and a position past the last text give 0 without moving
// it.
int32_t BilingualDocument::FindText(int32_t* position, int32_t* offset, int16_t kind, int16_t mode,
                                    const char* pattern, int16_t options) {
    if (position == nullptr || offset == nullptr || pattern == nullptr || pattern[0] == 0) return 0;
    if (!tables_) return 0;
    const bool forward = (options & kFindForward) != 0;
    const bool matchCase = (options & kFindMatchCase) != 0;
    // Regular expressions work forwards only; a backward search takes the same pattern as plain
    // text.
    const bool regex = forward && (options & kFindRegex) != 0;
    const bool visibleOnly = mode == 1;
    std::vector<unsigned char> bytes;
    std::vector<unsigned char> classes;
    try {
        size_t n = std::strlen(pattern);
        bytes.reserve(n);
        classes.reserve(n);
        for (size_t i = 0; i < n; ++i) {
            auto b = static_cast<unsigned char>(pattern[i]);
            // The pattern is classed as ScanText classes the text. A lead byte at the very end has
            // no partner and is kept as a single byte.
            if (TestSjisLeadByte(b) && i + 1 < n) {
                bytes.push_back(b);
                classes.push_back(1);
                bytes.push_back(static_cast<unsigned char>(pattern[i + 1]));
                classes.push_back(2);
                ++i;
                continue;
            }
            bytes.push_back(Fold(b, matchCase));
            classes.push_back(0);
        }
    } catch (const std::bad_alloc&) {
        return kErrNoMemory;
    }
    const int32_t last = mode == 1 ? GetSentenceCount() : GetEntryCount();
    // A negative kind, or one with the 0x8000 bit, means the default side of each text in turn, so
    // one search may pass from one side to another.
    auto kindAt = [&](int32_t p) -> int16_t {
        return kind < 0 || (static_cast<uint16_t>(kind) & 0x8000) ? GetDefaultSide(p, mode) : kind;
    };
    auto resultOffset = [&](const SideView& view, int32_t byte) {
        return mode == 1 ? ByteToChar(view, byte) : byte;
    };
    Scanned text;
    int32_t p = std::max(*position, 1);
    if (p > last) return 0;
    SideView view = View(p, kindAt(p), mode);
    int32_t startByte = mode == 1 ? CharToByte(view, *offset, kAdjustTagHead) : *offset;
    if (forward) {
        for (bool firstText = true; p <= last; ++p, firstText = false) {
            if (!firstText) {
                view = View(p, kindAt(p), mode);
                startByte = 0;
            }
            if (!view.valid()) break;  // a missing text ends the search
            ScanText(view, visibleOnly, matchCase, &text);
            // Becomes the index of the first scanned byte at or after the start. It has to be
            // looked up, because hidden bytes were left out of the scan.
            size_t from = 0;
            while (from < text.positions.size() && text.positions[from] < startByte) ++from;
            if (regex) {
                int32_t at = 0;
                // The expression sees the text only from here on, so the offset it reports is
                // relative to from and is added to it before the look-up in positions.
                int32_t length = RegexFindInText(0, pattern, text.raw.c_str() + from, &at);
                if (length > 0) {
                    *position = p;
                    *offset = resultOffset(view, text.positions[from + static_cast<size_t>(at)]);
                    return length;
                }
                continue;
            }
            // Every start is tried, so an occurrence overlapping a failed partial match
            // (aab in aaab) is still found.
            for (size_t s = from; s + bytes.size() <= text.bytes.size(); ++s) {
                if (MatchesAt(text, s, bytes, classes)) {
                    *position = p;
                    *offset = resultOffset(view, text.positions[s]);
                    return 1;
                }
            }
        }
        *position = last;
        *offset = GetCharCount(last, kindAt(last), mode == 1 ? 1 : 0, 0);
        return 0;
    }
    for (bool firstText = true; p >= 1; --p, firstText = false) {
        if (!firstText) {
            view = View(p, kindAt(p), mode);
            startByte = view.valid() ? view.length : 0;
        }
        if (!view.valid()) break;
        ScanText(view, visibleOnly, matchCase, &text);
        size_t end = 0;  // scanned bytes before the start offset
        while (end < text.positions.size() && text.positions[end] < startByte) ++end;
        for (size_t s = end; s-- > 0;) {
            // A match must end at or before the start offset. With end 10 and a three-byte pattern
            // the first start compared is 7, so searching back from a hit does not find the same
            // one again.
            if (s + bytes.size() > end) continue;
            if (MatchesAt(text, s, bytes, classes)) {
                *position = p;
                *offset = resultOffset(view, text.positions[s]);
                return 1;
            }
        }
    }
    *position = 1;
    *offset = 0;
    return 0;
}

}  // namespace tq
