/*
 * Implements a framework string with 16-bit positions by passing searches and substrings to
 * CString and editing the underlying std::string directly. Positions and lengths count bytes, not
 * characters. Edits clamp or ignore ranges outside the string, and Insert and Delete return the
 * resulting length even when nothing changed.
 */
#include "tq/core/sjis_string.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/codepage.h"

namespace tq {
namespace {

// Cuts at the first embedded NUL, which a std::string could otherwise carry along.
std::string UpToNul(const std::string& s) {
    return s.substr(0, std::strlen(s.c_str()));
}

// Code page conversion that keeps going past characters code page 932 lacks, as the
// system conversion does with its default character.
std::string WideToSjis(const WCHAR* wide) {
    std::u16string_view in(wide);
    std::string out;
    if (platform::TryUtf16ToSjis(in, out)) return out;
    // Discards anything the failed attempt left before converting piece by piece.
    out.clear();
    for (size_t i = 0; i < in.size();) {
        // A surrogate pair is converted as a unit, so one that the code page lacks gives one "?"
        // and not two.
        size_t len = (in[i] >= 0xD800 && in[i] <= 0xDBFF && i + 1 < in.size()) ? 2 : 1;
        std::string piece;
        if (platform::TryUtf16ToSjis(in.substr(i, len), piece)) {
            out += piece;
        } else {
            out += '?';
        }
        i += len;
    }
    return out;
}

}  // namespace

CSjisString::CSjisString(const CString& other) : CString(UpToNul(other.str())) {}
CSjisString::CSjisString(const char* text) : CString(text) {}
CSjisString::CSjisString(char ch, int16_t repeat) : CString(ch, repeat) {}
// The null test comes first because WideToSjis builds a view, which needs a real pointer.
CSjisString::CSjisString(const WCHAR* wide) : CString(wide ? WideToSjis(wide) : std::string()) {}

CSjisString::CSjisString(const char* text, int16_t count) {
    if (!text || count <= 0) return;
    str().assign(text, strnlen(text, static_cast<size_t>(count)));
}

CSjisString& CSjisString::operator=(const char* text) {
    CString::operator=(text);
    return *this;
}

int16_t CSjisString::Find(const char* sub, int16_t start) const {
    return static_cast<int16_t>(CString::Find(sub, start < 0 ? 0 : start));
}

int16_t CSjisString::Find(const CSjisString& sub, int16_t start) const {
    return Find(sub.GetString(), start);
}

int16_t CSjisString::Find(char ch, int16_t start) const {
    return static_cast<int16_t>(CString::Find(ch, start < 0 ? 0 : start));
}

int16_t CSjisString::Insert(int16_t position, const char* text) {
    if (position >= 0 && text) {
        std::string& s = str();
        // A position past the end is clamped: 9 in a string of 3 bytes appends at 3.
        size_t at = std::min(static_cast<size_t>(position), s.size());
        s.insert(at, text);
    }
    return static_cast<int16_t>(GetLength());
}

int16_t CSjisString::Insert(int16_t position, const CSjisString& text) {
    return Insert(position, text.GetString());
}

int16_t CSjisString::Insert(int16_t position, char ch) {
    // A NUL character makes an empty text, so nothing is inserted.
    const char text[2] = {ch, 0};
    return Insert(position, text);
}

CSjisString CSjisString::Mid(int16_t first) const {
    // Goes through the CString constructor, so the result also ends at the first NUL.
    return CSjisString(CString::Mid(first));
}

CSjisString CSjisString::Mid(int16_t first, int16_t count) const {
    return CSjisString(CString::Mid(first, count));
}

int16_t CSjisString::Delete(int16_t position, int16_t count) {
    std::string& s = str();
    if (position >= 0 && count > 0 && static_cast<size_t>(position) < s.size()) {
        // erase limits the count to the bytes that remain.
        s.erase(static_cast<size_t>(position), static_cast<size_t>(count));
    }
    return static_cast<int16_t>(GetLength());
}

void CSjisString::DropRight(int16_t n) {
    if (n <= 0) return;
    std::string& s = str();
    if (static_cast<size_t>(n) < s.size()) {
        s.resize(s.size() - static_cast<size_t>(n));
    } else {
        s.clear();
    }
}

}  // namespace tq
