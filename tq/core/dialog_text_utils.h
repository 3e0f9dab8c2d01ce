// Small text helpers of the dictionary pages and registration dialogs: backslash
// escapes in entry texts, quoting of entry fields and blank handling. Texts are
// Shift-JIS; nothing here splits a double-byte character.
#pragma once

#include <string>
#include <string_view>

#include "platform/cstring.h"

namespace tq {

// Quoting of the dictionary source syntax lives with the dictionary library, which sits
// above this layer; it installs its writer here at start-up. The writer copies `text`
// into `out` (room for the text, two quotes and a NUL) and returns the end it wrote.
using QuoteEntryTextFn = char* (*)(const char* text, char* out);
void SetQuoteEntryTextFunction(QuoteEntryTextFn fn);

// Rewrites the string in the quoting of the dictionary source syntax. Strings longer
// than 1,021 bytes, or no installed writer, leave it unchanged and give false.
bool QuoteEntryString(CString& text);

// When the string holds a double or single quote anywhere, drops its last byte and
// then its first (callers pass fields written between quotes).
void ContainsQuote(CString& text);

// Position of the first occurrence of `what` at or after `start` that is not preceded
// by an odd number of backslashes (counted back to `start`), or -1.
int FindUnescaped(const CString& text, const char* what, int start);

// Puts a backslash before every single-byte occurrence of each character of `chars`.
void EscapeBackslashes(CString& text, const char* chars);

// Removes escaping backslashes: "\\" becomes "\", "\x" becomes "x"; double-byte
// characters pass whole. Unlike the fixed buffer it replaces, any length works.
void UnescapeBackslashes(CString& text);

// True when the text holds only half-width and full-width (0x8140) spaces, or nothing.
bool TrimBlanks(const CString& text);

// Each run of blanks and tabs that follows a character becomes one blank.
std::string CollapseBlanks(std::string_view text);
void CollapseBlanksInString(CString& out, std::string_view text);

// out becomes text without leading and trailing white space (blank, tab, CR, LF).
void AssignTrimmed(CString& out, std::string_view text);

// True when the text holds only blanks, tabs, CR, LF and full-width spaces.
bool IsBlankText(std::string_view text);

// Puts `prefix` in front of the text.
void InsertPrefix(std::string& text, std::string_view prefix);

}  // namespace tq
