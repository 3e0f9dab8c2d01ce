#include "tq/dictionary_ui/detail/page_text.h"

#include "tq/core/dialog_text_utils.h"
#include "tq/core/sjis_string.h"

namespace tq::detail {

int SjFind(const std::string& text, const char* what, int start) {
    if (start >= static_cast<int>(text.size())) return -1;
    return CSjisString(text.c_str()).Find(what, static_cast<int16_t>(start < 0 ? 0 : start));
}

int FindUnescapedIn(const std::string& text, const char* what, int start) {
    return FindUnescaped(CString(text.c_str()), what, start < 0 ? 0 : start);
}

std::string EscapeEntryField(const std::string& text) {
    CString s(text.c_str());
    EscapeBackslashes(s, "\\:([{<,|");
    return s.GetString();
}

std::string QuoteEntry(const std::string& text) {
    CString s(text.c_str());
    QuoteEntryString(s);
    return s.GetString();
}

std::string Unquote(const std::string& text) {
    CString s(text.c_str());
    ContainsQuote(s);
    return s.GetString();
}

std::string TrimCollapse(const std::string& text) {
    CString collapsed;
    CollapseBlanksInString(collapsed, text);
    CString trimmed;
    AssignTrimmed(trimmed, std::string(collapsed.GetString()));
    return trimmed.GetString();
}

}  // namespace tq::detail
