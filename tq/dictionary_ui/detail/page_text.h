// Text helpers the registration pages share: searches that keep to character
// boundaries and skip backslash-escaped occurrences, and the escaping and quoting of
// entry fields. Texts are Shift-JIS.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tq::detail {

// Position of `what` at or after `start`, on a character boundary; -1 when absent. The
// text ends at its first NUL.
int SjFind(const std::string& text, const char* what, int start = 0);
// The same, skipping occurrences preceded by an odd number of backslashes (counted from
// `start` on).
int FindUnescapedIn(const std::string& text, const char* what, int start = 0);
// The bytes of the character at `at` (2 for a lead byte with its trail byte); the first
// character boundary at or after `start`.
size_t SjCharLength(std::string_view text, size_t at);
size_t SjBoundaryAtOrAfter(std::string_view text, size_t start);
// A backslash before each of \:([{<,| (the English fields of an entry line).
std::string EscapeEntryField(const std::string& text);
// The text in the quoting of the entry syntax (unchanged when it cannot be quoted).
std::string QuoteEntry(const std::string& text);
// One enclosing pair of quotes removed when the text holds a quote.
std::string Unquote(const std::string& text);
// Trimmed at both ends, runs of blanks made one.
std::string TrimCollapse(const std::string& text);

}  // namespace tq::detail
