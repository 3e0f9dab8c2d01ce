/*
 * Implements a mutable byte string whose lengths and positions count bytes, while its searches
 * step from one Shift-JIS character to the next. Such walks start at index 0 and advance by
 * CharLen, because a byte seen alone does not tell whether it is a trail byte. CharInSet does the
 * set tests for spans, tokens and trimming, and VFormat builds the text for the formatting calls.
 * Mid, Insert and Delete tolerate out-of-range positions but cut at the exact byte asked for, even
 * inside a pair. After writing through GetBuffer, call ReleaseBuffer so that the length matches
 * the text again.
 */
#include "platform/cstring.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

using platform::IsMbcsLeadByte;

namespace {

// Length of the character that starts at `i` (1 or 2; a lead byte at the end is 1).
size_t CharLen(const std::string& s, size_t i) {
    return (IsMbcsLeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size()) ? 2 : 1;
}

// The range from tab to carriage return also takes in line feed, vertical tab and form feed. The
// double-byte blank of Shift-JIS does not count.
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// True when the character at `i` is one of the characters of `set` (which may hold
// double-byte characters itself).
bool CharInSet(const std::string& s, size_t i, size_t len, const char* set) {
    // A null set matches nothing, so SpanIncluding then gives an empty string and SpanExcluding
    // the whole one.
    if (!set) return false;
    for (const char* p = set; *p;) {
        // The p[1] test keeps a lead byte at the very end of the set one byte long; otherwise the
        // step would jump over the terminator.
        size_t setLen = (IsMbcsLeadByte(static_cast<unsigned char>(*p)) && p[1]) ? 2 : 1;
        // Equal lengths are required so that a single-byte set character cannot match the first
        // half of a pair.
        if (setLen == len && std::memcmp(p, s.data() + i, len) == 0) return true;
        p += setLen;
    }
    return false;
}

std::string VFormat(const char* format, va_list args) {
    va_list copy;
    // vsnprintf uses up the list it is given, so the first pass works on a copy and args stays
    // fresh for a second pass.
    va_copy(copy, args);
    char small[256];
    int needed = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (needed < 0) return {};
    // 255 bytes still fit beside the terminator; a text of 256 bytes takes the second pass.
    if (static_cast<size_t>(needed) < sizeof small) return std::string(small, needed);
    // The extra byte is room for the terminator, which the resize below drops again.
    std::string out(static_cast<size_t>(needed) + 1, '\0');
    std::vsnprintf(out.data(), out.size(), format, args);
    out.resize(static_cast<size_t>(needed));
    return out;
}

}  // namespace

// Copies exactly count bytes, NULs included, so text must be readable for that length.
CString::CString(const char* text, int count) {
    if (text && count > 0) s_.assign(text, static_cast<size_t>(count));
}

CString::CString(char ch, int repeat) {
    if (repeat > 0) s_.assign(static_cast<size_t>(repeat), ch);
}

// For the bytes 41 83 5C 42 and from = 2, the walk goes 0, 1, 3 and answers 3, because index 2 is
// a trail byte. A from past the end gives the size.
size_t CString::BoundaryAtOrAfter(size_t from) const {
    size_t i = 0;
    while (i < from && i < s_.size()) i += CharLen(s_, i);
    return i;
}

int CString::Find(char ch, int start) const {
    if (start < 0) start = 0;
    for (size_t i = BoundaryAtOrAfter(static_cast<size_t>(start)); i < s_.size();
         i += CharLen(s_, i)) {
        // The length test rejects a lead byte that equals ch; trail bytes are not visited at all.
        if (s_[i] == ch && CharLen(s_, i) == 1) return static_cast<int>(i);
    }
    return -1;
}

int CString::Find(const char* sub, int start) const {
    if (start < 0) start = 0;
    if (!sub) return -1;
    size_t subLen = std::strlen(sub);
    size_t i = BoundaryAtOrAfter(static_cast<size_t>(start));
    if (i > s_.size()) return -1;
    // Adding on the left avoids the unsigned wrap that a subtraction would give when sub is longer
    // than the string.
    for (; i + subLen <= s_.size(); i += CharLen(s_, i)) {
        if (s_.compare(i, subLen, sub) == 0) return static_cast<int>(i);
        if (i == s_.size()) break;
    }
    return -1;
}

