/*
 * Finds the place where one Shift-JIS sentence can be cut into two parts. SplitOneLineSentence
 * hands the bytes to the English or the Japanese routine; both trim blanks and closing marks,
 * search around the middle half of what is left, and report byte positions in the untrimmed text.
 * Marks are tried first; a blank (English) or a step from hiragana to kanji (Japanese) serves only
 * when no mark was found. During the search a split of 0 means none yet.
 */
#include "tq/workspace/run/one_line_split.h"

#include <cstring>
#include <vector>

#include "tq/core/sjis_chars.h"

namespace tq {

namespace {

// strchr also finds the terminating zero of the set, so without the first test a zero byte would
// count as a member.
bool InSet(unsigned char c, const char* set) {
    return c != 0 && std::strchr(set, c) != nullptr;
}

// Lead byte first: 0x81 0x42 gives 0x8142. The byte at i + 1 must exist, so callers check the
// width or the end before.
uint16_t PairAt(const unsigned char* t, int32_t i) {
    return static_cast<uint16_t>((t[i] << 8) | t[i + 1]);
}

// Starts of the characters of a Shift-JIS text, and the text length as the last entry.
std::vector<int32_t> CharStarts(const unsigned char* t, int32_t length) {
    std::vector<int32_t> starts;
    for (int32_t i = 0; i < length;) {
        starts.push_back(i);
        // A lead byte in the last position counts as one byte, so no character reaches past the
        // text.
        i += (IsSjisLeadByte(t[i]) && i + 1 < length) ? 2 : 1;
    }
    starts.push_back(length);
    return starts;
}

struct Window {
    int32_t begin;
    int32_t end;
};

// For 0 to 48 this gives 12 and 36; the scans treat both as inside.
Window MiddleHalf(int32_t start, int32_t end) {
    return {start + (end - start) / 4, start + 3 * (end - start) / 4};
}

constexpr const char* kRunChars = " ,.?!;:";

bool SplitEnglish(const unsigned char* t, int32_t length, SplitResult* out) {
    int32_t start = 0;
    while (start < length && t[start] <= 32) ++start;
    int32_t end = length;
    while (end > start && (t[end - 1] <= 33 || InSet(t[end - 1], ".:;?"))) --end;
    if (end <= start) return false;
    Window w = MiddleHalf(start, end);

    int32_t split = 0;
    int32_t second = 0;
    int32_t lastComma = -1;
    // A later comma replaces an earlier one only while more bytes follow it than stood before the
    // earlier one. In "We walked along the river, and then we went home." end is 48 and the comma
    // at 25 lies in 12 to 36, giving 0..24 and 27..47.
    for (int32_t p = w.begin; p < end; ++p) {
        if (t[p] != ',') continue;
        if (p > w.end || !(end - p > split)) break;
        lastComma = p;
        int32_t q = p + 1;
        while (q < end && InSet(t[q], kRunChars)) ++q;
        if (q >= end) break;
        if (q > p + 1) {
            split = p;
            second = q;
        }
    }
    // A comma with no blank or mark behind it, as in 1,000, is only second choice.
    if (split == 0 && lastComma >= 0) {
        split = lastComma;
        second = lastComma + 1;
    }
    if (split == 0 && lastComma < 0) {
        for (int32_t p = w.begin; p <= w.end && p < end; ++p) {
            if (t[p] != ' ') continue;
            if (!(end - p > split)) break;
            int32_t q = p;
            while (q < end && t[q] == ' ') ++q;
            if (q >= end) break;
            split = p;
            second = q;
        }
    }
    if (split == 0) return false;
    *out = {static_cast<int16_t>(start), static_cast<int16_t>(split - 1),
            static_cast<int16_t>(second), static_cast<int16_t>(end - 1)};
    return true;
}

// The wide period 0x8144 is trimmed and swallowed elsewhere, but is no split point itself.
bool IsWideMark(uint16_t c) {
    switch (c) {
        case 0x8142:  // 。
        case 0x8141:  // 、
        case 0x8143:  // ，
        case 0x8148:  // ？
        case 0x8149:  // ！
        case 0x8147:  // ；
        case 0x8146:  // ：
            return true;
        default:
            return false;
    }
}

bool SplitJapanese(const unsigned char* t, int32_t length, SplitResult* out) {
    std::vector<int32_t> starts = CharStarts(t, length);
    const size_t chars = starts.size() - 1;
    auto width = [&](size_t k) { return starts[k + 1] - starts[k]; };
    size_t first = 0;
    while (first < chars) {
        int32_t at = starts[first];
        if (width(first) == 1 && t[at] <= 32) {
            ++first;
        } else if (width(first) == 2 && PairAt(t, at) == 0x8140) {
            ++first;
        } else {
            break;
        }
    }
    size_t last = chars;  // one past the last kept character
    while (last > first) {
        int32_t at = starts[last - 1];
        if (width(last - 1) == 1 && (t[at] <= 33 || InSet(t[at], ".:;?"))) {
            --last;
        } else if (width(last - 1) == 2 &&
                   (IsWideMark(PairAt(t, at)) || PairAt(t, at) == 0x8144 || PairAt(t, at) == 0x8140)) {
            --last;
        } else {
            break;
        }
    }
    if (last <= first) return false;
    const int32_t start = starts[first];
    const int32_t end = starts[last];
    // The window may start on the second byte of a character, so the scan begins one byte earlier.
    Window w = MiddleHalf(start, end);

    // The first character boundary at or after the window's start - 1.
    size_t k = first;
    while (k < last && starts[k] < w.begin - 1) ++k;
    const size_t windowFirst = k;

    int32_t split = 0;
    int32_t second = 0;
    for (; k < last && starts[k] <= w.end; ++k) {
        int32_t p = starts[k];
        if (!(end - p > split)) break;
        int32_t q = -1;
        // A one-byte mark counts only with a blank behind it, so 3.5 stays whole; a wide mark
        // needs none.
        if (width(k) == 1 && InSet(t[p], ",.?!;:") && p + 1 < length && t[p + 1] == ' ') {
            q = p + 2;
            while (q < end && InSet(t[q], kRunChars)) ++q;
        } else if (width(k) == 2 && IsWideMark(PairAt(t, p))) {
            q = p + 2;
            for (;;) {
                if (q < end && t[q] == ' ') {
                    ++q;
                } else if (q + 1 < end && IsSjisLeadByte(t[q]) &&
                           (IsWideMark(PairAt(t, q)) || PairAt(t, q) == 0x8176 ||  // 」
                            PairAt(t, q) == 0x8144 || PairAt(t, q) == 0x8140)) {
                    q += 2;
                } else {
                    break;
                }
            }
        }
        if (q < 0) continue;
        if (q >= end) break;
        split = p;
        second = q;
    }
    if (split == 0) {
        // Hiragana are 0x829F to 0x82F1 and kanji lead bytes start at 0x88. With no break, the
        // last such step in the window wins, and nothing is dropped between the parts.
        for (k = windowFirst; k + 1 < last && starts[k] <= w.end; ++k) {
            int32_t p = starts[k];
            if (width(k) != 2 || t[p] != 0x82 || t[p + 1] <= 0x91) continue;
            int32_t next = starts[k + 1];
            if (t[next] > 0x87) {
                split = next;
                second = next;
            }
        }
    }
    if (split == 0) return false;
    *out = {static_cast<int16_t>(start), static_cast<int16_t>(split - 1),
            static_cast<int16_t>(second), static_cast<int16_t>(end - 1)};
    return true;
}

}  // namespace

bool SplitOneLineSentence(const char* text, bool english, SplitResult* result) {
    if (text == nullptr || text[0] == 0 || result == nullptr) return false;
    // Unsigned, because Shift-JIS bytes from 0x80 up could be negative as char and pass the <= 32
    // tests.
    const auto* t = reinterpret_cast<const unsigned char*>(text);
    const int32_t length = static_cast<int32_t>(std::strlen(text));
    return english ? SplitEnglish(t, length, result) : SplitJapanese(t, length, result);
}

}  // namespace tq
