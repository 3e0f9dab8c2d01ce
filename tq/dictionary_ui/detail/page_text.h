// Text helpers the registration pages share: searches that keep to character
// boundaries and skip backslash-escaped occurrences, and the escaping and quoting of
// entry fields. Texts are Shift-JIS.
#pragma once

#include <string>

namespace tq::detail {

// Position of `what` at or after `start`, on a character boundary; -1 when absent.
int SjFind(const std::string& text, const char* what, int start = 0);
// The same, skipping occurrences preceded by a backslash.
int FindUnescapedIn(const std::string& text, const char* what, int start = 0);
// A backslash before each of \:([{<,| (the English fields of an entry line).
std::string EscapeEntryField(const std::string& text);
// The text in the quoting of the entry syntax (unchanged when it cannot be quoted).
std::string QuoteEntry(const std::string& text);
// One enclosing pair of quotes removed when the text holds a quote.
std::string Unquote(const std::string& text);
// Trimmed at both ends, runs of blanks made one.
std::string TrimCollapse(const std::string& text);

}  // namespace tq::detail