// Text cannot be decoded from its end, so this walks forward and remembers the last match.
int CString::ReverseFind(char ch) const {
    int found = -1;
    for (size_t i = 0; i < s_.size(); i += CharLen(s_, i)) {
        if (s_[i] == ch && CharLen(s_, i) == 1) found = static_cast<int>(i);
    }
    return found;
}

int CString::FindOneOf(const char* charSet) const {
    for (size_t i = 0; i < s_.size(); i += CharLen(s_, i)) {
        if (CharInSet(s_, i, CharLen(s_, i), charSet)) return static_cast<int>(i);
    }
    return -1;
}

CString CString::Mid(int first) const { return Mid(first, GetLength()); }

CString CString::Mid(int first, int count) const {
    first = std::clamp(first, 0, GetLength());
    // Relies on first being clamped already: with 5 bytes, Mid(3, 10) becomes first 3 and count 2.
    count = std::clamp(count, 0, GetLength() - first);
    return CString(s_.substr(static_cast<size_t>(first), static_cast<size_t>(count)));
}

CString CString::Left(int count) const { return Mid(0, count); }

CString CString::Right(int count) const {
    count = std::clamp(count, 0, GetLength());
    return Mid(GetLength() - count, count);
}

CString CString::SpanIncluding(const char* charSet) const {
    size_t i = 0;
    while (i < s_.size() && CharInSet(s_, i, CharLen(s_, i), charSet)) i += CharLen(s_, i);
    return CString(s_.substr(0, i));
}

CString CString::SpanExcluding(const char* charSet) const {
    size_t i = 0;
    while (i < s_.size() && !CharInSet(s_, i, CharLen(s_, i), charSet)) i += CharLen(s_, i);
    return CString(s_.substr(0, i));
}

// Leading delimiters are skipped, so runs of them yield no empty tokens. With "a,,b" and ",",
// start goes 0 to 2 (token "a"), then to 4 (token "b"), and the next call sets it to -1, which is
// how a caller sees the end.
CString CString::Tokenize(const char* delimiters, int& start) const {
    if (start < 0 || start >= GetLength()) {
        start = -1;
        return CString();
    }
    size_t i = BoundaryAtOrAfter(static_cast<size_t>(start));
    while (i < s_.size() && CharInSet(s_, i, CharLen(s_, i), delimiters)) i += CharLen(s_, i);
    if (i >= s_.size()) {
        start = -1;
        return CString();
    }
    size_t end = i;
    while (end < s_.size() && !CharInSet(s_, end, CharLen(s_, end), delimiters))
        end += CharLen(s_, end);
    start = static_cast<int>(std::min(end + (end < s_.size() ? CharLen(s_, end) : 0), s_.size()));
    return CString(s_.substr(i, end - i));
}

void CString::Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    // The text is complete before s_ is replaced, so an argument may point into this string.
    s_ = VFormat(format, args);
    va_end(args);
}

void CString::AppendFormat(const char* format, ...) {
    va_list args;
    va_start(args, format);
    s_ += VFormat(format, args);
    va_end(args);
}

void CString::FormatV(const char* format, va_list args) { s_ = VFormat(format, args); }

// Single steps are enough here: a blank is one byte and the loop stops at the first other byte,
// before entering a pair.
CString& CString::TrimLeft() {
    size_t i = 0;
    while (i < s_.size() && IsSpace(s_[i])) ++i;
    s_.erase(0, i);
    return *this;
}

CString& CString::TrimLeft(char target) {
    // A target of 0 makes an empty set, and nothing is trimmed.
    const char set[2] = {target, 0};
    return TrimLeft(set);
}

CString& CString::TrimLeft(const char* targets) {
    size_t i = 0;
    while (i < s_.size() && CharInSet(s_, i, CharLen(s_, i), targets)) i += CharLen(s_, i);
    s_.erase(0, i);
    return *this;
}

CString& CString::TrimRight() {
    // Walk forward so that a trail byte is never taken for a blank.
    size_t keep = 0;
    // keep ends up just past the last character that is not blank: 2 for "ab" followed by blanks,
    // 0 when all are blank.
    for (size_t i = 0; i < s_.size(); i += CharLen(s_, i)) {
        if (!(CharLen(s_, i) == 1 && IsSpace(s_[i]))) keep = i + CharLen(s_, i);
    }
    s_.resize(keep);
    return *this;
}

CString& CString::TrimRight(char target) {
    const char set[2] = {target, 0};
    return TrimRight(set);
}

