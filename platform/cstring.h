// CString: a byte string with the operations of the MBCS string class the code was
// written against. Text is Shift-JIS (code page 932): searches and edits that walk
// characters never stop between a lead byte and its trail byte, and case folding
// touches ASCII letters only.
#pragma once

#include <cstdarg>
#include <string>
#include <string_view>

namespace platform {

// Lead bytes of code page 932.
constexpr bool IsMbcsLeadByte(unsigned char c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

}  // namespace platform

class CString {
public:
    CString() = default;
    CString(const char* text) : s_(text ? text : "") {}  // NOLINT: implicit like MFC's
    CString(const char* text, int count);
    CString(char ch, int repeat = 1);
    CString(std::string text) : s_(std::move(text)) {}  // NOLINT
    CString(std::string_view text) : s_(text) {}        // NOLINT

    int GetLength() const { return static_cast<int>(s_.size()); }
    bool IsEmpty() const { return s_.empty(); }
    void Empty() { s_.clear(); }
    char GetAt(int index) const { return s_.at(static_cast<size_t>(index)); }
    void SetAt(int index, char ch) { s_.at(static_cast<size_t>(index)) = ch; }
    char operator[](int index) const { return GetAt(index); }
    operator const char*() const { return s_.c_str(); }  // NOLINT: MFC's converts implicitly
    const char* GetString() const { return s_.c_str(); }
    const std::string& str() const { return s_; }
    std::string& str() { return s_; }

    // Character-boundary searches; -1 when absent. A start past the end finds nothing.
    int Find(char ch, int start = 0) const;
    int Find(const char* sub, int start = 0) const;
    int ReverseFind(char ch) const;
    int FindOneOf(const char* charSet) const;

    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    CString Left(int count) const;
    CString Right(int count) const;
    CString SpanIncluding(const char* charSet) const;
    CString SpanExcluding(const char* charSet) const;
    CString Tokenize(const char* delimiters, int& start) const;

    void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void AppendFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void FormatV(const char* format, va_list args);

    CString& TrimLeft();
    CString& TrimLeft(char target);
    CString& TrimLeft(const char* targets);
    CString& TrimRight();
    CString& TrimRight(char target);
    CString& TrimRight(const char* targets);
    CString& Trim() { return TrimRight().TrimLeft(); }

    CString& MakeUpper();
    CString& MakeLower();
    CString& MakeReverse();

    int Replace(char oldCh, char newCh);
    int Replace(const char* oldText, const char* newText);
    int Remove(char ch);
    int Insert(int index, char ch);
    int Insert(int index, const char* text);
    int Delete(int index, int count = 1);

    int Compare(const char* other) const;
    int CompareNoCase(const char* other) const;

    // Raw access for code that fills the string in place; ReleaseBuffer(-1) cuts at
    // the first NUL byte.
    char* GetBuffer(int minLength = 0);
    char* GetBufferSetLength(int length);
    void ReleaseBuffer(int newLength = -1);

    CString& operator=(const char* text) {
        s_ = text ? text : "";
        return *this;
    }
    CString& operator=(char ch) {
        s_.assign(1, ch);
        return *this;
    }
    CString& operator+=(const CString& other) {
        s_ += other.s_;
        return *this;
    }
    CString& operator+=(const char* text) {
        if (text) s_ += text;
        return *this;
    }
    CString& operator+=(char ch) {
        s_ += ch;
        return *this;
    }

    friend CString operator+(const CString& a, const CString& b) { return CString(a.s_ + b.s_); }
    friend CString operator+(const CString& a, const char* b) { return CString(a.s_ + (b ? b : "")); }
    friend CString operator+(const char* a, const CString& b) { return CString((a ? a : "") + b.s_); }
    friend CString operator+(const CString& a, char b) { return CString(a.s_ + b); }
    friend CString operator+(char a, const CString& b) { return CString(a + b.s_); }
    friend bool operator==(const CString& a, const CString& b) { return a.s_ == b.s_; }
    friend bool operator==(const CString& a, const char* b) { return a.s_ == (b ? b : ""); }
    friend bool operator<(const CString& a, const CString& b) { return a.s_ < b.s_; }

private:
    // Index of the character start at or after `from`, walking from 0 so that a
    // trail byte is never taken for a character start.
    size_t BoundaryAtOrAfter(size_t from) const;
    std::string s_;
};