CString& CString::TrimRight(const char* targets) {
    size_t keep = 0;
    for (size_t i = 0; i < s_.size(); i += CharLen(s_, i)) {
        if (!CharInSet(s_, i, CharLen(s_, i), targets)) keep = i + CharLen(s_, i);
    }
    s_.resize(keep);
    return *this;
}

CString& CString::MakeUpper() {
    for (size_t i = 0; i < s_.size(); i += CharLen(s_, i)) {
        // No lead byte lies between 'a' and 'z', so pairs pass unchanged and their trail bytes are
        // stepped over.
        if (s_[i] >= 'a' && s_[i] <= 'z') s_[i] = static_cast<char>(s_[i] - 'a' + 'A');
    }
    return *this;
}

CString& CString::MakeLower() {
    for (size_t i = 0; i < s_.size(); i += CharLen(s_, i)) {
        if (s_[i] >= 'A' && s_[i] <= 'Z') s_[i] = static_cast<char>(s_[i] - 'A' + 'a');
    }
    return *this;
}

CString& CString::MakeReverse() {
    // Reverse by characters, keeping each double-byte pair in order.
    std::string out;
    out.reserve(s_.size());
    std::vector<size_t> starts;
    for (size_t i = 0; i < s_.size(); i += CharLen(s_, i)) starts.push_back(i);
    for (auto it = starts.rbegin(); it != starts.rend(); ++it) out.append(s_, *it, CharLen(s_, *it));
    s_ = std::move(out);
    return *this;
}

int CString::Replace(char oldCh, char newCh) {
    int count = 0;
    for (size_t i = 0; i < s_.size(); i += CharLen(s_, i)) {
        if (CharLen(s_, i) == 1 && s_[i] == oldCh) {
            s_[i] = newCh;
            ++count;
        }
    }
    return count;
}

int CString::Replace(const char* oldText, const char* newText) {
    // An empty oldText would match at every position without moving i, and the loop would not end.
    if (!oldText || !*oldText) return 0;
    const size_t oldLen = std::strlen(oldText);
    const std::string replacement = newText ? newText : "";
    std::string out;
    int count = 0;
    size_t i = 0;
    while (i < s_.size()) {
        if (s_.compare(i, oldLen, oldText) == 0) {
            // Replacement text goes to out and is not searched again, so replacing "a" with "aa"
            // ends.
            out += replacement;
            i += oldLen;
            ++count;
        } else {
            size_t len = CharLen(s_, i);
            out.append(s_, i, len);
            i += len;
        }
    }
    if (count) s_ = std::move(out);
    return count;
}

int CString::Remove(char ch) {
    std::string out;
    int count = 0;
    for (size_t i = 0; i < s_.size(); i += CharLen(s_, i)) {
        if (CharLen(s_, i) == 1 && s_[i] == ch) {
            ++count;
            continue;
        }
        out.append(s_, i, CharLen(s_, i));
    }
    s_ = std::move(out);
    return count;
}

int CString::Insert(int index, char ch) {
    const char text[2] = {ch, 0};
    return Insert(index, text);
}

int CString::Insert(int index, const char* text) {
    index = std::clamp(index, 0, GetLength());
    if (text) s_.insert(static_cast<size_t>(index), text);
    return GetLength();
}

int CString::Delete(int index, int count) {
    if (index < 0) index = 0;
    // erase throws for an index past the size but shortens an excessive count itself, so index is
    // what needs the check.
    if (count > 0 && index < GetLength()) s_.erase(static_cast<size_t>(index), static_cast<size_t>(count));
    return GetLength();
}

// Comparison stops at the first NUL byte, unlike operator==, which compares the full lengths. Null
// counts as empty text.
int CString::Compare(const char* other) const {
    int r = std::strcmp(s_.c_str(), other ? other : "");
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int CString::CompareNoCase(const char* other) const {
    CString a(*this), b(other);
    return a.MakeLower().Compare(b.MakeLower());
}

// Grows the string with NUL bytes but does not shorten it. The pointer goes stale once a later
// change reallocates the string.
char* CString::GetBuffer(int minLength) {
    if (minLength > GetLength()) s_.resize(static_cast<size_t>(minLength));
    return s_.data();
}

char* CString::GetBufferSetLength(int length) {
    s_.resize(static_cast<size_t>(std::max(length, 0)));
    return s_.data();
}

void CString::ReleaseBuffer(int newLength) {
    if (newLength < 0) {
        s_.resize(std::strlen(s_.c_str()));
    } else {
        // A newLength above the current size pads with NUL bytes.
        s_.resize(static_cast<size_t>(newLength));
    }
}
